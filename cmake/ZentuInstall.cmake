# How the programs and their manual pages are installed, each into its package (a CPack
# component): "companion" for convert-from-zentu, "window" for ConvertFromZentu.

# Every folder that an install makes, and so every folder in a package (cpack takes this too), is
# rwxr-xr-x whatever the umask of the build; the files get their modes from the install rules.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# zentu_gzip(SOURCE OUTPUT): OUTPUT is SOURCE compressed at build time, without a name or a time
# stamp in it, as Debian's policy has manual pages and changelogs.
function(zentu_gzip source output)
    find_program(ZENTU_GZIP gzip REQUIRED)
    add_custom_command(OUTPUT ${output}
        COMMAND ${ZENTU_GZIP} -9nc ${source} > ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()

# zentu_install_program(TARGET COMPONENT): installs the program TARGET. Elsewhere than on Windows
# the installed copy loses the compilers' notes (.comment), which a package does not need.
function(zentu_install_program target component)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
    if(NOT WIN32 AND CMAKE_OBJCOPY)
        set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
        install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                          \"${installed}/$<TARGET_FILE_NAME:${target}>\"
                          COMMAND_ERROR_IS_FATAL ANY)"
                COMPONENT ${component})
    endif()
endfunction()

# zentu_install_manual(PAGE COMPONENT): installs the manual page PAGE (NAME.SECTION, beside the
# calling CMakeLists.txt) compressed, and builds it with everything. The page's
# @ZENTU_RELEASE_DATE@ becomes the release date of CHANGELOG.md (YYYY-MM-DD).
function(zentu_install_manual page component)
    string(REGEX MATCH "^(.+)\\.([0-9])$" _ ${page})
    set(name ${CMAKE_MATCH_1})
    set(section ${CMAKE_MATCH_2})
    if(NOT ZENTU_RELEASE_DATE)
        message(FATAL_ERROR "the release date of CHANGELOG.md is not known when ${page} is made")
    endif()
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${page} ${CMAKE_CURRENT_BINARY_DIR}/${page} @ONLY)
    set(manual ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
    zentu_gzip(${CMAKE_CURRENT_BINARY_DIR}/${page} ${manual})
    add_custom_target(${name}-manual ALL DEPENDS ${manual})
    install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
            COMPONENT ${component})
endfunction()
