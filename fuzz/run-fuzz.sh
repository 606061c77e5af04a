#!/bin/bash
# bash fuzz/run-fuzz.sh [BUILD-FOLDER] [SlidoraFuzz arguments...]
# Builds SlidoraFuzz and runs it in the rig's single layout, by default with
# seed 1 and 1000 mutations of each seed picture and 2000 settings files; the
# files that fail are kept in BUILD-FOLDER/fuzz-failures (put them into
# tests/fixtures). Stops the rig by PID.
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
. "$repo/rig/lib.sh"
build=$(rig_build_folder "${1:-}")
shift $(( $# > 0 ? 1 : 0 ))
arguments=("$@")
if [ ${#arguments[@]} -eq 0 ]; then
    arguments=(--seed 1 --pictures 1000 --settings 2000)
fi
rig_run_program "$build" SlidoraFuzz single \
    --keep "$(winepath -w "$build/fuzz-failures" 2>/dev/null)" "${arguments[@]}"
