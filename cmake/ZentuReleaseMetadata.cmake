# What the packages say about the tool, from one place: the version of project(), the release
# dates and notes of CHANGELOG.md, the licence of LICENSE, and the maintainer, homepage and bug
# tracker of the cache. zentu_write_release_metadata() writes from them the AppStream metainfo
# of the window and of the companion, the Debian changelog and the Debian copyright file.
#
# The file also runs as a script, which is how the tests write the metadata of other settings:
#
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DVERSION=... -DHOMEPAGE=... -DBUG_TRACKER=...
#         -DMAINTAINER_NAME=... -DMAINTAINER_EMAIL=... -P cmake/ZentuReleaseMetadata.cmake
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_policy(VERSION 3.25)
endif()

# zentu_days_since_epoch(DATE OUT): the days from 1970-01-01 to DATE (YYYY-MM-DD).
function(zentu_days_since_epoch date out)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "not a date of the form YYYY-MM-DD: ${date}")
    endif()
    # Leading zeros go before math() reads the numbers.
    set(parts ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
    foreach(part 1 2 3)
        math(EXPR index "${part} - 1")
        list(GET parts ${index} digits)
        string(REGEX REPLACE "^0+(.)" "\\1" part${part} "${digits}")
    endforeach()
    set(year ${part1})
    set(month ${part2})
    # Days from civil: the year starts in March, so that the leap day comes last.
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR month "${month} + 9")
    else()
        math(EXPR month "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${part3} - 1")
    math(EXPR day_of_era
         "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    set(${out} ${days} PARENT_SCOPE)
endfunction()

# zentu_rfc2822_date(DATE OUT): DATE (YYYY-MM-DD) at midnight UTC, as Debian's changelog has it.
function(zentu_rfc2822_date date out)
    zentu_days_since_epoch(${date} days)
    math(EXPR weekday "(${days} + 4) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    list(GET weekdays ${weekday} weekday_name)
    string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ ${date})
    set(year ${CMAKE_MATCH_1})
    set(day ${CMAKE_MATCH_3})
    string(REGEX REPLACE "^0" "" month ${CMAKE_MATCH_2})
    math(EXPR month "${month} - 1")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET months ${month} month_name)
    set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# zentu_write_if_changed(FILE CONTENT): writes FILE only when CONTENT differs, so that what is
# made from it is not made again.
function(zentu_write_if_changed file content)
    file(WRITE ${file}.new "${content}")
    configure_file(${file}.new ${file} COPYONLY)
    file(REMOVE ${file}.new)
endfunction()

