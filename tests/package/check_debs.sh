#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian packages that `cmake --workflow --preset package` made:
# lintian finds no error and no warning in any of them; each holds what it
# should, the library's manual page under each of its three names
# included; the symbols file lists exactly what the library exports; unpacked
# into a scratch root the tool runs and C programs build against the dev
# files, including the header under both spellings; the library's ABI
# keeps its baseline's (check_abi.sh); built once more elsewhere, the
# packages come out the same bytes (check_reproducible.sh). Run as root, it
# also installs the packages for real, builds a program with no flags at
# all, and removes them again.
# Usage: check_debs.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check_debs.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
arch=$(dpkg --print-architecture)
lib=usr/lib/$multiarch
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

fail() {
    echo "check_debs: $*" >&2
    exit 1
}

runtime=$build/libombel1_${version}_${arch}.deb
dev=$build/libombel-dev_${version}_${arch}.deb
tools=$build/ombel-tools_${version}_${arch}.deb
debug=("$build/libombel1-dbgsym_${version}_${arch}.ddeb" "$build/ombel-tools-dbgsym_${version}_${arch}.ddeb")
for deb in "$runtime" "$dev" "$tools" "${debug[@]}"; do
    [ -f "$deb" ] || fail "$deb was not built"
done

# Lintian: errors and warnings fail; information tags do not.
lintian_output=$(lintian --fail-on error,warning "$runtime" "$dev" "$tools" "${debug[@]}" 2>&1) || {
    echo "$lintian_output" >&2
    fail "lintian reports errors or warnings"
}

expect_files() {
    local deb=$1
    shift
    local listing
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for file in "$@"; do
        grep -qx "./$file" <<<"$listing" || fail "$deb lacks $file"
    done
}
expect_files "$runtime" "$lib/libombel.so.1" "$lib/libombel.so.$version" \
    usr/share/doc/libombel1/copyright usr/share/doc/libombel1/changelog.gz
expect_files "$dev" usr/include/ombel/ombel.h usr/include/ombel.h "$lib/libombel.so" "$lib/libombel.a" \
    "$lib/cmake/Ombel/OmbelConfig.cmake" "$lib/cmake/Ombel/OmbelConfigVersion.cmake" \
    "$lib/cmake/Ombel/OmbelTargets.cmake" "$lib/pkgconfig/ombel.pc" usr/share/doc/libombel-dev/copyright \
    usr/share/man/man3/OmbelCIEXYZColorSpace.3.gz usr/share/man/man3/_OmbelCIEXYZ_ValidSpec.3.gz \
    usr/share/man/man3/_OmbelCIEXYZ_prefix.3.gz
expect_files "$tools" usr/bin/ombel-parse usr/share/man/man1/ombel-parse.1.gz usr/share/doc/ombel-tools/copyright
[ "$(dpkg-deb -f "$dev" Depends)" = "libombel1 (= $version)" ] || fail "libombel-dev's Depends is wrong"
dpkg-deb -f "$tools" Depends | grep -q 'libc6 (>= ' || fail "ombel-tools has no computed libc6 dependency"
dpkg-deb -f "$tools" Depends | grep -q 'libicu[0-9]* (>= ' || fail "ombel-tools has no computed ICU dependency"
! dpkg-deb -f "$runtime" Depends | grep -q libicu || fail "libombel1 depends on ICU, which only the tool uses"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "$runtime" "$dev" "$tools"; do
    dpkg-deb -x "$deb" "$root"
done

# The symbols file names exactly the exported dynamic symbols.
dpkg-deb --ctrl-tarfile "$runtime" | tar -xO ./symbols >"$root/symbols"
listed=$(sed -n 's/^ \([^@]*\)@Base .*/\1/p' "$root/symbols" | sort)
exported=$(nm -D --defined-only "$root/$lib/libombel.so.1" | awk '{print $3}' | sort)
[ "$listed" = "$exported" ] || fail "symbols lists [$listed], the library exports [$exported]"
"$here/check_abi.sh" "$build"

