# GoogleTest: the installed package on a native build; built from Debian's source package when
# cross-building, where no prebuilt library fits the target.
if(CMAKE_CROSSCOMPILING)
    set(ZENTU_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${ZENTU_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        message(WARNING "No emulator for the target system: the test programs build but "
                        "cannot run here (for Windows, install wine64)")
    endif()
    # GoogleTest 1.11 and later name its targets GTest::... itself.
    foreach(target gtest gtest_main gmock)
        if(NOT TARGET GTest::${target})
            add_library(GTest::${target} ALIAS ${target})
        endif()
    endforeach()
else()
    find_package(GTest REQUIRED)
endif()

# zentu_add_test(NAME SOURCES ... [LIBRARIES ...])
# One test executable, registered with CTest under its name.
function(zentu_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main
                          zentu_warnings)
    add_test(NAME ${name} COMMAND ${name})
endfunction()
