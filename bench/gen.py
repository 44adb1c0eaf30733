#!/usr/bin/env python3
"""Writes the benchmark inputs, the same bytes for the same arguments.

Usage: gen.py DIR [SCALE [GIANT_MB]]
  SCALE multiplies the record counts (default 1); GIANT_MB also writes one
  encipher record whose text line is that many megabytes.
Each workload goes to DIR/PROGRAM.WORKLOAD.in.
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


def words_records(rng, records, lengths, keys):
    """Lines of words cut to a length in `lengths`, keys in `keys`."""
    out = []
    for _ in range(records):
        target = rng.randint(*lengths)
        words = []
        size = -1
        while size < target:
            w = rng.choice(WORDS)
            words.append(w)
            size += len(w) + 1
        out.append("%d\n%s\n" % (rng.randint(*keys), " ".join(words)[:target]))
    out.append("0\n")
    return "".join(out)


def encipher(rng, records):
    return words_records(rng, records, (20, 200), (1, 40))


def payoff(rng, records):
    out = []
    for _ in range(records):
        amount = rng.randint(1, 10**7)
        payment = rng.randint(0, 10**7)
        out.append("%d %d %d %d.%02d\n" % (amount, payment, rng.randint(1, 40),
                                           rng.randint(0, 24), rng.randint(0, 99)))
    out.append("0 0 0 0\n")
    return "".join(out)


def payoff_odd(rng, records):
    """Loans as in payoff(), each rate spelled another way: "5e", "nan",
    hexadecimal ("0x1.8p3"), or a mantissa of 20 digits."""
    out = []
    for _ in range(records):
        amount = rng.randint(1, 10**7)
        payment = rng.randint(0, 10**7)
        whole, cents = rng.randint(0, 24), rng.randint(0, 99)
        kind = rng.randrange(4)
        if kind == 0:
            rate = "%de" % whole
        elif kind == 1:
            rate = rng.choice(("nan", "NaN", "-nan"))
        elif kind == 2:
            rate = float.hex(whole + cents / 100)
        else:
            rate = "%d.%02d%s" % (whole, cents, "".join(rng.choice("0123456789")
                                                       for _ in range(18 - len(str(whole)))))
        out.append("%d %d %d %s\n" % (amount, payment, rng.randint(1, 40), rate))
    out.append("0 0 0 0\n")
    return "".join(out)


def payoff_mortgages(rng, records):
    """Larger loans over longer terms, rates to three decimals up to 30:
    some balances come near the edge, where pow decides."""
    out = []
    for _ in range(records):
        amount = rng.randint(1, 10**9)
        payment = rng.randint(0, 10**9)
        out.append("%d %d %d %.3f\n" % (amount, payment, rng.randint(1, 100),
                                         rng.uniform(0, 30)))
    out.append("0 0 0 0\n")
    return "".join(out)


def payoff_crlf(rng, records):
    """Loans as in payoff(), with CR LF line ends, as files from Windows
    have them."""
    return payoff(rng, records).replace("\n", "\r\n")


def hailstone(rng, records):
    out = ["%d %d\n" % (rng.randint(1, 10**6), rng.randint(1, 10**6))
           for _ in range(records)]
    out.append("0 0\n")
    return "".join(out)


def encipher_prose(rng, records):
    """Paragraphs of prose: long lines of words, keys up to 60."""
    return words_records(rng, records, (200, 1500), (2, 60))


def encipher_long(rng, records):
    """Small keys, long lines: long columns."""
    return words_records(rng, records, (300, 1900), (1, 6))


def encipher_large_keys(rng, records):
    """Keys near or above the text length, up to 2^31 - 2001 (the literal
    version needs key + length within 32 bits)."""
    out = []
    for _ in range(records):
        text = "".join(rng.choice("abcdefghij klmnopqrstuvwxyz ")
                       for _ in range(rng.randint(1, 150)))
        key = rng.choice((rng.randint(len(text) // 2 + 1, 200),
                          rng.randint(1, 2**31 - 2001)))
        out.append("%d\n%s\n" % (key, text))
    out.append("0\n")
    return "".join(out)


def encipher_tiny(rng, records):
    """Five-character lines."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    out = ["%d\n%s\n" % (rng.randint(1, 9), "".join(rng.choice(letters) for _ in range(5)))
           for _ in range(records)]
    out.append("0\n")
    return "".join(out)


