#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every tracked .cpp and .h file is formatted by clang-format 14 with the
# repository's .clang-format. Prints the files that are not, and exits 1 when there is any;
# `make format` formats them. Exits 2 when clang-format 14 or git is missing (another version
# formats some constructs differently, so its verdict would not be the one CI gives).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

formatter=
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1 &&
        [[ $("$candidate" --version) =~ version\ 14\. ]]; then
        formatter=$candidate
        break
    fi
done
if [[ -z $formatter ]]; then
    echo "check-format: clang-format 14 is not installed (Debian package clang-format)" >&2
    exit 2
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format: not a git checkout, so there are no tracked files to check" >&2
    exit 2
fi

# One file per line on standard output for each file whose formatted text differs.
export formatter
unformatted=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r -n 8 -P "$(nproc)" sh -c '
    for file; do
        "$formatter" --style=file "$file" | cmp -s - "$file" || echo "$file"
    done' sh | sort)

if [[ -n $unformatted ]]; then
    echo "check-format: these files are not formatted by $formatter (run: make format):"
    sed 's/^/  /' <<<"$unformatted"
    exit 1
fi
echo "check-format: $(git ls-files -- '*.cpp' '*.h' | wc -l) files formatted"
