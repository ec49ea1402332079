#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of `veldane-cli analyze` on the 100 MB corpus text, --format json against the
# default TSV, side by side in one run: the JSON document is written as it is made, so its peak
# is that of the analysis with positions, not of the document. The text as UTF-16LE (the corpus
# file) and as UTF-8. Prints a Markdown table with the peak resident memory (GNU time's
# "Maximum resident set size"), the wall time and the ratio of each JSON peak to its TSV's.
# Usage: bench/json_memory.sh BUILD_DIR   (BUILD_DIR holds cli/veldane-cli; the corpus is in
# $VELDANE_CORPUS, default build/corpus, as bench/compare.sh makes it).
set -euo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")/.." && pwd)
corpus=${VELDANE_CORPUS:-$here/build/corpus}
large=$corpus/ja-large.txt
if [ ! -f "$large" ]; then
  echo "json_memory: no $large (bench/compare.sh builds the corpus)" >&2
  exit 1
fi
if [ ! -x /usr/bin/time ]; then
  echo "json_memory: needs GNU time (/usr/bin/time, Debian package time)" >&2
  exit 1
fi
[ -f "$corpus/ja-large.utf8" ] || iconv -f UTF-16 -t UTF-8 "$large" > "$corpus/ja-large.utf8"
cli=$build/cli/veldane-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peak resident memory in kB and wall seconds of one run, output to a file (not a pipe, which
# would hold the writer back).
measure() {
  /usr/bin/time -f '%M %e' -o "$work/time" "$@" > "$work/out"
  cat "$work/time"
}

echo
echo "### Peak memory of --format json against TSV (100 MB corpus text, one run each)"
echo
echo "| input | format | peak MB | seconds | output MB | peak / TSV peak |"
echo "| --- | --- | ---: | ---: | ---: | ---: |"
for input in "$large" "$corpus/ja-large.utf8"; do
  case $input in *.utf8) name="UTF-8" ;; *) name="UTF-16LE" ;; esac
  read -r tsv_kb tsv_s < <(measure "$cli" analyze --quiet "$input")
  tsv_out=$(stat -c %s "$work/out")
  read -r json_kb json_s < <(measure "$cli" analyze --quiet --format json "$input")
  json_out=$(stat -c %s "$work/out")
  awk -v n="$name" -v tk="$tsv_kb" -v ts="$tsv_s" -v to="$tsv_out" -v jk="$json_kb" \
      -v js="$json_s" -v jo="$json_out" 'BEGIN {
    printf "| %s | tsv | %.0f | %.2f | %.1f | 1.00 |\n", n, tk / 1024, ts, to / 1e6
    printf "| %s | json | %.0f | %.2f | %.1f | %.2f |\n", n, jk / 1024, js, jo / 1e6, jk / tk
  }'
done
