#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source file of the project (C++ .cpp and .h, Python .py and .pyi, shell .sh,
# CMakeLists.txt and .cmake) names the project's licence, GPL-3.0-or-later, in an
# SPDX-License-Identifier line within its first 5 lines. Prints the files that do not, and exits
# 1 when there is any, 0 when there is none; tools/add-spdx.sh adds the line.
#   check-spdx.sh [SOURCE_DIR]   (default: the folder above this script)
set -euo pipefail

root=${1:-"$(dirname "${BASH_SOURCE[0]}")/.."}
cd "$root"

# The files, one a line: tracked and new (not ignored) ones in a git checkout, otherwise every
# such file outside the build folders.
list_sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.py' '*.pyi' '*.sh' \
            'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake'
    else
        find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.py' \
            -o -name '*.pyi' -o -name '*.sh' -o -name CMakeLists.txt -o -name '*.cmake' \) \
            -print | sed 's|^\./||'
    fi
}

# The identifier, not a longer one that begins with it (GPL-3.0-or-later-with-exception).
spdx_pattern='SPDX-License-Identifier: GPL-3\.0-or-later([^-.+[:alnum:]]|$)'

missing=()
checked=0
while IFS= read -r file; do
    # A tracked file deleted in the working tree is no longer a source.
    [[ -f $file ]] || continue
    checked=$((checked + 1))
    if ! head -n 5 -- "$file" | grep -qE "$spdx_pattern"; then
        missing+=("$file")
    fi
done < <(list_sources | sort -u)

if ((${#missing[@]} > 0)); then
    echo "check-spdx: ${#missing[@]} of $checked files lack 'SPDX-License-Identifier:" \
        "GPL-3.0-or-later' in their first 5 lines (run: tools/add-spdx.sh):"
    printf '  %s\n' "${missing[@]}"
    exit 1
fi
echo "check-spdx: $checked files name GPL-3.0-or-later"
