# SPDX-License-Identifier: MIT
# Cross build for another Linux architecture with Debian's cross compilers
# (g++-<triplet>); test programs run under qemu-user. The preset names the
# two things that differ between targets:
#   OMBEL_TARGET_TRIPLET   the GNU triplet, e.g. s390x-linux-gnu
#   OMBEL_TARGET_EMULATOR  the qemu-user program, e.g. qemu-s390x
# and may name a third:
#   OMBEL_TARGET_ROOT      a folder where the target's Debian packages were
#                          unpacked with dpkg -x, not installed: for a target
#                          whose multiarch packages cannot be installed beside
#                          the build machine's (they must match its libc6's
#                          version, which a security update can move ahead of
#                          the target's)
if(NOT OMBEL_TARGET_TRIPLET OR NOT OMBEL_TARGET_EMULATOR)
    message(FATAL_ERROR "set OMBEL_TARGET_TRIPLET and OMBEL_TARGET_EMULATOR for a cross build")
endif()
# try_compile projects read this file too, and need the same names.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OMBEL_TARGET_TRIPLET OMBEL_TARGET_EMULATOR OMBEL_TARGET_ROOT)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${OMBEL_TARGET_TRIPLET})

set(CMAKE_C_COMPILER ${OMBEL_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${OMBEL_TARGET_TRIPLET}-g++)

# The unpacked packages first, so that their headers are the target's own;
# then the cross toolchain's own tree, then the system's, where Debian's
# multiarch packages for the target (libicu-dev:arm64) put their libraries
# under lib/<triplet>, which only the target's libraries use.
set(CMAKE_FIND_ROOT_PATH ${OMBEL_TARGET_ROOT} /usr/${OMBEL_TARGET_TRIPLET} /)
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
# the multiarch ICU is still found in /usr/lib/<triplet>, the unpacked one
# after the cross tree's libc: the tool's RUNPATH names the unpacked folder,
# but the loader does not follow it to libicudata, which libicuuc needs.
# qemu looks for a path under -L's folder first and then as it is, so the
# unpacked folder is found where it is.
set(ombel_target_library_path /lib)
if(OMBEL_TARGET_ROOT)
    string(APPEND ombel_target_library_path :${OMBEL_TARGET_ROOT}/usr/lib/${OMBEL_TARGET_TRIPLET})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${OMBEL_TARGET_EMULATOR} -L /usr/${OMBEL_TARGET_TRIPLET} -E
    LD_LIBRARY_PATH=${ombel_target_library_path})
