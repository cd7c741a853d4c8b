"""Times obmenu's renderer beside ncurses' doupdate on the same screens of a
session (bench_renderer_cpu and bench_ncurses_paint), with what
xterm-256color can do: each screen painted after the one before it, the
menu painted whole as after a resize, in windows of 80x25 and bigger, and a
change of one cell. Each program gives the median time of each case; they
are run in turn, on one core, several times, and the median of those is
shown. Beside it, what each way of saving that a terminal may lack is worth
on the session's four screens, in bytes and in time: the renderer with it
and without it."""
import argparse
import collections
import os
import statistics
import subprocess
import sys

SCREENS = ("title screen", "menu", "prompt", "menu again")
CASES = SCREENS + ("whole frame", "one cell")
WINDOWS = ("200x60", "400x120")
PAINTERS = ("obmenu", "obmenu with REP", "ncurses")
# The ratios to ncurses at most, for the worse of obmenu with REP and without.
TARGETS = {"whole frame": 0.4, "menu": 0.6, "one cell": 0.25, "title screen": 1.0, "prompt": 1.0,
           "menu again": 1.0}
WINDOW_TARGET = 0.5
# Each way, and the renderer without it and with it.
WAYS = (("REP", "obmenu", "obmenu with REP"),
        ("ECH (erasing part of a row)", "obmenu without ECH", "obmenu"),
        ("erasing (ECH, EL, ED)", "obmenu without erasing", "obmenu"))


def timings(argv, core):
    pinned = ["taskset", "-c", str(core)] if core is not None else []
    output = subprocess.run(pinned + argv, check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        painter, case, nanoseconds, sent = line.split("\t")
        yield painter, case, float(nanoseconds), int(sent)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--renderer", required=True, help="bench_renderer_cpu")
    parser.add_argument("--ncurses", required=True, help="bench_ncurses_paint")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    core = max(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else None
    times = collections.defaultdict(list)
    sent = {}
    for _ in range(args.runs):
        for program in (args.renderer, args.ncurses):
            for options in [[]] + [["--window", window] for window in WINDOWS]:
                for painter, case, nanoseconds, count in timings([program] + options, core):
                    times[painter, case].append(nanoseconds)
                    sent[painter, case] = count

    def median(painter, case):
        return statistics.median(times[painter, case])

    print(f"renderer cpu in microseconds, median of {args.runs} runs of each program\n")
    print(f"{'':<22}" + "".join(f"{painter:>17}" for painter in PAINTERS))
    for case in CASES:
        print(f"{case:<22}" + "".join(f"{median(painter, case) / 1000:>17.2f}" for painter in PAINTERS))
    for window in WINDOWS:
        case = f"whole frame {window}"
        print(f"{case:<22}{median('obmenu', case) / 1000:>17.2f}{'':>17}{median('ncurses', case) / 1000:>17.2f}")
    print()
    failures = 0

    def report(case, ratios, target):
        nonlocal failures
        worst = max(ratios.values())
        failures += worst > target
        detail = ", ".join(f"{painter} {ratio:.2f}" for painter, ratio in ratios.items())
        print(f"renderer cpu, {case}: obmenu/ncurses {worst:.2f}")
        print(f"    ({detail}; target <= {target}: {'PASS' if worst <= target else 'MISS'})")

    for case, target in TARGETS.items():
        report(case, {painter: median(painter, case) / median("ncurses", case) for painter in PAINTERS[:2]}, target)
    for window in WINDOWS:
        case = f"whole frame {window}"
        report(case, {"obmenu": median("obmenu", case) / median("ncurses", case)}, WINDOW_TARGET)

    print("\nwhat each way of saving that a terminal may lack spares on the session's four screens,"
          "\nin the bytes the renderer writes and in its time (less than nothing: what it costs);"
          "\nREP as if the probe were answered before the title")
    for way, without, with_it in WAYS:
        saved = sum(sent[without, case] - sent[with_it, case] for case in SCREENS)
        faster = sum(median(without, case) - median(with_it, case) for case in SCREENS) / 1000
        print(f"    {way:<30} {saved:>5} bytes, {faster:>+6.2f} us")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
