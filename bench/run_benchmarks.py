#!/usr/bin/env python3
"""Times the whole velk program on synthetic watersheds of growing size.

    bench/run_benchmarks.py [--velk build-release/velk] [--sizes 10,100,1000,10000]
                            [--years 10] [--cpu 3] [--repeat 1] [--work DIR]
                            [--threads 1,2,4,8]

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

With --threads, each size and mode is also run at each thread count T
(VELK_THREADS=T, taskset over T cores from --cpu on), the counts taking turns
in each of --repeat rounds; per count it prints the wall time (the fastest
run), the rate in HRU-days per wall second, the speed-up over the one-thread
run of that table (fastest over fastest) and the paired speed-up: the median,
over the rounds, of the one-thread run's wall time over that of the same
round's run on T threads. A machine whose speed changes from minute to minute
moves the two runs of a round alike, so the paired figure is the one the
targets judge: whether 8 threads reach at least 4x the one-thread rate on
1,000 and 10,000 HRUs. The table of one thread above is run with
VELK_THREADS=1.

With --busy, each size and mode is also run on a busy machine: as many
one-thread runs as the process may use cores are kept going in the
background (each in its own copy, restarted when it ends, as a calibration
driver starts copies), and runs on the default thread count (VELK_THREADS
unset) and on one thread, neither pinned, take turns for --repeat rounds.
The target: the default is never slower than one thread (the median over
the rounds of the one-thread wall time over the default's is at least 1).

With --side-by-side as well, each size and mode is then run as that many
one-thread runs at once as the largest thread count, each in its own copy of
the watershed and on its own core of those the threads ran on: the mean and
the largest wall time of these runs over that of the lone one-thread run
tell how much this machine slows one run down when as many cores are busy
(a shared cache, other machines' work on the same cores), which bounds what
a run on as many threads can reach; the many-thread targets print it beside
their speed-up.

The row files "output.hru", "output.rch" and "output.sub" go to /dev/null
(the rows are formatted and written all the same) unless --keep-outputs is
given: daily rows of 10,000 HRUs for 10 years would fill tens of gigabytes.
"""
import argparse
import datetime
import os
import re
import shutil
import statistics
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
# Many threads: the speed-up of THREAD_TARGET_COUNT threads over one, on each
# of THREAD_TARGET_SIZES.
THREAD_TARGET_COUNT = 8
THREAD_TARGET_SPEEDUP = 4.0
THREAD_TARGET_SIZES = (1000, 10_000)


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


def print_thread_targets(thread_rows, modes, side_rows, side_count):
    """The many-thread target of the runs in thread_rows, with whether it holds."""
    print(f"many-thread target: {THREAD_TARGET_COUNT} threads at least "
          f"{THREAD_TARGET_SPEEDUP:g}x the one-thread rate on "
          + " and ".join(f"{n:,}" for n in THREAD_TARGET_SIZES) + " HRUs:")
    for size in THREAD_TARGET_SIZES:
        for mode in modes:
            one = thread_rows.get((size, mode, 1))
            many = thread_rows.get((size, mode, THREAD_TARGET_COUNT))
            if not one or not many:
                print(f"  {size} HRUs {mode}: not measured (needs 1 and {THREAD_TARGET_COUNT} "
                      "threads)")
                continue
            speedup = many[4]
            verdict = "holds" if speedup >= THREAD_TARGET_SPEEDUP else "falls short"
            print(f"  {size} HRUs {mode}: {speedup:.2f}x (median of the rounds; "
                  f"fastest over fastest {one[0] / many[0]:.2f}x), target "
                  f"{THREAD_TARGET_SPEEDUP:g}x: {verdict} (runs at load {one[3]:.1f} and "
                  f"{many[3]:.1f})")
            side = side_rows.get((size, mode)) if side_count == THREAD_TARGET_COUNT else None
            if side and side[0] > 0:
                print(f"    side by side each of {THREAD_TARGET_COUNT} one-thread runs took "
                      f"{side[0]:.2f}x (at most {side[1]:.2f}x) the lone run's time: at that "
                      f"slowdown {THREAD_TARGET_COUNT} threads reach at most "
                      f"{THREAD_TARGET_COUNT / side[0]:.2f}x")


def cores_for(first, count):
    """count cores from first on, wrapping round the machine's CPUs."""
    total = os.cpu_count() or 1
    return ",".join(str((first + k) % total) for k in range(count))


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


