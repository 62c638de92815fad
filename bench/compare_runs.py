#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares the parse cases of two ombel_bench JSON runs (each made with
--benchmark_repetitions and --benchmark_format=json), medians side by side:
python3 bench/compare_runs.py before.json after.json"""
import sys

from bench_medians import read_medians


def parse_medians(path):
    return {name[len("parse/"):]: run["real_time"] for name, run in read_medians(path).items()
            if name.startswith("parse/")}


def main():
    before, after = parse_medians(sys.argv[1]), parse_medians(sys.argv[2])
    print("| case | before (ns) | after (ns) | after / before |")
    print("|---|---:|---:|---:|")
    for case, time in after.items():
        if case in before:
            print(f"| {case} | {before[case]:.1f} | {time:.1f} | {time / before[case]:.2f} |")


if __name__ == "__main__":
    main()
