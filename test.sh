#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, checks the formatting, configures, builds and runs every test
# through ctest (the "dev" presets); then builds and runs the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every fuzz target for a short bounded
# time (tools/ci-sanitize.sh). Prints the time of each stage at the end.
#   VELDANE_BUILD_DIR  build directory (default build/dev, from the "dev" preset)
#   JOBS               parallel jobs for building and testing (default: all processors)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

jobs=${JOBS:-$(nproc)}
build_dir=${VELDANE_BUILD_DIR:-}

source tools/stages.sh

# Another build directory than the preset's: configure with the preset into it, then build and
# test by its path with the options of the "dev" test preset (presets cannot change their
# folder).
configure() {
    if [[ -n $build_dir ]]; then cmake --preset dev -B "$build_dir"; else cmake --preset dev; fi
}
build() {
    if [[ -n $build_dir ]]; then cmake --build "$build_dir" -j "$jobs"
    else cmake --build --preset dev -j "$jobs"; fi
}
dev_build() {
    configure
    build
}
run_tests() {
    if [[ -n $build_dir ]]; then
        ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
    else
        ctest --preset dev -j "$jobs"
    fi
}

stage setup tools/setup.sh
stage format tools/check-format.sh
stage "dev build" dev_build
stage "dev tests" run_tests
stage "sanitizers+fuzz" env JOBS="$jobs" tools/ci-sanitize.sh
