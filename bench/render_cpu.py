"""Times obmenu's renderer beside ncurses' doupdate on the same screens of a
session (bench_renderer_cpu and bench_ncurses_paint), with what
xterm-256color can do: each screen painted after the one before it, the
menu painted whole as after a resize, and a change of one cell. Each
program gives the median time of each case; they are run in turn, on one
core, several times, and the median of those is shown."""
import argparse
import collections
import os
import statistics
import subprocess
import sys

CASES = ("title screen", "menu", "prompt", "menu again", "whole frame", "one cell")
PAINTERS = ("obmenu", "obmenu with REP", "ncurses")
# The ratios to ncurses at most: a whole frame, and a change of one cell.
TARGETS = {"whole frame": 0.7, "one cell": 1.0}


def timings(argv, core):
    pinned = ["taskset", "-c", str(core)] if core is not None else []
    output = subprocess.run(pinned + argv, check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        painter, case, nanoseconds = line.split("\t")
        yield painter, case, float(nanoseconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--renderer", required=True, help="bench_renderer_cpu")
    parser.add_argument("--ncurses", required=True, help="bench_ncurses_paint")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    core = max(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else None
    times = collections.defaultdict(list)
    for _ in range(args.runs):
        for program in (args.renderer, args.ncurses):
            for painter, case, nanoseconds in timings([program], core):
                times[painter, case].append(nanoseconds)

    def median(painter, case):
        return statistics.median(times[painter, case])

    print(f"renderer cpu in microseconds, median of {args.runs} runs of each program\n")
    print(f"{'':<14}" + "".join(f"{painter:>17}" for painter in PAINTERS))
    for case in CASES:
        print(f"{case:<14}" + "".join(f"{median(painter, case) / 1000:>17.2f}" for painter in PAINTERS))
    print()
    failures = 0
    for case, target in TARGETS.items():
        ratios = {painter: median(painter, case) / median("ncurses", case) for painter in PAINTERS[:2]}
        worst = max(ratios.values())
        failures += worst > target
        detail = ", ".join(f"{painter} {ratio:.2f}" for painter, ratio in ratios.items())
        print(f"renderer cpu, {case}: obmenu/ncurses {worst:.2f}")
        print(f"    ({detail}; target <= {target}: {'PASS' if worst <= target else 'MISS'})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
