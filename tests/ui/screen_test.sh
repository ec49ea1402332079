#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under Xvfb with a sample file, selects the first row, takes a
# screenshot from the screen and checks it by its pixels.
# Usage: screen_test.sh VELDANE SCREEN_CHECK SAMPLE SCREENSHOT
set -u
veldane=$1 check=$2 sample=$3 screenshot=$4

for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (Debian packages xvfb and xauth)"
    exit 77
  fi
done

rm -f "$screenshot"
# The real X platform, whatever the calling environment asks for.
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1024x768x24" \
  "$veldane" --select-row 0 --screenshot "$screenshot" "$sample" || {
  echo "veldane failed under Xvfb"
  exit 1
}
[ -s "$screenshot" ] || { echo "no screenshot written"; exit 1; }
exec "$check" "$screenshot"
