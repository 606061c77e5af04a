#!/bin/bash
# bash soak/run-soak.sh [BUILD-FOLDER] [CHANGES]
# Builds SlidoraSoak and runs it in the rig's dual layout (10000 picture
# changes unless told otherwise), then stops the rig by PID.
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
. "$repo/rig/lib.sh"
build=$(rig_build_folder "${1:-}")
rig_run_program "$build" SlidoraSoak dual --changes "${2:-10000}"
