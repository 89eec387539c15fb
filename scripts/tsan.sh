#!/usr/bin/env bash
# Builds the tests of threads, locks, caches and concurrent readers with
# ThreadSanitizer in build/tsan (one executable, tests/threads/) and runs
# them; any report fails the run. Extra arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/env.sh"

cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DPELLTIDE_TSAN=ON -DPELLTIDE_WERROR=ON -DPELLTIDE_TESTS=ON -DPELLTIDE_EXAMPLES=OFF >/dev/null
pelltide_phase tsan_build cmake --build "$root/build/tsan" -j "$jobs" --target pelltide_threads_tests
pelltide_phase tsan_tests ctest --test-dir "$root/build/tsan" --output-on-failure -j "$jobs" --timeout 600 "$@"
