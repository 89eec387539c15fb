#!/usr/bin/env bash
# Runs clang's thread-safety analysis over every source of the tree (the
# libraries, tests, examples and fuzz targets; the benchmarks' peer code is
# written for g++): each file is only parsed (-fsyntax-only, no code
# generation), with every other warning off and a thread-safety finding an
# error. The compile commands come from a clang
# configure of its own in build/thread_safety; the checks run as a Ninja file
# of their own there, in parallel (PELLTIDE_JOBS), and only the units whose
# sources or headers changed are checked again.
set -euo pipefail
source "$(dirname "$0")/env.sh"

tree="$root/build/thread_safety"
# No precompiled headers: nothing is built, so each unit includes its own. The
# unity batches of the build are kept: the analysis is per function, so a
# batch finds what its files would alone, in a quarter of the parses.
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DPELLTIDE_UNITY_BUILD=ON -DPELLTIDE_TESTS=ON -DPELLTIDE_EXAMPLES=ON \
      -DPELLTIDE_BENCHMARKS=OFF -DPELLTIDE_FUZZ=ON >/dev/null

# compile_commands.json as CMake writes it: one "directory", "command" and
# "file" line per entry, in that order, the values JSON-escaped. Each entry
# becomes one check, its object output replaced by a stamp and a depfile
# named after the source (checks/<path>.stamp: a target of its own).
awk -v root="$root" '
  function unescape(s) { gsub(/\\"/, "\"", s); gsub(/\\\\/, "\\", s); return s }
  function ninja(s) { gsub(/\$/, "$$", s); return s }
  BEGIN {
    print "builddir = checks"
    print "rule check"
    print "  command = cd $dir && $cmd -fsyntax-only -Wno-everything -Wthread-safety -Werror=thread-safety -MD -MF $out.d && touch $out"
    print "  depfile = $out.d"
    print "  deps = gcc"
    print "  description = thread safety $in"
  }
  /^  "directory": / { dir = $0; sub(/^  "directory": "/, "", dir); sub(/",$/, "", dir) }
  /^  "command": / {
    cmd = $0; sub(/^  "command": "/, "", cmd); sub(/",$/, "", cmd)
    cmd = unescape(cmd); sub(/ -o [^ ]+/, "", cmd)
  }
  /^  "file": / {
    file = $0; sub(/^  "file": "/, "", file); sub(/"$/, "", file)
    stamp = file; sub("^" root "/", "", stamp)
    # A source built into two targets (tests/threads/) is checked in each.
    if (seen[stamp]++) stamp = stamp "." seen[stamp]
    printf "build checks/%s.stamp: check %s\n  dir = %s\n  cmd = %s\n", ninja(stamp), ninja(file), ninja(dir), ninja(cmd)
  }
' "$tree/compile_commands.json" >"$tree/thread_safety.ninja"

pelltide_phase thread_safety ninja -C "$tree" -f thread_safety.ninja -j "$jobs" "$@"
