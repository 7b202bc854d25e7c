#!/usr/bin/env python3
"""Which cache lines move between the threads of a run, and where.

    bench/line_moves.py --watershed DIR [--threads 2] [--cpus 3,5]
                        [--build /tmp/velk-line-moves] [--skip-share 0.3] [--top 30]

Builds the model with clang's thread-sanitizer instrumentation, linked with
line_moves.cpp in place of the sanitizer's runtime (needs clang and
addr2line), runs it on a copy of DIR with VELK_THREADS, and prints the moves
(see line_moves.cpp) by function and by pair of sites: the access that
found the line elsewhere and the store that last wrote it. Counting starts
after --skip-share of the first thread's accesses, which leaves out the
reading of the inputs and the first days. The instrumented program runs
some 20 to 40 times slower than a release build.
"""

import argparse
import collections
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
INSTRUMENT = ("-fsanitize=thread -fno-sanitize-link-runtime -Wno-unused-command-line-argument "
              "-mllvm -tsan-instrument-atomics=0 -mllvm -tsan-instrument-func-entry-exit=0 "
              "-mllvm -tsan-instrument-memintrinsics=0")


def build(directory):
    os.makedirs(directory, exist_ok=True)
    runtime = os.path.join(directory, "line_moves.o")
    subprocess.run(["clang++", "-O2", "-std=c++20", "-fPIC", "-c",
                    os.path.join(HERE, "line_moves.cpp"), "-o", runtime], check=True)
    subprocess.run(["cmake", "-S", ROOT, "-B", directory, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DVELK_TESTS=OFF", "-DCMAKE_CXX_COMPILER=clang++",
                    f"-DCMAKE_CXX_FLAGS={INSTRUMENT}",
                    f"-DCMAKE_EXE_LINKER_FLAGS={runtime} -ldl"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", directory, "-j", str(os.cpu_count() or 4),
                    "--target", "velk"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(directory, "velk")


def run(velk, work, threads, cpus, skip_millions, out):
    env = dict(os.environ, VELK_THREADS=str(threads), LINE_MOVES_SKIP=str(skip_millions),
               LINE_MOVES_OUT=out)
    command = ([] if not cpus else ["taskset", "-c", cpus]) + [velk]
    status = subprocess.run(command, cwd=work, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode
    if status != 0:
        sys.exit(f"the instrumented run ended with status {status}")
    with open(out) as f:
        return f.read().split("\n")


def names(velk, offsets):
    """Offset -> "file:line function" for every offset (0: "-")."""
    wanted = sorted(o for o in offsets if o != "0")
    found = {"0": ("-", "-")}
    if not wanted:
        return found  # addr2line without addresses would read them from stdin
    text = subprocess.run(["addr2line", "-e", velk, "-f", "-C"] + ["0x" + o for o in wanted],
                          capture_output=True, text=True, check=True).stdout.split("\n")
    prefix = os.path.join(ROOT, "src") + os.sep
    for i, o in enumerate(wanted):
        function = text[2 * i].replace("(anonymous namespace)", "{anonymous}").split("(")[0]
        place = text[2 * i + 1].split(" ")[0].replace(prefix, "")
        found[o] = (place, function)
    return found


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--watershed", required=True)
    p.add_argument("--threads", type=int, default=2)
    p.add_argument("--cpus", default="")
    p.add_argument("--build", default="/tmp/velk-line-moves")
    p.add_argument("--skip-share", type=float, default=0.3)
    p.add_argument("--top", type=int, default=30)
    a = p.parse_args()

    velk = build(a.build)
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "watershed")
        shutil.copytree(a.watershed, work, symlinks=True)
        out = os.path.join(scratch, "moves.txt")
        # A first run counts nothing and gives the first thread's accesses.
        total = int(run(velk, work, a.threads, a.cpus, 10**9, out)[0].split()[1])
        skip = int(total * a.skip_share / 1e6)
        rows = run(velk, work, a.threads, a.cpus, skip, out)

    head = rows[0].split()
    reads, writes = int(head[3]), int(head[5])
    counted = [r.split() for r in rows[1:] if r.strip()]
    found = names(velk, {r[2] for r in counted} | {r[3] for r in counted})
    by_function = collections.Counter()
    by_pair = collections.Counter()
    for r, w, site, writer in counted:
        moves = int(r) + int(w)
        place, function = found[site]
        by_function[f"{function} ({place.split(':')[0]})"] += moves
        by_pair[(f"{place} {function}", " ".join(found[writer]))] += moves
    share = 1 - a.skip_share
    print(f"{a.threads} threads, the last {share:.0%} of the first thread's {total:,} accesses: "
          f"{reads:,} reads and {writes:,} writes of lines held elsewhere")
    print("moves  by function of the access")
    for k, v in by_function.most_common(a.top):
        print(f"{v:>10,}  {k}")
    print("moves  access  <-  the other thread's last store to the line "
          "(-: a store to a line that others have read since this thread wrote it)")
    for (k, w), v in by_pair.most_common(a.top):
        print(f"{v:>10,}  {k[:70]}  <-  {w[:70]}")


if __name__ == "__main__":
    main()
