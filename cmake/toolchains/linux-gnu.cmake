# SPDX-License-Identifier: MIT
# Cross build for another Linux architecture with Debian's cross compilers
# (g++-<triplet>); test programs run under qemu-user. The preset names the
# two things that differ between targets:
#   OMBEL_TARGET_TRIPLET   the GNU triplet, e.g. s390x-linux-gnu
#   OMBEL_TARGET_EMULATOR  the qemu-user program, e.g. qemu-s390x
if(NOT OMBEL_TARGET_TRIPLET OR NOT OMBEL_TARGET_EMULATOR)
    message(FATAL_ERROR "set OMBEL_TARGET_TRIPLET and OMBEL_TARGET_EMULATOR for a cross build")
endif()
# try_compile projects read this file too, and need the same two names.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OMBEL_TARGET_TRIPLET OMBEL_TARGET_EMULATOR)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${OMBEL_TARGET_TRIPLET})

set(CMAKE_C_COMPILER ${OMBEL_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${OMBEL_TARGET_TRIPLET}-g++)

# The cross toolchain's own tree, then the system's, where Debian's multiarch
# packages for the target (libicu-dev:arm64) put their libraries under
# lib/<triplet>, which only the target's libraries use.
set(CMAKE_FIND_ROOT_PATH /usr/${OMBEL_TARGET_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: the target's dynamic loader and libraries. The loader looks in
# /lib/<triplet> first, which the cross tree lacks, so qemu falls back to
# the system's folder, where a multiarch libc6:<arch> (brought by
# libicu-dev:<arch>) may stand: that libc under the cross tree's loader
# corrupts the loader's list of thread stacks, and the first thread hangs
# or crashes. LD_LIBRARY_PATH, under -L the cross tree's /lib, comes first;
# the multiarch ICU is still found in /usr/lib/<triplet>.
set(CMAKE_CROSSCOMPILING_EMULATOR ${OMBEL_TARGET_EMULATOR} -L /usr/${OMBEL_TARGET_TRIPLET} -E LD_LIBRARY_PATH=/lib)
