#!/usr/bin/env bash
# Runs each program on its example input and shows both.
# Usage: examples/run.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/release}
for program in encipher payoff hailstone; do
  echo "== $program < examples/$program.txt"
  sed 's/^/   in: /' "$here/$program.txt"
  "$bin/$program" < "$here/$program.txt" | sed 's/^/  out: /'
done
