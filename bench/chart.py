#!/usr/bin/env python3
"""Draws the benchmark's chart: for every workload a bar per kernel set,
its speed as a fraction of the I/O floor.

Usage: chart.py FIGURES.json OUT.svg
FIGURES.json: {"sets": [names, best first], "rows": [{"workload", "set",
"of_floor"}, ...]}, as bench/run.py writes it. Needs matplotlib (Debian's
python3-matplotlib); the SVG is the same for the same figures.
"""
import json
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402  (after the back end is chosen)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        figures = json.load(f)
    rows = figures["rows"]
    workloads = sorted({r["workload"] for r in rows}, reverse=True)
    sets = [s for s in figures["sets"] if any(r["set"] == s for r in rows)]
    height = 0.8 / max(1, len(sets))
    plt.rcParams["svg.hashsalt"] = "benchmarks"
    fig, ax = plt.subplots(figsize=(8, 1.2 + 0.22 * len(workloads) * max(2, len(sets)) / 2))
    for k, s in enumerate(sets):
        ys, xs = [], []
        for i, workload in enumerate(workloads):
            hit = [r["of_floor"] for r in rows if r["workload"] == workload and r["set"] == s]
            if hit:
                # The best set on top within each workload's group.
                ys.append(i + ((len(sets) - 1) / 2 - k) * height)
                xs.append(hit[0])
        ax.barh(ys, xs, height=height, label=s)
    ax.axvline(1.0, color="black", linewidth=0.8)
    ax.set_yticks(range(len(workloads)))
    ax.set_yticklabels(workloads)
    ax.set_ylim(-0.6, len(workloads) - 0.4)
    ax.set_xlabel("speed as a fraction of the I/O floor (1.0: no cost beyond the I/O)")
    ax.legend(title="kernel set", loc="upper left", bbox_to_anchor=(1.01, 1), fontsize="small")
    ax.grid(axis="x", linewidth=0.3)
    fig.tight_layout()
    fig.savefig(sys.argv[2], metadata={"Date": None})


if __name__ == "__main__":
    main()
