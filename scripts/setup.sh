#!/usr/bin/env bash
# Installs the build dependencies, then builds the deliverables
# (libpelltide_java.so, libzintaro.so) in build/release. The benchmarks are
# scripts/bench.sh's, in the same tree.
set -euo pipefail
source "$(dirname "$0")/env.sh"

echo "setup.sh: 1/3 the Debian packages the build needs (scripts/install-deps.sh)"
pelltide_phase deps bash "$root/scripts/install-deps.sh"
echo "setup.sh: 2/3 configuring the Release tree in build/release"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPELLTIDE_TESTS=OFF -DPELLTIDE_BENCHMARKS=OFF -DPELLTIDE_WERROR=ON
echo "setup.sh: 3/3 building the deliverables with $jobs jobs (ninja shows [done/total] steps)"
pelltide_phase release_build cmake --build "$root/build/release" -j "$jobs"
echo "setup.sh: done; the deliverables are in build/release (libpelltide_java.so, libzintaro.so, the static libraries)"
