#!/usr/bin/python3
"""Runs benchmark programs in interleaved rounds against a floor and prints ratios.

Every round runs, for each program in turn, the floor program (a memset of the demo
chart's 457 x 345 bitmap, bench_floor) and then the program, so that each figure is
measured next to a floor on the machine as it is at that moment. A figure's ratio in a
round is its time over that floor's. The table gives, for every figure, the median time
and the median ratio with its spread (lowest and highest over the rounds), and the same
for the counters the benchmarks report themselves (such as "memsets", measured
iteration by iteration, or "speedup"). On a shared, noisy machine compare ratios, never
bare times; several programs built from different trees (before and after a change)
given in one run are compared best of all.

    bench/ratios.py                      # every bench_* program in build/bench
    bench/ratios.py --rounds 9 --filter 'PaintDemo|Marked' build/bench/bench_rot3d_paint
    bench/ratios.py old/bench/bench_canvas build/bench/bench_canvas
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

FLOOR_PROGRAM = "bench_floor"
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# Keys of a benchmark's JSON entry that are not counters.
NOT_COUNTERS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
                "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label"}


def run_benchmarks(program, benchmark_filter, min_time):
    """The program's benchmarks as {name: (seconds, {counter: value})}."""
    command = [str(program.resolve()), "--benchmark_format=json", f"--benchmark_min_time={min_time}"]
    if benchmark_filter:
        command.append(f"--benchmark_filter={benchmark_filter}")
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"ratios.py: {program} failed with status {result.returncode}:\n{result.stderr}")
    figures = {}
    if not result.stdout.strip():  # the filter matches none of this program's benchmarks
        return figures
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("run_type", "iteration") != "iteration" or entry.get("error_occurred"):
            continue
        seconds = entry["real_time"] * UNIT_SECONDS[entry["time_unit"]]
        counters = {key: value for key, value in entry.items()
                    if key not in NOT_COUNTERS and isinstance(value, (int, float))}
        figures[entry["name"]] = (seconds, counters)
    return figures


def floor_seconds(floor, min_time):
    figures = run_benchmarks(floor, "BM_Memset", min_time)
    if not figures:
        sys.exit(f"ratios.py: {floor} reported no BM_Memset")
    return next(iter(figures.values()))[0]


def spread(values):
    """Median, lowest and highest."""
    return statistics.median(values), min(values), max(values)


def format_time(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def format_spread(values):
    median, low, high = spread(values)
    return f"{median:.3g} ({low:.3g}..{high:.3g})"


def load():
    return " ".join(f"{value:.1f}" for value in os.getloadavg())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="*", type=Path, help="benchmark programs (default: build/bench/bench_*)")
    parser.add_argument("--rounds", type=int, default=5, help="interleaved rounds (default 5)")
    parser.add_argument("--filter", default="", help="regular expression of the benchmarks to run")
    parser.add_argument("--min-time", type=float, default=0.2, help="seconds each benchmark runs for in a round")
    parser.add_argument("--floor", type=Path, help=f"the floor program (default: {FLOOR_PROGRAM} beside the first)")
    args = parser.parse_args()

    programs = args.programs or sorted(p for p in Path("build/bench").glob("bench_*")
                                       if p.name != FLOOR_PROGRAM and os.access(p, os.X_OK))
    if not programs:
        sys.exit("ratios.py: no benchmark programs (build the project first, or name them)")
    floor = args.floor or programs[0].parent / FLOOR_PROGRAM
    if args.rounds < 1:
        sys.exit("ratios.py: --rounds must be at least 1")
    for program in [floor, *programs]:
        if not os.access(program, os.X_OK):
            sys.exit(f"ratios.py: {program} is no program that can be run")

    print(f"load before: {load()}")
    times = {}   # (program, benchmark) -> [seconds per round]
    ratios = {}  # (program, benchmark) -> [figure / floor per round]
    counters = {}  # (program, benchmark) -> {counter: [value per round]}
    floors = []
    for round_number in range(args.rounds):
        for program in programs:
            floor_time = floor_seconds(floor, args.min_time)
            floors.append(floor_time)
            for name, (seconds, values) in run_benchmarks(program, args.filter, args.min_time).items():
                key = (str(program), name)
                times.setdefault(key, []).append(seconds)
                ratios.setdefault(key, []).append(seconds / floor_time)
                for counter, value in values.items():
                    counters.setdefault(key, {}).setdefault(counter, []).append(value)
        print(f"round {round_number + 1} of {args.rounds} done, load {load()}", file=sys.stderr)
    print(f"load after: {load()}")
    print(f"floor (memset of the 457 x 345 bitmap): {format_time(statistics.median(floors))}, "
          f"{format_spread([f * 1e6 for f in floors])} us over {len(floors)} runs")

    rows = [("program", "benchmark", "time", "floors: median (low..high)", "counters: median (low..high)")]
    for key in times:
        program, name = key
        counter_text = "  ".join(f"{counter}={format_spread(values)}"
                                 for counter, values in sorted(counters.get(key, {}).items()))
        rows.append((Path(program).name if len(programs) == len(set(Path(p).name for p in programs)) else program,
                     name, format_time(statistics.median(times[key])), format_spread(ratios[key]), counter_text))
    widths = [max(len(row[i]) for row in rows) for i in range(4)]
    for row in rows:
        print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(row[:4])) + "  " + row[4])


if __name__ == "__main__":
    main()
