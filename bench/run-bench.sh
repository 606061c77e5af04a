#!/bin/bash
# bash bench/run-bench.sh [BUILD-FOLDER] [LAYOUT]
# Builds SlidoraBench and runs it in the rig's layout (default dual), then
# stops the rig by PID.
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
. "$repo/rig/lib.sh"
build=$(rig_build_folder "${1:-}")
rig_run_program "$build" SlidoraBench "${2:-dual}"
