#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the manual page of veldane-cli names the same long options as its --help: each
# option that --help prints must be described in the page, and each option that the page names
# must still exist. Prints the options found on one side only; exits 1 when there is any.
#   man_page_options.sh VELDANE_CLI MAN_PAGE_SOURCE
set -euo pipefail

cli=$1
page=$2

# The long options of a text, one a line, sorted and without repeats.
long_options() { grep -oE -- '--[a-z][a-z0-9]*(-[a-z0-9]+)*' | sort -u; }

help_options=$("$cli" --help | long_options)
# The page writes each hyphen as \- (and may break a word with \%).
page_options=$(sed -e 's/\\-/-/g' -e 's/\\%//g' "$page" | long_options)
[ -n "$help_options" ] || { echo "no long option in the output of $cli --help" >&2; exit 1; }

status=0
missing=$(comm -23 <(echo "$help_options") <(echo "$page_options"))
if [ -n "$missing" ]; then
    echo "in --help but not in $page:" >&2
    echo "$missing" >&2
    status=1
fi
stale=$(comm -13 <(echo "$help_options") <(echo "$page_options"))
if [ -n "$stale" ]; then
    echo "in $page but not in --help:" >&2
    echo "$stale" >&2
    status=1
fi
exit $status
