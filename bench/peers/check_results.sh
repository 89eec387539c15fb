#!/bin/bash
# Checks that the engine's results on the benchmark inputs are bit for bit the
# recorded ones. Usage: bench/peers/check_results.sh [build dir] [--quick]
# (default build/release; --quick skips the inputs of a million vertices).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build/release}"
shift || true
expected="$here/expected_results.txt"
actual="$(mktemp)"
trap 'rm -f "$actual"' EXIT
"$build/bench/peers/peers_results_digest" "$@" > "$actual"
if [[ " $* " == *" --quick "* ]]; then
  # The quick run prints a prefix of the lines of the full one.
  grep -v 'n=1000000 ' "$expected" | diff - "$actual"
else
  diff "$expected" "$actual"
fi
echo "results identical"
