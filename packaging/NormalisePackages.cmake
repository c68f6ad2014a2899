# Run by cpack after it made the packages (CPACK_PACKAGE_FILES): a ZIP gets the commit's time for
# every member, which cpack's archive writer leaves at the files' own times. The Debian packages
# need nothing, as cpack writes them with SOURCE_DATE_EPOCH.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.zip$")
        if(NOT CPACK_ZENTU_STRIP_NONDETERMINISM)
            message(FATAL_ERROR "strip-nondeterminism is needed to set the times in ${package}")
        endif()
        execute_process(COMMAND ${CPACK_ZENTU_STRIP_NONDETERMINISM} --type zip
                                --timestamp ${CPACK_ZENTU_SOURCE_DATE_EPOCH} ${package}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
