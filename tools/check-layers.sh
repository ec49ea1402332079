#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every #include of the project's C++ sources follows the layering: the folders are
# the layers and an include may only point down. Prints one line per offending include
# (file:line: what is included and which rule it breaks) and exits 1 when there is any, 0 when
# there is none. Run from anywhere; ctest runs it as the test "layers".
#   check-layers.sh [SOURCE_DIR]   (default: the folder above this script)
#
# Rules:
#   base/      includes only base/
#   text/      includes only base/ and text/
#   engine/    includes no input/, report/, app/, ui/, cli/ and no Qt
#   input/     includes no engine/
#   report/    includes no stats/, app/, ui/
#   stats/     includes only base/, text/, engine/, report/ and stats/ (measures over counts:
#              no files, no front end, no Qt)
#   app/       includes no ui/, cli/
#   cli/       includes only app/, report/, base/ and cli/ (it translates to and from app/'s
#              runners: no reading, analysis or statistic of its own)
#   python/    includes only app/, report/, base/ and python/ (the module translates to and from
#              app/'s runners, as cli/ does)
#   ui/workbench/ includes only app/, report/, base/ and ui/ (a front end of app/'s runners)
#   ui/kit/    includes nothing of ui/ outside ui/kit/ (the kit sits below the window)
#   ui/        is included only by ui/, tests/ui/ and bench/window_bench.cpp, so that every other
#              part builds with VELDANE_BUILD_UI=OFF
#   engine/internal/ is included only by engine/, tests/engine/ (white-box tests of the
#              counting) and bench/ (figures per phase); fuzz targets go through the public
#              headers like every input does
#   tests/, fuzz/, bench/ are never included by the program's own folders
#   Qt (<Q...>, <QtCore/...>) only in ui/, tests/ui/ and bench/window_bench.cpp
# and every include of a project header names its folder from the top of the tree
# ("engine/keyword_analyzer.h", in quotes) and that file exists. The only exception is the
# "name.moc" file that Qt's AUTOMOC generates for a test that declares its own QObject.
set -euo pipefail

root=${1:-"$(dirname "${BASH_SOURCE[0]}")/.."}
cd "$root"

project_folders='base|text|engine|input|report|stats|app|ui|res|cli|tests|fuzz|bench|python'

# Tracked and new (not ignored) files when this is a git checkout, otherwise every source file
# outside the build folders.
list_sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc'
    else
        find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \
            -o -name '*.cc' \) -print | sed 's|^\./||'
    fi
}

