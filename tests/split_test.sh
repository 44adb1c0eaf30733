#!/usr/bin/env bash
# The README's recipe for spreading one big input over every core with GNU
# parallel gives byte for byte the output of a single run, for inputs that
# meet its conditions: one record per line, the end record (if any) last.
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
# encipher's records become one line each: the blank after the key is the
# discarded character, the rest of the line the text.
paste -d ' ' - - <"$work/encipher.in" >"$work/encipher.lines"
mv "$work/encipher.lines" "$work/encipher.in"

fail=0
for program in encipher payoff hailstone; do
  input=$work/$program.in
  "${emulator[@]}" "$build/$program" <"$input" >"$work/one"
  # -1: one part per job slot, as in the README; 20k: many small parts.
  for block in -1 20k; do
    parallel --pipepart -a "$input" --block "$block" -k "${emulator[@]}" "$build/$program" >"$work/split"
    if ! cmp -s "$work/one" "$work/split"; then
      echo "$program --block $block: output differs from a single run" >&2
      fail=1
    fi
  done
done
exit $fail
