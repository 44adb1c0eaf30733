#!/usr/bin/env python3
"""Standard streams that another process left non-blocking.

Each program gets a pipe on either side with O_NONBLOCK set on both ends,
as an event loop's child may. The writer sends its records in bursts with
pauses, so the program's reads find the pipe empty; the reader drains its
answers slowly, so the program's writes find the pipe full. The answers
must be exactly those of a run on ordinary streams, with status 0 and
nothing on standard error.

Usage: nonblocking_test.py BUILD_DIR [EMULATOR...]
"""
import fcntl
import os
import selectors
import subprocess
import sys
import time

# Enough answers to overflow a 1 MiB pipe (the programs widen theirs) from
# each program: payoff's are 3 or 4 bytes each.
RECORDS = {"encipher": 30000, "payoff": 400000, "hailstone": 20000}


def records(program):
    if program == "encipher":
        lines = ("%d\nthe quick brown fox jumps over the lazy dog %d\n" % (i % 9 + 1, i)
                 for i in range(RECORDS[program]))
        return ("".join(lines) + "0\n").encode()
    if program == "payoff":
        lines = ("%d %d %d %d.25\n" % (1000 + i, 200 + i % 300, i % 40, i % 17)
                 for i in range(RECORDS[program]))
        return ("".join(lines) + "0 0 0 0\n").encode()
    lines = ("%d %d\n" % (i + 1, 3 * i + 7) for i in range(RECORDS[program]))
    return ("".join(lines) + "0 0\n").encode()


def nonblocking_pipe():
    r, w = os.pipe()
    # The default 64 KiB: bursts and pauses are then felt on both sides.
    fcntl.fcntl(w, 1031, 65536)  # F_SETPIPE_SZ
    os.set_blocking(r, False)
    os.set_blocking(w, False)
    return r, w


def run(command, data):
    """Feeds `data` in bursts, reads slowly; returns status, output, errors."""
    in_r, in_w = nonblocking_pipe()
    out_r, out_w = nonblocking_pipe()
    proc = subprocess.Popen(command, stdin=in_r, stdout=out_w, stderr=subprocess.PIPE)
    os.close(in_r)
    os.close(out_w)
    sel = selectors.DefaultSelector()
    sel.register(in_w, selectors.EVENT_WRITE)
    sent, burst, answers = 0, 0, []
    writing, reading = True, True
    # The reader starts late, when the program has had time to fill its
    # output pipe, so that the program's writes find it full.
    start_reading = time.monotonic() + 1.5
    waiting = True
    while writing or reading:
        if waiting and time.monotonic() >= start_reading:
            sel.register(out_r, selectors.EVENT_READ)
            waiting = False
        for key, _ in sel.select(timeout=0.05):
            if key.fd == in_w:
                try:
                    sent += os.write(in_w, data[sent:sent + 16384])
                except BlockingIOError:
                    continue
                except BrokenPipeError:  # it ended early: reported below
                    sent = len(data)
                burst += 1
                if burst % 4 == 0:
                    time.sleep(0.01)  # a pause: the program finds no input
                if sent == len(data):
                    sel.unregister(in_w)
                    os.close(in_w)
                    writing = False
            else:
                try:
                    block = os.read(out_r, 1024)
                except BlockingIOError:
                    continue
                if not block:
                    sel.unregister(out_r)
                    reading = False
                    continue
                answers.append(block)
                if len(answers) % 16 == 0:
                    time.sleep(0.02)  # a slow reader: the program finds the pipe full
    os.close(out_r)
    if writing:
        os.close(in_w)
    errors = proc.stderr.read()
    return proc.wait(), b"".join(answers), errors


def main():
    build, emulator = sys.argv[1], sys.argv[2:]
    failed = False
    for program in ("encipher", "payoff", "hailstone"):
        command = emulator + [os.path.join(build, program)]
        data = records(program)
        want = subprocess.run(command, input=data, capture_output=True, check=True).stdout
        status, got, errors = run(command, data)
        if status != 0 or errors or got != want:
            failed = True
            print("%s: status %d, %d of %d answer bytes%s, stderr: %r" % (
                program, status, len(got), len(want),
                " (different)" if got != want[:len(got)] else "", errors[:200]))
        else:
            print("%s: %d answer bytes through non-blocking pipes, all as expected" % (
                program, len(got)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