function(zentu_xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# zentu_read_copyright(LICENSE NOTICE_OUT STATEMENT_OUT HOLDER_OUT): the copyright line of
# LICENSE ("Copyright (c) 2026 The ConvertFromZentu developers"), what follows its
# "Copyright (c)" (the years and the holder, as Debian's copyright file states them), and the
# holder alone, which every other place names.
function(zentu_read_copyright license notice_out statement_out holder_out)
    file(STRINGS ${license} notice REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1 ENCODING UTF-8)
    if(NOT notice MATCHES "^Copyright \\(c\\) ([0-9, -]+ ([^\"]+))$")
        message(FATAL_ERROR "${license} has no \"Copyright (c) YEAR HOLDER\" line")
    endif()
    set(${notice_out} "${notice}" PARENT_SCOPE)
    set(${statement_out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    set(${holder_out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

# zentu_read_changelog(FILE VERSION): reads the releases of FILE and sets, in the caller's scope,
# ZENTU_RELEASE_DATE (the date of VERSION, which must be the newest release),
# ZENTU_RELEASES_DEBIAN (the body of every release as a Debian changelog entry, "@MAINTAINER@"
# for the maintainer) and ZENTU_RELEASES_APPSTREAM (the <release> elements).
function(zentu_read_changelog file version)
    file(STRINGS ${file} lines ENCODING UTF-8)
    set(releases "")
    set(debian "")
    set(appstream "")
    set(item "")
    set(current "")
    # A sentinel heading closes the last release.
    list(APPEND lines "## end")
    foreach(line IN LISTS lines)
        if(line MATCHES "^- (.*)$" OR line MATCHES "^## ")
            if(NOT item STREQUAL "")
                zentu_xml_escape("${item}" escaped)
                string(APPEND appstream "          <li>${escaped}</li>\n")
                set(item "")
            endif()
        endif()
        if(line MATCHES "^## ")
            if(NOT current STREQUAL "")
                zentu_rfc2822_date(${current_date} stamp)
                string(APPEND debian "\n -- @MAINTAINER@  ${stamp}\n\n")
                string(APPEND appstream "        </ul>\n      </description>\n    </release>\n")
                set(current "")
            endif()
            if(line STREQUAL "## end")
                break()
            endif()
            if(NOT line MATCHES "^## ([0-9][0-9.]*) \\(([0-9-]+)\\)$")
                message(FATAL_ERROR "${file}: a release heading is \"## VERSION (YYYY-MM-DD)\", "
                                    "not \"${line}\"")
            endif()
            set(current ${CMAKE_MATCH_1})
            set(current_date ${CMAKE_MATCH_2})
            zentu_days_since_epoch(${current_date} _)
            list(APPEND releases ${current})
            if(current STREQUAL version AND NOT DEFINED release_date)
                set(release_date ${current_date})
            endif()
            string(APPEND debian "@PACKAGE@ (${current}) unstable; urgency=medium\n\n")
            string(APPEND appstream "    <release version=\"${current}\" date=\"${current_date}\">\n"
                                    "      <description>\n        <ul>\n")
        elseif(current STREQUAL "")
            # The introduction before the first release.
        elseif(line MATCHES "^- (.*)$")
            set(item "${CMAKE_MATCH_1}")
            string(APPEND debian "  * ${CMAKE_MATCH_1}\n")
        elseif(line MATCHES "^  +(.*)$")
            string(APPEND item " ${CMAKE_MATCH_1}")
            string(APPEND debian "    ${CMAKE_MATCH_1}\n")
        elseif(NOT line STREQUAL "")
            message(FATAL_ERROR "${file}: a note is a \"- \" line or its indented continuation, "
                                "not \"${line}\"")
        endif()
    endforeach()
    list(GET releases 0 newest)
    if(NOT newest STREQUAL version)
        message(FATAL_ERROR "${file}: the newest release is ${newest}, but project() says "
                            "${version}; add the release notes of ${version} at the top")
    endif()
    set(ZENTU_RELEASE_DATE ${release_date} PARENT_SCOPE)
    set(ZENTU_RELEASES_DEBIAN "${debian}" PARENT_SCOPE)
    set(ZENTU_RELEASES_APPSTREAM "${appstream}" PARENT_SCOPE)
endfunction()

# zentu_write_release_metadata(SOURCE_DIR OUTPUT_DIR VERSION HOMEPAGE BUG_TRACKER MAINTAINER_NAME
#                              MAINTAINER_EMAIL)
# Writes OUTPUT_DIR/io.github.convertfromzentu.metainfo.xml (the window),
# OUTPUT_DIR/io.github.convertfromzentu.cli.metainfo.xml (the companion), OUTPUT_DIR/changelog
# (Debian's format) and OUTPUT_DIR/copyright (Debian's machine-readable format), and sets
# ZENTU_RELEASE_DATE in the caller's scope. With an empty HOMEPAGE nothing names a homepage or a
# screenshot; the BUG_TRACKER (a URL, empty for none) is the upstream contact. The maintainer
# signs the Debian changelog only (their address may be one that takes no mail); the developer
# the metainfo names is LICENSE's copyright holder.
function(zentu_write_release_metadata source_dir output_dir version homepage bug_tracker name
         email)
    zentu_read_changelog(${source_dir}/CHANGELOG.md ${version})
    set(ZENTU_RELEASE_DATE ${ZENTU_RELEASE_DATE} PARENT_SCOPE)
    set(maintainer "${name} <${email}>")
    string(REGEX REPLACE "/+$" "" homepage "${homepage}")

    # The Debian changelog: one source, so one name for both packages.
    string(REPLACE "@PACKAGE@" "convert-from-zentu" changelog "${ZENTU_RELEASES_DEBIAN}")
    string(REPLACE "@MAINTAINER@" "${maintainer}" changelog "${changelog}")
    string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
    zentu_write_if_changed(${output_dir}/changelog "${changelog}")

    # The copyright file: LICENSE's notice and text, in Debian's words for the MIT licence.
    zentu_read_copyright(${source_dir}/LICENSE notice holder developer)
    file(STRINGS ${source_dir}/LICENSE license ENCODING UTF-8)
    set(text "")
    set(in_text OFF)
    foreach(line IN LISTS license)
        if(line STREQUAL notice)
            set(in_text ON)
        elseif(in_text AND (NOT text STREQUAL "" OR NOT line STREQUAL ""))
            if(line STREQUAL "")
                string(APPEND text " .\n")
            else()
                string(APPEND text " ${line}\n")
            endif()
        endif()
    endforeach()
    set(source_line "")
    if(NOT homepage STREQUAL "")
        set(source_line "Source: ${homepage}\n")
    endif()
    set(contact_line "")
    if(NOT bug_tracker STREQUAL "")
        set(contact_line "Upstream-Contact: ${bug_tracker}\n")
    endif()
    zentu_write_if_changed(${output_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ConvertFromZentu
${contact_line}${source_line}
Files: *
Copyright: ${holder}
License: Expat
${text}")

    # The AppStream metainfo.
    set(ZENTU_METAINFO_URL "")
    set(ZENTU_METAINFO_SCREENSHOTS "")
    if(NOT homepage STREQUAL "")
        zentu_xml_escape("${homepage}" escaped)
        set(ZENTU_METAINFO_URL "  <url type=\"homepage\">${escaped}</url>\n")
        set(ZENTU_METAINFO_SCREENSHOTS
"  <screenshots>
    <screenshot type=\"default\">
      <caption>The window: the log to correct, Convert and Exit</caption>
      <image>${escaped}/docs/main-window.png</image>
    </screenshot>
  </screenshots>
")
    endif()
    if(NOT bug_tracker STREQUAL "")
        zentu_xml_escape("${bug_tracker}" escaped)
        string(APPEND ZENTU_METAINFO_URL "  <url type=\"bugtracker\">${escaped}</url>\n")
    endif()
    zentu_xml_escape("${developer}" ZENTU_METAINFO_DEVELOPER)
    set(ZENTU_METAINFO_RELEASES "${ZENTU_RELEASES_APPSTREAM}")
    configure_file(${source_dir}/packaging/io.github.convertfromzentu.metainfo.xml.in
                   ${output_dir}/io.github.convertfromzentu.metainfo.xml @ONLY)
    # The companion's has the same but the screenshot: it has no window to show.
    configure_file(${source_dir}/packaging/io.github.convertfromzentu.cli.metainfo.xml.in
                   ${output_dir}/io.github.convertfromzentu.cli.metainfo.xml @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    zentu_write_release_metadata("${SOURCE_DIR}" "${OUTPUT_DIR}" "${VERSION}" "${HOMEPAGE}"
                                 "${BUG_TRACKER}" "${MAINTAINER_NAME}" "${MAINTAINER_EMAIL}")
endif()
