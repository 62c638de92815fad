#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns ombel_bench's JSON output (run with --benchmark_repetitions and
--benchmark_format=json) into the Markdown tables of docs/performance.md:
medians, the module's time over fast_float's and over the fused reader's,
its speed-ups over each baseline, allocations per parse."""
import sys

from bench_medians import read_medians


def main():
    runs = read_medians(sys.argv[1])
    print("| case | parse (ns) | fast_float (ns) | parse / fast_float | parse / fused reader | sscanf (ns) | strtod (ns) "
          "| from_chars (ns) | vs sscanf | vs strtod | vs from_chars | allocations |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for name, run in runs.items():
        if not name.startswith("parse/"):
            continue
        case = name[len("parse/"):]

        def time_of(implementation):
            other = runs.get(f"{implementation}/{case}")
            return f"{other['real_time']:.1f}" if other else ""

        def ratio(counter):
            return f"{run[counter]:.2f}" if counter in run else ""

        def inverse(counter):
            return f"{1 / run[counter]:.2f}" if counter in run else ""

        print(f"| {case} | {run['real_time']:.1f} | {time_of('fast_float')} | {inverse('speedup_vs_fast_float')} "
              f"| {inverse('speedup_vs_fused_reader')} "
              f"| {time_of('sscanf')} | {time_of('strtod')} "
              f"| {time_of('from_chars')} | {ratio('speedup_vs_sscanf')} | {ratio('speedup_vs_strtod')} "
              f"| {ratio('speedup_vs_from_chars')} | {run.get('allocs_per_parse', 0):.0f} |")
    validity = runs.get("validity/ValidSpec")
    if validity:
        print(f"\nThe validity test alone: {validity['real_time']:.1f} ns.")


if __name__ == "__main__":
    main()
