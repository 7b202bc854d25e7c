#!/usr/bin/env python3
"""Times the whole velk program on synthetic watersheds of growing size.

    bench/run_benchmarks.py [--velk build-release/velk] [--sizes 10,100,1000,10000]
                            [--years 10] [--cpu 3] [--repeat 1] [--work DIR]

For each size N (HRUs, 10 per subbasin, 2 x 5 for N = 10) it generates a
watershed with generate_watershed.py (every process on: rotations with
tillage, fertilizer and pesticide, grazed pasture, forest, urban land, reaches
and a reservoir) and runs velk in it on one core (taskset -c CPU), twice:
with monthly outputs only and with daily rows of every column of
"output.hru" (print code 1, an empty HRU variable list). Per run it prints the
wall and CPU time (user + system; the run of least CPU time of --repeat),
HRU-days per second (N x simulated days / CPU time: on a loaded machine the
wall time also holds the waits for the core), the peak resident memory, the bytes of the
declared state (state_memory --state-bytes), their ratio, and the cost per
HRU-day relative to the 1,000-HRU run of the same mode, and the machine's
load average (1 minute) when the run started. Build velk with
-DCMAKE_BUILD_TYPE=Release -DVELK_BENCH=ON.

At the end it prints the one-thread targets and whether each holds: on 1,000
HRUs at least 290,000 HRU-days per CPU second with monthly outputs and
190,000 with every daily HRU column; the cost per HRU-day from 100 to 10,000
HRUs within 1.25x (largest over smallest, per mode); peak memory within 2x of
the declared state from 1,000 HRUs up; with the load averages (1, 5, 15
minutes) and the number of CPUs beside them. A target whose sizes were not
run is reported as not measured.

The row files "output.hru", "output.rch" and "output.sub" go to /dev/null
(the rows are formatted and written all the same) unless --keep-outputs is
given: daily rows of 10,000 HRUs for 10 years would fill tens of gigabytes.
"""
import argparse
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROW_FILES = ("output.hru", "output.rch", "output.sub")
MODES = ("monthly", "daily")
REFERENCE_HRUS = 1000
# One-thread targets: HRU-days per CPU second on the reference size, by mode;
# the largest ratio of the cost per HRU-day between sizes from COST_SIZES[0]
# to COST_SIZES[1]; peak memory over declared state from MEMORY_FROM HRUs up.
RATE_TARGETS = {"monthly": 290_000, "daily": 190_000}
COST_SIZES = (100, 10_000)
COST_SPREAD_TARGET = 1.25
MEMORY_FROM = 1000
MEMORY_RATIO_TARGET = 2.0


def load_text():
    one, five, fifteen = os.getloadavg()
    return f"load {one:.1f} / {five:.1f} / {fifteen:.1f} (1/5/15 min) on {os.cpu_count()} CPUs"


def print_targets(rows, modes):
    """The one-thread targets of the runs in rows, each with whether it holds."""
    def verdict(ok):
        return "holds" if ok else "falls short"

    print(f"one-thread targets ({load_text()} at the end):")
    for mode in modes:
        target = RATE_TARGETS.get(mode)
        run = rows.get((REFERENCE_HRUS, mode))
        if target is None:
            continue
        if run is None or run[4] != "ok":
            print(f"  {REFERENCE_HRUS} HRUs {mode}: not measured (target {target:,} HRU-days/CPU s)")
            continue
        rate = REFERENCE_HRUS * run[5] / run[1]
        print(f"  {REFERENCE_HRUS} HRUs {mode}: {rate:,.0f} HRU-days/CPU s, target {target:,}: "
              f"{verdict(rate >= target)} ({rate / target:.2f} of it; run at load {run[6]:.1f})")
    low, high = COST_SIZES
    for mode in modes:
        costs = {h: row[1] / (h * row[5]) for (h, m), row in rows.items()
                 if m == mode and low <= h <= high and row[4] == "ok"}
        if low not in costs or high not in costs:
            print(f"  cost per HRU-day {low} to {high} HRUs {mode}: not measured "
                  f"(needs both sizes; target {COST_SPREAD_TARGET}x)")
            continue
        spread = max(costs.values()) / min(costs.values())
        by_size = "  ".join(f"{h}: {c * 1e6:.2f} us" for h, c in sorted(costs.items()))
        print(f"  cost per HRU-day {low} to {high} HRUs {mode}: largest/smallest {spread:.2f}, "
              f"target {COST_SPREAD_TARGET}: {verdict(spread <= COST_SPREAD_TARGET)} ({by_size})")
    ratios = {(h, m): row[2] / row[3] for (h, m), row in rows.items()
              if h >= MEMORY_FROM and row[3] and row[4] == "ok"}
    if not ratios:
        print(f"  peak memory / declared state from {MEMORY_FROM} HRUs: not measured "
              f"(target {MEMORY_RATIO_TARGET}x)")
    else:
        worst = max(ratios, key=ratios.get)
        print(f"  peak memory / declared state from {MEMORY_FROM} HRUs: worst {ratios[worst]:.2f} "
              f"({worst[0]} HRUs {worst[1]}), target {MEMORY_RATIO_TARGET}: "
              f"{verdict(ratios[worst] <= MEMORY_RATIO_TARGET)}")


