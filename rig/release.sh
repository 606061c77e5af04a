#!/bin/bash
# bash rig/release.sh [BUILD-FOLDER]
# Installs what is missing, configures and builds the two programs and packs the
# release with cpack: <build>/release/Slidora-<version>-win64.zip and
# <build>/release/Slidora-<version>-setup.exe (default folder: build).
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
. "$repo/rig/lib.sh"
build=$(rig_build_folder "${1:-}")
# The rig's folder is claimed as test.sh claims it: the release tests of a run
# in this build folder run these programs and this installer.
export SLIDORA_RIG_STATE="$build/rig"
rig_claim_state || exit 1
trap rig_release_state EXIT

rig_build "$build" --target Slidora SlidoraPermit || exit 1
# The folder holds this release alone, not those of earlier versions.
rm -rf "$build"/release/Slidora-* "$build/release/_CPack_Packages"
(cd "$build" && cpack --config CPackConfig.cmake) || exit 1
rm -rf "$build/release/_CPack_Packages"
ls -1 "$build"/release/Slidora-*
