#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sanitizer half of CI: builds the "asan" preset (AddressSanitizer and
# UndefinedBehaviorSanitizer, the window included) and runs its tests through the "asan" test
# preset, then builds the "fuzz" preset and runs every fuzz target for a short bounded time on a
# fresh copy of its seed corpus. Prints the time of each stage at the end.
#   JOBS          parallel jobs for building and testing (default 2)
#   FUZZ_SECONDS  seconds per fuzz target (default 10: about a minute for all of them)
# Only the project's code is instrumented; Qt and the system libraries are not. The sanitizer
# options and the leak suppressions for those libraries (tools/lsan.supp) are set by the test
# preset. Exits non-zero on the first failing step.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${JOBS:-2}

source tools/stages.sh

asan_build() {
    cmake --preset asan
    cmake --build --preset asan -j "$jobs"
}
fuzz() {
    local work_dir=build/fuzz/ci-runs
    rm -rf "$work_dir"
    ASAN_OPTIONS=${ASAN_OPTIONS:-strict_string_checks=1:check_initialization_order=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    FUZZ_SECONDS=${FUZZ_SECONDS:-10} FUZZ_WORK_DIR=$work_dir JOBS=$jobs fuzz/run.sh
    rm -rf "$work_dir"
}

stage "asan build" asan_build
stage "asan tests" ctest --preset asan -j "$jobs"
stage "fuzz" fuzz
