#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How veldane-cli scales with --jobs: analyze of one large file and of a folder of many small
# files, keyness of the folder against the file, --dispersion of the folder, collocates and
# network of the folder, each at --jobs 1, 2, 4, 8 and the processors present (those up to the
# processors), and veldane.dask with 1, 2, 4 and 8 local workers on the folder.
#
#   bench/scaling.sh [CORPUS [BUILD [RUNS]]]
#     CORPUS  a folder with ja-large.txt (the 100 MB text) and ja-large-10000/ (the same text cut
#             into 10,000 files, made by bench/split_corpus); default ../corpus beside the project
#     BUILD   the build with cli/veldane-cli and python/ (default build/release)
#     RUNS    whole-process runs of each case (default 5)
#   SCALING_JOBS="1 2 4"  other job counts; SCALING_DASK=0 leaves Dask out;
#   SCALING_CASES="file folder"  only these cases (file folder keyness dispersion collocates
#   network).
#
# Prints the machine (processors, memory) and its load average at the start and the end, then a
# Markdown table: for each case and job count the median, fastest and slowest wall time of the
# runs, the speed-up of the median over 1 job, and the largest peak resident memory of the runs
# (GNU time's maximum resident set size). Every run's output is compared with that of 1 job:
# a case whose bytes differ at some job count is marked so (they must not). Other work on the
# machine slows the runs unevenly: read the load average, and compare figures of one run only.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

corpus=$(realpath "${1:-../corpus}")
build=$(realpath "${2:-build/release}")
runs=${3:-5}
cli=$build/cli/veldane-cli
file=$corpus/ja-large.txt
folder=$corpus/ja-large-10000
processors=$(nproc)

for needed in "$cli" "$file" "$folder" /usr/bin/time; do
    [[ -e $needed ]] || { echo "scaling.sh: $needed not found" >&2; exit 2; }
done

jobs_list=()
for jobs in ${SCALING_JOBS:-1 2 4 8 $processors}; do
    ((jobs <= processors)) || continue
    [[ " ${jobs_list[*]} " == *" $jobs "* ]] || jobs_list+=("$jobs")
done
[[ ${jobs_list[0]} == 1 ]] || jobs_list=(1 "${jobs_list[@]}")

declare -A commands=(
    [file]="analyze $file"
    [folder]="analyze -r --documents $folder"
    [keyness]="keyness -r $folder --reference $file"
    [dispersion]="analyze -r --dispersion $folder"
    [collocates]="collocates -r 日本語 $folder"
    [network]="network -r $folder"
)
cases=(${SCALING_CASES:-file folder keyness dispersion collocates network})

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

model=$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | cut -d: -f2- | sed 's/^ *//' || true)
memory=$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo 2>/dev/null || true)
echo "Machine: $processors processors (${model:-unknown model}), $memory"
echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "veldane-cli: $cli; $runs runs of each case, whole processes, output to a file"
if ((processors < 15)); then
    echo "Fewer than 15 processors: the table stops at $processors jobs."
fi
echo

# The median of the numbers given, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "| case | jobs | median (s) | fastest (s) | slowest (s) | speed-up | peak memory (MB) | same bytes |"
echo "|---|---:|---:|---:|---:|---:|---:|---|"
for name in "${cases[@]}"; do
    read -r -a arguments <<<"${commands[$name]}"
    one=""
    for jobs in "${jobs_list[@]}"; do
        : >"$work/times"
        peak=0
        same=yes
        for ((run = 0; run < runs; ++run)); do
            /usr/bin/time -f "%e %M" -o "$work/time" "$cli" "${arguments[0]}" -q --jobs "$jobs" \
                "${arguments[@]:1}" >"$work/out" 2>"$work/err" || {
                echo "scaling.sh: $name at $jobs jobs failed:" >&2
                cat "$work/err" >&2
                exit 1
            }
            read -r seconds kilobytes <"$work/time"
            echo "$seconds" >>"$work/times"
            ((kilobytes > peak)) && peak=$kilobytes
            sum=$(md5sum <"$work/out")
            if [[ $jobs == 1 && $run == 0 ]]; then
                echo "$sum" >"$work/sum-$name"
            elif [[ $sum != "$(cat "$work/sum-$name")" ]]; then
                same=NO
            fi
        done
        middle=$(median <"$work/times")
        fastest=$(sort -g "$work/times" | head -1)
        slowest=$(sort -g "$work/times" | tail -1)
        [[ -n $one ]] || one=$middle
        speedup=$(awk -v a="$one" -v b="$middle" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
        printf '| %s | %s | %.2f | %.2f | %.2f | %s | %.0f | %s |\n' "$name" "$jobs" "$middle" \
            "$fastest" "$slowest" "$speedup" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$same"
    done
done
echo

if [[ ${SCALING_DASK:-1} != 0 ]]; then
    # A file of its own: Dask's worker processes start by importing the main module.
    cat >"$work/scaling_dask.py" <<'EOF'
"""veldane.dask.keyword_counts on the folder with 1, 2, 4 and 8 local worker processes."""
import os
import pathlib
import statistics
import sys
import time


def main():
    build, folder, runs = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), int(sys.argv[3])
    sys.path.insert(0, str(build / "python"))
    os.environ["PYTHONPATH"] = os.pathsep.join(
        [str(build / "python"), *filter(None, [os.environ.get("PYTHONPATH")])])
    import dask
    import distributed
    import veldane
    import veldane.dask

    # As bench/python_bench.py: keep large buffers in the workers' heaps (see docs/dask.md).
    dask.config.set({
        "distributed.nanny.pre-spawn-environ.MALLOC_TRIM_THRESHOLD_": 268435456,
        "distributed.nanny.pre-spawn-environ.MALLOC_MMAP_THRESHOLD_": 33554432,
    })
    paths = sorted(str(p) for p in folder.rglob("*.txt"))
    cores = os.cpu_count() or 1
    print(f"veldane.dask.keyword_counts of {len(paths)} files, median of {runs} runs "
          f"(load average {os.getloadavg()[0]:.1f} at the start)")
    print()
    print("| local workers | median (s) | fastest (s) | speed-up | same rows |")
    print("|---:|---:|---:|---:|---|")
    first = None
    expected = None
    for workers in (1, 2, 4, 8):
        if workers > cores:
            break
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                      dashboard_address=":0") as cluster, \
                distributed.Client(cluster) as client:
            frame = veldane.dask.keyword_counts(paths, client=client)
            if expected is None:
                expected = frame
            same = "yes" if frame.equals(expected) else "NO"
            seconds = []
            for _ in range(runs):
                start = time.perf_counter()
                veldane.dask.keyword_counts(paths, client=client)
                seconds.append(time.perf_counter() - start)
        middle = statistics.median(seconds)
        first = first or middle
        print(f"| {workers} | {middle:.2f} | {min(seconds):.2f} | {first / middle:.2f} | {same} |")


if __name__ == "__main__":
    main()
EOF
    /usr/bin/python3 "$work/scaling_dask.py" "$build" "$folder" "$runs"
    echo
fi
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
