#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Side by side, in one run: veldane-cli against our two baselines and a MeCab word count, then
# veldane-cli on a corpus (a folder of 10,000 files, kwic, a sorted top; terms, collocates and
# the network; words, compounds and n-grams) against its own runs on the same text.
# Usage: bench/compare.sh BUILD_DIR [RUNS]   (BUILD_DIR holds veldane-cli, the baselines and
# split-corpus). BENCH_ONLY=corpus runs the corpus cases alone, BENCH_ONLY=terms those of terms,
# collocates and the network, BENCH_ONLY=tokens those of words, compounds and n-grams,
# BENCH_ONLY=network the network with its communities and layout and the measures alone,
# BENCH_ONLY=groups those of keyness --group-by and crosstab,
# BENCH_ONLY=documents those of 100,000 survey answers as CSV, XLSX and lines (made once by
# bench/make_documents.py into $VELDANE_BENCH_CACHE, by default build/bench-cache),
# BENCH_ONLY=multivariate those of the correspondence analysis and the clustering.
# Prints medians, ratios and peak memory as Markdown tables.
set -euo pipefail
build=$(realpath "$1")
runs=${2:-9}
here=$(cd "$(dirname "$0")/.." && pwd)
corpus=${VELDANE_CORPUS:-$here/build/corpus}
maker=$here/../shared/corpus/make-corpus.sh

if [ ! -f "$corpus/ja-large.txt" ]; then
  if [ ! -x "$maker" ] && [ ! -f "$maker" ]; then
    echo "bench: no corpus in $corpus and no corpus script at $maker" >&2
    exit 1
  fi
  mkdir -p "$corpus"
  echo "bench: building the corpus into $corpus (about a minute)" >&2
  sh "$maker" "$corpus" >&2
fi
medium=$corpus/ja-medium.txt
large=$corpus/ja-large.txt
small1=$corpus/ja-1mb.txt
# The first 1,000,000 bytes of the medium file: the mark and 499,999 code units.
[ -f "$small1" ] || head -c 1000000 "$medium" > "$small1"
[ -f "$corpus/ja-medium.utf8" ] || iconv -f UTF-16 -t UTF-8 "$medium" > "$corpus/ja-medium.utf8"

cli=$build/cli/veldane-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The large text cut at line feeds into 10,000 files in 100 folders, made once.
files=$corpus/ja-large-10000
if [ ! -f "$files/099/09999.txt" ]; then
  rm -rf "$files"
  "$build/bench/split-corpus" "$large" "$files" 10000
fi
# The most frequent keyword of the large text, for kwic.
top=$("$cli" analyze --sort frequency --top 1 --format words "$large")
# The most frequent word of the large text, for collocates of words.
topword=$("$cli" analyze --tokens word --sort frequency --top 1 --format words "$large")
# The large text's table (264,000 rows) as a frequency list for keyness, made once.
list=$corpus/ja-large.tsv
[ -s "$list" ] || "$cli" analyze --header "$large" > "$list"

