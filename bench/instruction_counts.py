#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Instructions per parse, counted by valgrind's callgrind, against the
budgets recorded for the build (bench/instruction_budgets.json).

    bench/instruction_counts.py [--record] BUILD_DIR
    sudo bench/instruction_counts.py [--record] --all

runs BUILD_DIR's bench/ombel_instruction_count for each case REPEATS and
twice REPEATS times under callgrind and takes the instructions per parse
from the difference of the two runs' totals. The counts are the same on
every run of one binary, so a budget holds within a small margin: a case
more than 3% over its budget fails; one more than 3% under passes and says
that its budget can come down. A build with no budgets (its key is printed
first: compiler, major version, build type, conversion, processor, library
kind, extra flags) prints its counts and passes.

--record writes the build's counts as its budgets. A commit that raises a
budget says why. --all builds and counts every build the budgets are kept
for: gcc and clang, each RelWithDebInfo as the default and clang presets
build (clang without fast_float) and Release with fast_float, with this
system's compilers and, as root, with gcc 14 and clang 19 in the Debian 13
root that .ci/debian-13 makes (build/debian-13/root).
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

from compiler_table import copy_tree

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUDGETS = os.path.join(SOURCE, "bench", "instruction_budgets.json")
MARGIN = 0.03
# A run of a few thousand parses takes a second or two under callgrind; one
# still running after this is far over any budget (a conversion that works
# through a huge exponent step by step takes hours), and fails at once.
RUN_TIMEOUT = 120


def run(command, env):
    return subprocess.run(command, env=env, check=True, capture_output=True, text=True).stdout


