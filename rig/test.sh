#!/bin/bash
# bash rig/test.sh [BUILD-FOLDER] [CTEST-ARGS...]
# Installs what is missing, configures and builds, starts the test rig (one Xvfb,
# WINEPREFIX and wineserver per monitor layout), runs ctest and stops the rig by
# PID on every way out. The exit code is ctest's (1 when the build failed
# and the tests passed).
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
. "$repo/rig/lib.sh"
build=$(rig_build_folder "${1:-}")
[ $# -gt 0 ] && shift
export SLIDORA_RIG_STATE="$build/rig"
# Before the build, so that a run going on in this folder keeps its programs as well as its rig.
rig_claim_state || exit 1

rig_configure "$build" || exit 1
jobs=$(rig_cores)
# Keep going past a target that fails, so the tests of everything else still run;
# the run fails all the same.
keep_going=()
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$build/CMakeCache.txt" && keep_going=(-- -k)
build_failed=0
if ! cmake --build "$build" -j"$jobs" "${keep_going[@]}"; then
    build_failed=1
    rig_log "THE BUILD FAILED; running the tests of what was built"
fi

started=0
ctest_pid=
stop_rig() {
    if rig_pid_alive "$ctest_pid"; then
        rig_stop_pid "$ctest_pid" 10
    fi
    if [ "$started" = 1 ]; then
        started=0
        rig_stop
    fi
}
trap 'stop_rig' EXIT
trap 'stop_rig; exit 130' INT
trap 'stop_rig; exit 143' TERM

rig_start_time=$SECONDS
started=1
rm -f "$SLIDORA_RIG_STATE/retries.log"
if ! rig_start; then
    rig_log "the rig did not start"
    exit 1
fi
rig_log "started in $((SECONDS - rig_start_time)) s"

# A test that owns its display takes one instance of its layout through CTest's
# resources (resources.json); the rest run side by side on instance 1.
test_jobs=$jobs
[ "$test_jobs" -lt 4 ] && test_jobs=4
# In the background, so that a signal to this script reaches its trap at once.
ctest --test-dir "$build" --output-on-failure -j"$test_jobs" --timeout 300 \
    --resource-spec-file "$SLIDORA_RIG_STATE/resources.json" "$@" </dev/null &
ctest_pid=$!
wait "$ctest_pid"
rc=$?
ctest_pid=
if [ -s "$SLIDORA_RIG_STATE/retries.log" ]; then
    rig_log "test programs started again after dying at start-up with no output:"
    sed 's/^/rig:   /' "$SLIDORA_RIG_STATE/retries.log" >&2
fi
stop_rig
if [ "$build_failed" = 1 ]; then
    rig_log "THE BUILD FAILED (see above)"
    [ "$rc" = 0 ] && rc=1
fi
exit $rc
