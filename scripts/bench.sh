#!/usr/bin/env bash
# Builds the benchmarks (bench/, Google Benchmark) in build/release beside the
# deliverables of scripts/setup.sh, whose libraries they link: bench_<name> in
# build/release/bench/. Extra arguments go to cmake --build (--target bench_<name>).
set -euo pipefail
source "$(dirname "$0")/env.sh"

cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPELLTIDE_TESTS=OFF -DPELLTIDE_BENCHMARKS=ON -DPELLTIDE_WERROR=ON >/dev/null
pelltide_phase bench_build cmake --build "$root/build/release" -j "$jobs" "$@"
