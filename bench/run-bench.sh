#!/bin/bash
# bash bench/run-bench.sh [BUILD-FOLDER] [LAYOUT]
# Builds SlidoraBench and runs it in the rig's layout (default dual), then
# stops the rig by PID.
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
build=${1:-build}
layout=${2:-dual}
case "$build" in
    /*) ;;
    *) build="$repo/$build" ;;
esac
cmake --no-warn-unused-cli -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" >/dev/null || exit 1
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target SlidoraBench >/dev/null || exit 1
export SLIDORA_RIG_STATE="$build/rig"
. "$repo/rig/lib.sh"
trap 'rig_stop' EXIT
rig_start "$layout" || exit 1
SLIDORA_LAYOUT=$layout bash "$repo/rig/wine-run.sh" "$build/bin/SlidoraBench.exe"
