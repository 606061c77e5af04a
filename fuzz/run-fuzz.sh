#!/bin/bash
# bash fuzz/run-fuzz.sh [BUILD-FOLDER] [SlidoraFuzz arguments...]
# Builds SlidoraFuzz and runs it in the rig's single layout, by default with
# seed 1 and 1000 mutations of each seed picture and 2000 settings files; the
# files that fail are kept in BUILD-FOLDER/fuzz-failures (put them into
# tests/fixtures). Stops the rig by PID.
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
build=${1:-build}
shift $(( $# > 0 ? 1 : 0 ))
case "$build" in
    /*) ;;
    *) build="$repo/$build" ;;
esac
arguments=("$@")
if [ ${#arguments[@]} -eq 0 ]; then
    arguments=(--seed 1 --pictures 1000 --settings 2000)
fi
bash "$repo/rig/install-deps.sh" || exit 1
cmake --no-warn-unused-cli -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" >/dev/null || exit 1
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target SlidoraFuzz >/dev/null || exit 1
export SLIDORA_RIG_STATE="$build/rig"
. "$repo/rig/lib.sh"
trap 'rig_stop' EXIT
rig_start single || exit 1
SLIDORA_LAYOUT=single bash "$repo/rig/wine-run.sh" "$build/bin/SlidoraFuzz.exe" \
    --keep "$(winepath -w "$build/fuzz-failures" 2>/dev/null)" "${arguments[@]}"
