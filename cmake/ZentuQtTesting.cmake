# zentu_add_qt_test(NAME SOURCES ... [LIBRARIES ...])
# One QtTest executable, registered with CTest under its name and run on the offscreen platform,
# so that it needs no display.
find_package(Qt6 REQUIRED COMPONENTS Test)

function(zentu_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} Qt6::Test zentu_warnings)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
