#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Adds the licence line that tools/check-spdx.sh looks for to every source file that lacks it:
# "// SPDX-License-Identifier: GPL-3.0-or-later" as the first line of C++ files, and
# "# SPDX-License-Identifier: GPL-3.0-or-later" as the first line of Python, shell and CMake
# files, or after the "#!" line of a script (and after a Python coding line that follows it, which
# must stay in the first two lines). A blank line follows it unless the next line is blank or a
# comment that goes on in the same style. Files that already have the line are left as they are,
# so a second run changes nothing; a file that names another licence in an SPDX line is reported
# and left as it is (exit status 1). Prints each file it changes.
#   add-spdx.sh [FILE...]   (default: every source file that check-spdx.sh checks)
set -euo pipefail

spdx='SPDX-License-Identifier: GPL-3.0-or-later'
spdx_pattern='SPDX-License-Identifier: GPL-3\.0-or-later([^-.+[:alnum:]]|$)'
coding_pattern='^[[:blank:]]*#.*coding[:=][[:blank:]]*[-_.[:alnum:]]+'

# The same files as check-spdx.sh, from the top of the source tree.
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

# add_line FILE: inserts the line into FILE in place, keeping its mode and every other byte.
add_line() {
    local file=$1 comment=# after=0 next
    case $file in *.cpp | *.h) comment=// ;; esac
    if [[ $(sed -n 1p -- "$file") == '#!'* ]]; then after=1; fi
    if [[ $file == *.py || $file == *.pyi ]] &&
        sed -n "$((after + 1))p" -- "$file" | grep -qE "$coding_pattern"; then
        after=$((after + 1))
    fi
    next=$(sed -n "$((after + 1))p" -- "$file")
    local temp
    temp=$(mktemp)
    {
        if ((after > 0)); then
            # The lines before ours, with a line feed at their end even when the file had none.
            local top
            top=$(head -n "$after" -- "$file" && echo .)
            top=${top%.}
            printf '%s' "$top"
            [[ $top == *$'\n' ]] || printf '\n'
        fi
        printf '%s %s\n' "$comment" "$spdx"
        if [[ -n $next && $next != "$comment"* ]]; then printf '\n'; fi
        tail -n +"$((after + 1))" -- "$file"
    } >"$temp"
    cat "$temp" >"$file"
    rm -f "$temp"
}

if (($# == 0)); then
    cd "$(dirname "${BASH_SOURCE[0]}")/.."
    mapfile -t files < <(list_sources | sort -u)
else
    files=("$@")
fi

status=0
for file in "${files[@]}"; do
    [[ -f $file ]] || continue
    head5=$(head -n 5 -- "$file")
    if grep -qE "$spdx_pattern" <<<"$head5"; then continue; fi
    if grep -q 'SPDX-License-Identifier:' <<<"$head5"; then
        echo "add-spdx: $file names another licence; left as it is" >&2
        status=1
        continue
    fi
    add_line "$file"
    echo "$file"
done
exit $status
