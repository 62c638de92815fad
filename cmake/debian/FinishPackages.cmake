# SPDX-License-Identifier: MIT
# Run by CPack after it has built the Debian packages, to mend two things it
# cannot be told to do otherwise (CMake 3.25):
#   - the -dbgsym packages list absolute build paths in their md5sums and
#     have no copyright file or changelog: the paths are made relative, and
#     usr/share/doc/PACKAGE-dbgsym becomes a link to the doc folder of the
#     package it depends on, as Debian's own debug packages have it;
#   - the shared-library package gets postinst and postrm scripts that only
#     call ldconfig, which its triggers file already has dpkg do: they go.
find_program(dpkg_deb dpkg-deb REQUIRED)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "failed (${status}): ${command}\n${err}")
    endif()
endfunction()

function(repack package_file tree)
    run(${dpkg_deb} --root-owner-group -Zxz --build ${tree} ${package_file})
    file(REMOVE_RECURSE ${tree})
endfunction()

foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(file_name ${package_file} NAME)
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/finish/${file_name})
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}/finish)

    if(file_name MATCHES "^(.+)-dbgsym_[^_]+_[^_]+\\.ddeb$")
        set(owner ${CMAKE_MATCH_1})
        run(${dpkg_deb} --raw-extract ${package_file} ${tree})
        file(READ ${tree}/DEBIAN/md5sums md5sums)
        string(REGEX REPLACE "  [^\n]*/usr/lib/debug/" "  usr/lib/debug/" md5sums "${md5sums}")
        file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
        file(MAKE_DIRECTORY ${tree}/usr/share/doc)
        file(CREATE_LINK ${owner} ${tree}/usr/share/doc/${owner}-dbgsym SYMBOLIC)
        repack(${package_file} ${tree})
    elseif(file_name MATCHES "^libombel[0-9]+_")
        run(${dpkg_deb} --raw-extract ${package_file} ${tree})
        foreach(script IN ITEMS postinst postrm)
            file(READ ${tree}/DEBIAN/${script} body)
            string(REGEX REPLACE "#[^\n]*\n|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|ldconfig|fi|[ \t\n]" ""
                rest "${body}")
            if(NOT rest STREQUAL "")
                message(FATAL_ERROR "${file_name}'s ${script} does more than call ldconfig:\n${body}")
            endif()
            file(REMOVE ${tree}/DEBIAN/${script})
        endforeach()
        repack(${package_file} ${tree})
    endif()
endforeach()
