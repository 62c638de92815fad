#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian packages that `cmake --workflow --preset package` made:
# each holds what it should, and unpacked into a scratch root (no root
# rights needed) the tool runs and a C program builds against the dev files.
# Usage: check_debs.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check_debs.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
lib=usr/lib/$multiarch
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

expect_files() {
    local deb=$1
    shift
    local listing
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for file in "$@"; do
        grep -qx "./$file" <<<"$listing" || { echo "$deb lacks $file" >&2; exit 1; }
    done
}

runtime=$build/libombel1_${version}_amd64.deb
dev=$build/libombel-dev_${version}_amd64.deb
tools=$build/ombel-tools_${version}_amd64.deb
expect_files "$runtime" "$lib/libombel.so.1" "$lib/libombel.so.1.0.0"
expect_files "$dev" usr/include/ombel/ombel.h "$lib/libombel.so" "$lib/libombel.a" \
    "$lib/cmake/Ombel/OmbelConfig.cmake" "$lib/cmake/Ombel/OmbelConfigVersion.cmake" \
    "$lib/cmake/Ombel/OmbelTargets.cmake" "$lib/pkgconfig/ombel.pc"
expect_files "$tools" usr/bin/ombel-parse
[ "$(dpkg-deb -f "$dev" Depends)" = "libombel1 (= $version)" ] || { echo "libombel-dev's Depends is wrong" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "$runtime" "$dev" "$tools"; do
    dpkg-deb -x "$deb" "$root"
done
LD_LIBRARY_PATH=$root/$lib "$root/usr/bin/ombel-parse" CIEXYZ:0.25/0.5/0.75
export PKG_CONFIG_PATH=$root/$lib/pkgconfig
# shellcheck disable=SC2046 # pkg-config's words are separate arguments
cc -std=c11 -Wall -Wextra "$here/consumer/consumer.c" $(pkg-config --cflags --libs ombel) \
    -Wl,-rpath,"$root/$lib" -o "$root/consumer"
"$root/consumer"
echo "Debian packages: contents, tool and dev files check out"
