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
include(GoogleTest)

# Under Wine every test runs in one fresh prefix of this build, made before the first test and
# whose server is stopped after the last (scripts/wine.sh). The test cases of a program are
# listed when CTest starts, before that prefix exists: the listing runs in a prefix of its own,
# made once and kept.
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(ZENTU_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
    set(ZENTU_WINE_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/wine.sh)
    set(ZENTU_WINE_RUNNER bash ${ZENTU_WINE_SCRIPT} run ${CMAKE_BINARY_DIR}/wine-listing)
    add_test(NAME wine_prefix COMMAND bash ${ZENTU_WINE_SCRIPT} prefix ${ZENTU_WINE_PREFIX})
    add_test(NAME wine_server_stop COMMAND bash ${ZENTU_WINE_SCRIPT} stop ${ZENTU_WINE_PREFIX})
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)
    # The properties of a test that runs in that prefix.
    set(ZENTU_WINE_TEST_PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT
                                   "WINEPREFIX=${ZENTU_WINE_PREFIX}")
endif()

# zentu_use_wine_prefix(NAME) gives the test NAME the Wine prefix of this build, when it has one.
function(zentu_use_wine_prefix name)
    if(ZENTU_WINE_PREFIX)
        set_tests_properties(${name} PROPERTIES ${ZENTU_WINE_TEST_PROPERTIES})
    endif()
endfunction()

# zentu_add_test(NAME SOURCES ... [LIBRARIES ...] [PROPERTIES ...])
# One GoogleTest executable, each of whose test cases is a CTest test of its own, named
# NAME.Suite.Case, with the test properties given (a case that calls GTEST_SKIP() counts as
# skipped). The cases are listed when CTest starts (again after each build of the program); a
# program that cannot run to list them stops the run.
function(zentu_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main
                          zentu_warnings)
    set(properties "")
    set(timeout 60)
    if(ZENTU_WINE_PREFIX)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ZENTU_WINE_RUNNER}")
        set(properties ${ZENTU_WINE_TEST_PROPERTIES})
        # The first listing makes its prefix.
        set(timeout 300)
    endif()
    # Those given come last, so that they may replace the prefix's (a prefix of its own, say).
    list(APPEND properties ${ARG_PROPERTIES})
    # A parameter's name is its case's name (Suite.Case/Name), never its printed value.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${timeout}
                         NO_PRETTY_VALUES TEST_PREFIX "${name}." PROPERTIES ${properties})
endfunction()

# The end-to-end tests of a window drive the real program in one X session of this build (Xvfb
# and openbox, scripts/x-session.sh), started before the first of them and ended after the last.
# They are labelled e2e, run one at a time (they share the display's keyboard and mouse), and
# save their screenshots in <build>/e2e/screenshots. They are built only with
# ZENTU_BUILD_E2E_TESTS, so that a plain build's tests need no X server, window manager or X11
# library: without it there is no X session fixture, and a folder of end-to-end tests is not
# added at all.
set(ZENTU_E2E_DIR ${CMAKE_BINARY_DIR}/e2e)
set(ZENTU_X_SESSION_DIR ${ZENTU_E2E_DIR}/x)
set(ZENTU_X_SESSION_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/x-session.sh)

function(zentu_x_session_fixture)
    if(NOT ZENTU_BUILD_E2E_TESTS)
        message(FATAL_ERROR "the end-to-end tests are built only with -DZENTU_BUILD_E2E_TESTS=ON")
    endif()
    if(TEST x_session_start)
        return()
    endif()
    file(MAKE_DIRECTORY ${ZENTU_E2E_DIR})
    add_test(NAME x_session_start
             COMMAND bash ${ZENTU_X_SESSION_SCRIPT} start ${ZENTU_X_SESSION_DIR})
    add_test(NAME x_session_stop COMMAND bash ${ZENTU_X_SESSION_SCRIPT} stop ${ZENTU_X_SESSION_DIR})
    # Screenshots of this run only.
    add_test(NAME e2e_screenshots_clear
             COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZENTU_E2E_DIR}/screenshots)
    set_tests_properties(x_session_start e2e_screenshots_clear PROPERTIES
                         FIXTURES_SETUP x_session LABELS e2e)
    set_tests_properties(x_session_stop PROPERTIES FIXTURES_CLEANUP x_session LABELS e2e)
    # Under Wine, a prefix of its own for programs with windows, on that display.
    if(ZENTU_WINE_PREFIX)
        set(prefix ${ZENTU_E2E_DIR}/wine)
        add_test(NAME wine_window_prefix
                 COMMAND bash ${ZENTU_X_SESSION_SCRIPT} run ${ZENTU_X_SESSION_DIR}
                         bash ${ZENTU_WINE_SCRIPT} window-prefix ${prefix})
        add_test(NAME wine_window_server_stop COMMAND bash ${ZENTU_WINE_SCRIPT} stop ${prefix})
        set_tests_properties(wine_window_prefix PROPERTIES FIXTURES_SETUP wine_window
                             FIXTURES_REQUIRED x_session LABELS e2e)
        set_tests_properties(wine_window_server_stop PROPERTIES FIXTURES_CLEANUP wine_window
                             FIXTURES_REQUIRED x_session LABELS e2e)
    endif()
endfunction()

# zentu_add_e2e_test(NAME SOURCES ... [LIBRARIES ...] [FIXTURE NAME])
# One GoogleTest program of end-to-end cases, each case its own CTest test NAME.<Suite>.<Case>,
# run on the build's X session (and, for a Windows program, in its Wine prefix for windows), or
# on the CTest fixture given, a session of another kind.
function(zentu_add_e2e_test name)
    cmake_parse_arguments(ARG "" "FIXTURE" "SOURCES;LIBRARIES" ${ARGN})
    zentu_x_session_fixture()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest zentu_warnings)
    set(runner bash ${ZENTU_X_SESSION_SCRIPT} run ${ZENTU_X_SESSION_DIR})
    # The Wine prefix's own set-up needs the X session: requiring it requires the session.
    set(fixture x_session)
    if(ZENTU_WINE_PREFIX)
        list(APPEND runner bash ${ZENTU_WINE_SCRIPT} window-run ${ZENTU_E2E_DIR}/wine)
        set(fixture wine_window)
    endif()
    if(ARG_FIXTURE)
        set(fixture ${ARG_FIXTURE})
    endif()
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${runner}")
    # The cases are listed when CTest starts (under Wine that may make the prefix first).
    gtest_discover_tests(${name}
        TEST_PREFIX "${name}."
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES
        WORKING_DIRECTORY ${ZENTU_E2E_DIR}
        PROPERTIES LABELS e2e FIXTURES_REQUIRED ${fixture} RESOURCE_LOCK x_display
                   TIMEOUT 120)
endfunction()
