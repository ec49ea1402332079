#!/usr/bin/env bash
# Installs what the build needs, builds the program and runs it. For now that is veldane-cli
# analysing the shipped sample text; arguments, when given, go to veldane-cli instead.
# Only the program's own output goes to standard output; set-up and build talk on standard error.
#   VELDANE_BUILD_DIR  build directory (default build/dev, from the "dev" preset)
#   JOBS               parallel jobs for building (default: all processors)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

tools/setup.sh
build_dir=${VELDANE_BUILD_DIR:-build/dev}
jobs=${JOBS:-$(nproc)}

cmake --preset dev -B "$build_dir" >&2
cmake --build "$build_dir" -j "$jobs" --target veldane-cli >&2

if [ $# -eq 0 ]; then
    set -- analyze samples/library.txt
fi
exec "$build_dir/cli/veldane-cli" "$@"
