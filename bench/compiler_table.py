#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The suite's goals on each compiler a user of a supported Debian release
builds with, in one table: this system's gcc and clang, and gcc 14 and
clang 19 in the Debian 13 root that .ci/debian-13 makes (build/debian-13/root
of the checkout; using it needs root). Each compiler builds the library,
fast_float and the fused reader alike (Release, benchmarks on); the builds then run
in turns, each run the medians of interleaved repetitions, and the table
gives each ratio's range over the runs. For people and notes: timings, not
a pass or fail.

    sudo python3 bench/compiler_table.py [--runs 3] [--repetitions 21]
        [--cpu N] [--revision REV]...

With --revision, the named commits are built instead of the checkout's
files, all of them in the same turns, so that one table holds the code
before and after a change.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

from bench_medians import medians

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where the tree is copied inside the root, apart from the CI job's /src.
ROOT_FOLDER = "/build/ombel-compiler-table"
# The goals: parse over three bare fast_float calls on each case, then the
# parse over the fused reader on the typical string, and the parse's retry
# over the fused reader's, the same strdup, exchange and free around it.
# The length the binary's path, its locale folder and a padding add up to,
# and how far each run moves it (see Build.bench).
STACK_PLACEMENT = 512
STACK_PLACEMENT_STEP = 24
GOALS = [("typical", "typical"), ("17 digits", "17_digits"), ("de_DE", "comma_de_DE"), ("retry", "comma_retry")]
# limit/: the fused reader's cases in the builds of earlier revisions.
CASES = "^(parse|fast_float|fused_reader|limit)/(typical|17_digits|comma_de_DE|comma_retry)$"


class Build:
    def __init__(self, label, cc, cxx, root=None, revision=None):
        self.label, self.cc, self.cxx, self.root = label, cc, cxx, root
        name = os.path.basename(cxx) + (f"-{revision}" if revision else "")
        folder = ROOT_FOLDER if root else os.path.join(SOURCE, "build", "compiler-table")
        self.build_dir = os.path.join(folder, name)
        self.source = os.path.join(folder, f"src-{revision}" if revision else "src") if root or revision else SOURCE

    def command(self, argv, env=None):
        env = dict(env or {})
        if self.root:
            setting = [f"{k}={v}" for k, v in env.items()]
            return ["chroot", self.root, "/usr/bin/env", "-i", "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/root",
                    "LANG=C.UTF-8", *setting, *argv], None
        return argv, {**os.environ, **env}

    def run(self, argv, env=None, **kwargs):
        command, environment = self.command(argv, env)
        return subprocess.run(command, env=environment, check=True, **kwargs)

    def make(self, jobs):
        self.run(["cmake", "-S", self.source, "-B", self.build_dir, "-DCMAKE_BUILD_TYPE=Release",
                  "-DOMBEL_BUILD_BENCHMARKS=ON", "-DBUILD_TESTING=OFF", "-DOMBEL_BUILD_TOOLS=OFF",
                  f"-DCMAKE_C_COMPILER={self.cc}", f"-DCMAKE_CXX_COMPILER={self.cxx}"], stdout=subprocess.DEVNULL)
        self.run(["cmake", "--build", self.build_dir, "--target", "ombel_bench", "--parallel", str(jobs)],
                 stdout=subprocess.DEVNULL)

    def bench(self, repetitions, min_time, run, cpu=None):
        binary = os.path.join(self.build_dir, "bench", "ombel_bench")
        locales = os.path.join(self.build_dir, "locales")
        # The stack begins below the program's arguments and environment, so
        # their length moves every address on it, and the same code's times
        # move with it, by up to 2x on the 17-digit case. Every build gets
        # the same length in a run, so that builds compare at one placement,
        # and each run another, so that the ranges show the spread.
        padding = STACK_PLACEMENT + STACK_PLACEMENT_STEP * run - len(binary) - len(locales)
        result = self.run([binary, f"--benchmark_filter={CASES}",
                           f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
                           "--benchmark_report_aggregates_only=true", f"--benchmark_min_time={min_time}",
                           "--benchmark_format=json"],
                          env={"LOCPATH": locales, "OMBEL_BENCH_PADDING": "x" * padding}, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True,
                          preexec_fn=None if cpu is None else lambda: os.sched_setaffinity(0, {cpu}))
        # Google Benchmark 1.8 on asks for a unit on the minimum time, which
        # 1.7 does not read; its note about that is left out.
        for line in result.stderr.replace("-- LOG", "\n-- LOG").splitlines():
            if line and "should have a suffix" not in line:
                print(line, file=sys.stderr)
        return json.loads(result.stdout)