# name|command; the corpus cases compare veldane-cli with itself, with the same --jobs.
jobs=$(nproc)
corpus_cases=(
  "100 MB --documents|$cli analyze --jobs $jobs --documents $large"
  "10,000 files --documents|$cli analyze --jobs $jobs -r --documents $files"
  "100 MB analyze|$cli analyze --jobs $jobs $large"
  "100 MB kwic|$cli kwic --jobs $jobs $top $large"
  "10 MB analyze|$cli analyze $medium"
  "10 MB --sort frequency --top 100|$cli analyze --sort frequency --top 100 $medium"
  "keyness 10,000 files against 100 MB|$cli keyness --jobs $jobs -r $files --reference $large"
  "keyness 10,000 files against its list|$cli keyness --jobs $jobs -r $files --reference-counts $list"
  "10,000 files --dispersion|$cli analyze --jobs $jobs -r --dispersion $files"
  "100 MB --dispersion --parts 1000|$cli analyze --jobs $jobs --dispersion --parts 1000 $large"
)
# Term scores, collocates and the network against the analyses they build on.
terms_cases=(
  "100 MB analyze|$cli analyze --jobs $jobs $large"
  "100 MB terms|$cli terms --jobs $jobs $large"
  "100 MB network --nodes 500|$cli network --jobs $jobs --nodes 500 $large"
  "10,000 files --documents|$cli analyze --jobs $jobs -r --documents $files"
  "10,000 files collocates|$cli collocates --jobs $jobs -r $top $files"
)
# Words, compounds and n-grams against the counts they stand beside.
tokens_cases=(
  "100 MB analyze|$cli analyze --jobs $jobs $large"
  "100 MB --tokens word|$cli analyze --jobs $jobs --tokens word $large"
  "100 MB --tokens compound|$cli analyze --jobs $jobs --tokens compound $large"
  "10,000 files --tokens word --documents|$cli analyze --jobs $jobs --tokens word -r --documents $files"
  "keyness --tokens word 10,000 files against 100 MB|$cli keyness --jobs $jobs --tokens word -r $files --reference $large"
  "10,000 files collocates --tokens word|$cli collocates --jobs $jobs --tokens word -r $topword $files"
  "100 MB ngrams --n 2-4|$cli ngrams --jobs $jobs --n 2-4 $large"
)
# The network with its communities and layout against analyze of the same file.
network_cases=(
  "100 MB analyze|$cli analyze --jobs $jobs $large"
  "100 MB network --nodes 500 --layout fr --communities fast-greedy|$cli network --jobs $jobs --nodes 500 --layout fr --communities fast-greedy $large"
)
# The 10,000 files as five groups: the files of folders 000, 005, ... in g0, of 001, 006, ...
# in g1, and so on, as symbolic links in the work folder (the corpus stays as it is); the
# variable folder then has five values.
groups=$work/groups
if [ "${BENCH_ONLY:-}" = groups ]; then
  for ((i = 0; i < 100; i++)); do
    folder=$(printf %03d "$i")
    mkdir -p "$groups/g$((i % 5))"
    ln -s "$files/$folder"/*.txt "$groups/g$((i % 5))/"
  done
fi
groups_cases=(
  "5 groups analyze --documents|$cli analyze --jobs $jobs -r --documents $groups"
  "keyness --group-by folder (5 groups)|$cli keyness --jobs $jobs --group-by folder -r $groups"
  "crosstab --group-by folder (5 groups)|$cli crosstab --jobs $jobs --group-by folder -r $groups"
  "crosstab --by documents (5 groups)|$cli crosstab --jobs $jobs --group-by folder --by documents -r $groups"
)
# 100,000 answers of about 500 bytes with gender and age columns, as a CSV file, a workbook and
# one answer a line, made once from the large text into a cache of the benchmark's own.
documents_cases=()
if [ "${BENCH_ONLY:-}" = documents ]; then
  cache=${VELDANE_BENCH_CACHE:-$here/build/bench-cache}/documents
  if [ ! -f "$cache/answers.xlsx" ]; then
    mkdir -p "$cache"
    utf8=$corpus/ja-large.utf8
    if [ ! -f "$utf8" ]; then
      utf8=$cache/ja-large.utf8
      iconv -f UTF-16 -t UTF-8 "$large" > "$utf8"
    fi
    echo "bench: writing the survey tables into $cache" >&2
    /usr/bin/python3 "$here/bench/make_documents.py" "$utf8" "$cache"
  fi
  documents_cases=(
    "CSV --text-column|$cli analyze --jobs $jobs --documents --text-column answer $cache/answers.csv"
    "lines --documents-by line|$cli analyze --jobs $jobs --documents --documents-by line $cache/answers.txt"
    "lines analyze|$cli analyze --jobs $jobs $cache/answers.txt"
    "XLSX --text-column|$cli analyze --jobs $jobs --documents --text-column answer $cache/answers.xlsx"
  )
fi
# The correspondence analysis and the clustering against the analysis of the same documents.
multivariate_cases=(
  "10,000 files --documents|$cli analyze --jobs $jobs -r --documents $files"
  "10,000 files ca --rows 60|$cli ca --quiet --jobs $jobs -r --rows 60 $files"
  "10,000 files cluster --words 200|$cli cluster --quiet --jobs $jobs -r --words 200 $files"
  "10,000 files ca --group-by folder|$cli ca --quiet --jobs $jobs -r --group-by folder $files"
)
main_cases=(
  "veldane-cli 1 MB|$cli analyze $small1"
  "veldane-cli 10 MB|$cli analyze $medium"
  "veldane-cli 100 MB|$cli analyze $large"
  "baseline-runs 10 MB|$build/bench/baseline-runs $medium"
  "baseline-count 10 MB|$build/bench/baseline-count $medium"
  "baseline-count 100 MB|$build/bench/baseline-count $large"
  "MeCab word count 10 MB|mecab -Owakati $corpus/ja-medium.utf8 | awk '{for(i=1;i<=NF;i++)c[\$i]++} END{for(w in c)print w\"\\t\"c[w]}'"
)
if [ "${BENCH_ONLY:-}" = corpus ]; then
  cases=("${corpus_cases[@]}")
elif [ "${BENCH_ONLY:-}" = terms ]; then
  cases=("${terms_cases[@]}")
elif [ "${BENCH_ONLY:-}" = tokens ]; then
  cases=("${tokens_cases[@]}")
elif [ "${BENCH_ONLY:-}" = network ]; then
  cases=("${network_cases[@]}")
elif [ "${BENCH_ONLY:-}" = groups ]; then
  cases=("${groups_cases[@]}")
elif [ "${BENCH_ONLY:-}" = documents ]; then
  cases=("${documents_cases[@]}")
elif [ "${BENCH_ONLY:-}" = multivariate ]; then
  cases=("${multivariate_cases[@]}")
else
  # The cases named twice are measured once.
  cases=("${main_cases[@]}" "${corpus_cases[@]}" "${terms_cases[@]:1:2}" "${terms_cases[@]:4:1}"
         "${tokens_cases[@]:1}" "${multivariate_cases[@]:1}")
fi

# Median of RUNS wall-clock times, in seconds, runs interleaved across the cases.
declare -A times
for ((r = 0; r < runs; r++)); do
  for c in "${cases[@]}"; do
    name=${c%%|*}; cmd=${c#*|}
    s=$(date +%s.%N); bash -c "$cmd" > /dev/null; e=$(date +%s.%N)
    times[$name]+="$(awk -v e="$e" -v s="$s" 'BEGIN{print e-s}') "
  done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END{print (NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2}'; }
peak() { /usr/bin/time -f %M bash -c "$1" 2>&1 >/dev/null | tail -1; }

declare -A med mem
for c in "${cases[@]}"; do
  name=${c%%|*}; cmd=${c#*|}
  med[$name]=$(echo "${times[$name]}" | median)
  mem[$name]=$(peak "$cmd")
done

# Prints the ratios of "name|the case it is measured against" pairs as a Markdown table.
print_ratios() {
  echo "| command | median (ms) | against | ratio | peak memory (MB) | memory ratio |"
  echo "|---|---:|---|---:|---:|---:|"
  for pair in "$@"; do
    name=${pair%%|*}; ref=${pair#*|}
    awk -v n="$name" -v r="$ref" -v t="${med[$name]}" -v b="${med[$ref]}" -v k="${mem[$name]}" \
      -v m="${mem[$ref]}" \
      'BEGIN{printf "| %s | %.0f | %s (%.0f ms) | %.2f | %.0f | %.2f |\n", n, t*1000, r, b*1000, t/b, k/1024, k/m}'
  done
}
terms_ratios=(
  "100 MB terms|100 MB analyze"
  "10,000 files collocates|10,000 files --documents"
  "100 MB network --nodes 500|100 MB analyze"
)
print_terms() {
  echo "Term scores, collocates (of $top) and the network ($jobs jobs):"
  echo
  print_ratios "${terms_ratios[@]}"
  echo
  echo "Goals: terms <= 1.15 x analyze of the 100 MB file; collocates of the most frequent keyword"
  echo "over the 10,000 files <= 1.3 x analyze --documents of them; network --unit line --nodes"
  echo "500 <= 1.5 x analyze of the 100 MB file."
}
# The sum of the medians of cases joined by "+", and the larger of their peaks.
sum_of() {
  local total=0 peakmem=0 part
  IFS='+' read -r -a parts <<<"$1"
  for part in "${parts[@]}"; do
    total=$(awk -v a="$total" -v b="${med[$part]}" 'BEGIN{print a+b}')
    peakmem=$(awk -v a="$peakmem" -v b="${mem[$part]}" 'BEGIN{print (b>a)?b:a}')
  done
  echo "$total $peakmem"
}
print_tokens() {
  tokens_ratios=(
    "100 MB --tokens word|100 MB analyze|0.7"
    "100 MB --tokens compound|100 MB analyze|0.8"
    "keyness --tokens word 10,000 files against 100 MB|10,000 files --tokens word --documents+100 MB --tokens word|1.1"
    "10,000 files collocates --tokens word|10,000 files --tokens word --documents|1.3"
    "100 MB ngrams --n 2-4|100 MB --tokens word|2"
  )
  echo "Words, compounds and n-grams ($jobs jobs; collocates of the word $topword):"
  echo
  echo "| command | median (ms) | against | ratio | goal | peak memory (MB) | memory ratio |"
  echo "|---|---:|---|---:|---:|---:|---:|"
  for entry in "${tokens_ratios[@]}"; do
    IFS='|' read -r name against goal <<<"$entry"
    read -r base basemem <<<"$(sum_of "$against")"
    awk -v n="$name" -v r="$against" -v t="${med[$name]}" -v b="$base" -v g="$goal" \
      -v k="${mem[$name]}" -v m="$basemem" \
      'BEGIN{printf "| %s | %.0f | %s (%.0f ms) | %.2f | <= %s | %.0f | %.2f |\n", n, t*1000, r, b*1000, t/b, g, k/1024, k/m}'
  done
  echo
  echo "Goals: words and compounds also at most the peak memory of analyze; the memory ratio of a"
  echo "sum is against the larger of its two runs."
}
print_multivariate() {
  echo "Correspondence analysis and clustering of the 10,000 files ($jobs jobs):"
  echo
  print_ratios "10,000 files ca --rows 60|10,000 files --documents" \
    "10,000 files ca --group-by folder|10,000 files --documents" \
    "10,000 files cluster --words 200|10,000 files --documents"
  echo
  echo "Goals: ca with the documents as columns and 60 rows, and cluster --words 200, each <= 1.2 x"
  echo "analyze --documents of the same files; the folders (100 of them) as groups likewise."
}
if [ "${BENCH_ONLY:-}" = multivariate ]; then
  print_multivariate
  exit 0
fi
if [ "${BENCH_ONLY:-}" = terms ]; then
  print_terms
  exit 0
fi
if [ "${BENCH_ONLY:-}" = documents ]; then
  echo "Documents of tables and lines ($jobs jobs; $(wc -l < "$cache/answers.txt") answers," \
    "CSV $(du -h "$cache/answers.csv" | cut -f1), XLSX $(du -h "$cache/answers.xlsx" | cut -f1)):"
  echo
  echo "| command | median (ms) | against | ratio | goal | peak memory (MB) | memory ratio |"
  echo "|---|---:|---|---:|---:|---:|---:|"
  for entry in "CSV --text-column|lines --documents-by line|1.2" \
    "lines --documents-by line|lines analyze|1.15" "XLSX --text-column|CSV --text-column|2"; do
    IFS='|' read -r name against goal <<<"$entry"
    awk -v n="$name" -v r="$against" -v t="${med[$name]}" -v b="${med[$against]}" -v g="$goal" \
      -v k="${mem[$name]}" -v m="${mem[$against]}" \
      'BEGIN{printf "| %s | %.0f | %s (%.0f ms) | %.2f | <= %s | %.0f | %.2f |\n", n, t*1000, r, b*1000, t/b, g, k/1024, k/m}'
  done
  exit 0
fi
if [ "${BENCH_ONLY:-}" = tokens ]; then
  print_tokens
  exit 0
fi
if [ "${BENCH_ONLY:-}" = network ]; then
  echo "The network with communities and a layout ($jobs jobs):"
  echo
  print_ratios "100 MB network --nodes 500 --layout fr --communities fast-greedy|100 MB analyze"
  echo
  echo "Goal: <= 1.6 x analyze of the 100 MB file. The measures alone:"
  echo
  "$build/bench/layout-bench"
  echo
  echo "Goal: the layout of 500 nodes and 3,000 edges <= 200 ms."
  exit 0
fi
if [ "${BENCH_ONLY:-}" = groups ]; then
  echo "Comparing groups: the 10,000 files in five folders ($jobs jobs):"
  echo
  print_ratios "keyness --group-by folder (5 groups)|5 groups analyze --documents" \
    "crosstab --group-by folder (5 groups)|5 groups analyze --documents" \
    "crosstab --by documents (5 groups)|5 groups analyze --documents"
  echo
  echo "Goals: keyness --group-by with 5 groups <= 1.3 x analyze --documents; crosstab likewise."
  exit 0
fi

# name of a corpus case|the case it is measured against
ratios=(
  "10,000 files --documents|100 MB --documents"
  "100 MB kwic|100 MB analyze"
  "10 MB --sort frequency --top 100|10 MB analyze"
)
echo "veldane-cli on a corpus ($jobs jobs; kwic of $top):"
echo
print_ratios "${ratios[@]}"
echo
echo "Goals: 10,000 files <= 1.25 x and peak memory <= 1 x the single 100 MB file; kwic <= 1.5 x"
echo "analyze; --sort frequency --top 100 <= 1.05 x analyze."
echo
# Keyness and dispersion against the runs they stand for: name|what it is measured against,
# the names of one or two cases whose times add up ("+").
keyness_ratios=(
  "keyness 10,000 files against 100 MB|10,000 files --documents+100 MB analyze|1.1"
  "keyness 10,000 files against its list|10,000 files --documents|1.1"
  "10,000 files --dispersion|10,000 files --documents|1.3"
  "100 MB --dispersion --parts 1000|100 MB analyze|1.2"
)
echo "Keyness and dispersion ($jobs jobs; the list: $(wc -l < "$list") rows, $(du -h "$list" | cut -f1)):"
echo
echo "| command | median (ms) | against | ratio | goal | peak memory (MB) | memory ratio |"
echo "|---|---:|---|---:|---:|---:|---:|"
for entry in "${keyness_ratios[@]}"; do
  IFS='|' read -r name against goal <<<"$entry"
  base=0; basemem=0
  IFS='+' read -r -a parts <<<"$against"
  for part in "${parts[@]}"; do
    base=$(awk -v a="$base" -v b="${med[$part]}" 'BEGIN{print a+b}')
    basemem=$(awk -v a="$basemem" -v b="${mem[$part]}" 'BEGIN{print (b>a)?b:a}')
  done
  awk -v n="$name" -v r="$against" -v t="${med[$name]}" -v b="$base" -v g="$goal" \
    -v k="${mem[$name]}" -v m="$basemem" \
    'BEGIN{printf "| %s | %.0f | %s (%.0f ms) | %.2f | <= %s | %.0f | %.2f |\n", n, t*1000, r, b*1000, t/b, g, k/1024, k/m}'
done
echo
echo "Goals: --dispersion of the folder also <= 1.3 x the peak memory of --documents; the memory"
echo "ratio of a sum is against the larger of its two runs."
echo
"$build/bench/measures_bench" "$list"
[ "${BENCH_ONLY:-}" = corpus ] && exit 0
echo
print_terms
echo
print_tokens
echo
print_multivariate
echo

base=${med[baseline-count 10 MB]}
mecab=${med[MeCab word count 10 MB]}
echo "| command | median (ms) | vs baseline-count 10 MB | vs MeCab | peak memory (MB) |"
echo "|---|---:|---:|---:|---:|"
for c in "${main_cases[@]}"; do
  name=${c%%|*}
  awk -v n="$name" -v t="${med[$name]}" -v b="$base" -v m="$mecab" -v k="${mem[$name]}" \
    'BEGIN{printf "| %s | %.0f | %.2f | %.3f | %.0f |\n", n, t*1000, t/b, t/m, k/1024}'
done
echo
mb1=$(stat -c %s "$small1"); mb10=$(stat -c %s "$medium"); mb100=$(stat -c %s "$large")
echo "| veldane-cli input | ms per MB |"
echo "|---|---:|"
for pair in "1 MB|$mb1" "10 MB|$mb10" "100 MB|$mb100"; do
  name=${pair%%|*}; bytes=${pair#*|}
  awk -v n="$name" -v t="${med[veldane-cli $name]}" -v b="$bytes" \
    'BEGIN{printf "| %s | %.2f |\n", n, t*1000/(b/1e6)}'
done
echo
echo "Goals: veldane-cli 10 MB <= 1.5 x baseline-count 10 MB, >= 10 x faster than MeCab;"
echo "peak memory at 100 MB <= 5 x file size; ms per MB at 100 MB <= 1.3 x that at 10 MB."
echo "Machine: $(nproc) cores, $(awk '/MemTotal/{printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
