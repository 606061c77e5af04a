#!/bin/bash
# bash soak/run-soak.sh [BUILD-FOLDER] [CHANGES]
# Builds SlidoraSoak and runs it in the rig's dual layout (10000 picture
# changes unless told otherwise), then stops the rig by PID.
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
build=${1:-build}
changes=${2:-10000}
case "$build" in
    /*) ;;
    *) build="$repo/$build" ;;
esac
bash "$repo/rig/install-deps.sh" || exit 1
cmake --no-warn-unused-cli -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" >/dev/null || exit 1
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target SlidoraSoak >/dev/null || exit 1
export SLIDORA_RIG_STATE="$build/rig"
. "$repo/rig/lib.sh"
trap 'rig_stop' EXIT
rig_start dual || exit 1
SLIDORA_LAYOUT=dual bash "$repo/rig/wine-run.sh" "$build/bin/SlidoraSoak.exe" --changes "$changes"
