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
rig_run_program "$build" SlidoraBench "$layout" "$@"
