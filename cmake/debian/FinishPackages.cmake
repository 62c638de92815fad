# SPDX-License-Identifier: MIT
# Run by CPack after it has built the Debian packages, to mend what it
# cannot be told to do otherwise (CMake 3.25):
#   - the -dbgsym packages list absolute build paths in their md5sums and
#     have no copyright file or changelog: the paths are made relative, and
#     usr/share/doc/PACKAGE-dbgsym becomes a link to the doc folder of the
#     package it depends on, as Debian's own debug packages have it;
#   - the shared-library package gets postinst and postrm scripts that only
#     call ldconfig, which its triggers file already has dpkg do: they go;
#   - every package carries the build's clock and umask: each is packed
#     again, by dpkg-deb, which orders the files by name, with one time for
#     every file and member (the source's date,
#     CPACK_OMBEL_SOURCE_DATE_EPOCH), the modes Debian's own helpers give
#     (dh_fixperms) and its own compression, so that a rebuild of the same
#     source makes the same bytes.
find_program(dpkg_deb dpkg-deb REQUIRED)
find_program(find_command find REQUIRED)
if(NOT CPACK_OMBEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "CPACK_OMBEL_SOURCE_DATE_EPOCH is [${CPACK_OMBEL_SOURCE_DATE_EPOCH}], not a time in seconds")
endif()
# dpkg-deb dates the archive's members by it, and no file later than it.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_OMBEL_SOURCE_DATE_EPOCH})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "failed (${status}): ${command}\n${err}")
    endif()
endfunction()

function(repack package_file tree compression)
    # Symbolic links have no mode of their own, and chmod would follow them.
    run(${find_command} ${tree} ! -type l -exec chmod u+rw,go=rX,a-s {} +)
    run(${find_command} ${tree} -exec touch --no-dereference --date=@${CPACK_OMBEL_SOURCE_DATE_EPOCH} {} +)
    run(${dpkg_deb} --root-owner-group -Z${compression} --build ${tree} ${package_file})
    file(REMOVE_RECURSE ${tree})
endfunction()

foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(file_name ${package_file} NAME)
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/finish/${file_name})
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}/finish)
    # The two packages that were always packed again keep dpkg-deb's xz; the
    # others keep the compression CPack gave them.
    if(CPACK_DEBIAN_COMPRESSION_TYPE)
        set(compression ${CPACK_DEBIAN_COMPRESSION_TYPE})
    else()
        set(compression gzip)
    endif()
    run(${dpkg_deb} --raw-extract ${package_file} ${tree})

    if(file_name MATCHES "^(.+)-dbgsym_[^_]+_[^_]+\\.ddeb$")
        set(owner ${CMAKE_MATCH_1})
        file(READ ${tree}/DEBIAN/md5sums md5sums)
        string(REGEX REPLACE "  [^\n]*/usr/lib/debug/" "  usr/lib/debug/" md5sums "${md5sums}")
        file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
        file(MAKE_DIRECTORY ${tree}/usr/share/doc)
        file(CREATE_LINK ${owner} ${tree}/usr/share/doc/${owner}-dbgsym SYMBOLIC)
        set(compression xz)
    elseif(file_name MATCHES "^libombel[0-9]+_")
        foreach(script IN ITEMS postinst postrm)
            file(READ ${tree}/DEBIAN/${script} body)
            string(REGEX REPLACE "#[^\n]*\n|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|ldconfig|fi|[ \t\n]" ""
                rest "${body}")
            if(NOT rest STREQUAL "")
                message(FATAL_ERROR "${file_name}'s ${script} does more than call ldconfig:\n${body}")
            endif()
            file(REMOVE ${tree}/DEBIAN/${script})
        endforeach()
        set(compression xz)
    endif()
    repack(${package_file} ${tree} ${compression})
endforeach()