def run_once(velk, directory, core, threads=1):
    """Runs velk once on `threads` threads (core: the CPU list for taskset, or
    None for any); returns (wall s, CPU s, peak resident bytes, status)."""
    command = [velk] if core is None else ["taskset", "-c", str(core), velk]
    env = dict(os.environ, VELK_THREADS=str(threads))
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=directory, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    err = child.stderr.read().decode(errors="replace").strip()
    child.stderr.close()
    child.returncode = os.waitstatus_to_exitcode(status)
    text = "ok" if child.returncode == 0 else f"exit {child.returncode}: {err}"
    # ru_maxrss is in KiB on Linux; taskset execs velk in the same process.
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024, text


def run_side_by_side(velk, directory, first, count, lone_wall):
    """Runs count one-thread runs at once, each in its own copy of directory
    and on its own core from first on; returns (mean wall / lone_wall,
    largest wall / lone_wall, status, load at the start)."""
    copies = []
    for k in range(count):
        copy = f"{directory}-side{k}"
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(directory, copy, symlinks=True)
        copies.append(copy)
    load = os.getloadavg()[0]
    env = dict(os.environ, VELK_THREADS="1")
    total = os.cpu_count() or 1
    children = {}
    start = time.perf_counter()
    for k, copy in enumerate(copies):
        child = subprocess.Popen(["taskset", "-c", str((first + k) % total), velk], cwd=copy,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        children[child.pid] = child
    walls, failed = [], 0
    while children:
        pid, status, _ = os.wait4(-1, 0)
        if pid not in children:
            continue
        children.pop(pid)
        walls.append(time.perf_counter() - start)
        failed += os.waitstatus_to_exitcode(status) != 0
    for copy in copies:
        shutil.rmtree(copy, ignore_errors=True)
    text = "ok" if failed == 0 else f"{failed} of {count} runs failed"
    return (sum(walls) / len(walls) / lone_wall, max(walls) / lone_wall, text, load)


def run_on_busy_machine(velk, directory, rounds):
    """Keeps as many one-thread runs going in the background as the process
    may use cores, each in its own copy of directory and restarted when it
    ends, and meanwhile times runs in directory on the default thread count
    (VELK_THREADS unset) and on one thread, taking turns, without taskset;
    returns [(default wall, one-thread wall, load at the start)] per round."""
    count = len(os.sched_getaffinity(0))
    env_one = dict(os.environ, VELK_THREADS="1")
    env_default = {k: v for k, v in os.environ.items() if k != "VELK_THREADS"}
    copies = []
    for k in range(count):
        copy = f"{directory}-busy{k}"
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(directory, copy, symlinks=True)
        copies.append(copy)
    stop = False
    background = {}

    def start(copy):
        child = subprocess.Popen([velk], cwd=copy, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=env_one)
        background[child.pid] = (child, copy)

    def timed(env):
        start_time = time.perf_counter()
        child = subprocess.Popen([velk], cwd=directory, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=env)
        while True:
            # Background runs that end are started again while this one runs.
            pid, status, _ = os.wait4(-1, 0)
            if pid == child.pid:
                if os.waitstatus_to_exitcode(status) != 0:
                    sys.exit(f"run_benchmarks: the timed run in {directory} failed")
                return time.perf_counter() - start_time
            if pid in background:
                _, copy = background.pop(pid)
                if not stop:
                    start(copy)

    results = []
    try:
        for copy in copies:
            start(copy)
        time.sleep(2)  # the background runs past their input reading
        for _ in range(rounds):
            load = os.getloadavg()[0]
            default_wall = timed(env_default)
            one_wall = timed(env_one)
            results.append((default_wall, one_wall, load))
    finally:
        stop = True
        for child, _ in background.values():
            child.kill()
            child.wait()
        for copy in copies:
            shutil.rmtree(copy, ignore_errors=True)
    return results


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
    parser.add_argument("--threads", default=None,
                        help="thread counts to run each size at as well, e.g. 1,2,4,8")
    parser.add_argument("--side-by-side", action="store_true",
                        help="also run as many one-thread runs at once as the most threads")
    parser.add_argument("--busy", action="store_true",
                        help="also time the default thread count against one thread with as "
                             "many one-thread runs in the background as cores")
    args = parser.parse_args()
    # Each count once: the rounds pair every count's runs with the one-thread runs.
    thread_counts = list(dict.fromkeys(int(x) for x in args.threads.split(","))) if args.threads \
        else []
    if any(n < 1 for n in thread_counts):
        sys.exit("run_benchmarks: thread counts are whole numbers from 1 on")
    if thread_counts and 1 not in thread_counts:
        thread_counts.insert(0, 1)
    side_by_side = max(thread_counts) if args.side_by_side and thread_counts else 0
    if args.side_by_side and side_by_side < 2:
        sys.exit("run_benchmarks: --side-by-side needs --threads with a count above 1")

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
    busy_rows = {}
    thread_rows = {}
    side_rows = {}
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
            # The thread counts take turns within each round, so that a change
            # of the machine's speed between rounds falls on all of them alike.
            first = 0 if core is None else core
            fastest = {}
            walls = {threads: [] for threads in thread_counts}
            for _ in range(args.repeat):
                for threads in thread_counts:
                    load = os.getloadavg()[0]
                    result = run_once(velk, directory, cores_for(first, threads), threads)
                    walls[threads].append(result[0])
                    if threads not in fastest or result[0] < fastest[threads][0]:
                        fastest[threads] = result + (load,)
            for threads in thread_counts:
                wall, cpu, _, status, load = fastest[threads]
                paired = statistics.median(
                    one / many for one, many in zip(walls[1], walls[threads]))
                thread_rows[(hrus, mode, threads)] = (wall, cpu, status, load, paired)
            if side_by_side:
                first = 0 if core is None else core
                side_rows[(hrus, mode)] = run_side_by_side(
                    velk, directory, first, side_by_side, thread_rows[(hrus, mode, 1)][0])
            if args.busy:
                busy_rows[(hrus, mode)] = run_on_busy_machine(velk, directory, args.repeat)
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
    if thread_counts:
        print("threads: wall time, HRU-days per wall second, speed-up over one thread "
              "(taskset over as many cores)")
        print(f"{'HRUs':>6} {'mode':>8} {'threads':>7} {'wall s':>8} {'CPU s':>8} "
              f"{'HRU-days/s':>11} {'speed-up':>8} {'paired':>7} {'load':>5}  status")
        for (hrus, mode, threads), (wall, cpu, status, load, paired) in sorted(
                thread_rows.items()):
            one = thread_rows[(hrus, mode, 1)]
            print(f"{hrus:>6} {mode:>8} {threads:>7} {wall:>8.3f} {cpu:>8.3f} "
                  f"{hrus * days / wall:>11.0f} {one[0] / wall:>8.2f} {paired:>7.2f} "
                  f"{load:5.1f}  {status}")
    if side_rows:
        print(f"side by side: {side_by_side} one-thread runs at once, each on its own core; "
              "their wall time over the lone one-thread run's")
        print(f"{'HRUs':>6} {'mode':>8} {'runs':>5} {'mean':>6} {'largest':>8} {'load':>5}  status")
        for (hrus, mode), (mean, largest, status, load) in sorted(side_rows.items()):
            print(f"{hrus:>6} {mode:>8} {side_by_side:>5} {mean:>6.2f} {largest:>8.2f} "
                  f"{load:5.1f}  {status}")
    if busy_rows:
        count = len(os.sched_getaffinity(0))
        print(f"busy machine: {count} one-thread runs in the background; wall time of the "
              "default thread count and of one thread, taking turns")
        print(f"{'HRUs':>6} {'mode':>8} {'default s':>9} {'1 thread s':>10} {'paired':>7} "
              f"{'load':>5}  target")
        for (hrus, mode), rounds in sorted(busy_rows.items()):
            paired = statistics.median(one / default for default, one, _ in rounds)
            default_wall = min(d for d, _, _ in rounds)
            one_wall = min(o for _, o, _ in rounds)
            load = max(l for _, _, l in rounds)
            holds = "holds" if paired >= 1.0 else "FAILS"
            print(f"{hrus:>6} {mode:>8} {default_wall:>9.3f} {one_wall:>10.3f} {paired:>7.2f} "
                  f"{load:5.1f}  default never slower than one thread: {holds}")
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
    if thread_counts:
        print_thread_targets(thread_rows, modes, side_rows, side_by_side)
    if args.work is None:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
