#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Instructions per parse, counted by valgrind's callgrind, against the
budgets recorded for the build (bench/instruction_budgets.json).

    bench/instruction_counts.py [--record] BUILD_DIR

runs BUILD_DIR's bench/ombel_instruction_count for each case REPEATS and
twice REPEATS times under callgrind and takes the instructions per parse
from the difference of the two runs' totals. The counts are the same on
every run of one binary, so a budget holds within a small margin: a case
more than 3% over its budget fails; one more than 3% under passes and says
that its budget can come down. A build with no budgets (its key is printed
first: compiler, major version, build type, conversion, processor, library
kind, extra flags) prints its counts and passes.

--record writes the build's counts as its budgets. A commit that raises a
budget says why.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

BUDGETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "instruction_budgets.json")
MARGIN = 0.03


def run(command, env):
    return subprocess.run(command, env=env, check=True, capture_output=True, text=True).stdout


def total_instructions(valgrind, program, case, repeats, env, folder):
    """The instructions callgrind counts over the whole run of REPEATS parses."""
    out = os.path.join(folder, f"{case.replace('/', '_')}.{repeats}")
    result = subprocess.run([valgrind, "--tool=callgrind", f"--callgrind-out-file={out}", program, case,
                             str(repeats)], env=env, capture_output=True, text=True)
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir", help="the build tree, such as build/default")
    parser.add_argument("--record", action="store_true", help="write this build's counts as its budgets")
    parser.add_argument("--repeats", type=int, default=1000, help="parses in the shorter run (default 1000)")
    parser.add_argument("--valgrind", default="valgrind")
    parser.add_argument("--budgets", default=BUDGETS, help="the budgets file (default bench/instruction_budgets.json)")
    args = parser.parse_args()

    program = os.path.join(os.path.abspath(args.build_dir), "bench", "ombel_instruction_count")
    env = dict(os.environ, LOCPATH=os.path.join(os.path.abspath(args.build_dir), "locales"), LC_ALL="C")
    build = run([program, "--build"], env).strip()
    cases = run([program, "--cases"], env).split()
    counts = count(args.valgrind, program, cases, args.repeats, env)

    with open(args.budgets) as f:
        all_budgets = json.load(f)
    budgets = all_budgets.get(build, {})
    print(f"Instructions per parse, callgrind ({2 * args.repeats} parses less {args.repeats}), build: {build}")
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

    if args.record:
        recorded = {case: round(counts[case]) for case in cases}
        raised = [f"{case} {budgets[case]} -> {recorded[case]}" for case in cases
                  if case in budgets and recorded[case] > budgets[case]]
        all_budgets[build] = recorded
        with open(args.budgets, "w") as f:
            json.dump(dict(sorted(all_budgets.items())), f, indent=2)
            f.write("\n")
        print(f"Recorded as the budgets of {build} in {args.budgets}.")
        if raised:
            print("Raised: " + ", ".join(raised) + ". The commit that takes them says why.")
        return 0

    for line in under:
        print(f"UNDER   {line}: the budget can come down (bench/instruction_counts.py --record BUILD_DIR)")
    for line in over:
        print(f"OVER    {line}")
    if over:
        print(f"FAILED: {len(over)} case(s) more than {MARGIN:.0%} over budget")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
