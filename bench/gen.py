#!/usr/bin/env python3
"""Writes the benchmark inputs, the same bytes for the same arguments.

Usage: gen.py DIR [SCALE]   SCALE multiplies the record counts (default 1).
"""
import os
import random
import sys

WORDS = ("the of and to in is was he for it with as his on be at by had are "
         "but from or have an they which one you were her all she there would "
         "their we him been has when who will more no if out so said what up "
         "its about into than them can only other new some could time these "
         "two may then do first any my now such like our over man me even most "
         "made after also did many before must through back years where much "
         "your way well down should because each just those people Mr how too "
         "little state good very make world still own see men work long get "
         "here between both life being under never day same another know while "
         "last might us great old year off come since against go came right "
         "used take three Attack dawn! hello, world.").split()


def encipher(rng, records):
    out = []
    for _ in range(records):
        target = rng.randint(20, 200)
        words = []
        size = -1
        while size < target:
            w = rng.choice(WORDS)
            words.append(w)
            size += len(w) + 1
        out.append("%d\n%s\n" % (rng.randint(1, 40), " ".join(words)[:target]))
    out.append("0\n")
    return "".join(out)


def payoff(rng, records):
    out = []
    for _ in range(records):
        amount = rng.randint(1, 10**7)
        payment = rng.randint(0, 10**7)
        out.append("%d %d %d %d.%02d\n" % (amount, payment, rng.randint(1, 40),
                                           rng.randint(0, 24), rng.randint(0, 99)))
    out.append("0 0 0 0\n")
    return "".join(out)


def hailstone(rng, records):
    out = ["%d %d\n" % (rng.randint(1, 10**6), rng.randint(1, 10**6))
           for _ in range(records)]
    out.append("0 0\n")
    return "".join(out)


COUNTS = {"encipher": 300_000, "payoff": 1_000_000, "hailstone": 200_000}


def main():
    folder = sys.argv[1]
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    os.makedirs(folder, exist_ok=True)
    for name, make in (("encipher", encipher), ("payoff", payoff),
                       ("hailstone", hailstone)):
        rng = random.Random(name)
        with open(os.path.join(folder, name + ".in"), "w") as f:
            f.write(make(rng, max(1, int(COUNTS[name] * scale))))


if __name__ == "__main__":
    main()