def ratios(report):
    """parse / fast_float for each goal's case, parse / fused reader and the
    retry over the fused reader's retry, medians."""
    runs = medians(report)

    def over(case, baseline):
        parse, other = runs.get(f"parse/{case}"), runs.get(f"{baseline}/{case}")
        return parse["real_time"] / other["real_time"] if parse and other else None

    return [over(case, "fast_float") for _, case in GOALS] + [over("typical", "fused_reader"), over("comma_retry", "fused_reader")]


def spread(values):
    values = sorted(v for v in values if v is not None)
    if not values:
        return "n/a"
    return f"{values[0]:.2f}" if values[0] == values[-1] or len(values) == 1 else f"{values[0]:.2f}-{values[-1]:.2f}"


def release_name(root="/"):
    try:
        with open(os.path.join(root, "etc/os-release")) as f:
            fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        return f"{fields.get('NAME', 'Linux').strip(chr(34)).split()[0]} {fields.get('VERSION_ID', '').strip(chr(34))}"
    except OSError:
        return "this system"


def major_version(build):
    result = build.run([build.cxx, "-dumpversion"], stdout=subprocess.PIPE, text=True)
    return result.stdout.strip().split(".")[0]


def copy_tree(target, revision=None):
    """The checkout's files as they stand, tracked or new, or a commit's
    files, into the folder `target`."""
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    if revision:
        archive = subprocess.run(["git", "-C", SOURCE, "archive", revision], check=True, stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", target], input=archive.stdout, check=True)
        return
    files = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                           check=True, stdout=subprocess.PIPE).stdout.decode().split("\0")
    for name in filter(None, files):
        if os.path.isfile(os.path.join(SOURCE, name)):
            os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, name), os.path.join(target, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3, help="runs of each build, in turns (3)")
    parser.add_argument("--repetitions", type=int, default=21, help="interleaved repetitions in a run (21)")
    parser.add_argument("--min-time", default="0.05", help="seconds a repetition runs at least (0.05)")
    parser.add_argument("--jobs", type=int, default=4, help="parallel build jobs (4)")
    parser.add_argument("--root", default=os.path.join(SOURCE, "build", "debian-13", "root"),
                        help="the Debian 13 root (build/debian-13/root)")
    parser.add_argument("--cpu", type=int, help="run the benchmarks on this processor only, away from other work")
    parser.add_argument("--json", metavar="FOLDER", help="also keep each run's JSON output in FOLDER")
    parser.add_argument("--revision", action="append", help="build this commit instead of the checkout's files")
    args = parser.parse_args()

    revisions = args.revision or [None]
    in_root = os.geteuid() == 0 and os.path.isfile(os.path.join(args.root, "usr/bin/g++-14"))
    if not in_root:
        print(f"no Debian 13 root at {args.root}, or not root: this system's compilers only", file=sys.stderr)
    here, there = release_name(), release_name(args.root)
    builds = []
    for revision in revisions:
        at = f" @{revision}" if revision else ""
        builds += [Build(f"gcc {{}} ({here}){at}", "gcc", "g++", revision=revision),
                   Build(f"clang {{}} ({here}){at}", "clang", "clang++", revision=revision)]
        if revision:
            copy_tree(builds[-1].source, revision)
        if in_root:
            builds += [Build(f"gcc {{}} ({there}){at}", "gcc-14", "g++-14", args.root, revision),
                       Build(f"clang {{}} ({there}){at}", "clang-19", "clang++-19", args.root, revision)]
            copy_tree(os.path.join(args.root, builds[-1].source.lstrip("/")), revision)
    mounted = None
    if in_root:
        mounted = os.path.join(args.root, "proc")
        subprocess.run(["mount", "-t", "proc", "proc", mounted], check=True)

    try:
        for build in builds:
            build.label = build.label.format(major_version(build))
            print(f"building with {build.label}", file=sys.stderr)
            build.make(args.jobs)
        results = {build.label: [] for build in builds}
        for run in range(args.runs):
            for build in builds:
                print(f"run {run + 1} of {args.runs}: {build.label}", file=sys.stderr)
                report = build.bench(args.repetitions, args.min_time, run, args.cpu)
                results[build.label].append(ratios(report))
                if args.json:
                    os.makedirs(args.json, exist_ok=True)
                    name = os.path.basename(build.build_dir)
                    with open(os.path.join(args.json, f"{name}.{run + 1}.json"), "w") as f:
                        json.dump(report, f)
    finally:
        if mounted:
            subprocess.run(["umount", mounted], check=False)

    print(f"Medians of {args.repetitions} interleaved repetitions, {args.runs} runs (lowest-highest):\n")
    print("| compiler | " + " | ".join(f"{goal} / fast_float x3" if goal == "typical" else goal
                                       for goal, _ in GOALS) + " | parse / fused reader | retry / fused reader retry |")
    print("|---|" + "---:|" * (len(GOALS) + 2))
    for label, runs in results.items():
        print(f"| {label} | " + " | ".join(spread(column) for column in zip(*runs)) + " |")


if __name__ == "__main__":
    main()
