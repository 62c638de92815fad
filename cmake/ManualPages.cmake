# SPDX-License-Identifier: MIT
# The manual pages: each dated as its release is in CHANGELOG.md ("## 1.1.0
# (2026-12-24)"), so that a rebuild gives the same page, and compressed as
# Debian and man-db expect. ombel_manual_page(SOURCE.in COMPONENT [LINK...])
# installs the page and, for each other name it documents, a link to it.
find_program(OMBEL_GZIP gzip REQUIRED)

set(OMBEL_MANUAL_DATE "" CACHE STRING "The manual pages' date, YYYY-MM-DD; empty: this version's in CHANGELOG.md")
set(manual_date "${OMBEL_MANUAL_DATE}")
if(NOT manual_date)
    file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_headings REGEX "^## [0-9]")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
    string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
    foreach(heading IN LISTS release_headings)
        if(heading MATCHES "^## ${version_pattern} \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            set(manual_date ${CMAKE_MATCH_1})
            break()
        endif()
    endforeach()
    if(NOT manual_date)
        message(FATAL_ERROR "CHANGELOG.md has no section \"## ${PROJECT_VERSION} (YYYY-MM-DD)\" to date the manual "
            "pages by; add it, or set OMBEL_MANUAL_DATE")
    endif()
endif()

function(ombel_manual_page source component)
    get_filename_component(page ${source} NAME_WLE)
    if(NOT page MATCHES "\\.([1-9])$")
        message(FATAL_ERROR "${source}: a manual page's name ends in its section, as name.3.in")
    endif()
    set(section ${CMAKE_MATCH_1})
    string(REGEX REPLACE "\\.[1-9]$" "" name ${page})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${page})
    configure_file(${source} ${out} @ONLY)
    add_custom_command(OUTPUT ${out}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${page} ${page}.copy
        COMMAND ${OMBEL_GZIP} -9nf ${page}.copy
        COMMAND ${CMAKE_COMMAND} -E rename ${page}.copy.gz ${page}.gz
        DEPENDS ${out}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        VERBATIM)
    add_custom_target(${name}-manual ALL DEPENDS ${out}.gz)
    set(destination ${CMAKE_INSTALL_MANDIR}/man${section})
    install(FILES ${out}.gz DESTINATION ${destination} COMPONENT ${component})
    # Links rather than .so pages: man and lintian both follow them, and
    # Debian's policy prefers them.
    foreach(link IN LISTS ARGN)
        file(CREATE_LINK ${page}.gz ${CMAKE_CURRENT_BINARY_DIR}/${link}.${section}.gz SYMBOLIC)
        install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${link}.${section}.gz DESTINATION ${destination}
            COMPONENT ${component})
    endforeach()
endfunction()
