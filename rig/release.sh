#!/bin/bash
# bash rig/release.sh [BUILD-FOLDER]
# Installs what is missing, configures and builds the two programs and packs the
# release with cpack: <build>/release/Slidora-<version>-win64.zip and
# <build>/release/Slidora-<version>-setup.exe (default folder: build).
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
build=${1:-build}
case "$build" in
    /*) ;;
    *) build="$repo/$build" ;;
esac

bash "$repo/rig/install-deps.sh" || exit 1
jobs=$(nproc 2>/dev/null || echo 2)
cmake --no-warn-unused-cli -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" >/dev/null || exit 1
cmake --build "$build" -j"$jobs" --target Slidora SlidoraPermit || exit 1
# The folder holds this release alone, not those of earlier versions.
rm -rf "$build"/release/Slidora-* "$build/release/_CPack_Packages"
(cd "$build" && cpack --config CPackConfig.cmake) || exit 1
rm -rf "$build/release/_CPack_Packages"
ls -1 "$build"/release/Slidora-*
