#!/usr/bin/env python3
"""Times the whole velk program on synthetic watersheds of growing size.

    bench/run_benchmarks.py [--velk build/velk] [--sizes 10,100,1000,10000]
                            [--years 10] [--work DIR]

For each size N (HRUs, 10 per subbasin, 2 x 5 for N = 10) it generates a
watershed with generate_watershed.py, runs velk in it once, and prints the
wall time, HRU-days per second (N x simulated days / wall time) and the peak
resident memory of the run. Build velk with -DCMAKE_BUILD_TYPE=Release.
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def layout(hrus):
    if hrus <= 10:
        return 2, max(1, hrus // 2)
    return hrus // 10, 10


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--velk", default=os.path.join(HERE, "..", "build", "velk"))
    parser.add_argument("--sizes", default="10,100,1000,10000")
    parser.add_argument("--years", type=int, default=10)
    parser.add_argument("--work", default=None, help="directory for the watersheds")
    args = parser.parse_args()

    velk = os.path.abspath(args.velk)
    if not os.access(velk, os.X_OK):
        sys.exit(f"run_benchmarks: no velk binary at {velk}")
    work = args.work or tempfile.mkdtemp(prefix="velk-bench-")
    print(f"{'HRUs':>7} {'days':>6} {'seconds':>9} {'HRU-days/s':>12} {'peak MiB':>9}  status")
    for n in (int(x) for x in args.sizes.split(",")):
        subbasins, per = layout(n)
        hrus = subbasins * per
        directory = os.path.join(work, f"ws{hrus}")
        shutil.rmtree(directory, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(HERE, "generate_watershed.py"),
                        "--subbasins", str(subbasins), "--hrus", str(per),
                        "--years", str(args.years), "--out", directory],
                       check=True, stdout=subprocess.DEVNULL)
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        start = time.perf_counter()
        run = subprocess.run([velk], cwd=directory, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        seconds = time.perf_counter() - start
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        # ru_maxrss of the children is the largest of any child so far: a
        # growing series of sizes reports each run's own peak.
        peak_mib = max(peak, before) / 1024.0
        days = round(args.years * 365.25)
        status = "ok" if run.returncode == 0 else f"exit {run.returncode}: {run.stderr.strip()}"
        print(f"{hrus:>7} {days:>6} {seconds:>9.3f} {hrus * days / seconds:>12.0f} "
              f"{peak_mib:>9.1f}  {status}")
    if args.work is None:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
