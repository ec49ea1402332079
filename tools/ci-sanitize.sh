#!/usr/bin/env bash
# The sanitizer half of CI: builds the "asan" preset (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs its tests, then builds the "fuzz" preset and runs every
# fuzz target for a short bounded time on a fresh copy of its seed corpus.
#   JOBS          parallel jobs for building and testing (default 2)
#   FUZZ_SECONDS  seconds per fuzz target (default 10: about a minute for all of them)
# The asan preset leaves the Qt window out (its widget tests run in the normal build): Qt's own
# libraries are not built with the sanitizers. The window's pure cores are built and tested.
# Exits non-zero on the first failing step.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${JOBS:-2}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== sanitizer build (preset asan)"
cmake --preset asan
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== bounded fuzzing (preset fuzz)"
work_dir=build/fuzz/ci-runs
rm -rf "$work_dir"
FUZZ_SECONDS=${FUZZ_SECONDS:-10} FUZZ_WORK_DIR=$work_dir JOBS=$jobs fuzz/run.sh
rm -rf "$work_dir"
