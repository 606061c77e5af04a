#!/bin/bash
# CTest's emulator for the Windows test programs: runs "wine PROGRAM ARGS..." in
# the monitor layout named by SLIDORA_LAYOUT (single when unset, as for
# gtest_discover_tests, which lists the tests inside ctest's own environment),
# inside the rig that rig/test.sh started (SLIDORA_RIG_STATE).
# A Wine process that dies at start-up gets a second try (rig_run_wine_test).
. "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
rig_use_layout "${SLIDORA_LAYOUT:-single}" || exit 125
rig_run_wine_test "$@"
