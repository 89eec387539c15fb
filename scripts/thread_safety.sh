#!/usr/bin/env bash
# Runs clang's thread-safety analysis over every source of the tree (the
# libraries, tests, examples and fuzz targets; the benchmarks' peer code is
# written for g++): each file is only parsed (-fsyntax-only, no code
# generation), with every other warning off and a thread-safety finding an
# error. The compile commands come from a clang
# configure of its own in build/thread_safety; the checks run as a Ninja file
# of their own there, in parallel (PELLTIDE_JOBS), and only the units whose
# sources or headers changed are checked again. Units that never include the
# annotations are not checked at all (scripts/thread_safety_checks.py).
set -euo pipefail
source "$(dirname "$0")/env.sh"

tree="$root/build/thread_safety"
# No precompiled headers: nothing is built, so each unit includes its own. The
# unity batches of the build are kept: the analysis is per function, so a
# batch finds what its files would alone, in a quarter of the parses. The fuzz
# targets' sources are parsed in the units of the seed replay
# (tests/fuzz/CMakeLists.txt); the libFuzzer executables (PELLTIDE_FUZZ) would
# parse each of them again.
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DPELLTIDE_UNITY_BUILD=ON -DPELLTIDE_TESTS=ON -DPELLTIDE_EXAMPLES=ON \
      -DPELLTIDE_BENCHMARKS=OFF -DPELLTIDE_FUZZ=OFF >/dev/null

python3 "$root/scripts/thread_safety_checks.py" "$root" "$tree" "$tree/thread_safety.ninja"

pelltide_phase thread_safety ninja -C "$tree" -f thread_safety.ninja -j "$jobs" "$@"
