# SPDX-License-Identifier: GPL-3.0-or-later
# Stage timing for the build scripts, sourced by them: `stage NAME COMMAND...` runs a command
# under a heading and records how long it took; the times are printed when the script exits,
# also when a stage fails. STAGES_TITLE names the script in that report.
timings=()
stage() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name" >&2
    "$@"
    timings+=("$(printf '  %-20s %5d s' "$name" $((SECONDS - start)))")
}
report_stages() {
    if [[ ${#timings[@]} -gt 0 ]]; then
        echo "${STAGES_TITLE:-${0##*/}}: time per stage"
        printf '%s\n' "${timings[@]}"
    fi
}
trap report_stages EXIT
