#!/usr/bin/env bash
# Installs what the build needs, configures, builds and runs every test through ctest; then
# builds and runs the tests again under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every fuzz target for a short bounded time (tools/ci-sanitize.sh).
#   VELDANE_BUILD_DIR  build directory (default build/dev, from the "dev" preset)
#   JOBS               parallel jobs for building and testing (default: all processors)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

tools/setup.sh
build_dir=${VELDANE_BUILD_DIR:-build/dev}
jobs=${JOBS:-$(nproc)}

cmake --preset dev -B "$build_dir"
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

JOBS=$jobs tools/ci-sanitize.sh
