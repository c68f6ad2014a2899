# Read by CTest when it starts, for one QtTest program (see zentu_add_qt_test): lists the
# program's test functions when the program is newer than the list, and registers one test per
# function. A program that cannot list its functions, or lists none, stops the run.
if(NOT EXISTS "${ZENTU_TEST_PROGRAM}")
    add_test(${ZENTU_TEST_NAME}_NOT_BUILT ${ZENTU_TEST_NAME}_NOT_BUILT)
    return()
endif()

# Listed again when the program, these settings or this script changed.
if(NOT EXISTS "${ZENTU_TEST_LIST}" OR NOT "${ZENTU_TEST_LIST}" IS_NEWER_THAN "${ZENTU_TEST_PROGRAM}"
   OR NOT "${ZENTU_TEST_LIST}" IS_NEWER_THAN "${ZENTU_TEST_SETTINGS}"
   OR NOT "${ZENTU_TEST_LIST}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    execute_process(COMMAND ${ZENTU_TEST_RUNNER} "${ZENTU_TEST_PROGRAM}" -functions
                    WORKING_DIRECTORY "${ZENTU_TEST_WORKING_DIRECTORY}"
                    TIMEOUT 60
                    OUTPUT_VARIABLE output
                    ERROR_VARIABLE errors
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ZENTU_TEST_PROGRAM} -functions failed (${result}):\n"
                            "${output}${errors}")
    endif()
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${output}")
    if(NOT functions)
        message(FATAL_ERROR "${ZENTU_TEST_PROGRAM} lists no test function:\n${output}")
    endif()
    set(runner "")
    foreach(argument IN LISTS ZENTU_TEST_RUNNER)
        string(APPEND runner " [==[${argument}]==]")
    endforeach()
    # Skipped: nothing failed, something was skipped, and nothing passed but the set-up and
    # clean-up functions (a row of a data-driven function that ran makes it a pass).
    set(skipped "Totals: [0-2] passed, 0 failed, [1-9][0-9]* skipped")
    set(script "")
    foreach(function IN LISTS functions)
        string(REPLACE "()" "" function "${function}")
        set(test "${ZENTU_TEST_NAME}.${function}")
        string(APPEND script
            "add_test([==[${test}]==]${runner} [==[${ZENTU_TEST_PROGRAM}]==] "
            "${function})\n"
            "set_tests_properties([==[${test}]==] PROPERTIES TIMEOUT 120 "
            "WORKING_DIRECTORY [==[${ZENTU_TEST_WORKING_DIRECTORY}]==] "
            "SKIP_REGULAR_EXPRESSION [==[${skipped}]==])\n")
    endforeach()
    file(WRITE "${ZENTU_TEST_LIST}" "${script}")
endif()
include("${ZENTU_TEST_LIST}")
