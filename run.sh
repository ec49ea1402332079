#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, builds the program and opens its window on the shipped sample
# text (or on the file given as the argument). Without a display it says so and lists the
# sample's keywords with veldane-cli instead.
# Set-up and build talk on standard error.
#   VELDANE_BUILD_DIR  build directory (default build/dev, from the "dev" preset)
#   JOBS               parallel jobs for building (default: all processors)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

tools/setup.sh
build_dir=${VELDANE_BUILD_DIR:-build/dev}
jobs=${JOBS:-$(nproc)}

cmake --preset dev -B "$build_dir" >&2
cmake --build "$build_dir" -j "$jobs" --target veldane veldane-cli >&2

file=${1:-samples/library.txt}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display (DISPLAY is not set), so the window cannot open;" \
        "here are the keywords of $file from veldane-cli instead." >&2
    exec "$build_dir/cli/veldane-cli" analyze "$file"
fi
exec "$build_dir/ui/veldane" "$file"
