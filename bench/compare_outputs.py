#!/usr/bin/env python3
"""Checks that two velk builds write the same result files, byte for byte.

    bench/compare_outputs.py --input DIR --velk NEW [--against OLD | --reference SAVED]
    bench/compare_outputs.py --input DIR --velk OLD --save SAVED

Runs each binary on a copy of the input directory in its own scratch
directory and compares every file the run wrote (and its console output),
byte for byte except the run date and time of the page banners
("MM/DD/YYYY     HH:MM:SS"), which differ from run to run. With --save the
files one run wrote are kept in SAVED as the reference of later comparisons.
Exit status 0: identical; 1: a file differs, is missing or is extra.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The date and time a page banner carries: 2(I2,'/'),I4,5X,2(I2,':'),I2.
DATE_TIME = re.compile(rb"[ \d]\d/[ \d]\d/[ \d]{3}\d {5}[ \d]\d:[ \d]\d:[ \d]\d")
CONSOLE = "console.out"


def masked(data: bytes) -> bytes:
    return DATE_TIME.sub(b"##/##/#### ##:##:##", data)


def run(velk: str, source: str, scratch: str) -> dict[str, bytes]:
    """Runs velk on a copy of source; returns every new or changed file."""
    shutil.copytree(source, scratch)
    inputs = {}
    for name in os.listdir(scratch):
        with open(os.path.join(scratch, name), "rb") as f:
            inputs[name] = f.read()
    done = subprocess.run([os.path.abspath(velk)], cwd=scratch, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    results = {CONSOLE: done.stdout + f"\nexit status {done.returncode}\n".encode()}
    for name in sorted(os.listdir(scratch)):
        path = os.path.join(scratch, name)
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        if inputs.get(name) != data:
            results[name] = data
    return results


def load(saved: str) -> dict[str, bytes]:
    results = {}
    for name in sorted(os.listdir(saved)):
        with open(os.path.join(saved, name), "rb") as f:
            results[name] = f.read()
    return results


def first_difference(a: bytes, b: bytes) -> str:
    la, lb = a.split(b"\n"), b.split(b"\n")
    for k, (x, y) in enumerate(zip(la, lb), start=1):
        if x != y:
            return f"line {k}:\n    - {x[:160]!r}\n    + {y[:160]!r}"
    return f"lengths differ: {len(la)} and {len(lb)} lines"


def compare(old: dict[str, bytes], new: dict[str, bytes]) -> int:
    faults = 0
    for name in sorted(set(old) | set(new)):
        if name not in new:
            print(f"missing in the new run: {name}")
            faults += 1
        elif name not in old:
            print(f"extra in the new run: {name}")
            faults += 1
        elif masked(old[name]) != masked(new[name]):
            print(f"differs: {name}, {first_difference(masked(old[name]), masked(new[name]))}")
            faults += 1
    print(f"{len(set(old) | set(new))} files compared, {faults} differ")
    return 1 if faults else 0


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--input", required=True, help="input directory (holds file.cio)")
    parser.add_argument("--velk", required=True, help="the binary under test")
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--against", help="a second binary to compare with")
    group.add_argument("--reference", help="a directory saved by --save")
    group.add_argument("--save", help="keep this run's result files here")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="velk-compare-")
    try:
        new = run(args.velk, args.input, os.path.join(scratch, "new"))
        if args.save:
            shutil.rmtree(args.save, ignore_errors=True)
            os.makedirs(args.save)
            for name, data in new.items():
                with open(os.path.join(args.save, name), "wb") as f:
                    f.write(data)
            print(f"{len(new)} result files saved in {args.save}")
            sys.exit(0)
        old = (run(args.against, args.input, os.path.join(scratch, "old")) if args.against
               else load(args.reference))
        sys.exit(compare(old, new))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
