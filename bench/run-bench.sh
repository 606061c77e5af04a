#!/bin/bash
# bash bench/run-bench.sh [BUILD-FOLDER] [LAYOUT] [BENCH-ARGUMENTS...]
# Builds SlidoraBench and runs it in the rig's layout (default dual), then
# stops the rig by PID. "startups 1 10" runs only the start-ups with 1 and 10
# pictures (see bench/SlidoraBench.cpp).
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
. "$repo/rig/lib.sh"
build=$(rig_build_folder "${1:-}")
layout=${2:-dual}
shift $(( $# < 2 ? $# : 2 ))

# The host of a virtual machine can take processor time from it (steal, in
# /proc/stat). Each case's line gets the share of the busy processors' time
# that the host took since the line before: above 0, the case ran on slower
# cores than when it is 0, and a figure that compares cases is off by it.
processor_times() {
    local _ user nice system idle iowait irq softirq steal rest
    read -r _ user nice system idle iowait irq softirq steal rest </proc/stat
    echo "$steal $((user + nice + system + irq + softirq + steal))"
}

with_host_steal() {
    local line before after
    before=$(processor_times)
    while IFS= read -r line; do
        line=${line%$'\r'}
        after=$(processor_times)
        set -- $before $after
        if [ "${line# }" = "$line" ] && [ $(($4 - $2)) -gt 0 ]; then
            printf '%s; host steal %d.%d%%\n' "$line" $((($3 - $1) * 100 / ($4 - $2))) \
                $((($3 - $1) * 1000 / ($4 - $2) % 10))
        else
            printf '%s\n' "$line"
        fi
        before=$after
    done
}

set -o pipefail
rig_run_program "$build" SlidoraBench "$layout" "$@" | with_host_steal
