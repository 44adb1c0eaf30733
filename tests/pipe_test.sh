#!/usr/bin/env bash
# A program in the middle of a pipeline, `cat big | PROGRAM | cat`, asks
# for 1 MiB pipes on its input and its output once the stream proves big,
# and a one-record run asks for nothing. The calls are watched with strace.
# Usage: pipe_test.sh BUILD_DIR [EMULATOR...]
set -euo pipefail
build=$1
if [ $# -gt 1 ]; then
  echo "under an emulator strace would watch the emulator's calls, not the program's: not checked here (the native run checks it)"
  exit 77
fi
if ! command -v strace >/dev/null; then
  echo "strace is missing (scripts/deps installs it)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# About 3 MB of records each, with the end record last.
awk 'BEGIN { for (i = 0; i < 150000; i++) { print i % 40 + 1; print "the quick brown fox" } print 0 }' \
  >"$work/encipher.big"
awk 'BEGIN { for (i = 0; i < 150000; i++) print 1000 + i, 200, i % 40, "7.25"; print "0 0 0 0" }' \
  >"$work/payoff.big"
awk 'BEGIN { for (i = 1; i <= 150000; i++) print i, 2 * i + 1; print "0 0" }' >"$work/hailstone.big"
printf '3\nhello world\n0\n' >"$work/encipher.one"
printf '1000 200 10 5\n0 0 0 0\n' >"$work/payoff.one"
printf '27 9\n0 0\n' >"$work/hailstone.one"

# LeakSanitizer cannot run under ptrace; a sanitized build runs without it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

fail=0
for program in encipher payoff hailstone; do
  for size in big one; do
    trace=$work/$program.$size.trace
    cat "$work/$program.$size" |
      strace -qq -e trace=fcntl -o "$trace" "$build/$program" | cat >"$work/out"
    asks=$(grep -c F_SETPIPE_SZ "$trace" || true)
    if [ "$size" = one ]; then
      if [ "$asks" -ne 0 ]; then
        echo "$program: a one-record run asked for a bigger pipe:" >&2
        cat "$trace" >&2
        fail=1
      fi
      continue
    fi
    for fd in 0 1; do
      if ! grep -q "^fcntl($fd, F_SETPIPE_SZ, 1048576) *= 1048576" "$trace"; then
        echo "$program: no 1 MiB pipe on descriptor $fd of a big run:" >&2
        cat "$trace" >&2
        fail=1
      fi
    done
  done
done
exit $fail