def payoff_wide(rng, records):
    """Long fields, negative and wrapping values, odd rate spellings,
    several records on a line; most records need pow."""
    def integer():
        kind = rng.random()
        if kind < 0.4:
            return str(rng.randint(-2**63, 2**63 - 1))
        if kind < 0.6:
            return "%+d" % rng.randint(-10**12, 10**12)
        if kind < 0.8:
            return "%019d" % rng.randint(0, 10**18)
        return str(rng.randint(-1000, 10**7))

    def rate():
        kind = rng.random()
        if kind < 0.3:
            return "%.17g" % rng.uniform(-50, 50)
        if kind < 0.5:
            return "%.6e" % rng.uniform(-1e3, 1e3)
        if kind < 0.6:
            return float.hex(rng.uniform(-30, 30))
        if kind < 0.7:
            return rng.choice(("inf", "-INF", "nan", "Infinity", "-0", "+.5", "1e+", "-1200"))
        if kind < 0.85:
            return "%d.%d" % (rng.randint(0, 30), rng.randint(0, 10**9))
        return "%.2f" % rng.uniform(-1, 25)

    out = []
    line = []
    for _ in range(records):
        term = str(rng.randint(-40, 40)) if rng.random() < 0.8 else integer()
        line.append("%s %s %s %s" % (integer(), integer(), term, rate()))
        if rng.random() < 0.4:
            out.append("  ".join(line) + "\n")
            line = []
    if line:
        out.append("\t".join(line) + "\n")
    out.append("0 0 0 0\n")
    return "".join(out)


def encipher_mixed(rng, records):
    """Short lines of everything a text line may hold: capitals, digits,
    punctuation, tabs, bytes from 128 up, runs of blanks, empty lines;
    keys up to 30."""
    pieces = WORDS + ["Zürich", "naïve", "\t", "  ", "1999", "(x)", "e-mail", "ÀÉÎ", "--"]
    out = []
    for _ in range(records):
        kind = rng.random()
        target = 0 if kind < 0.1 else rng.randint(1, 12) if kind < 0.4 else rng.randint(1, 120)
        words = []
        size = -1
        while size < target:
            w = rng.choice(pieces)
            w = w.upper() if rng.random() < 0.2 else w
            words.append(w)
            size += len(w) + 1
        out.append("%d\n%s\n" % (rng.randint(1, 30), " ".join(words)[:target]))
    out.append("0\n")
    return "".join(out)


def encipher_columns(rng, records):
    """Long lines over many columns: keys 50 to 1000, so that each column
    holds one to a few dozen characters."""
    return words_records(rng, records, (200, 2200), (50, 1000))


def payoff_whole(rng, records):
    """Small loans with whole-number rates and terms, as a class would set
    them: every rate a plain integer."""
    out = []
    for _ in range(records):
        amount = rng.randint(100, 10**5)
        payment = rng.randint(0, 2 * amount)
        out.append("%d %d %d %d\n" % (amount, payment, rng.randint(1, 30), rng.randint(0, 20)))
    out.append("0 0 0 0\n")
    return "".join(out)


def payoff_mixed(rng, records):
    """Each record drawn from another workload's kind in turn at random
    (loans, mortgages, odd spellings, wide fields), so that no run of
    records keeps to one path."""
    makers = (payoff, payoff_mortgages, payoff_odd, payoff_wide)
    out = []
    for _ in range(records):
        text = rng.choice(makers)(rng, 1)
        out.append(text[:text.rindex("0 0 0 0")].replace("\t", " ").rstrip() + "\n")
    out.append("0 0 0 0\n")
    return "".join(out)


def path_length(v):
    """Steps to 1, or a large number if the path leaves 64 bits."""
    n = 0
    while v != 1:
        v = 3 * v + 1 if v & 1 else v >> 1
        if v >= 2**63:
            return 10**9
        n += 1
    return n


