#!/usr/bin/env python3
"""Benchmarks each program against its stdio baseline and its I/O floor.

For every workload of bench/gen.py: throughput and the speed ratio against
the baseline (the literal scanf/printf version), and the program's speed as
a fraction of its floor (bench/floor.cc: the same input read and the same
answers written, one copy in and one copy out in 1 MiB reads and writes,
and no work; 1.0 is a program that costs no more than its I/O). The
program and its floor run in turn, --runs pairs (default 11) in each of
three rounds, the baseline once a round, pinned to one CPU, with the
output read through a pipe as the next program of a pipeline reads it;
medians of the paired ratios are quoted, since absolute times on shared
machines drift. Then the start-up case (one-record runs) and one giant
encipher line.

A kernel set is measured as a machine that has it runs it: the build
pinned to that set (-DFILTERS_KERNEL_SET=NAME, in BUILD/../set-NAME),
with glibc's own choices (pow among them) those of such a CPU
(GLIBC_TUNABLES). "native" is the default build choosing at run time.

Usage: bench/run.py [--build DIR] [--runs N] [--scale S] [--giant MB]
                    [--only NAME] [--set NAME | --sets LIST] [--pin CPU]
                    [--stdin-pipe] [--check-memory] [--start-up]
                    [--write-docs] [--smoke]
  --only NAME       one program's workloads (payoff), or one workload
                    (payoff.whole)
  --set NAME        one kernel set: native, avx512, avx2, ssse3, sse2, portable
  --sets LIST       several, comma-separated, or "all": every set this
                    machine runs; a table of "of floor" per set follows
  --pin CPU         the CPU the programs run on (default: the last one;
                    -1: not pinned)
  --stdin-pipe      feed the input through a pipe instead of a file
  --write-docs      write docs/benchmarks.md and docs/benchmarks.svg from
                    the figures (every set, stdin a file and a pipe)
  --scale S         record counts times S (0.001 for a smoke run)
  --giant MB        size of the giant encipher line (default 100 x S)
  --check-memory    also report peak memory on ten times the input
  --start-up        only the start-up case
  --smoke           tiny inputs, one run each: the benchmark works end to end
"""
import argparse
import datetime
import hashlib
import json
import os
import platform
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The one record of the start-up case, and its end record.
ONE_RECORD = {
    "encipher": "3\nhello world\n0\n",
    "payoff": "1000 200 10 5\n0 0 0 0\n",
    "hailstone": "27 9\n0 0\n",
}

# Best first. What glibc is told to hide for each set, so that its own
# choices are those of a CPU that has that set and no better one.
SETS = ("native", "avx512", "avx2", "ssse3", "sse2", "portable")
HIDE = {
    "avx2": "glibc.cpu.hwcaps=-AVX512F",
    "ssse3": "glibc.cpu.hwcaps=-AVX512F,-AVX2",
    "sse2": "glibc.cpu.hwcaps=-AVX512F,-AVX2,-SSSE3",
}
# The CPU flags (/proc/cpuinfo) each x86 set needs.
NEEDS = {
    "avx512": ("avx512f", "avx512bw", "avx512vl", "avx512vbmi", "avx512_vbmi2", "avx512_bitalg",
               "gfni"),
    "avx2": ("avx2", "bmi2"),
    "ssse3": ("ssse3",),
    "sse2": ("sse2",),
}


