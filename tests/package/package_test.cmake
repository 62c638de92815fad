# SPDX-License-Identifier: MIT
# Packaging tests, run by CTest:
#   MODE=headers  the public header alone compiles as C99, C11, C17, C++11,
#                 C++14, C++17 and C++20 with gcc and clang, warnings as errors
#   MODE=install  the project installs, static and shared, into temporary
#                 prefixes, the manual pages included; the shared
#                 library exports exactly the three names of the contract;
#                 C11 and C++17 consumers, each including the header as
#                 <ombel/ombel.h> and as <ombel.h>, build
#                 against each prefix through find_package and pkg-config,
#                 and against the source tree through add_subdirectory, and
#                 run; the package versions are the header's
# Inputs: SOURCE_DIR, WORK_DIR, and for headers GCC, GXX, CLANG, CLANGXX; for
# install PKG_CONFIG and GENERATOR (the build's own, for the nested builds).
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "failed (${status}): ${command}\n${out}")
    endif()
    set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(here ${CMAKE_CURRENT_LIST_DIR})

if(MODE STREQUAL "headers")
    set(warnings -Wall -Wextra -Wpedantic -Werror)
    foreach(compiler IN ITEMS "${GCC}" "${CLANG}")
        if(NOT compiler)
            message(FATAL_ERROR "gcc and clang are both needed")
        endif()
        foreach(standard IN ITEMS c99 c11 c17)
            run(${compiler} -std=${standard} ${warnings} -I${SOURCE_DIR}/framework
                -c ${here}/header_only.c -o ${WORK_DIR}/header_${standard}.o)
        endforeach()
    endforeach()
    foreach(compiler IN ITEMS "${GXX}" "${CLANGXX}")
        if(NOT compiler)
            message(FATAL_ERROR "g++ and clang++ are both needed")
        endif()
        foreach(standard IN ITEMS c++11 c++14 c++17 c++20)
            run(${compiler} -x c++ -std=${standard} ${warnings} -I${SOURCE_DIR}/framework
                -c ${here}/header_only.c -o ${WORK_DIR}/header_${standard}.o)
        endforeach()
    endforeach()
    message(STATUS "the header compiles under every standard")
    return()
endif()

if(NOT MODE STREQUAL "install")
    message(FATAL_ERROR "unknown MODE ${MODE}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
foreach(kind IN ITEMS static shared)
    if(kind STREQUAL "shared")
        set(shared ON)
    else()
        set(shared OFF)
    endif()
    set(prefix ${WORK_DIR}/prefix-${kind})
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build-${kind} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
        -DBUILD_SHARED_LIBS=${shared} -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=${prefix})
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/build-${kind} --parallel)
    run(${CMAKE_COMMAND} --install ${WORK_DIR}/build-${kind})

    file(GLOB pc_file ${prefix}/lib*/pkgconfig/ombel.pc ${prefix}/lib/*/pkgconfig/ombel.pc)
    if(NOT pc_file)
        message(FATAL_ERROR "no ombel.pc installed under ${prefix}")
    endif()
    get_filename_component(pc_dir ${pc_file} DIRECTORY)
    get_filename_component(libdir ${pc_dir} DIRECTORY)
    foreach(file IN ITEMS include/ombel/ombel.h bin/ombel-parse share/man/man1/ombel-parse.1.gz
            share/man/man3/OmbelCIEXYZColorSpace.3.gz share/man/man3/_OmbelCIEXYZ_ValidSpec.3.gz
            share/man/man3/_OmbelCIEXYZ_prefix.3.gz)
        if(NOT EXISTS ${prefix}/${file})
            message(FATAL_ERROR "${file} is not installed")
        endif()
    endforeach()
    run(${prefix}/bin/ombel-parse CIEXYZ:0.25/0.5/0.75)

    if(kind STREQUAL "shared")
        # Exactly the contract's names leave the shared library.
        run(nm -D --defined-only ${libdir}/libombel.so)
        string(REGEX MATCHALL "[^\n]+" lines "${run_output}")
        set(exported)
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^.* " "" name "${line}")
            list(APPEND exported ${name})
        endforeach()
        list(SORT exported)
        set(expected OmbelCIEXYZColorSpace _OmbelCIEXYZ_ValidSpec _OmbelCIEXYZ_prefix)
        if(NOT exported STREQUAL expected)
            message(FATAL_ERROR "libombel.so exports [${exported}], expected [${expected}]")
        endif()
        if(NOT EXISTS ${libdir}/libombel.so.1)
            message(FATAL_ERROR "libombel.so.1 (the SOVERSION link) is not installed")
        endif()
    endif()

    # find_package route.
    run(${CMAKE_COMMAND} -S ${here}/consumer -B ${WORK_DIR}/consumer-${kind} -G ${GENERATOR}
        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_RPATH=${libdir})
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer-${kind})
    run(${WORK_DIR}/consumer-${kind}/consumer_c)
    run(${WORK_DIR}/consumer-${kind}/consumer_cpp)

    # pkg-config route; the .pc file's version must be the header's too.
    set(ENV{PKG_CONFIG_PATH} ${pc_dir})
    run(${PKG_CONFIG} --modversion ombel)
    string(STRIP "${run_output}" pc_version)
    string(REPLACE "." ";" pc_version_parts "${pc_version}")
    list(GET pc_version_parts 0 major)
    list(GET pc_version_parts 1 minor)
    list(GET pc_version_parts 2 patch)
    math(EXPR pc_version_number "${major} * 10000 + ${minor} * 100 + ${patch}")
    run(${PKG_CONFIG} --cflags ombel)
    separate_arguments(cflags UNIX_COMMAND "${run_output}")
    list(APPEND cflags -DOMBEL_EXPECTED_VERSION=${pc_version_number})
    run(${PKG_CONFIG} --libs ombel)
    separate_arguments(libs UNIX_COMMAND "${run_output}")
    set(sources ${here}/consumer/earlier_spelling.c)
    run(cc -std=c11 -Wall -Wextra ${cflags} ${here}/consumer/consumer.c ${sources} ${libs} -Wl,-rpath,${libdir}
        -o ${WORK_DIR}/pc_consumer_c_${kind})
    run(${WORK_DIR}/pc_consumer_c_${kind})
    run(c++ -std=c++17 -Wall -Wextra ${cflags} ${here}/consumer/consumer.cpp -x c ${sources} -x none ${libs}
        -Wl,-rpath,${libdir} -o ${WORK_DIR}/pc_consumer_cpp_${kind})
    run(${WORK_DIR}/pc_consumer_cpp_${kind})
endforeach()

# add_subdirectory route: the source tree as a part of the consumer's build.
run(${CMAKE_COMMAND} -S ${here}/consumer -B ${WORK_DIR}/consumer-subdirectory -G ${GENERATOR}
    -DOMBEL_SOURCE_DIR=${SOURCE_DIR})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer-subdirectory --parallel)
run(${WORK_DIR}/consumer-subdirectory/consumer_c)
run(${WORK_DIR}/consumer-subdirectory/consumer_cpp)
message(STATUS "installed trees and the source tree build and run their consumers")