def hailstone_small(rng, records):
    """Pairs up to 5,000: short paths, often on one another."""
    out = ["%d %d\n" % (rng.randint(1, 5000), rng.randint(1, 5000)) for _ in range(records)]
    out.append("0 0\n")
    return "".join(out)


def hailstone_wide(rng, records):
    """Numbers up to 2^62 whose paths the literal version can store (at
    most 999 steps for the first)."""
    out = []
    while len(out) < records:
        x = rng.randint(1, 2**rng.randint(20, 62))
        y = rng.randint(1, 2**rng.randint(20, 62))
        if path_length(x) <= 999 and path_length(y) < 10**9:
            out.append("%d %d\n" % (x, y))
    out.append("0 0\n")
    return "".join(out)


def hailstone_mid(rng, records):
    """Pairs up to 2^40 (first paths of at most 999 steps)."""
    out = []
    while len(out) < records:
        x, y = rng.randint(1, 2**40), rng.randint(1, 2**40)
        if path_length(x) <= 999:
            out.append("%d %d\n" % (x, y))
    out.append("0 0\n")
    return "".join(out)


def hailstone_on_path(rng, records):
    """Pairs up to 10^6 where one number lies on the other's path, some
    steps along it: the meeting is one of the two numbers."""
    out = []
    for _ in range(records):
        x = rng.randint(2, 10**6)
        y = x
        for _ in range(rng.randint(0, 60)):
            if y == 1:
                break
            y = 3 * y + 1 if y & 1 else y >> 1
        out.append("%d %d\n" % ((x, y) if rng.random() < 0.5 else (y, x)))
    out.append("0 0\n")
    return "".join(out)


# program, workload, generator, records at scale 1
WORKLOADS = (
    ("encipher", "words", encipher, 300_000),
    ("encipher", "long", encipher_long, 30_000),
    ("encipher", "large-keys", encipher_large_keys, 300_000),
    ("encipher", "tiny", encipher_tiny, 1_000_000),
    ("encipher", "prose", encipher_prose, 40_000),
    ("encipher", "mixed", encipher_mixed, 500_000),
    ("encipher", "columns", encipher_columns, 20_000),
    ("payoff", "loans", payoff, 1_000_000),
    ("payoff", "wide", payoff_wide, 300_000),
    ("payoff", "odd", payoff_odd, 300_000),
    ("payoff", "mortgages", payoff_mortgages, 1_000_000),
    ("payoff", "crlf", payoff_crlf, 1_000_000),
    ("payoff", "whole", payoff_whole, 1_500_000),
    ("payoff", "mixed", payoff_mixed, 500_000),
    ("hailstone", "pairs", hailstone, 200_000),
    ("hailstone", "wide", hailstone_wide, 20_000),
    ("hailstone", "small", hailstone_small, 500_000),
    ("hailstone", "mid", hailstone_mid, 50_000),
    ("hailstone", "on-path", hailstone_on_path, 200_000),
)


def giant(path, megabytes):
    """One text line of `megabytes` MB of words, key 7, then the key 0."""
    rng = random.Random("giant")
    chunk = " ".join(rng.choice(WORDS) for _ in range(200_000)).encode()
    size = megabytes * 1_000_000
    with open(path, "wb") as f:
        f.write(b"7\n")
        while size > 0:
            f.write(chunk[:size])
            size -= len(chunk)
        f.write(b"\n0\n")


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        # No folder named "--help": a misread option would fill one with
        # hundreds of megabytes.
        print(__doc__, file=sys.stdout if len(sys.argv) > 1 else sys.stderr)
        sys.exit(0 if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help") else 2)
    folder = sys.argv[1]
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    os.makedirs(folder, exist_ok=True)
    for program, name, make, count in WORKLOADS:
        rng = random.Random(program + name)
        with open(os.path.join(folder, "%s.%s.in" % (program, name)), "w", encoding="utf-8") as f:
            f.write(make(rng, max(1, int(count * scale))))
    if len(sys.argv) > 3:
        giant(os.path.join(folder, "encipher.giant.in"), int(sys.argv[3]))


if __name__ == "__main__":
    main()
