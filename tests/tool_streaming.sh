#!/bin/sh
# SPDX-License-Identifier: MIT
# ombel-parse's output follows its input: the tool reads from a pipe whose
# writer sends one line, then waits for the tool's answer to it before it
# sends the next.
#   tool_streaming.sh WORK_DIR [EMULATOR...] TOOL
set -eu
work=$1
shift
input=$work/streaming.in
output=$work/streaming.out
rm -f "$input" "$output"
mkfifo "$input" "$output"
"$@" <"$input" >"$output" &
tool=$!
exec 3>"$input" 4<"$output"
echo CIEXYZ:0.1/0.2/0.3 >&3
# A tool that waits for more input never answers; the deadline only keeps
# such a tool from hanging the test.
if ! timeout 60 sh -c 'IFS= read -r line && printf "%s\n" "$line"' <&4; then
    echo "no answer to the first line while the second was held back" >&2
    kill "$tool"
    exit 1
fi
echo bad >&3
exec 3>&-
cat <&4
status=0
wait "$tool" || status=$?
rm -f "$input" "$output"
[ "$status" -eq 1 ] || { echo "exit status $status, not 1" >&2; exit 1; }
