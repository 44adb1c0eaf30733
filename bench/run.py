#!/usr/bin/env python3
"""Benchmarks each program against its stdio baseline.

For every workload of bench/gen.py: throughput (MB/s, records/s) and the
speed ratio against the baseline, with the output read through a pipe (as
the next program of a pipeline reads it) and written to /dev/null; then
the start-up case (many one-record runs in a row) and one giant encipher
line. The program and its baseline run in turn; medians of the paired
ratios are quoted, since absolute times on shared machines drift.

Every workload also runs its floor (bench/floor.cc) in the same turns: a
program that reads the same input the same way and writes the same
answers, and does nothing else. "floor" is the floor's speed against the
baseline, "of floor" the program's speed as a fraction of the floor's
(1.0: the program costs no more than its I/O).

Usage: bench/run.py [--build DIR] [--runs N] [--scale S] [--giant MB]
                    [--only PROGRAM] [--check-memory] [--start-up]
                    [--stdin-pipe] [--smoke]
  --scale S         record counts times S (0.001 for a smoke run)
  --giant MB        size of the giant encipher line (default 100 x S)
  --check-memory    also run the programs on ten times the input and
                    report their peak memory there
  --start-up        only the start-up case
  --stdin-pipe      feed the input through a pipe instead of a file
  --smoke           a smoke run: tiny inputs, one run each, only to see
                    that the benchmark works end to end
"""
import argparse
import hashlib
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The one record of the start-up case, and its end record.
ONE_RECORD = {
    "encipher": "3\nhello world\n0\n",
    "payoff": "1000 200 10 5\n0 0 0 0\n",
    "hailstone": "27 9\n0 0\n",
}


STDIN_PIPE = False


def measure(build, binary, path, pipe=False, env=None):
    """Seconds for one run, and its peak RSS (KiB)."""
    command = [os.path.join(build, "bench", "measure")]
    if pipe:
        command.append("--pipe")
    if STDIN_PIPE:
        command.append("--stdin-pipe")
    command += [path, binary]
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    if result.returncode != 0:
        sys.exit("%s exited with status %d on %s" % (binary, result.returncode, path))
    seconds, kib = result.stdout.split()
    return float(seconds), int(kib)


def digest(binary, path, keep=None):
    """A hash of the program's output, read in pieces; kept in the file
    `keep` as well if given."""
    h = hashlib.sha256()
    with open(path, "rb") as stdin, open(keep or os.devnull, "wb") as copy:
        proc = subprocess.Popen([binary], stdin=stdin, stdout=subprocess.PIPE)
        for block in iter(lambda: proc.stdout.read(1 << 20), b""):
            h.update(block)
            copy.write(block)
        if proc.wait() != 0:
            sys.exit("%s failed on %s" % (binary, path))
    return h.digest()


def count_records(program, path):
    with open(path, "rb") as f:
        data = f.read()
    if program == "encipher":
        return data.count(b"\n") // 2
    fields = len(data.split()) - (4 if program == "payoff" else 2)
    return fields // (4 if program == "payoff" else 2)


def generate(folder, scale, giant_mb):
    os.makedirs(folder, exist_ok=True)
    stamp = os.path.join(folder, "stamp")
    with open(os.path.join(HERE, "gen.py"), "rb") as f:
        generator = hashlib.sha256(f.read()).hexdigest()
    want = "%s %s %s" % (scale, giant_mb, generator)
    if os.path.exists(stamp) and open(stamp).read() == want:
        return
    subprocess.run([sys.executable, os.path.join(HERE, "gen.py"), folder, str(scale),
                    str(giant_mb)], check=True)
    for program, record in ONE_RECORD.items():
        with open(os.path.join(folder, program + ".one"), "w") as f:
            f.write(record)
    with open(stamp, "w") as f:
        f.write(want)