class Bench:
    def __init__(self, args):
        self.args = args
        self.rounds = 1 if args.smoke else 3
        self.pin = args.pin

    def command(self, build, pipe=True, stdin_pipe=False):
        """bench/measure with its options, pinned as asked."""
        command = [os.path.join(build, "bench", "measure")]
        if pipe:
            command.append("--pipe")
        if stdin_pipe:
            command.append("--stdin-pipe")
        if self.pin >= 0:
            command += ["--pin", str(self.pin)]
        return command

    def measure(self, build, binary, path, pipe=True, env=None, stdin_pipe=False):
        """Seconds for one run, and its peak RSS (KiB)."""
        command = self.command(build, pipe, stdin_pipe) + [path, binary]
        result = subprocess.run(command, capture_output=True, text=True, env=env)
        if result.returncode != 0:
            sys.exit("%s exited with status %d on %s" % (binary, result.returncode, path))
        seconds, kib = result.stdout.split()
        return float(seconds), int(kib)

    def pair(self, build, fast, other, path, env, stdin_pipe):
        """Median seconds of one run of `fast` and of `other`, run in turn
        N times (N = --runs) by one bench/measure; and fast's peak (KiB)."""
        command = self.command(build, True, stdin_pipe) + [
            "--runs", str(self.args.runs), path, fast, other]
        result = subprocess.run(command, capture_output=True, text=True, env=env)
        if result.returncode != 0:
            sys.exit("%s or %s failed on %s" % (fast, other, path))
        t, o, kib = result.stdout.split()
        return float(t), float(o), int(kib)

    def paired(self, build, fast, slow, path, answers, env, stdin_pipe):
        """Median time of `fast`, and the median ratios slow/fast,
        slow/floor and floor/fast; the peak memory. The program and its
        floor run in turn, --runs pairs in a round, three rounds (the
        ratio of each round's medians, then the median of the three); the
        baseline, many times slower, once a round."""
        floor_env = dict(env, FLOOR_ANSWERS=answers,
                         FLOOR_INPUT_BYTES=str(os.path.getsize(path)))
        floor = os.path.join(build, "bench", "floor")
        times, ratios, floors, fractions, peaks = [], [], [], [], []
        for _ in range(self.rounds):
            t, f, rss = self.pair(build, fast, floor, path, floor_env, stdin_pipe)
            b, _ = self.measure(build, slow, path, True, env, stdin_pipe)
            times.append(t)
            peaks.append(rss)
            ratios.append(b / t)
            floors.append(b / f)
            fractions.append(f / t)
        return (statistics.median(times), statistics.median(ratios),
                statistics.median(floors), statistics.median(fractions), max(peaks))


def digest(binary, path, env, keep=None):
    """A hash of the program's output, read in pieces; kept in the file
    `keep` as well if given."""
    h = hashlib.sha256()
    with open(path, "rb") as stdin, open(keep or os.devnull, "wb") as copy:
        proc = subprocess.Popen([binary], stdin=stdin, stdout=subprocess.PIPE, env=env)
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


def cpu_flags():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("flags"):
                    return set(line.split(":", 1)[1].split())
    except OSError:
        pass
    return set()


def runnable_sets():
    """The sets this machine runs, best first: each x86 set whose features
    the CPU has, then portable. (native, the run-time choice, is the first
    of them.)"""
    flags = cpu_flags()
    x86 = platform.machine() in ("x86_64", "AMD64", "i686", "i386")
    return [s for s in NEEDS if x86 and all(f in flags for f in NEEDS[s])] + ["portable"]


def build_for(args, kernel_set):
    """The build directory that runs `kernel_set`: the given build for
    native, else a build pinned to the set, configured and brought up to
    date here (programs and benchmark tools only)."""
    if kernel_set == "native":
        return args.build
    build = os.path.join(os.path.dirname(os.path.abspath(args.build)), "set-" + kernel_set)
    quiet = dict(stdout=subprocess.DEVNULL) if not args.verbose_build else {}
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    "-DFILTERS_TESTS=OFF", "-DFILTERS_KERNEL_SET=" + kernel_set],
                   check=True, **quiet)
    subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count() or 1), "--target",
                    "encipher", "payoff", "hailstone", "measure", "floor", "baseline_encipher",
                    "baseline_payoff", "baseline_hailstone"], check=True, **quiet)
    return build


def env_for(kernel_set):
    env = dict(os.environ)
    if kernel_set in HIDE:
        env["GLIBC_TUNABLES"] = HIDE[kernel_set]
    return env


