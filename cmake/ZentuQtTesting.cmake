# zentu_add_qt_test(NAME SOURCES ... [LIBRARIES ...])
# One QtTest executable, each of whose test functions is a CTest test of its own, named
# NAME.function, run on the offscreen platform, so that it needs no display, and with a home and
# XDG folders of its own, so that nothing reaches the user's settings. The functions are listed
# (-functions) when CTest starts, as gtest_discover_tests lists GoogleTest cases.
find_package(Qt6 REQUIRED COMPONENTS Test)

set(ZENTU_QT_TEST_RUNNER bash ${PROJECT_SOURCE_DIR}/tests/support/run-with-own-home.sh
                         ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen)
set(ZENTU_QT_DISCOVERY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZentuQtTestDiscovery.cmake)

function(zentu_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} Qt6::Test zentu_warnings)

    set(base ${CMAKE_CURRENT_BINARY_DIR}/${name})
    string(CONCAT content
        "set(ZENTU_TEST_NAME [==[${name}]==])\n"
        "set(ZENTU_TEST_PROGRAM [==[$<TARGET_FILE:${name}>]==])\n"
        "set(ZENTU_TEST_RUNNER [==[${ZENTU_QT_TEST_RUNNER}]==])\n"
        "set(ZENTU_TEST_LIST [==[${base}_functions.cmake]==])\n"
        "set(ZENTU_TEST_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "set(ZENTU_TEST_SETTINGS [==[${base}_include.cmake]==])\n"
        "include([==[${ZENTU_QT_DISCOVERY_SCRIPT}]==])\n")
    file(GENERATE OUTPUT ${base}_include.cmake CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