def layout(hrus):
    if hrus <= 10:
        return 2, max(1, hrus // 2)
    return hrus // 10, 10


def set_print_frequency(directory, code):
    """Rewrites the print code line of file.cio (0 monthly, 1 daily)."""
    path = os.path.join(directory, "file.cio")
    with open(path) as f:
        text = f.read()
    text, count = re.subn(r"^( *)\d+(    \| print_frequency)", lambda m: f"{m.group(1)}{code}"
                          f"{m.group(2)}", text, flags=re.M)
    if count != 1:
        sys.exit("run_benchmarks: no print_frequency line in file.cio")
    with open(path, "w") as f:
        f.write(text)


def simulated_days(first_year, years):
    return (datetime.date(first_year + years, 1, 1) - datetime.date(first_year, 1, 1)).days


def run_once(velk, directory, core):
    """Runs velk once; returns (wall s, CPU s, peak resident bytes, status)."""
    command = [velk] if core is None else ["taskset", "-c", str(core), velk]
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=directory, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    err = child.stderr.read().decode(errors="replace").strip()
    child.stderr.close()
    child.returncode = os.waitstatus_to_exitcode(status)
    text = "ok" if child.returncode == 0 else f"exit {child.returncode}: {err}"
    # ru_maxrss is in KiB on Linux; taskset execs velk in the same process.
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024, text


def state_bytes(state_memory, directory):
    if not state_memory or not os.access(state_memory, os.X_OK):
        return None
    out = subprocess.run([state_memory, "--state-bytes", directory], capture_output=True,
                         text=True)
    return int(out.stdout.strip()) if out.returncode == 0 else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--velk", default=os.path.join(HERE, "..", "build-release", "velk"))
    parser.add_argument("--state-memory", default=None,
                        help="the state_memory bench binary (default: beside velk, bench/)")
    parser.add_argument("--sizes", default="10,100,1000,10000")
    parser.add_argument("--modes", default=",".join(MODES))
    parser.add_argument("--years", type=int, default=10)
    parser.add_argument("--cpu", type=int, default=3, help="core to run on (-1: any)")
    parser.add_argument("--repeat", type=int, default=1, help="runs per case, fastest kept")
    parser.add_argument("--keep-outputs", action="store_true",
                        help="write the row files to disk instead of /dev/null")
    parser.add_argument("--work", default=None, help="directory for the watersheds")
    args = parser.parse_args()

    velk = os.path.abspath(args.velk)
    if not os.access(velk, os.X_OK):
        sys.exit(f"run_benchmarks: no velk binary at {velk}")
    state_memory = args.state_memory or os.path.join(os.path.dirname(velk), "bench",
                                                     "state_memory")
    core = None if args.cpu < 0 else args.cpu
    modes = args.modes.split(",")
    work = args.work or tempfile.mkdtemp(prefix="velk-bench-")
    days = simulated_days(2001, args.years)
    rows = {}
    print(f"velk {velk}; {load_text()} at the start", flush=True)
    print(f"{'HRUs':>6} {'mode':>8} {'days':>5} {'wall s':>8} {'CPU s':>8} {'HRU-days/s':>11} "
          f"{'peak MiB':>9} {'state MiB':>10} {'peak/state':>10} {'cost/1000':>9} {'load':>5}  "
          f"status", flush=True)
    for n in (int(x) for x in args.sizes.split(",")):
        subbasins, per = layout(n)
        hrus = subbasins * per
        directory = os.path.join(work, f"ws{hrus}")
        shutil.rmtree(directory, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(HERE, "generate_watershed.py"),
                        "--subbasins", str(subbasins), "--hrus", str(per),
                        "--years", str(args.years), "--out", directory],
                       check=True, stdout=subprocess.DEVNULL)
        if not args.keep_outputs:
            for name in ROW_FILES:
                os.symlink(os.devnull, os.path.join(directory, name))
        declared = state_bytes(state_memory, directory)
        for mode in modes:
            set_print_frequency(directory, 1 if mode == "daily" else 0)
            best = None
            for _ in range(args.repeat):
                load = os.getloadavg()[0]
                result = run_once(velk, directory, core) + (load,)
                if best is None or result[1] < best[1]:
                    best = result
            wall, user, peak, status, load = best
            rows[(hrus, mode)] = (wall, user, peak, declared, status, days, load)
        if args.work is None:
            shutil.rmtree(directory, ignore_errors=True)
        for mode in modes:
            wall, cpu, peak, declared, status, _, load = rows[(hrus, mode)]
            reference = rows.get((REFERENCE_HRUS, mode))
            relative = (f"{(cpu / hrus) / (reference[1] / REFERENCE_HRUS):9.2f}" if reference
                        else f"{'-':>9}")
            state_mib = f"{declared / 2**20:10.1f}" if declared else f"{'-':>10}"
            ratio = f"{peak / declared:10.2f}" if declared else f"{'-':>10}"
            print(f"{hrus:>6} {mode:>8} {days:>5} {wall:>8.3f} {cpu:>8.3f} "
                  f"{hrus * days / cpu:>11.0f} {peak / 2**20:>9.1f} {state_mib} {ratio} "
                  f"{relative} {load:5.1f}  {status}", flush=True)
    # Sizes below the reference size are printed before it is known.
    print("cost per HRU-day relative to the 1,000-HRU run of the same mode:")
    for mode in modes:
        reference = rows.get((REFERENCE_HRUS, mode))
        if not reference:
            continue
        costs = [(h, (rows[(h, m)][1] / h) / (reference[1] / REFERENCE_HRUS))
                 for (h, m) in sorted(rows) if m == mode]
        print(f"  {mode:>8}: " + "  ".join(f"{h}: {c:.2f}" for h, c in costs))
    print_targets(rows, modes)
    if args.work is None:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