def paired(build, fast, slow, path, answers, runs, pipe):
    """Median time of `fast`, the median ratios slow/fast and slow/floor,
    and the median fraction floor/fast, of runs in turn."""
    env = dict(os.environ, FLOOR_ANSWERS=answers,
               FLOOR_INPUT_BYTES=str(os.path.getsize(path)))
    floor = os.path.join(build, "bench", "floor")
    times, ratios, floors, fractions, peaks = [], [], [], [], []
    for _ in range(runs):
        t, rss = measure(build, fast, path, pipe)
        b, _ = measure(build, slow, path, pipe)
        f, _ = measure(build, floor, path, pipe, env)
        times.append(t)
        peaks.append(rss)
        ratios.append(b / t)
        floors.append(b / f)
        fractions.append(f / t)
    return (statistics.median(times), statistics.median(ratios), statistics.median(floors),
            statistics.median(fractions), max(peaks))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "release"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--giant", type=int, default=None)
    parser.add_argument("--only", default=None)
    parser.add_argument("--check-memory", action="store_true")
    parser.add_argument("--start-up", action="store_true", help="only the start-up case")
    parser.add_argument("--stdin-pipe", action="store_true",
                        help="feed the input through a pipe")
    parser.add_argument("--smoke", action="store_true",
                        help="tiny inputs, one run: checks that the benchmark works")
    args = parser.parse_args()
    global STDIN_PIPE
    STDIN_PIPE = args.stdin_pipe
    if args.smoke:
        args.scale, args.runs = 0.001, 1
        print("SMOKE RUN: inputs of a few KB, one run each, on a machine busy with the\n"
              "rest of the suite. It shows that the benchmark works end to end; its\n"
              "figures mean nothing (use bench/run.py without --smoke for figures).\n")
    giant_mb = args.giant if args.giant is not None else max(1, int(100 * args.scale))

    data = os.path.join(args.build, "bench-data", str(args.scale))
    generate(data, args.scale, giant_mb)
    workloads = sorted(f[:-3] for f in os.listdir(data) if f.endswith(".in"))
    workloads = [w for w in workloads if not w.endswith(".giant")]
    if args.only:
        workloads = [w for w in workloads if w.startswith(args.only + ".")]
    if args.start_up:
        workloads = []

    print("%-22s %8s %9s %9s %10s %8s %8s %8s %8s %8s %8s %8s" % (
        "workload", "size MB", "pipe s", "MB/s", "records/s", "vs base", "floor", "of floor",
        "vs base", "floor", "of floor", "peak MB"))
    print("%-22s %8s %9s %9s %10s %8s %8s %8s %8s %8s %8s %8s" % (
        "", "", "", "(pipe)", "(pipe)", "(pipe)", "(pipe)", "(pipe)", "(null)", "(null)",
        "(null)", ""))
    giant_base = {}
    for workload in workloads:
        program = workload.split(".")[0]
        path = os.path.join(data, workload + ".in")
        fast = os.path.join(args.build, program)
        slow = os.path.join(args.build, "bench", "baseline_" + program)
        answers = os.path.join(data, workload + ".out")
        if digest(fast, path) != digest(slow, path, answers):
            sys.exit("%s: output differs from the baseline" % workload)
        size = os.path.getsize(path) / 1e6
        records = count_records(program, path)
        t, ratio_pipe, floor_pipe, of_pipe, peak = paired(args.build, fast, slow, path, answers,
                                                          args.runs, True)
        _, ratio_null, floor_null, of_null, _ = paired(args.build, fast, slow, path, answers,
                                                       args.runs, False)
        if program == "encipher":
            giant_base[workload] = t / size
        print("%-22s %8.1f %9.4f %9.1f %10.0f %7.1fx %7.1fx %8.2f %7.1fx %7.1fx %8.2f %8.1f" % (
            workload, size, t, size / t, records / t, ratio_pipe, floor_pipe, of_pipe,
            ratio_null, floor_null, of_null, peak / 1024))

    if not args.start_up and (not args.only or args.only == "encipher"):
        path = os.path.join(data, "encipher.giant.in")
        size = os.path.getsize(path) / 1e6
        times, peaks = [], []
        for _ in range(max(1, args.runs // 2)):
            t, rss = measure(args.build, os.path.join(args.build, "encipher"), path, True)
            times.append(t)
            peaks.append(rss / 1024)
        t = statistics.median(times)
        per_byte = t / size
        ordinary = statistics.median(giant_base.values()) if giant_base else float("nan")
        print("%-22s %8.1f %9.4f %9.1f   one line: %.2fx the time per byte of ordinary "
              "records, peak %.1f MB = %.2fx the line" % (
                  "encipher.giant", size, t, size / t, per_byte / ordinary, max(peaks),
                  max(peaks) / size))

    print("\nstart-up: one-record runs, each in turn with its baseline's (pipe);"
          " median run times")
    repeat = max(20, int(500 * min(1.0, args.scale * 10)))
    for program in ONE_RECORD:
        if args.only and program != args.only:
            continue
        path = os.path.join(data, program + ".one")
        fast = os.path.join(args.build, program)
        slow = os.path.join(args.build, "bench", "baseline_" + program)
        result = subprocess.run([os.path.join(args.build, "bench", "measure"), "--pipe",
                                 "--runs", str(repeat), path, fast, slow],
                                capture_output=True, text=True, check=True)
        t, b, kib = result.stdout.split()
        print("%-22s %d runs: %7.1f us a run, baseline %7.1f us %8.2fx  peak %.1f MB" % (
            program + ".one", repeat, float(t) * 1e6, float(b) * 1e6, float(b) / float(t),
            int(kib) / 1024))

    if args.check_memory:
        big = os.path.join(args.build, "bench-data", str(args.scale * 10))
        generate(big, args.scale * 10, giant_mb)
        for workload in workloads:
            program = workload.split(".")[0]
            _, rss = measure(args.build, os.path.join(args.build, program),
                             os.path.join(big, workload + ".in"))
            print("%-22s peak MB on ten times the input: %.1f" % (workload, rss / 1024))


if __name__ == "__main__":
    main()
