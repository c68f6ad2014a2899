# Run by cpack after it made the packages (CPACK_PACKAGE_FILES).
#
# A ZIP gets the commit's time for every member, which cpack's archive writer leaves at the files'
# own times.
#
# A Debian package gets the Installed-Size that dpkg-gencontrol computes, which cpack overstates.
# dpkg-gencontrol walks the package's tree before it writes DEBIAN/control (and before md5sums is
# made): each file and each link counts its size in KiB rounded up (an empty file 0, a link the
# length of its target), every other entry 1 KiB, and the tree's root and DEBIAN/ are folders of
# it too. The control archive is written again, with the commit's time and root's ownership, and
# so is the package around it (whose member headers cpack gives the umask's modes); the archive of
# the files stays as cpack wrote it.

# zentu_ar_header(TEMPLATE SIZE OUT): the 60-byte ar header of the member that the header
# TEMPLATE names, with the size SIZE, the commit's time, root's ownership and mode rw-r--r--
# (cpack writes the mode of its own files, which the umask set).
function(zentu_ar_header template size out)
    string(SUBSTRING "${template}" 0 16 name)
    set(header "${name}")
    foreach(field ${CPACK_ZENTU_SOURCE_DATE_EPOCH}:12 0:6 0:6 100644:8 ${size}:10)
        string(REGEX MATCH "^([0-9]+):([0-9]+)$" _ ${field})
        string(LENGTH "${CMAKE_MATCH_1}" length)
        math(EXPR blanks "${CMAKE_MATCH_2} - ${length}")
        string(REPEAT " " ${blanks} padding)
        string(APPEND header "${CMAKE_MATCH_1}${padding}")
    endforeach()
    set(${out} "${header}`\n" PARENT_SCOPE)
endfunction()

function(zentu_set_installed_size deb)
    set(work ${deb}.normalise)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work}/members ${work}/control ${work}/data)
    execute_process(COMMAND ${CPACK_ZENTU_AR} x ${deb} WORKING_DIRECTORY ${work}/members
                    COMMAND_ERROR_IS_FATAL ANY)
    foreach(member debian-binary control.tar.gz data.tar.gz)
        if(NOT EXISTS ${work}/members/${member})
            message(FATAL_ERROR "${deb} has no member ${member}")
        endif()
    endforeach()

    # The size, from the files as the package holds them: the root and DEBIAN/ first, then the
    # entries of the data archive, then what DEBIAN/ holds before dpkg-gencontrol writes control
    # (a maintainer script, conffiles; md5sums comes after it).
    file(ARCHIVE_EXTRACT INPUT ${work}/members/data.tar.gz DESTINATION ${work}/data)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true ${work}/data/*)
    execute_process(COMMAND ${CPACK_ZENTU_TAR} -tzf ${work}/members/control.tar.gz
                    OUTPUT_VARIABLE names OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" names "${names}")
    file(ARCHIVE_EXTRACT INPUT ${work}/members/control.tar.gz DESTINATION ${work}/control)
    foreach(name IN LISTS names)
        if(NOT name MATCHES "^(\\./)?(control|md5sums)?$")
            list(APPEND entries ${work}/control/${name})
        endif()
    endforeach()
    set(kibibytes 2)
    foreach(entry IN LISTS entries)
        if(IS_SYMLINK ${entry})
            file(READ_SYMLINK ${entry} target)
            string(LENGTH "${target}" bytes)
        elseif(IS_DIRECTORY ${entry})
            math(EXPR kibibytes "${kibibytes} + 1")
            continue()
        else()
            file(SIZE ${entry} bytes)
        endif()
        math(EXPR kibibytes "${kibibytes} + (${bytes} + 1023) / 1024")
    endforeach()

    # The control archive again, its members in their order, with that size.
    file(READ ${work}/control/control control)
    if(NOT control MATCHES "\nInstalled-Size: [0-9]+\n")
        message(FATAL_ERROR "the control file of ${deb} has no Installed-Size")
    endif()
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kibibytes}\n" control
           "${control}")
    file(WRITE ${work}/control/control "${control}")
    execute_process(COMMAND ${CPACK_ZENTU_TAR} --format=gnu --owner=root:0 --group=root:0
                            --mode=0644 --mtime=@${CPACK_ZENTU_SOURCE_DATE_EPOCH} --no-recursion
                            -cf ${work}/control.tar -C ${work}/control ${names}
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CPACK_ZENTU_GZIP} -9n ${work}/control.tar COMMAND_ERROR_IS_FATAL ANY)

    # The package again, its members in cpack's order.
    file(READ ${deb} magic LIMIT 8)
    file(READ ${deb} binary_header OFFSET 8 LIMIT 60)
    file(READ ${deb} control_header OFFSET 72 LIMIT 60)
    file(SIZE ${work}/members/debian-binary binary_size)
    file(SIZE ${work}/members/control.tar.gz old_control_size)
    math(EXPR data_offset "72 + 60 + ${old_control_size} + ${old_control_size} % 2")
    file(READ ${deb} data_header OFFSET ${data_offset} LIMIT 60)
    if(NOT magic STREQUAL "!<arch>\n" OR NOT binary_header MATCHES "^debian-binary"
       OR NOT control_header MATCHES "^control\\.tar\\.gz"
       OR NOT data_header MATCHES "^data\\.tar\\.gz" OR NOT binary_size EQUAL 4)
        message(FATAL_ERROR "${deb} is not laid out as cpack writes a Debian package")
    endif()
    file(SIZE ${work}/control.tar.gz control_size)
    file(SIZE ${work}/members/data.tar.gz data_size)
    zentu_ar_header("${binary_header}" ${binary_size} binary_header)
    zentu_ar_header("${control_header}" ${control_size} control_header)
    zentu_ar_header("${data_header}" ${data_size} data_header)
    file(WRITE ${work}/head "${magic}${binary_header}")
    file(WRITE ${work}/control-header "${control_header}")
    file(WRITE ${work}/data-header "${data_header}")
    file(WRITE ${work}/pad "\n")
    set(parts ${work}/head ${work}/members/debian-binary ${work}/control-header
              ${work}/control.tar.gz)
    if(control_size MATCHES "[13579]$")
        list(APPEND parts ${work}/pad)
    endif()
    list(APPEND parts ${work}/data-header ${work}/members/data.tar.gz)
    if(data_size MATCHES "[13579]$")
        list(APPEND parts ${work}/pad)
    endif()
    execute_process(COMMAND cat ${parts} OUTPUT_FILE ${deb} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${work})
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.zip$")
        if(NOT CPACK_ZENTU_STRIP_NONDETERMINISM)
            message(FATAL_ERROR "strip-nondeterminism is needed to set the times in ${package}")
        endif()
        execute_process(COMMAND ${CPACK_ZENTU_STRIP_NONDETERMINISM} --type zip
                                --timestamp ${CPACK_ZENTU_SOURCE_DATE_EPOCH} ${package}
                        COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.deb$")
        zentu_set_installed_size(${package})
    endif()
endforeach()
