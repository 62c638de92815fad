# SPDX-License-Identifier: MIT
# Cross build for s390x (64-bit, big-endian) with Debian's cross compilers
# (g++-s390x-linux-gnu); test programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(ombel_target s390x-linux-gnu)

set(CMAKE_C_COMPILER ${ombel_target}-gcc)
set(CMAKE_CXX_COMPILER ${ombel_target}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${ombel_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: the target's dynamic loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/${ombel_target})