def total_instructions(valgrind, program, case, repeats, env, folder):
    """The instructions callgrind counts over the whole run of REPEATS parses."""
    out = os.path.join(folder, f"{case.replace('/', '_')}.{repeats}")
    try:
        result = subprocess.run([valgrind, "--tool=callgrind", f"--callgrind-out-file={out}", program, case,
                                 str(repeats)], env=env, capture_output=True, text=True, timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise RuntimeError(f"{case}: {repeats} parses still running after {RUN_TIMEOUT} s, far over its budget")
    if result.returncode != 0:
        raise RuntimeError(f"{case}: {program} exited with {result.returncode}:\n{result.stderr}")
    with open(out) as lines:
        for line in lines:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    raise RuntimeError(f"{case}: no total in {out}")


def count(valgrind, program, cases, repeats, env):
    """Instructions per parse of each case."""
    with tempfile.TemporaryDirectory() as folder, \
            concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        # The two runs' arguments have the same length, so that the
        # process's own work is the same in both.
        width = len(str(2 * repeats))
        runs = {(case, n): pool.submit(total_instructions, valgrind, program, case, str(n).zfill(width), env, folder)
                for case in cases for n in (repeats, 2 * repeats)}
        return {case: (runs[case, 2 * repeats].result() - runs[case, repeats].result()) / repeats for case in cases}


def check(build_dir, budgets_path, record, valgrind, repeats):
    """Counts one build's cases and checks them against their budgets, or
    records them; False when a case is over its budget."""
    program = os.path.join(os.path.abspath(build_dir), "bench", "ombel_instruction_count")
    env = dict(os.environ, LOCPATH=os.path.join(os.path.abspath(build_dir), "locales"), LC_ALL="C")
    build = run([program, "--build"], env).strip()
    cases = run([program, "--cases"], env).split()
    counts = count(valgrind, program, cases, repeats, env)

    with open(budgets_path) as f:
        all_budgets = json.load(f)
    budgets = all_budgets.get(build, {})
    print(f"Instructions per parse, callgrind ({2 * repeats} parses less {repeats}), build: {build}")
    if not budgets:
        print("This build has no budgets: its counts are printed, not checked.")
    print(f"{'case':<20}{'count':>9}{'budget':>9}{'change':>9}")
    over = []
    under = []
    for case in cases:
        budget = budgets.get(case)
        if budget is None:
            print(f"{case:<20}{counts[case]:>9.1f}{'-':>9}")
            continue
        change = counts[case] / budget - 1
        print(f"{case:<20}{counts[case]:>9.1f}{budget:>9}{change:>+9.1%}")
        if change > MARGIN:
            over.append(f"{case}: {counts[case]:.1f} instructions per parse, {change:.1%} over its budget of {budget}")
        elif change < -MARGIN:
            under.append(f"{case}: {counts[case]:.1f} instructions per parse, {-change:.1%} under its budget of {budget}")

    if record:
        recorded = {case: round(counts[case]) for case in cases}
        raised = [f"{case} {budgets[case]} -> {recorded[case]}" for case in cases
                  if case in budgets and recorded[case] > budgets[case]]
        all_budgets[build] = recorded
        write_budgets(budgets_path, all_budgets)
        print(f"Recorded as the budgets of {build} in {budgets_path}.")
        if raised:
            print("Raised: " + ", ".join(raised) + ". The commit that takes them says why.")
        return True

    for line in under:
        print(f"UNDER   {line}: the budget can come down (bench/instruction_counts.py --record BUILD_DIR)")
    for line in over:
        print(f"OVER    {line}")
    if over:
        print(f"FAILED: {len(over)} case(s) more than {MARGIN:.0%} over budget")
    return not over


def write_budgets(path, all_budgets):
    with open(path, "w") as f:
        json.dump(dict(sorted(all_budgets.items())), f, indent=2)
        f.write("\n")


# The builds that --all counts with each system's gcc and clang: the default
# and clang presets' (RelWithDebInfo; clang without fast_float) and Release
# with fast_float, as the suite and the compiler table build.
ALL_BUILDS = [("gcc", "g++", "RelWithDebInfo", "ON"), ("gcc", "g++", "Release", "ON"),
              ("clang", "clang++", "RelWithDebInfo", "OFF"), ("clang", "clang++", "Release", "ON")]
ROOT = os.path.join(SOURCE, "build", "debian-13", "root")
# Where the tree is copied inside the root.
ROOT_FOLDER = "/build/ombel-instruction-counts"


def check_all(args):
    """Every build of ALL_BUILDS with this system's compilers, then, as root
    and where .ci/debian-13 made its root, with the Debian 13 ones there."""
    ok = True
    if args.this_system:
        pass
    elif os.geteuid() == 0 and os.path.isfile(os.path.join(ROOT, "usr/bin/g++-14")):
        copy = os.path.join(ROOT, ROOT_FOLDER.lstrip("/"), "src")
        copy_tree(copy)
        budgets_there = os.path.join(copy, "bench", "instruction_budgets.json")
        shutil.copy(args.budgets, budgets_there)
        proc = os.path.join(ROOT, "proc")
        subprocess.run(["mount", "-t", "proc", "proc", proc], check=True)
        try:
            command = ["chroot", ROOT, "/usr/bin/env", "-i", "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/root",
                       "LANG=C.UTF-8", "python3", f"{ROOT_FOLDER}/src/bench/instruction_counts.py", "--all", "--this-system",
                       f"--repeats={args.repeats}"] + (["--record"] if args.record else [])
            ok = subprocess.run(command).returncode == 0
        finally:
            subprocess.run(["umount", proc], check=False)
        if args.record:
            with open(args.budgets) as f:
                all_budgets = json.load(f)
            with open(budgets_there) as f:
                all_budgets.update(json.load(f))
            write_budgets(args.budgets, all_budgets)
    else:
        print(f"no Debian 13 root at {ROOT}, or not root: this system's compilers only", file=sys.stderr)
    for cc, cxx, build_type, fast_float in ALL_BUILDS:
        folder = os.path.join(SOURCE, "build", "instruction-counts", f"{cxx}-{build_type}")
        subprocess.run(["cmake", "-S", SOURCE, "-B", folder, "-G", "Ninja", f"-DCMAKE_BUILD_TYPE={build_type}",
                        f"-DCMAKE_C_COMPILER={cc}", f"-DCMAKE_CXX_COMPILER={cxx}", "-DBUILD_TESTING=OFF",
                        "-DOMBEL_BUILD_TOOLS=OFF", "-DOMBEL_COUNT_INSTRUCTIONS=ON",
                        f"-DOMBEL_WITH_FAST_FLOAT={fast_float}"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", folder, "--target", "ombel_instruction_count"], check=True,
                       stdout=subprocess.DEVNULL)
        ok = check(folder, args.budgets, args.record, args.valgrind, args.repeats) and ok
        print()
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir", nargs="?", help="the build tree, such as build/default")
    parser.add_argument("--all", action="store_true",
                        help="build and count with gcc and clang, RelWithDebInfo and Release, here and, as root, "
                        "in the Debian 13 root of .ci/debian-13")
    parser.add_argument("--this-system", action="store_true", help="with --all, this system's compilers only")
    parser.add_argument("--record", action="store_true", help="write the counts as the budgets")
    parser.add_argument("--repeats", type=int, default=1000, help="parses in the shorter run (default 1000)")
    parser.add_argument("--valgrind", default="valgrind")
    parser.add_argument("--budgets", default=BUDGETS, help="the budgets file (default bench/instruction_budgets.json)")
    args = parser.parse_args()
    if args.all == (args.build_dir is not None):
        parser.error("give a build tree or --all")
    ok = check_all(args) if args.all else check(args.build_dir, args.budgets, args.record, args.valgrind,
                                                args.repeats)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
