# SPDX-License-Identifier: MIT
# The clang-tidy lint, run by CTest: clang-tidy on the given sources with the
# build's compile commands, less the gcc options that clang does not know
# (the build sets them where gcc is the compiler).
# Inputs: CLANG_TIDY, BUILD_DIR, SOURCES (a list).
cmake_minimum_required(VERSION 3.25)

set(gcc_only_options -freorder-blocks-algorithm=simple)

file(READ ${BUILD_DIR}/compile_commands.json commands)
foreach(option IN LISTS gcc_only_options)
    string(REPLACE " ${option}" "" commands "${commands}")
endforeach()
set(tidy_dir ${BUILD_DIR}/clang-tidy)
file(WRITE ${tidy_dir}/compile_commands.json "${commands}")

execute_process(COMMAND ${CLANG_TIDY} -p ${tidy_dir} --quiet ${SOURCES} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "clang-tidy reported problems (${status})")
endif()
