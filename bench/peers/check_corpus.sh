#!/bin/bash
# Checks that the topological operators' results on the recorded corpus are
# those of corpus_results.txt.xz within the cluster tolerance (see
# operator_corpus.cpp). Usage: bench/peers/check_corpus.sh [build dir]
# [--record] (default build/release; --record writes a new record).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build/release}"
program="$build/bench/peers/peers_operator_corpus"
record="$here/corpus_results.txt.xz"
if [[ "${2:-}" == "--record" ]]; then
  "$program" | xz -9 > "$record"
  echo "recorded $(xz -dc "$record" | wc -l) results"
  exit 0
fi
recorded="$(mktemp)"
trap 'rm -f "$recorded"' EXIT
xz -dc "$record" > "$recorded"
"$program" --check "$recorded"
