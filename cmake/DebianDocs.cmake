# SPDX-License-Identifier: MIT
# What Debian asks of every package beyond its files: a machine-readable
# copyright file and a changelog in usr/share/doc/PACKAGE, the changelog made
# from CHANGELOG.md. Call ombel_debian_docs(COMPONENT PACKAGE) per package.
find_program(OMBEL_GZIP gzip REQUIRED)
find_program(OMBEL_DATE date REQUIRED)
set(ombel_debian_dir ${PROJECT_BINARY_DIR}/debian)

# The license text as a DEP-5 paragraph: each line indented by one space,
# empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "\n$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " OMBEL_LICENSE_TEXT " ${license}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${ombel_debian_dir}/copyright @ONLY)

# CHANGELOG.md's "## VERSION (YYYY-MM-DD)" sections, each with its "- " items
# (continued on indented lines), become Debian changelog entries.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog_lines)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(debian_changelog "")
set(entry_trailer "")
foreach(line IN LISTS changelog_lines)
    if(line MATCHES "^## ([0-9.]+) \\(([0-9-]+)\\)$")
        set(version ${CMAKE_MATCH_1})
        if(NOT entry_trailer AND NOT version STREQUAL PROJECT_VERSION)
            message(FATAL_ERROR "CHANGELOG.md's newest entry is ${version}, the project is ${PROJECT_VERSION}")
        endif()
        execute_process(COMMAND ${OMBEL_DATE} -u -R -d "${CMAKE_MATCH_2} 12:00"
            OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND debian_changelog "${entry_trailer}ombel (${version}) unstable; urgency=medium\n\n")
        set(entry_trailer "\n -- ${CPACK_PACKAGE_CONTACT}  ${date}\n\n")
    elseif(line MATCHES "^- (.*)$" AND entry_trailer)
        string(APPEND debian_changelog "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +(.*)$" AND entry_trailer)
        string(APPEND debian_changelog "    ${CMAKE_MATCH_1}\n")
    endif()
endforeach()
if(NOT entry_trailer)
    message(FATAL_ERROR "CHANGELOG.md has no \"## VERSION (YYYY-MM-DD)\" section")
endif()
string(APPEND debian_changelog "${entry_trailer}")
string(REGEX REPLACE "\n\n$" "\n" debian_changelog "${debian_changelog}")
file(WRITE ${ombel_debian_dir}/changelog "${debian_changelog}")
execute_process(COMMAND ${OMBEL_GZIP} -9nf ${ombel_debian_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)

function(ombel_debian_docs component package)
    install(FILES ${ombel_debian_dir}/copyright ${ombel_debian_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()
