#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (the "fuzz" preset, clang) and runs each for a bounded time on a
# working copy of its seed corpus, one after another.
#   FUZZ_SECONDS    seconds per target (default 60)
#   FUZZ_TARGETS    names of the targets to run, separated by spaces (default: all built)
#   FUZZ_WORK_DIR   working corpora, crash files and logs (default build/fuzz/runs); what the
#                   fuzzers find is kept there between runs, the seeds in fuzz/corpus never change
#   JOBS            parallel jobs for building (default 2)
# Prints executions, speed and coverage per target. Exits non-zero when a target finds a crash,
# a broken invariant, a timeout or a memory blow-up, after running the other targets; the
# input that did it is named in the message and kept in FUZZ_WORK_DIR/artifacts/<target>/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${FUZZ_SECONDS:-60}
build_dir=build/fuzz
work_dir=${FUZZ_WORK_DIR:-$build_dir/runs}
jobs=${JOBS:-2}

cmake --preset fuzz >/dev/null
cmake --build "$build_dir" -j "$jobs"

if [[ -n ${FUZZ_TARGETS:-} ]]; then
    read -r -a targets <<<"$FUZZ_TARGETS"
else
    targets=()
    for program in "$build_dir"/fuzz/fuzz_*; do
        [[ -x $program ]] && targets+=("${program##*/fuzz_}")
    done
fi
if [[ ${#targets[@]} -eq 0 ]]; then
    echo "fuzz/run.sh: no fuzz targets built in $build_dir" >&2
    exit 1
fi

failed=()
for target in "${targets[@]}"; do
    program=$build_dir/fuzz/fuzz_$target
    seeds=fuzz/corpus/$target
    corpus=$work_dir/corpus/$target
    artifacts=$work_dir/artifacts/$target
    log=$work_dir/logs/$target.log
    if [[ ! -x $program || ! -d $seeds ]]; then
        echo "fuzz/run.sh: no program $program or no seeds $seeds" >&2
        failed+=("$target")
        continue
    fi
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    cp -n "$seeds"/* "$corpus"/
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$artifacts/")
    [[ -f fuzz/$target.dict ]] && options+=(-dict="fuzz/$target.dict")

    echo "== $target: ${seconds}s"
    if "$program" "${options[@]}" "$corpus" >"$log" 2>&1; then
        executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        coverage=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[^ ]*' "$log" | tail -n 1)
        echo "   ok: $executions executions, $speed/s, $coverage"
    else
        echo "   FAILED (log: $log)" >&2
        grep -E 'invariant broken|ERROR: |runtime error|==[0-9]+==|Test unit written|SUMMARY' \
            "$log" | head -n 20 >&2 || true
        failed+=("$target")
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz/run.sh: failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz/run.sh: all ${#targets[@]} targets ran ${seconds}s each without a finding"
