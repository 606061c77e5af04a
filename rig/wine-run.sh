#!/bin/bash
# CTest's emulator for the Windows test programs: runs "wine PROGRAM ARGS..." in
# the monitor layout named by SLIDORA_LAYOUT (single when unset, as for
# gtest_discover_tests, which lists the tests inside ctest's own environment),
# inside the rig that rig/test.sh started (SLIDORA_RIG_STATE).
#
# Under heavy parallel load a Wine process now and then dies at start-up: it
# exits with a failure before the program has written a byte (a test program
# always prints its first line at once). That one failure, and no other, gets
# a second try; every retry is said on standard error and in retries.log, which
# test.sh prints at the end of the run.
. "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
rig_use_layout "${SLIDORA_LAYOUT:-single}" || exit 125
output=$(mktemp /tmp/rig-run.XXXXXX) || exit 125
trap 'rm -f "$output"' EXIT
for try in 1 2; do
    wine "$@" 2>&1 | tee "$output"
    rc=${PIPESTATUS[0]}
    if [ "$rc" = 0 ] || [ -s "$output" ] || [ "$try" = 2 ]; then
        exit "$rc"
    fi
    line="wine $* (layout $SLIDORA_LAYOUT) died at start-up with exit code $rc and no output; trying again"
    rig_log "$line"
    echo "$(date -u +%H:%M:%S) $line" >>"$SLIDORA_RIG_STATE/retries.log"
done
