#!/bin/bash
# CTest's emulator for the programs that install things (the release's tests):
# runs "wine PROGRAM ARGS..." in the display of the layout SLIDORA_LAYOUT (single
# when unset) but in a fresh copy of the rig's base prefix with a wineserver of
# its own, so that what an installer writes into the registry and the user's
# folders never reaches another test. Everything is stopped by PID and removed
# on the way out.
. "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
rig_use_layout "${SLIDORA_LAYOUT:-single}" || exit 125

fresh=$(mktemp -d "$SLIDORA_RIG_STATE/fresh.XXXXXX") || exit 125
server=
runner=
finish() {
    # First the shell that runs the program, so that nothing starts it again.
    rig_pid_alive "$runner" && kill -TERM "$runner" 2>/dev/null
    if rig_pid_alive "$server"; then
        # Ends what the program left running (an uninstaller's copy of itself) with the server.
        timeout 10 wineserver -k </dev/null >/dev/null 2>&1
        rig_stop_pid "$server"
    fi
    rig_remove_server_folder "$WINEPREFIX"
    rm -rf "$fresh"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

rig_copy_prefix "$SLIDORA_RIG_STATE/base-prefix" "$fresh/prefix" || exit 125
export WINEPREFIX="$fresh/prefix"
wineserver -f -p </dev/null >/dev/null 2>&1 &
server=$!
rig_wait_server "$WINEPREFIX" "$server" || { rig_log "the wineserver of $WINEPREFIX did not start"; exit 125; }
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1
# In the background, so that a signal from CTest reaches the traps at once.
rig_run_wine_test "$@" &
runner=$!
wait "$runner"
