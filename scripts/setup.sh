#!/usr/bin/env bash
# Installs the build dependencies, then builds the deliverables
# (libpelltide_java.so, libzintaro.so) and the benchmarks in build/release.
set -euo pipefail
source "$(dirname "$0")/env.sh"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPELLTIDE_TESTS=OFF -DPELLTIDE_BENCHMARKS=ON -DPELLTIDE_WERROR=ON
cmake --build "$root/build/release" -j "$jobs"
