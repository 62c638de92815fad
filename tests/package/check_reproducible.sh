#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the Debian packages in BUILD_DIR, made by `cmake --workflow
# --preset package` in this source tree, come out the same bytes when built
# again as another builder would: from a copy of the tree in a folder of
# another name and length, as another user where run by root, under another
# umask and time zone, later by a second at least. Every package must be
# identical; for one that is not, diffoscope (where installed) or a
# comparison of the unpacked packages names the file inside that differs.
# Usage: check_reproducible.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check_reproducible.sh BUILD_DIR}" && pwd -P)
source=$(cd "$(dirname "$0")/../.." && pwd -P)
[ "$build" = "$source/build/package" ] ||
    { echo "check_reproducible: $build is not this tree's build/package" >&2; exit 1; }

fail() {
    echo "check_reproducible: $*" >&2
    exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
second=$scratch/ombel-built-again
# Another length too: the length of a path moves what follows it.
((${#second} != ${#source})) || second=$second-x
mkdir "$second"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$second" -xf -

if [ "$(umask)" = 0022 ]; then other_umask=0077; else other_umask=0022; fi
if [ "${TZ:-}" = "<+1345>-13:45" ]; then other_zone="<-11>11"; else other_zone="<+1345>-13:45"; fi
# Run by root, the second build is another user's, and one that cannot give
# files away or keep their modes as root can.
as_other_user=()
builder=$(id -un)
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
    chmod 755 "$scratch"
    chown -R nobody "$second"
    as_other_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME="$second")
    builder=nobody
fi
sleep 1
echo "building the packages again in $second as $builder, umask $other_umask, TZ=$other_zone"
(
    cd "$second"
    umask "$other_umask"
    TZ=$other_zone "${as_other_user[@]}" cmake --workflow --preset package
) >"$scratch/rebuild.log" 2>&1 || {
    tail -n 40 "$scratch/rebuild.log" >&2
    fail "the second build failed"
}

# Lists what differs inside two packages that are not the same bytes.
show_difference() {
    local first=$1 again=$2
    if command -v diffoscope >/dev/null; then
        diffoscope --text - --max-text-report-size 30000 "$first" "$again" || true
        return
    fi
    local unpacked=$scratch/unpacked
    rm -rf "$unpacked"
    mkdir -p "$unpacked/first" "$unpacked/again"
    dpkg-deb -R "$first" "$unpacked/first"
    dpkg-deb -R "$again" "$unpacked/again"
    diff <(ar tv "$first") <(ar tv "$again") || true
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$again") || true
    local name
    (cd "$unpacked/first" && find . -type f | sort) | while read -r name; do
        cmp -s "$unpacked/first/$name" "$unpacked/again/$name" && continue
        echo "differs: $name"
        # A build folder in the debug information shows in the GNU build ID
        # and the debug link's checksum, which are computed from it.
        if file "$unpacked/first/$name" | grep -q ELF; then
            readelf -n "$unpacked/first/$name" "$unpacked/again/$name" | grep 'Build ID' || true
            readelf -x .gnu_debuglink "$unpacked/first/$name" "$unpacked/again/$name" 2>/dev/null || true
        fi
    done
}

differing=0
count=0
for first in "$build"/*.deb "$build"/*.ddeb; do
    again=$second/build/package/$(basename "$first")
    [ -f "$again" ] || fail "the second build made no $(basename "$first")"
    count=$((count + 1))
    if cmp -s "$first" "$again"; then
        sha256sum "$first" | sed "s|  $build/|  |"
    else
        echo "DIFFERS: $(basename "$first")"
        show_difference "$first" "$again"
        differing=$((differing + 1))
    fi
done
((count > 0)) || fail "no packages in $build"
((differing == 0)) || fail "$differing of $count packages differ when built again"
echo "reproducible: the $count packages built again elsewhere are the same bytes"
