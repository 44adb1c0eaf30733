#!/usr/bin/env python3
"""Writes payoff records whose balance lies within a few rounding errors
of 1 or of 2^63, where the verdict turns on the last bit of every double
operation: a build whose arithmetic is wider than double, or rounds
differently, answers some of them otherwise.

Usage: payoff_boundary.py RECORDS > FILE
"""
import random
import sys


def record(rng):
    years = rng.randint(1, 40)
    months = 12 * years
    if rng.random() < 0.7:
        difference = rng.randint(2, 10**6)
        target = 1.0 + rng.uniform(-1e-13, 1e-13)  # truncates to 0 or 1
    else:
        difference = rng.randint(10**17, 9 * 10**18)
        target = 2.0**63 * (1.0 + rng.uniform(-1e-13, 1e-13))  # in range or not
    factor = (target / difference) ** (1.0 / months)
    rate = (factor - 1.0) * 1200.0
    payment = rng.randint(0, 10**6)
    spelling = rng.choice(("%.17g", "%.16g", "%.15g", "%.17e"))
    return "%d %d %d %s\n" % (difference + payment, payment, years, spelling % rate)


def main():
    rng = random.Random("payoff boundary")
    count = int(sys.argv[1])
    sys.stdout.write("".join(record(rng) for _ in range(count)))
    sys.stdout.write("0 0 0 0\n")


if __name__ == "__main__":
    main()
