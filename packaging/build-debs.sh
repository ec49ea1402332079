#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages veldane-cli, veldane and python3-veldane into build/package/ from an
# optimised build (the "release" preset without benchmarks or tests) in build/package-build/,
# compiled and linked with Debian's hardening flags from dpkg-buildflags. Prints the packages'
# paths.
#   JOBS  parallel jobs for building (default: all processors)
# Installs what is missing first: tools/debian-packages.txt and tools/debian-packages-package.txt.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tools/setup.sh package

jobs=${JOBS:-$(nproc)}
build_dir=build/package-build
out_dir=$PWD/build/package

# Every hardening feature that Debian 12's dpkg-buildflags knows: -D_FORTIFY_SOURCE=2,
# -fstack-protector-strong, -Wformat -Werror=format-security, -Wl,-z,relro and -Wl,-z,now;
# position-independent executables come from CMAKE_POSITION_INDEPENDENT_CODE with CMP0083.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)

if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null 2>&1; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

cmake --preset release -B "$build_dir" \
    -DVELDANE_BUILD_BENCH=OFF -DVELDANE_BUILD_TESTS=OFF -DVELDANE_BUILD_UI=ON \
    -DVELDANE_BUILD_PYTHON=ON \
    -DVELDANE_DEBIAN_PACKAGE=ON \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DCMAKE_STRIP="$PWD/packaging/strip.sh" \
    -DCMAKE_POLICY_DEFAULT_CMP0083=NEW >&2
cmake --build "$build_dir" -j "$jobs" >&2

rm -rf "$out_dir"
mkdir -p "$out_dir"
(cd "$build_dir" && cpack -B "$out_dir") >&2
rm -rf "$out_dir/_CPack_Packages"
ls "$out_dir"/*.deb
