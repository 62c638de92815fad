#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the ombel-parse examples of the README and the manual page.

Usage: doc_examples.py TOOL README.md ombel-parse.1.in [EMULATOR...]

Each example is a command "$ ombel-parse ARGS" and the lines it prints.
The command runs with TOOL in place of ombel-parse, and what it writes to
standard output must be those lines, byte for byte. Examples that write
files or read them (--plot FILE, a redirection) are left out. Exits 1
with every example that differs.
"""
import re
import shlex
import subprocess
import sys


def readme_examples(text):
    for block in re.findall(r"^```console\n(.*?)^```", text, re.S | re.M):
        lines = block.split("\n")
        command = lines.pop(0)
        while command.endswith("\\"):
            command = command[:-1] + " " + lines.pop(0).strip()
        yield command, "\n".join(lines)


def manual_examples(text):
    body = text.split(".SH EXAMPLES\n.EX\n", 1)[1].split("\n.EE", 1)[0]
    body = body.replace("\\-", "-")
    for paragraph in body.split("\n\n"):
        lines = [line for line in paragraph.split("\n") if not line.startswith("$ #")]
        yield lines[0], "".join(line + "\n" for line in lines[1:])


def runnable(command):
    if not command.startswith("$ ombel-parse "):
        return None
    args = shlex.split(command[2:])
    if any(a in ("<", ">") for a in args):
        return None
    for i, arg in enumerate(args):
        if arg in ("--plot", "-p") and i + 1 < len(args) and args[i + 1] != "-":
            return None
    return args[1:]


def main():
    tool, readme, manual = sys.argv[1:4]
    emulator = sys.argv[4:]
    examples = [("README.md", *e) for e in readme_examples(open(readme, encoding="utf-8").read())]
    examples += [("ombel-parse(1)", *e) for e in manual_examples(open(manual, encoding="utf-8").read())]
    failed = ran = 0
    for where, command, expected in examples:
        args = runnable(command)
        if args is None:
            continue
        ran += 1
        got = subprocess.run(emulator + [tool] + args, stdin=subprocess.DEVNULL, capture_output=True).stdout
        if got != expected.encode("utf-8"):
            failed += 1
            print(f"{where}: {command}\nexpected:\n{expected}got:\n{got.decode('utf-8', 'replace')}")
    if ran == 0:
        print("no example found")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