mapfile -t files < <(list_sources | grep -E "^($project_folders)/" | sort)
if [[ ${#files[@]} -eq 0 ]]; then
    echo "check-layers: no sources found under $(pwd)" >&2
    exit 1
fi

failures=0
fail() {
    echo "$1:$2: #include $3: $4"
    failures=$((failures + 1))
}

is_qt() { [[ $1 == '<'Q* ]]; }

# One line per include: file, line, the include with its delimiters.
while IFS=$'\t' read -r file line include; do
    name=${include:1:${#include}-2}
    top=${name%%/*}

    if [[ $include == '"'* ]]; then
        if [[ $name != */* || ! $top =~ ^($project_folders)$ ]]; then
            if [[ $name == *.moc && $file == tests/ui/* ]]; then
                continue
            fi
            fail "$file" "$line" "$include" "project headers are included with their folder from the top of the tree (\"engine/keyword.h\")"
            continue
        fi
        if [[ ! -f $name ]]; then
            fail "$file" "$line" "$include" "no such file from the top of the tree"
            continue
        fi
    elif [[ $name == */* && $top =~ ^($project_folders)$ && -f $name ]]; then
        fail "$file" "$line" "$include" "project headers are included in quotes, not angle brackets"
        continue
    fi

    project=
    [[ $include == '"'* ]] && project=$name

    if is_qt "$include"; then
        case $file in
            engine/*) fail "$file" "$line" "$include" "engine/ must not use Qt" ;;
            stats/*) fail "$file" "$line" "$include" "stats/ must not use Qt" ;;
            ui/* | tests/ui/* | bench/window_bench.cpp) ;;
            *) fail "$file" "$line" "$include" "Qt is used only in ui/ (and tests/ui/, bench/window_bench.cpp)" ;;
        esac
        continue
    fi
    [[ -n $project ]] || continue

    case $file in
        base/*)
            [[ $project == base/* ]] ||
                fail "$file" "$line" "$include" "base/ includes only base/ and the standard library" ;;
        text/*)
            [[ $project == base/* || $project == text/* ]] ||
                fail "$file" "$line" "$include" "text/ includes only base/ and text/" ;;
        engine/*)
            case $project in
                input/* | report/* | app/* | ui/* | cli/*)
                    fail "$file" "$line" "$include" "engine/ must not include ${project%%/*}/ (layers only point down)" ;;
            esac ;;
        input/*)
            [[ $project != engine/* ]] ||
                fail "$file" "$line" "$include" "input/ must not include engine/ (the reader does not know the analysis)" ;;
        report/*)
            [[ $project != stats/* && $project != app/* && $project != ui/* ]] ||
                fail "$file" "$line" "$include" "report/ must not include ${project%%/*}/ (layers only point down)" ;;
        stats/*)
            case $project in
                base/* | text/* | engine/* | report/* | stats/*) ;;
                *) fail "$file" "$line" "$include" "stats/ must not include ${project%%/*}/ (measures over counts: no files, no front end)" ;;
            esac ;;
        app/*)
            [[ $project != ui/* && $project != cli/* ]] ||
                fail "$file" "$line" "$include" "app/ must not include ${project%%/*}/ (layers only point down)" ;;
        cli/*)
            case $project in
                app/* | report/* | base/* | cli/*) ;;
                *) fail "$file" "$line" "$include" "cli/ includes only app/, report/, base/ and cli/ (it asks app/)" ;;
            esac ;;
        python/*)
            case $project in
                app/* | report/* | base/* | python/*) ;;
                *) fail "$file" "$line" "$include" "python/ includes only app/, report/, base/ and python/ (it asks app/)" ;;
            esac ;;
        ui/workbench/*)
            case $project in
                app/* | report/* | base/* | ui/*) ;;
                *) fail "$file" "$line" "$include" "ui/workbench/ includes only app/, report/, base/ and ui/ (it asks app/)" ;;
            esac ;;
        ui/kit/*)
            [[ $project != ui/* || $project == ui/kit/* ]] ||
                fail "$file" "$line" "$include" "ui/kit/ must not include the window above it" ;;
    esac

    if [[ $project == engine/internal/* ]]; then
        case $file in
            engine/* | tests/engine/* | bench/*) ;;
            *) fail "$file" "$line" "$include" "engine/internal/ is not exported: include the engine's public headers" ;;
        esac
    fi
    if [[ $project == ui/* ]]; then
        case $file in
            ui/* | tests/ui/* | bench/window_bench.cpp) ;;
            *) fail "$file" "$line" "$include" "only the window includes ui/ (everything else builds with VELDANE_BUILD_UI=OFF)" ;;
        esac
    fi
    case $project in
        tests/* | fuzz/* | bench/*)
            case $file in
                tests/* | fuzz/* | bench/*) ;;
                *) fail "$file" "$line" "$include" "the program must not include ${project%%/*}/" ;;
            esac ;;
    esac
done < <(awk '
    match($0, /^[ \t]*#[ \t]*include[ \t]*("[^"]*"|<[^>]*>)/) {
        s = substr($0, RSTART, RLENGTH)
        sub(/^[ \t]*#[ \t]*include[ \t]*/, "", s)
        print FILENAME "\t" FNR "\t" s
    }' "${files[@]}")

if [[ $failures -gt 0 ]]; then
    echo "check-layers: $failures include(s) cross the layers (rules: tools/check-layers.sh)"
    exit 1
fi
echo "check-layers: ${#files[@]} files, every include follows the layers"
