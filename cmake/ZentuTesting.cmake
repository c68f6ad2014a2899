# GoogleTest: the installed package on a native build; built from Debian's source package when
# cross-building, where no prebuilt library fits the target.
if(CMAKE_CROSSCOMPILING)
    set(ZENTU_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${ZENTU_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        message(WARNING "No emulator for the target system: the test programs build but "
                        "cannot run here (for Windows, install wine64)")
    endif()
    # GoogleTest 1.11 and later name its targets GTest::... itself.
    foreach(target gtest gtest_main)
        if(NOT TARGET GTest::${target})
            add_library(GTest::${target} ALIAS ${target})
        endif()
    endforeach()
else()
    find_package(GTest REQUIRED)
endif()

# Under Wine every test runs in one fresh prefix of this build, made before the first test and
# whose server is stopped after the last (scripts/wine.sh).
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(ZENTU_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
    set(ZENTU_WINE_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/wine.sh)
    add_test(NAME wine_prefix COMMAND bash ${ZENTU_WINE_SCRIPT} prefix ${ZENTU_WINE_PREFIX})
    add_test(NAME wine_server_stop COMMAND bash ${ZENTU_WINE_SCRIPT} stop ${ZENTU_WINE_PREFIX})
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# zentu_use_wine_prefix(NAME) gives the test NAME the Wine prefix of this build, when it has one.
function(zentu_use_wine_prefix name)
    if(ZENTU_WINE_PREFIX)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine
                             ENVIRONMENT "WINEPREFIX=${ZENTU_WINE_PREFIX};WINEDEBUG=-all")
    endif()
endfunction()

# zentu_add_test(NAME SOURCES ... [LIBRARIES ...])
# One test executable, registered with CTest under its name.
function(zentu_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main
                          zentu_warnings)
    add_test(NAME ${name} COMMAND ${name})
    zentu_use_wine_prefix(${name})
endfunction()
