#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program's workbench under Xvfb on a folder given on its command line, lets
# it switch through its tabs taking a screenshot of each, and checks them by their pixels.
# Usage: workbench_screen_test.sh VELDANE SCREEN_CHECK FOLDER STEM
set -u
veldane=$1 check=$2 folder=$3 stem=$4

for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (Debian packages xvfb and xauth)"
    exit 77
  fi
done

rm -f "$stem"-*.png
# The real X platform, whatever the calling environment asks for.
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x800x24" \
  "$veldane" --workbench --screenshot "$stem.png" "$folder" || {
  echo "veldane --workbench failed under Xvfb"
  exit 1
}
# The checker reads the pictures alone: it needs no display.
QT_QPA_PLATFORM=offscreen exec "$check" "$stem"