LD_LIBRARY_PATH=$root/$lib "$root/usr/bin/ombel-parse" CIEXYZ:0.25/0.5/0.75

# The library's page names all three names, each of which finds it: the
# other two are links to it in the package.
man3=$root/usr/share/man/man3
for name in _OmbelCIEXYZ_ValidSpec _OmbelCIEXYZ_prefix; do
    [ "$(readlink "$man3/$name.3.gz")" = OmbelCIEXYZColorSpace.3.gz ] || fail "$name.3.gz is not a link to the page"
done
whatis_line=$(gzip -dc "$man3/OmbelCIEXYZColorSpace.3.gz" | sed -n '/^\.SH NAME/{n;p;q}')
for name in OmbelCIEXYZColorSpace _OmbelCIEXYZ_ValidSpec _OmbelCIEXYZ_prefix; do
    grep -qw -- "$name" <<<"$whatis_line" || fail "the library's page does not name $name in its NAME line"
done

# The packaged .pc file names the system prefix plainly, so pkg-config gives
# no -I and no -L for the system folders.
grep -qx 'prefix=/usr' "$root/$lib/pkgconfig/ombel.pc" || fail "ombel.pc does not name /usr as its prefix"
export PKG_CONFIG_PATH=$root/$lib/pkgconfig
read -ra system_flags <<<"$(pkg-config --cflags --libs ombel)"
[ "${system_flags[*]}" = "-lombel" ] || fail "pkg-config gives [${system_flags[*]}] on the system prefix, not [-lombel]"

# Built against the unpacked tree, its prefix given to pkg-config.
consumer_sources=("$here/consumer/consumer.c" "$here/consumer/earlier_spelling.c")
# shellcheck disable=SC2046 # pkg-config's words are separate arguments
cc -std=c11 -Wall -Wextra "${consumer_sources[@]}" $(pkg-config --define-variable=prefix="$root/usr" --cflags --libs ombel) \
    -Wl,-rpath,"$root/$lib" -o "$root/consumer"
"$root/consumer"
unset PKG_CONFIG_PATH

# Before the packages are installed, which a build must not find instead of
# its own tree.
"$here/check_reproducible.sh" "$build"

if [ "$(id -u)" = 0 ] && [ -z "$(dpkg-query -W -f='${Status}' libombel1 2>/dev/null | grep ' installed')" ]; then
    dpkg -i "$runtime" "$dev" "$tools" >/dev/null
    remove() { dpkg --purge ombel-tools libombel-dev libombel1 >/dev/null; rm -rf "$root"; }
    trap remove EXIT
    # Both spellings of the header, with pkg-config's flags, which are -lombel.
    # shellcheck disable=SC2046 # pkg-config's words are separate arguments
    cc -std=c11 -Wall -Wextra "${consumer_sources[@]}" $(pkg-config --cflags --libs ombel) \
        -o "$root/installed_consumer"
    cc -std=c11 -x c - -lombel -o "$root/no_flags" <<'PROGRAM'
#include <ombel/ombel.h>
int main(void) {
    OmbelColor color = {0};
    return OmbelCIEXYZColorSpace.parse("CIEXYZ:0.25/0.5/0.75", &color) == OMBEL_SUCCESS ? 0 : 1;
}
PROGRAM
    "$root/no_flags"
    "$root/installed_consumer"
    ombel-parse CIEXYZ:0.25/0.5/0.75 >/dev/null
    if command -v man >/dev/null; then
        for page in ombel-parse OmbelCIEXYZColorSpace _OmbelCIEXYZ_ValidSpec _OmbelCIEXYZ_prefix; do
            man -w "$page" >/dev/null || fail "man does not find $page"
        done
    fi
    echo "installed with dpkg: a program builds with no flags and runs"
fi
echo "Debian packages: lintian-clean, contents, symbols, ABI, tool and dev files check out, and rebuild the same"
