#!/usr/bin/env bash
# Builds the libFuzzer executables with clang, ASan and UBSan in build/fuzz and
# runs one target on a copy of its seed corpus:
#   bash scripts/fuzz.sh <target> [seconds] [extra libFuzzer flags...]
# e.g. bash scripts/fuzz.sh json_parser 300. New inputs stay in
# build/fuzz/corpus/<target>; crashes are written to build/fuzz/artifacts/.
set -euo pipefail
source "$(dirname "$0")/env.sh"
target="${1:?usage: fuzz.sh <target> [seconds] [libFuzzer flags...]}"
seconds="${2:-60}"
shift $(( $# < 2 ? $# : 2 ))

build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DPELLTIDE_SANITIZE=ON -DPELLTIDE_FUZZ=ON -DPELLTIDE_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "fuzz_$target"

corpus="$build/corpus/$target"
mkdir -p "$corpus" "$build/artifacts"
cp -n "$root/tests/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
# The leaks of system libraries that the seed replay (ctest) suppresses too:
# fontconfig's configuration, kept unreachable once a target shapes text.
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan_suppressions.txt"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$build/artifacts/" \
     "$@" "$corpus"
