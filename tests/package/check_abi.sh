#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares the ABI of the shared library in the Debian packages in BUILD_DIR
# (read with abidiff from the -dbgsym package's debug information) with the
# baseline recorded for its soname and architecture,
# cmake/debian/libombelN/abi-ARCH.xml (amd64 the one CI builds). A change
# that breaks programs built against the baseline fails, with abidiff's
# report; names that were only added are reported and pass, as programs
# built against the baseline still run. With --record, writes the baseline
# from the packages instead: for a new soname, or at a release that added
# names.
# Usage: check_abi.sh [--record] BUILD_DIR
set -euo pipefail
record=false
if [ "${1:-}" = --record ]; then
    record=true
    shift
fi
build=${1:?usage: check_abi.sh [--record] BUILD_DIR}
source=$(cd "$(dirname "$0")/../.." && pwd)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
soname_version=${version%%.*}
package=libombel$soname_version
library=usr/lib/$multiarch/libombel.so.$soname_version
baseline=$source/cmake/debian/$package/abi-$arch.xml

fail() {
    echo "check_abi: $*" >&2
    exit 1
}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "$build/${package}_${version}_$arch.deb" "$build/$package-dbgsym_${version}_$arch.ddeb"; do
    [ -f "$deb" ] || fail "$deb was not built"
    dpkg-deb -x "$deb" "$root"
done
# Only what the exported names reach, without the build's folders and line
# numbers, so that the baseline changes only with the interface.
reading=(--exported-interfaces-only)
debug_info=$root/usr/lib/debug

if $record; then
    abidw "${reading[@]}" --no-corpus-path --no-comp-dir-path --no-show-locs --debug-info-dir "$debug_info" \
        --out-file "$baseline" "$root/$library"
    echo "recorded the ABI of $package $version in ${baseline#"$source"/}"
    exit 0
fi

[ -f "$baseline" ] || fail "no ABI baseline ${baseline#"$source"/} for $package on $arch; record it with $0 --record $build"
# abidiff's exit status: bit 0 an error, bit 1 a usage error, bit 2 a change
# of the ABI, bit 3 a change that is certainly incompatible.
compare() {
    abidiff "${reading[@]}" "$@" --debug-info-dir2 "$debug_info" "$baseline" "$root/$library"
}
status=0
report=$(compare) || status=$?
if ((status == 0)); then
    echo "ABI: $package $version has the baseline's ABI"
    exit 0
fi
echo "$report"
if ((status & 3)); then
    fail "abidiff failed (exit $status)"
fi
# A change beyond added names breaks some caller built against the baseline.
if ((status & 8)) || ! compare --no-added-syms >/dev/null; then
    fail "$package $version breaks the ABI of its baseline (above). An intended change takes a new soname:" \
        "raise OMBEL_VERSION_MAJOR, add cmake/debian/libombel<N>/, and record its baseline with" \
        "$0 --record $build"
fi
echo "ABI: $package $version only adds to its baseline's ABI (above): compatible"
