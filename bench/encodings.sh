#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reading other encodings, side by side in one run: veldane-cli analyze of the 10 MB corpus in
# UTF-16LE against the same text in UTF-8, CP932 and EUC-JP, each with its encoding named and
# detected, and the peak memory of the 100 MB corpus in UTF-8 and CP932 against its UTF-16 size.
# Usage: bench/encodings.sh BUILD_DIR [RUNS]   (run after bench/compare.sh has built the corpus)
set -euo pipefail
build=$(realpath "$1")
runs=${2:-9}
here=$(cd "$(dirname "$0")/.." && pwd)
corpus=${VELDANE_CORPUS:-$here/build/corpus}
cli=$build/cli/veldane-cli
medium=$corpus/ja-medium.txt
large=$corpus/ja-large.txt
work=$corpus/encodings
mkdir -p "$work"

# Each legacy file and the UTF-16LE file of exactly its text (characters that the encoding
# lacks are left out of both), so that every pair compares the same text.
make_pair() {  # source encoding name
  local src=$1 enc=$2 name=$3
  if [ ! -f "$work/$name" ]; then
    iconv -c -f UTF-16 -t "$enc" "$src" > "$work/$name" || true
    { printf '\xFF\xFE'; iconv -f "$enc" -t UTF-16LE "$work/$name"; } > "$work/$name.utf16"
  fi
}
make_pair "$medium" UTF-8 medium.utf8
make_pair "$medium" CP932 medium.cp932
make_pair "$medium" EUC-JP medium.eucjp
make_pair "$large" UTF-8 large.utf8
make_pair "$large" CP932 large.cp932

# name|command
cases=(
  "UTF-16LE 10 MB|$cli analyze $work/medium.utf8.utf16"
  "UTF-8 10 MB, named|$cli analyze --encoding utf-8 $work/medium.utf8"
  "UTF-8 10 MB, detected|$cli analyze $work/medium.utf8"
  "UTF-16LE of the CP932 text|$cli analyze $work/medium.cp932.utf16"
  "CP932 10 MB, named|$cli analyze --encoding cp932 $work/medium.cp932"
  "CP932 10 MB, detected|$cli analyze $work/medium.cp932"
  "UTF-16LE of the EUC-JP text|$cli analyze $work/medium.eucjp.utf16"
  "EUC-JP 10 MB, named|$cli analyze --encoding euc-jp $work/medium.eucjp"
  "EUC-JP 10 MB, detected|$cli analyze $work/medium.eucjp"
)
declare -A times
for ((r = 0; r < runs; r++)); do
  for c in "${cases[@]}"; do
    name=${c%%|*}; cmd=${c#*|}
    s=$(date +%s.%N); bash -c "$cmd" > /dev/null; e=$(date +%s.%N)
    times[$name]+="$(awk -v e="$e" -v s="$s" 'BEGIN{print e-s}') "
  done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END{print (NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2}'; }
declare -A med
for c in "${cases[@]}"; do name=${c%%|*}; med[$name]=$(echo "${times[$name]}" | median); done

ratio() { awk -v a="${med[$1]}" -v b="${med[$2]}" 'BEGIN{printf "%.2f", a/b}'; }
echo "| read as | median (ms) | vs UTF-16LE of the same text | detected vs named |"
echo "|---|---:|---:|---:|"
for enc in "UTF-8|UTF-16LE 10 MB" "CP932|UTF-16LE of the CP932 text" "EUC-JP|UTF-16LE of the EUC-JP text"; do
  e=${enc%%|*}; ref=${enc#*|}
  awk -v n="$ref" -v t="${med[$ref]}" 'BEGIN{printf "| %s | %.0f | 1.00 | |\n", n, t*1000}'
  for how in named detected; do
    name="$e 10 MB, $how"
    det=""; [ $how = detected ] && det=$(ratio "$name" "$e 10 MB, named")
    awk -v n="$name" -v t="${med[$name]}" -v r="$(ratio "$name" "$ref")" -v d="$det" \
      'BEGIN{printf "| %s | %.0f | %s | %s |\n", n, t*1000, r, d}'
  done
done
echo
echo "| 100 MB corpus | UTF-16 size (MB) | peak memory (MB) | peak / UTF-16 size |"
echo "|---|---:|---:|---:|"
for name in large.utf8 large.cp932; do
  size=$(stat -c %s "$work/$name.utf16")
  kb=$(/usr/bin/time -f %M "$cli" analyze "$work/$name" 2>&1 >/dev/null | tail -1)
  awk -v n="$name" -v s="$size" -v k="$kb" \
    'BEGIN{printf "| %s | %.0f | %.0f | %.2f |\n", n, s/1e6, k/1024, k*1024/s}'
done
echo
echo "Goals: UTF-8 <= 1.15 x and CP932, EUC-JP <= 1.3 x the UTF-16LE file; detection <= 1.05 x"
echo "naming the encoding; peak memory of the 100 MB corpus in UTF-8 or CP932 <= 2.5 x its"
echo "UTF-16 size."
