#!/usr/bin/env bash
# Installs the build dependencies, then builds the deliverables
# (libpelltide_java.so, libzintaro.so) in build/release. The benchmarks are
# scripts/bench.sh's, in the same tree.
set -euo pipefail
source "$(dirname "$0")/env.sh"

pelltide_phase deps bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPELLTIDE_TESTS=OFF -DPELLTIDE_BENCHMARKS=OFF -DPELLTIDE_WERROR=ON
pelltide_phase release_build cmake --build "$root/build/release" -j "$jobs"
