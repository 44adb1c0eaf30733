#!/usr/bin/env python3
"""Benchmarks each program against its stdio baseline.

For each program: throughput (MB/s, records/s), the speed ratio against
the baseline measured in the same run, and peak resident memory. The
program and its baseline run in turn, several times; medians are quoted.

Usage: bench/run.py [--build DIR] [--runs N] [--scale S] [--check-memory]
  --scale S         record counts times S (0.001 for a smoke run)
  --check-memory    also run the programs on ten times the input and
                    report their peak memory there
"""
import argparse
import hashlib
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = ("encipher", "payoff", "hailstone")


def measure(build, binary, path):
    """Seconds and peak RSS (KiB) of one run, its output thrown away."""
    result = subprocess.run([os.path.join(build, "bench", "measure"), path, binary],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("%s exited with status %d" % (binary, result.returncode))
    seconds, kib = result.stdout.split()
    return float(seconds), int(kib)


def digest(binary, path):
    """A hash of the program's output, read in pieces."""
    h = hashlib.sha256()
    with open(path, "rb") as stdin:
        proc = subprocess.Popen([binary], stdin=stdin, stdout=subprocess.PIPE)
        for block in iter(lambda: proc.stdout.read(1 << 20), b""):
            h.update(block)
        if proc.wait() != 0:
            sys.exit("%s failed" % binary)
    return h.digest()


def count_lines(path):
    with open(path, "rb") as f:
        return sum(block.count(b"\n") for block in iter(lambda: f.read(1 << 20), b""))


def generate(folder, scale):
    os.makedirs(folder, exist_ok=True)
    stamp = os.path.join(folder, "scale")
    if os.path.exists(stamp) and open(stamp).read() == str(scale):
        return
    subprocess.run([sys.executable, os.path.join(HERE, "gen.py"), folder, str(scale)],
                   check=True)
    with open(stamp, "w") as f:
        f.write(str(scale))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "release"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--check-memory", action="store_true")
    args = parser.parse_args()

    data = os.path.join(args.build, "bench-data", str(args.scale))
    generate(data, args.scale)
    print("%-10s %9s %10s %12s %9s %9s %9s" % (
        "program", "size MB", "time s", "records/s", "MB/s", "baseline", "peak MB"))
    for name in PROGRAMS:
        path = os.path.join(data, name + ".in")
        fast = os.path.join(args.build, name)
        slow = os.path.join(args.build, "bench", "baseline_" + name)
        if digest(fast, path) != digest(slow, path):
            sys.exit("%s: output differs from the baseline" % name)
        size = os.path.getsize(path) / 1e6
        lines = count_lines(path) - 1  # the end record
        records = lines // 2 if name == "encipher" else lines
        times, base_times, peaks = [], [], []
        for _ in range(args.runs):
            t, rss = measure(args.build, fast, path)
            times.append(t)
            peaks.append(rss)
            base_times.append(measure(args.build, slow, path)[0])
        t = statistics.median(times)
        ratio = statistics.median(b / f for b, f in zip(base_times, times))
        print("%-10s %9.1f %10.4f %12.0f %9.1f %8.1fx %9.1f" % (
            name, size, t, records / t, size / t, ratio, max(peaks) / 1024))
    if args.check_memory:
        big = os.path.join(args.build, "bench-data", str(args.scale * 10))
        generate(big, args.scale * 10)
        for name in PROGRAMS:
            _, rss = measure(args.build, os.path.join(args.build, name),
                             os.path.join(big, name + ".in"))
            print("%-10s peak MB on ten times the input: %.1f" % (name, rss / 1024))


if __name__ == "__main__":
    main()
