#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer in
# build/test and runs them all with ctest. Extra arguments go to ctest; without
# them the ThreadSanitizer run (scripts/tsan.sh) and the thread-safety
# analysis (scripts/thread_safety.sh) follow.
set -euo pipefail
source "$(dirname "$0")/env.sh"

cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DPELLTIDE_SANITIZE=ON -DPELLTIDE_WERROR=ON -DPELLTIDE_TESTS=ON
pelltide_phase test_build cmake --build "$root/build/test" -j "$jobs"
# intercept_tls_get_addr=0: the leak checker's record of dynamic TLS goes
# wrong for the GL driver's TLS on the main thread, and at exit its tracer
# then crashes on a bogus range, depending on how the address space is laid out.
# handle_sigill=1: an undefined-behaviour trap (cmake/toolchain.cmake)
# is reported with its stack.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0:handle_sigill=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Without a cap (PELLTIDE_JOBS), one test more than there are cores: the
# tests wait a sixth of their time (on disk syncs, the Java VM, their own
# threads), and the spare one fills the cores meanwhile (a tenth off the run
# on 2 cores; a second spare bought nothing).
test_jobs="${PELLTIDE_JOBS:-$((jobs + 1))}"
pelltide_phase tests ctest --test-dir "$root/build/test" --output-on-failure -j "$test_jobs" --timeout 600 "$@"
if [[ $# -eq 0 ]]; then
  bash "$root/scripts/tsan.sh"
  bash "$root/scripts/thread_safety.sh"
fi