def run_set(bench, args, kernel_set, data, workloads, stdin_pipe, results):
    """Measures every workload under one set; appends a row per workload
    to `results` and prints it."""
    build = build_for(args, kernel_set)
    env = env_for(kernel_set)
    print("\n%s set%s, stdin %s, output through a pipe%s:" % (
        kernel_set, " (" + env["GLIBC_TUNABLES"] + ")" if kernel_set in HIDE else "",
        "a pipe" if stdin_pipe else "a file",
        ", pinned to CPU %d" % bench.pin if bench.pin >= 0 else ""))
    print("%-22s %8s %9s %9s %10s %8s %8s %8s %8s" % (
        "workload", "size MB", "time s", "MB/s", "records/s", "vs base", "floor", "of floor",
        "peak MB"))
    giant_base = {}
    for workload in workloads:
        program = workload.split(".")[0]
        path = os.path.join(data, workload + ".in")
        fast = os.path.join(build, program)
        slow = os.path.join(build, "bench", "baseline_" + program)
        answers = os.path.join(data, workload + ".out")
        if digest(fast, path, env) != digest(slow, path, env, answers):
            sys.exit("%s: output differs from the baseline (%s set)" % (workload, kernel_set))
        size = os.path.getsize(path) / 1e6
        records = count_records(program, path)
        t, ratio, floor, of_floor, peak = bench.paired(build, fast, slow, path, answers, env,
                                                       stdin_pipe)
        if program == "encipher":
            giant_base[workload] = t / size
        print("%-22s %8.1f %9.4f %9.1f %10.0f %7.1fx %7.1fx %8.2f %8.1f" % (
            workload, size, t, size / t, records / t, ratio, floor, of_floor, peak / 1024))
        results.append(dict(set=kernel_set, stdin="pipe" if stdin_pipe else "file",
                            workload=workload, size=size, time=t, ratio=ratio, floor=floor,
                            of_floor=of_floor, peak=peak / 1024))

    if args.start_up or args.only not in (None, "encipher") or not giant_base:
        return
    path = os.path.join(data, "encipher.giant.in")
    size = os.path.getsize(path) / 1e6
    times, peaks = [], []
    for _ in range(max(1, args.runs // 2)):
        t, rss = bench.measure(build, os.path.join(build, "encipher"), path, True, env,
                               stdin_pipe)
        times.append(t)
        peaks.append(rss / 1024)
    t = statistics.median(times)
    per_byte = (t / size) / statistics.median(giant_base.values())
    print("%-22s %8.1f %9.4f %9.1f   one line: %.2fx the time per byte of ordinary "
          "records, peak %.1f MB = %.2fx the line" % (
              "encipher.giant", size, t, size / t, per_byte, max(peaks), max(peaks) / size))
    results.append(dict(set=kernel_set, stdin="pipe" if stdin_pipe else "file",
                        workload="encipher.giant", size=size, time=t, per_byte=per_byte,
                        peak=max(peaks)))


def start_up(bench, args, data, results):
    print("\nstart-up: one-record runs, each in turn with its baseline's (output through a"
          " pipe); median run times")
    repeat = max(20, int(500 * min(1.0, args.scale * 10)))
    for program in ONE_RECORD:
        if args.only and program != args.only.split(".")[0]:
            continue
        path = os.path.join(data, program + ".one")
        fast = os.path.join(args.build, program)
        slow = os.path.join(args.build, "bench", "baseline_" + program)
        command = bench.command(args.build) + ["--runs", str(repeat), path, fast, slow]
        result = subprocess.run(command, capture_output=True, text=True, check=True)
        t, b, kib = result.stdout.split()
        print("%-22s %d runs: %7.1f us a run, baseline %7.1f us %8.2fx  peak %.1f MB" % (
            program + ".one", repeat, float(t) * 1e6, float(b) * 1e6, float(b) / float(t),
            int(kib) / 1024))
        results.append(dict(program=program, runs=repeat, time=float(t), base=float(b)))


def summary(results, sets):
    """The "of floor" table: a row per workload, a column per set."""
    for stdin in ("file", "pipe"):
        rows = [r for r in results if r["stdin"] == stdin and "of_floor" in r]
        if not rows:
            continue
        print("\nof floor, stdin a %s (1.0: no cost beyond the I/O):" % stdin)
        print("%-22s" % "workload" + "".join("%10s" % s for s in sets))
        for workload in sorted({r["workload"] for r in rows}):
            cells = []
            for s in sets:
                hit = [r["of_floor"] for r in rows if r["workload"] == workload and r["set"] == s]
                cells.append("%10.2f" % hit[0] if hit else "%10s" % "-")
            print("%-22s" % workload + "".join(cells))


def machine_line():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d CPUs, %s, Linux %s" % (model, os.cpu_count() or 1, platform.machine(),
                                          platform.release())


def commit_line():
    def git(*words):
        return subprocess.run(["git", "-C", ROOT] + list(words), capture_output=True,
                              text=True).stdout.strip()
    commit = git("rev-parse", "--short=12", "HEAD") or "unknown"
    if git("status", "--porcelain", "--untracked-files=no"):
        commit += " with uncommitted changes"
    return commit


def write_docs(args, results, startups, sets, folder):
    """docs/benchmarks.md and its chart, from this run's figures alone."""
    os.makedirs(folder, exist_ok=True)
    chart = os.path.join(folder, "benchmarks.svg")
    drew = draw_chart(results, sets, chart)
    out = []
    w = out.append
    w("# Benchmark figures\n")
    w("Written by `bench/run.py --write-docs`; do not edit by hand. Run it again to bring")
    w("these figures up to date (docs/development.md says how).\n")
    w("- Date: %s" % datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"))
    w("- Commit: %s" % args.commit)
    w("- Machine: %s" % machine_line())
    try:
        load = "%.1f, %.1f, %.1f" % os.getloadavg()
    except OSError:
        load = "unknown"
    w("- Load average when written: %s" % load)
    w("- Method: each program and its floor in turn, %d pairs a round, %d rounds, the "
      "baseline once a round%s; output read through a pipe; scale %s; medians" % (
          args.runs, 1 if args.smoke else 3, ", the programs pinned to CPU %d" % args.pin if args.pin >= 0 else "",
          args.scale))
    w("")
    w("\"of floor\" is the floor's time over the program's: the floor (`bench/floor.cc`) reads")
    w("the same input and writes as many bytes of answers, one copy in and one copy out in 1 MiB")
    w("reads and writes through 1 MiB pipes, and does no other work; 1.0 is a program that costs no")
    w("more than its I/O. \"vs literal\" is the literal scanf/printf version's time over the")
    w("program's (`bench/baseline.cc`). Each set runs as a machine that has it runs it: the")
    w("build pinned to that set, with glibc's own choices those of such a CPU (`GLIBC_TUNABLES`);")
    w("`native` is the default build choosing at run time; `portable` is what ARM and every")
    w("other architecture runs.\n")
    if drew:
        w("![Speed as a fraction of the I/O floor, per workload and kernel set](benchmarks.svg)\n")
    for stdin in ("file", "pipe"):
        rows = [r for r in results if r["stdin"] == stdin]
        if not rows:
            continue
        w("## Standard input a %s\n" % stdin)
        workloads = sorted({r["workload"] for r in rows if "of_floor" in r})
        w("Of floor (vs literal):\n")
        w("| workload | size MB | " + " | ".join(sets) + " |")
        w("|---|---|" + "---|" * len(sets))
        for workload in workloads:
            cells = []
            size = 0
            for s in sets:
                hit = [r for r in rows if r["workload"] == workload and r["set"] == s]
                if hit:
                    size = hit[0]["size"]
                    cells.append("%.2f (%.1fx)" % (hit[0]["of_floor"], hit[0]["ratio"]))
                else:
                    cells.append("-")
            w("| %s | %.1f | %s |" % (workload, size, " | ".join(cells)))
        giant = [r for r in rows if r["workload"] == "encipher.giant"]
        if giant:
            w("")
            w("encipher's giant line (%.0f MB, key 7), its time per byte against ordinary "
              "records': " % giant[0]["size"] + ", ".join(
                  "%s %.2fx (peak %.0f MB)" % (r["set"], r["per_byte"], r["peak"])
                  for r in giant) + ".")
        w("")
    if startups:
        w("## One-record runs\n")
        w("Median time of a run, each in turn with the literal version's (default build):\n")
        w("| program | runs | time | literal | speed vs literal |")
        w("|---|---|---|---|---|")
        for s in startups:
            w("| %s | %d | %.0f us | %.0f us | %.2fx |" % (
                s["program"], s["runs"], s["time"] * 1e6, s["base"] * 1e6, s["base"] / s["time"]))
        w("")
    with open(os.path.join(folder, "benchmarks.md"), "w") as f:
        f.write("\n".join(out))
    print("\nwrote %s%s" % (os.path.join(folder, "benchmarks.md"), " and " + chart if drew else
                            " (no chart: matplotlib is missing; scripts/deps installs it)"))


def draw_chart(results, sets, path):
    """bench/chart.py draws the chart (stdin a file), under the first
    python3 that has matplotlib: this one, or Debian's. False if none."""
    rows = [r for r in results if r["stdin"] == "file" and "of_floor" in r]
    rows = rows or [r for r in results if "of_floor" in r]
    figures = path[:-4] + ".json"
    with open(figures, "w") as f:
        json.dump(dict(sets=list(sets), rows=[
            dict(workload=r["workload"], set=r["set"], of_floor=round(r["of_floor"], 3))
            for r in rows]), f)
    try:
        for python in (sys.executable, "/usr/bin/python3"):
            if subprocess.run([python, "-c", "import matplotlib"], capture_output=True,
                              check=False).returncode == 0:
                subprocess.run([python, os.path.join(HERE, "chart.py"), figures, path],
                               check=True)
                return True
        return False
    finally:
        os.remove(figures)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--giant", type=int, default=None)
    parser.add_argument("--only", default=None)
    parser.add_argument("--set", default=None, choices=SETS)
    parser.add_argument("--sets", default=None)
    parser.add_argument("--pin", type=int, default=(os.cpu_count() or 1) - 1)
    parser.add_argument("--check-memory", action="store_true")
    parser.add_argument("--start-up", action="store_true", help="only the start-up case")
    parser.add_argument("--stdin-pipe", action="store_true",
                        help="feed the input through a pipe")
    parser.add_argument("--write-docs", action="store_true")
    parser.add_argument("--docs", default=os.path.join(ROOT, "docs"), help=argparse.SUPPRESS)
    parser.add_argument("--verbose-build", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--smoke", action="store_true",
                        help="tiny inputs, one run: checks that the benchmark works")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    # The commit measured, taken before the run writes its own pages.
    args.commit = commit_line()
    if args.smoke:
        args.scale, args.runs = 0.001, 1
        print("SMOKE RUN: inputs of a few KB, one run each, on a machine busy with the\n"
              "rest of the suite. It shows that the benchmark works end to end; its\n"
              "figures mean nothing (use bench/run.py without --smoke for figures).\n")
    giant_mb = args.giant if args.giant is not None else max(1, int(100 * args.scale))
    runnable = runnable_sets()
    if args.sets == "all" or (args.write_docs and not args.sets and not args.set):
        sets = runnable
    elif args.sets:
        sets = args.sets.split(",")
    else:
        sets = [args.set or "native"]
    for s in sets:
        if s not in SETS:
            sys.exit("unknown kernel set %s (%s)" % (s, ", ".join(SETS)))
        if s != "native" and s not in runnable:
            sys.exit("this machine does not run the %s set (it runs %s)" % (
                s, ", ".join(runnable)))
    bench = Bench(args)

    data = os.path.join(args.build, "bench-data", str(args.scale))
    generate(data, args.scale, giant_mb)
    workloads = sorted(f[:-3] for f in os.listdir(data) if f.endswith(".in"))
    workloads = [w for w in workloads if not w.endswith(".giant")]
    if args.only:
        workloads = [w for w in workloads if w == args.only or w.startswith(args.only + ".")]
    if args.start_up:
        workloads = []

    results, startups = [], []
    stdins = (False, True) if args.write_docs else (args.stdin_pipe,)
    for stdin_pipe in stdins:
        for s in sets:
            run_set(bench, args, s, data, workloads, stdin_pipe, results)
    if len(sets) > 1 or len(stdins) > 1:
        summary(results, sets)
    start_up(bench, args, data, startups)

    if args.check_memory:
        big = os.path.join(args.build, "bench-data", str(args.scale * 10))
        generate(big, args.scale * 10, giant_mb)
        for workload in workloads:
            program = workload.split(".")[0]
            _, rss = bench.measure(args.build, os.path.join(args.build, program),
                                   os.path.join(big, workload + ".in"))
            print("%-22s peak MB on ten times the input: %.1f" % (workload, rss / 1024))

    if args.write_docs:
        write_docs(args, results, startups, sets, args.docs)


if __name__ == "__main__":
    main()
