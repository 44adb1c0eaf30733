#!/usr/bin/env bash
# The recipes of docs/pipelines.md for spreading one big input over every
# core with GNU parallel give byte for byte the output of a single run,
# for inputs that meet their conditions: one record per line (or, for
# encipher, records of exactly two lines), the end record (if any) last.
# Usage: split_test.sh BUILD_DIR GEN_PY [EMULATOR...]
# A cross build names the emulator that starts its programs.
set -euo pipefail
build=$1
gen=$2
shift 2
emulator=("$@")
for tool in parallel python3; do
  if ! command -v $tool >/dev/null; then
    echo "$tool is missing (Debian package $tool): not checked"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$gen" "$work" 0.02 >/dev/null
for p in encipher.words payoff.loans hailstone.pairs; do mv "$work/$p.in" "$work/${p%%.*}.in"; done

fail=0
same() {  # same WHAT: the split run's output is the single run's
  if ! cmp -s "$work/one" "$work/split"; then
    echo "$1: output differs from a single run" >&2
    fail=1
  fi
}

# encipher's records of two lines, the key on a line of its own: split
# by parallel into blocks of whole records, or first made one line each
# (the blank after the key is then the discarded character).
"${emulator[@]}" "$build/encipher" <"$work/encipher.in" >"$work/one"
for block in 1M 20k; do
  parallel --pipe -L 2 --block "$block" -k "${emulator[@]}" "$build/encipher" \
    <"$work/encipher.in" >"$work/split"
  same "encipher --pipe -L 2 --block $block"
done
paste -d ' ' - - <"$work/encipher.in" >"$work/encipher.lines"
mv "$work/encipher.lines" "$work/encipher.in"

for program in encipher payoff hailstone; do
  input=$work/$program.in
  "${emulator[@]}" "$build/$program" <"$input" >"$work/one"
  # -1: one part per job slot, as in docs/pipelines.md; 20k: many small parts.
  for block in -1 20k; do
    parallel --pipepart -a "$input" --block "$block" -k "${emulator[@]}" "$build/$program" \
      >"$work/split"
    same "$program --block $block"
  done
done
exit $fail
