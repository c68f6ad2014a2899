# Read by CTest when it starts, for one QtTest program (see zentu_add_qt_test): lists the
# program's test functions when the program is newer than the list, and registers one test per
# function. A program that cannot list its functions, or lists none, stops the run.
if(NOT EXISTS "${ZENTU_TEST_PROGRAM}")
    add_test(${ZENTU_TEST_NAME}_NOT_BUILT ${ZENTU_TEST_NAME}_NOT_BUILT)
    return()
endif()

if(NOT EXISTS "${ZENTU_TEST_LIST}" OR NOT "${ZENTU_TEST_LIST}" IS_NEWER_THAN "${ZENTU_TEST_PROGRAM}"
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
    set(script "")
    foreach(function IN LISTS functions)
        string(REPLACE "()" "" function "${function}")
        set(test "${ZENTU_TEST_NAME}.${function}")
        string(APPEND script
            "add_test([==[${test}]==]${runner} [==[${ZENTU_TEST_PROGRAM}]==] "
            "${function})\n"
            "set_tests_properties([==[${test}]==] PROPERTIES TIMEOUT 120 "
            "WORKING_DIRECTORY [==[${ZENTU_TEST_WORKING_DIRECTORY}]==] "
            "SKIP_REGULAR_EXPRESSION [==[SKIP   : ]==])\n")
    endforeach()
    file(WRITE "${ZENTU_TEST_LIST}" "${script}")
endif()
include("${ZENTU_TEST_LIST}")
