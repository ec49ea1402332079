#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages listed in tools/debian-packages.txt, and in
# tools/debian-packages-NAME.txt for each NAME given as an argument, that are not installed yet.
# Calls apt-get only when something is missing, through sudo when not run as root. Its own
# output goes to standard error.
set -euo pipefail

here="$(dirname "${BASH_SOURCE[0]}")"
lists=("$here/debian-packages.txt")
for extra in "$@"; do lists+=("$here/debian-packages-$extra.txt"); done
missing=()
for list in "${lists[@]}"; do
    while read -r package _; do
        case "$package" in '' | '#'*) continue ;; esac
        if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
            missing+=("$package")
        fi
    done <"$list"
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "setup: these packages are missing and neither root nor sudo can install them:" >&2
    echo "  ${missing[*]}" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}" >&2
