#!/usr/bin/env python3
"""A read that fails in the middle of the input.

Each program reads from a TCP connection that sends some whole records
and the start of one more, then is reset, so that the program's next read
fails with ECONNRESET. The answers to the whole records must all be
written, the record cut short must not be answered as if it were whole
(its last number may have gone on), and the program must say "read
error" and exit with status 1.

Usage: read_error_test.py BUILD_DIR [EMULATOR...]
"""
import os
import select
import socket
import struct
import subprocess
import sys

# Whole records, then one cut after a number that may have gone on.
CASES = {
    "encipher": (b"2\nab cd\n3\nhello wor", b"ACBD\n"),
    "payoff": (b"1000 100 12 5.25\n1000 100 12 5", b"no\n"),
    "hailstone": (b"3 5\n12 1", b"3 needs 2 steps, 5 needs 0 steps, they meet at 5\n"),
}


def run(command, sent, first):
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    client = socket.create_connection(server.getsockname())
    peer, _ = server.accept()
    child = subprocess.Popen(command, stdin=client.fileno(), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    client.close()
    peer.sendall(sent)
    # The program writes its answers before any read that may wait, so the
    # first answer shows that the records sent so far are read.
    out = b""
    while len(out) < len(first):
        ready, _, _ = select.select([child.stdout], [], [], 60)
        if not ready:
            break
        chunk = os.read(child.stdout.fileno(), 65536)
        if not chunk:
            break
        out += chunk
    # A zero linger time makes close() send a reset.
    peer.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    peer.close()
    server.close()
    rest, err = child.communicate(timeout=60)
    return child.returncode, out + rest, err


def main():
    build, emulator = sys.argv[1], sys.argv[2:]
    failures = 0
    for program, (sent, answers) in CASES.items():
        status, out, err = run(emulator + [os.path.join(build, program)], sent, answers)
        expected_err = program.encode() + b": read error: Connection reset by peer\n"
        if (status, out, err) != (1, answers, expected_err):
            failures += 1
            print(f"{program}: status {status}, output {out!r}, errors {err!r};"
                  f" expected status 1, output {answers!r}, errors {expected_err!r}")
        else:
            print(f"{program}: ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
