# SPDX-License-Identifier: MIT
"""The medians of an ombel_bench JSON report (a run with
--benchmark_repetitions and --benchmark_format=json), read one way for
every script that makes a table of them."""
import json

# Builds from before the fused reader had its name call its cases limit/,
# which compiler_table.py --revision may build beside the checkout.
EARLIER_NAMES = {"limit/": "fused_reader/"}


def medians(report):
    """Each benchmark's median run, by name ("parse/typical")."""
    runs = {}
    for run in report["benchmarks"]:
        if run.get("aggregate_name") != "median":
            continue
        name = run["run_name"]
        for earlier, current in EARLIER_NAMES.items():
            if name.startswith(earlier):
                name = current + name[len(earlier):]
        runs[name] = run
    return runs


def read_medians(path):
    """medians() of the report in the file at path."""
    with open(path) as f:
        return medians(json.load(f))
