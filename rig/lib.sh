# Shell functions of the test rig itself: building, the layouts and their
# instances, starting and stopping them, and entering one. Sourced by
# rig/test.sh, rig/release.sh, rig/wine-run.sh (the runner of every test
# program), rig/wine-fresh-prefix.sh (the runner of the installer's tests),
# bench/run-bench.sh, fuzz/run-fuzz.sh, soak/run-soak.sh, and through rig/e2e.sh
# by the end-to-end scripts and rig/run-saver.sh.
#
# Rig state (one folder per test run, SLIDORA_RIG_STATE: <build>/rig for test.sh,
# <build>/rig-<program> for rig_run_program, <build>/saver-rig for run-saver.sh):
#   owner.pid                     the script that holds the folder, while it runs: the
#                                 one whose rig this is, or release.sh for <build>/rig
#   lib/libXinerama.so.1          the stand-in Xinerama, built from rig/fake-xinerama
#   base-prefix/                  WINEPREFIX made once with wineboot, reused while intact
#   resources.json                CTest's resource file: the instances of each layout
#   <layout>.<n>/prefix/          instance n of a layout: a copy of base-prefix,
#   <layout>.<n>/display          the number of its Xvfb display,
#   <layout>.<n>/xvfb.pid         and the PIDs of the processes the rig started
#   <layout>.<n>/wineserver.pid
#   retries.log                   one line for each program that wine-run.sh or an end-to-end script started again
# Every wait below is bounded; nothing is ever stopped by name, only by PID.

RIG_LAYOUTS="single dual triple left"

if [ -x /usr/bin/convert ]; then
    RIG_CONVERT=/usr/bin/convert
else
    RIG_CONVERT=convert
fi

RIG_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

rig_log() {
    echo "rig: $*" >&2
}

rig_cores() {
    nproc 2>/dev/null || echo 2
}

# The build folder $1 (default build) as an absolute path; a relative one lies
# in the repository.
rig_build_folder() {
    local build=${1:-build}
    case "$build" in
        /*) echo "$build" ;;
        *) echo "$RIG_REPO/$build" ;;
    esac
}

# Installs what is missing and configures build folder $1 for the MinGW-w64 cross build.
rig_configure() {
    bash "$RIG_REPO/rig/install-deps.sh" || return 1
    cmake --no-warn-unused-cli -S "$RIG_REPO" -B "$1" \
        -DCMAKE_TOOLCHAIN_FILE="$RIG_REPO/cmake/mingw-w64-x86_64.cmake" >/dev/null
}

# rig_build BUILD ARGUMENTS...: rig_configure, then "cmake --build BUILD" with
# every core and the arguments (--target ...); the build's own output goes to
# standard output.
rig_build() {
    local build=$1
    shift
    rig_configure "$build" || return 1
    cmake --build "$build" -j"$(rig_cores)" "$@"
}

# rig_run_program BUILD TARGET LAYOUT ARGUMENTS...: the frame of a script that
# runs one program of the project in the rig. Builds TARGET into BUILD (the
# build's output kept back), starts LAYOUT in BUILD/rig-TARGET (apart from the
# tests' BUILD/rig, so the program can run while the tests do), runs
# BUILD/bin/TARGET.exe with the arguments there through wine-run.sh, and stops
# the rig by PID when the script ends. Returns the program's exit code.
rig_run_program() {
    local build=$1 target=$2 layout=$3
    shift 3
    rig_build "$build" --target "$target" >/dev/null || return 1
    export SLIDORA_RIG_STATE="$build/rig-$target"
    trap 'rig_stop' EXIT
    rig_start "$layout" || return 1
    SLIDORA_LAYOUT=$layout bash "$RIG_REPO/rig/wine-run.sh" "$build/bin/$target.exe" "$@"
}

# Xinerama heads of a layout, "WxH+X+Y,..." in X coordinates. The first head is
# Wine's primary monitor, at (0, 0) in Windows coordinates; a head left of it
# gets negative Windows coordinates. Kept in step with tests/support/RigLayouts.cpp.
rig_layout_heads() {
    case "$1" in
        single) echo "1920x1080+0+0" ;;
        dual) echo "1920x1080+0+0,1280x1024+1920+0" ;;
        triple) echo "1920x1080+0+0,1280x1024+1920+0,1024x768+3200+0" ;;
        left) echo "1920x1080+1280+0,1280x1024+0+0" ;;
        *) return 1 ;;
    esac
}

# The X screen that holds every head of a layout, "WxH".
rig_layout_screen() {
    local heads width=0 height=0 head w h x y
    heads=$(rig_layout_heads "$1") || return 1
    for head in ${heads//,/ }; do
        w=${head%%x*}
        h=${head#*x}; h=${h%%+*}
        x=${head#*+}; x=${x%%+*}
        y=${head##*+}
        [ $((x + w)) -gt "$width" ] && width=$((x + w))
        [ $((y + h)) -gt "$height" ] && height=$((y + h))
    done
    echo "${width}x${height}"
}

# The folder of instance $2 (default: the one CTest gave this test) of layout $1.
rig_layout_dir() {
    echo "$SLIDORA_RIG_STATE/$1.${2:-$(rig_current_instance "$1")}"
}

# Which instance of layout $1 this process uses. Each layout runs as several
# instances (own Xvfb, prefix and wineserver each), a CTest resource of the
# layout's name with one slot per instance (see resources.json): a test that
# owns its display asks for one slot and CTest names the instance it gets in
# CTEST_RESOURCE_GROUP_0_<LAYOUT> ("id:N,slots:1"). Without one, instance 1.
rig_current_instance() {
    local name value id
    name="CTEST_RESOURCE_GROUP_0_$(echo "$1" | tr '[:lower:]' '[:upper:]')"
    value=${!name:-}
    id=${value#id:}
    id=${id%%,*}
    case "$id" in
        ''|*[!0-9]*) echo 1 ;;
        *) echo "$id" ;;
    esac
}

# Sets up the environment for a Wine program in a layout (default: SLIDORA_LAYOUT,
# then single): WINEPREFIX, DISPLAY, the stand-in Xinerama and its heads, and the
# locale (SLIDORA_LOCALE, else C.UTF-8: code page 1252, and file names in UTF-8,
# which a machine without LANG would not give Wine).
rig_use_layout() {
    local layout=${1:-${SLIDORA_LAYOUT:-single}} instance=${2:-}
    local dir
    if [ -z "$SLIDORA_RIG_STATE" ]; then
        rig_log "SLIDORA_RIG_STATE is not set: run the tests through rig/test.sh"
        return 1
    fi
    if ! rig_layout_heads "$layout" >/dev/null; then
        rig_log "unknown layout '$layout' (known: $RIG_LAYOUTS)"
        return 1
    fi
    dir=$(rig_layout_dir "$layout" "$instance")
    if [ ! -s "$dir/display" ] || [ ! -d "$dir/prefix" ]; then
        rig_log "layout '$layout' ($dir) is not running under $SLIDORA_RIG_STATE"
        return 1
    fi
    export WINEPREFIX="$dir/prefix"
    export DISPLAY=":$(cat "$dir/display")"
    export LD_LIBRARY_PATH="$SLIDORA_RIG_STATE/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    export SLIDORA_FAKE_MONITORS
    SLIDORA_FAKE_MONITORS=$(rig_layout_heads "$layout")
    export SLIDORA_LAYOUT="$layout"
    export WINEDEBUG=-all
    if [ -n "${SLIDORA_UI_LOCALE:-}" ]; then
        # Only the user interface's language: Wine takes it from LC_MESSAGES and
        # the ANSI code page from LC_CTYPE, but only for a locale glibc can load.
        unset LC_ALL
        export LANG=C.UTF-8 LC_CTYPE=C.UTF-8 LC_MESSAGES="$SLIDORA_UI_LOCALE"
        export LOCPATH="$SLIDORA_RIG_STATE/locale"
    else
        export LC_ALL="${SLIDORA_LOCALE:-C.UTF-8}"
        # A locale glibc can load, so that Wine turns file names in it into
        # Unix ones whole rather than garbled.
        if [ "${SLIDORA_LOCALE:-}" = ja_JP.UTF-8 ]; then
            export LOCPATH="$SLIDORA_RIG_STATE/locale"
        fi
    fi
    # No Mono or Gecko installer: the programs under test need neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    unset WINEARCH
}

# Waits up to $2 seconds (tenths allowed) for command $1... to succeed.
rig_wait_for() {
    local limit=$1 tries
    shift
    tries=$(awk "BEGIN { print int($limit * 10) }")
    while [ "$tries" -gt 0 ]; do
        if "$@"; then
            return 0
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

rig_pid_alive() {
    [ -n "$1" ] && kill -0 "$1" 2>/dev/null
}

rig_pid_gone() {
    ! rig_pid_alive "$1"
}

# Stops one process by PID: TERM, up to $2 seconds (default 5), then KILL.
rig_stop_pid() {
    local pid=$1 limit=${2:-5}
    rig_pid_alive "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null
    if ! rig_wait_for "$limit" rig_pid_gone "$pid"; then
        kill -KILL "$pid" 2>/dev/null
        rig_wait_for 2 rig_pid_gone "$pid"
    fi
    return 0
}

rig_file_has_line() {
    [ -s "$1" ] && grep -q . "$1"
}

# Starts an Xvfb with a screen of size $2 ("WxH") on a free display that the
# X server picks itself (-displayfd: it skips displays whose lock file or
# socket exists, so rigs of other people on this machine never clash).
# Writes the number to $1/display and the PID to $1/xvfb.pid.
rig_start_xvfb() {
    local dir=$1 size=$2 pid
    rm -f "$dir/display" "$dir/xvfb.pid"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -extension RANDR -nolisten tcp -noreset \
        3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
    pid=$!
    echo "$pid" >"$dir/xvfb.pid"
    if ! rig_wait_for 20 rig_file_has_line "$dir/display"; then
        rig_log "Xvfb did not start (see $dir/xvfb.log)"
        return 1
    fi
    # The number is written as soon as the server listens; make sure it answers.
    if ! rig_wait_for 10 xdpyinfo -display ":$(cat "$dir/display")" >/dev/null 2>&1; then
        rig_log "Xvfb on :$(cat "$dir/display") does not answer"
        return 1
    fi
    return 0
}

# The socket of the wineserver of prefix $1. Wine names its folder after the
# prefix's device and inode; Debian's Wine puts it in a folder under /tmp whose
# name the server writes to the file "wineserver" in the prefix.
rig_server_socket() {
    local dev ino base
    read -r dev ino < <(stat -c '%d %i' "$1") || return 1
    if [ -s "$1/wineserver" ]; then
        base="/tmp/$(cat "$1/wineserver")"
    else
        base="/tmp/.wine-$(id -u)"
    fi
    printf '%s/server-%x-%x/socket\n' "$base" "$dev" "$ino"
}

rig_server_listens() {
    local socket
    socket=$(rig_server_socket "$1") && [ -S "$socket" ]
}

# Waits until the wineserver of prefix $1 (PID $2) listens, so that no Wine
# program starts a second server of its own.
rig_wait_server() {
    rig_wait_for 20 rig_server_listens "$1" && rig_pid_alive "$2"
}

# Removes the server folder that Debian's Wine made under /tmp for prefix $1.
rig_remove_server_folder() {
    local name
    name=$(cat "$1/wineserver" 2>/dev/null)
    case "$name" in
        wine-?*) [ -d "/tmp/$name" ] && rm -rf "/tmp/$name" ;;
    esac
    rm -f "$1/wineserver"
}

rig_prefix_intact() {
    local prefix=$1
    [ -f "$prefix/.rig-ready" ] && [ -f "$prefix/system.reg" ] && [ -f "$prefix/user.reg" ] &&
        [ -d "$prefix/drive_c/windows/system32" ] &&
        [ "$(cat "$prefix/.rig-ready")" = "$(WINEDEBUG=-all wine --version 2>/dev/null)" ]
}

# Makes the base WINEPREFIX with wineboot under our own wineserver, which ends
# by itself once Wine's services are done, so the registry is on disk after it.
# $2 is the DISPLAY to use. A wineboot that fails is tried once more on a new
# prefix: like any Wine process it can now and then die at start-up, and every
# test of the run depends on this one step. What Wine said of its errors goes to
# <prefix>.log and is shown when both tries fail.
rig_make_base_prefix() {
    local prefix=$1 display=$2 try
    if rig_prefix_intact "$prefix"; then
        return 0
    fi
    mkdir -p "$(dirname "$prefix")" || return 1
    for try in 1 2; do
        rig_log "making the Wine prefix (wineboot)"
        if rig_boot_prefix "$prefix" "$display" >"$prefix.log" 2>&1; then
            WINEDEBUG=-all wine --version >"$prefix/.rig-ready" 2>/dev/null
            rig_prefix_intact "$prefix" && return 0
        fi
        rig_log "wineboot failed (try $try of 2); the end of what it said:"
        tail -n 15 "$prefix.log" >&2
    done
    return 1
}

# One try of rig_make_base_prefix: its exit code is wineboot's.
rig_boot_prefix() (
    local prefix=$1 display=$2 server rc
    rm -rf "$prefix"
    mkdir -p "$prefix"
    export WINEPREFIX="$prefix" DISPLAY="$display" WINEDEBUG=-all,err+all WINEDLLOVERRIDES="mscoree,mshtml="
    unset WINEARCH
    wineserver -f </dev/null &
    server=$!
    echo "$server" >"$prefix/.rig-server.pid"
    if ! rig_wait_server "$prefix" "$server"; then
        echo "wineserver did not start"
        rig_stop_pid "$server"
        exit 1
    fi
    timeout 240 wineboot -i </dev/null
    rc=$?
    echo "wineboot ended with exit code $rc"
    if ! rig_wait_for 60 rig_pid_gone "$server"; then
        wineserver -k </dev/null
        rig_stop_pid "$server"
    fi
    rm -f "$prefix/.rig-server.pid"
    rig_remove_server_folder "$prefix"
    exit $rc
)

# Copies prefix $1 to $2. Wine's program files (about 700 MB) are hard links,
# since nothing writes into them; the files that Wine rewrites in place (the
# registry, the .ini files of the Windows folder) are real copies.
rig_copy_prefix() {
    local from=$1 to=$2 file
    rm -rf "$to"
    cp -al "$from" "$to" || return 1
    for file in "$from"/* "$from"/.[!.]* "$from"/drive_c/windows/*.ini; do
        [ -f "$file" ] || continue
        cp --remove-destination -p "$file" "$to${file#"$from"}" || return 1
    done
    rm -f "$to/wineserver" "$to/.rig-server.pid"
}

# Starts instance $2 of layout $1: its Xvfb, a fresh copy of the base prefix, a
# persistent wineserver, and Wine's service processes (started once with their
# output sent away, so they never hold a test's pipes open).
rig_start_layout() {
    local layout=$1 instance=$2 dir server
    dir=$(rig_layout_dir "$layout" "$instance")
    mkdir -p "$dir"
    rig_start_xvfb "$dir" "$(rig_layout_screen "$layout")" || return 1
    rig_copy_prefix "$SLIDORA_RIG_STATE/base-prefix" "$dir/prefix" || return 1
    (
        rig_use_layout "$layout" "$instance" || exit 1
        wineserver -f -p </dev/null >"$dir/wineserver.log" 2>&1 &
        server=$!
        echo "$server" >"$dir/wineserver.pid"
        rig_wait_server "$WINEPREFIX" "$server" || { rig_log "wineserver of $dir did not start"; exit 1; }
        timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1
    ) || { rig_log "Wine did not start in $dir"; return 1; }
    return 0
}

# Runs "wine ARGS..." in the environment set up by the caller, its output passed
# on. Under heavy parallel load a Wine process now and then dies at start-up: it
# exits with a failure before the program has written a byte (a test program
# always prints its first line at once). That one failure, and no other, gets
# a second try; every retry is said on standard error and in retries.log, which
# test.sh prints at the end of the run. Returns wine's exit code.
rig_run_wine_test() {
    local output try rc line pid
    output=$(mktemp /tmp/rig-run.XXXXXX) || return 125
    for try in 1 2; do
        # Into a file, followed until wine is gone: a Wine process that outlives
        # the program (a service started on demand inherits its output) would
        # hold a pipe open, and CTest with it, until the test's time runs out.
        wine "$@" >"$output" 2>&1 &
        pid=$!
        tail -n +1 -f --pid="$pid" "$output"
        wait "$pid"
        rc=$?
        if [ "$rc" = 0 ] || [ -s "$output" ] || [ "$try" = 2 ]; then
            break
        fi
        line="wine $* (layout $SLIDORA_LAYOUT) died at start-up with exit code $rc and no output; trying again"
        rig_log "$line"
        echo "$(date -u +%H:%M:%S) $line" >>"$SLIDORA_RIG_STATE/retries.log"
    done
    rm -f "$output"
    return "$rc"
}

# Stops every process the rig started for the instance in folder $1, by PID.
rig_stop_instance() {
    local dir=$1 pid
    [ -d "$dir" ] || return 0
    pid=$(cat "$dir/wineserver.pid" 2>/dev/null)
    if rig_pid_alive "$pid"; then
        # Ends the prefix's Wine processes with the server; the PID kill below makes sure.
        (export WINEPREFIX="$dir/prefix"; timeout 10 wineserver -k </dev/null >/dev/null 2>&1)
        rig_stop_pid "$pid"
    fi
    rig_remove_server_folder "$dir/prefix"
    rm -f "$dir/wineserver.pid"
    pid=$(cat "$dir/xvfb.pid" 2>/dev/null)
    rig_stop_pid "$pid"
    rm -f "$dir/xvfb.pid" "$dir/display"
}

# Builds the stand-in Xinerama into $SLIDORA_RIG_STATE/lib.
rig_build_fake_xinerama() {
    local source
    source="$RIG_REPO/rig/fake-xinerama/fake_xinerama.c"
    mkdir -p "$SLIDORA_RIG_STATE/lib"
    gcc -shared -fPIC -O2 -Wall -Wextra -Wl,-soname,libXinerama.so.1 \
        -o "$SLIDORA_RIG_STATE/lib/libXinerama.so.1" "$source"
}

# How many instances of layout $1 a run starts: RIG_INSTANCES when set; else
# for single, where most tests run, half the cores (1 to 8), for the others a
# sixth (1 to 2).
rig_instance_count() {
    local count=${RIG_INSTANCES:-} cores
    if [ -z "$count" ]; then
        cores=$(rig_cores)
        if [ "$1" = single ]; then
            count=$((cores / 2))
            [ "$count" -gt 8 ] && count=8
        else
            count=$((cores / 6))
            [ "$count" -gt 2 ] && count=2
        fi
    fi
    [ "$count" -lt 1 ] && count=1
    echo "$count"
}

# Writes the CTest resource file: per layout of $1, one slot per instance.
rig_write_resources() {
    local layouts=$1 layout n first_layout=1 first
    {
        printf '{\n  "version": {"major": 1, "minor": 0},\n  "local": [{\n'
        for layout in $layouts; do
            [ "$first_layout" = 1 ] || printf ',\n'
            first_layout=0
            printf '    "%s": [' "$layout"
            first=1
            for n in $(seq 1 "$(rig_instance_count "$layout")"); do
                [ "$first" = 1 ] || printf ', '
                first=0
                printf '{"id": "%s", "slots": 1}' "$n"
            done
            printf ']'
        done
        printf '\n  }]\n}\n'
    } >"$SLIDORA_RIG_STATE/resources.json"
}

# Makes the rig state folder this script's ($$) for as long as it runs. A
# second rig started in the same folder would take the first one's instances
# from under its tests: it removes their PID files, copies their prefixes anew
# under running programs and at its end stops its own, leaving the first's
# processes to nobody. So it is refused, said on standard error.
rig_claim_state() {
    local owner="$SLIDORA_RIG_STATE/owner.pid" holder try
    mkdir -p "$SLIDORA_RIG_STATE"
    for try in 1 2; do
        if (set -C; echo "$$" >"$owner") 2>/dev/null; then
            return 0
        fi
        holder=$(cat "$owner" 2>/dev/null)
        [ "$holder" = "$$" ] && return 0
        if rig_pid_alive "$holder"; then
            rig_log "the rig in $SLIDORA_RIG_STATE belongs to a run that goes on (PID $holder, in $owner): wait for it to end or use another build folder"
            return 1
        fi
        # Left by a run that was killed.
        rm -f "$owner"
    done
    return 1
}

rig_owns_state() {
    [ "$(cat "$SLIDORA_RIG_STATE/owner.pid" 2>/dev/null)" = "$$" ]
}

# Gives the rig state folder up when this script holds it; another's claim stays.
rig_release_state() {
    if rig_owns_state; then
        rm -f "$SLIDORA_RIG_STATE/owner.pid"
    fi
}

# Starts the rig under $SLIDORA_RIG_STATE for the layouts given (default all),
# each in rig_instance_count instances.
# The Japanese locale for SLIDORA_UI_LOCALE, in the rig's own folder (LOCPATH),
# so that no machine needs it generated.
rig_make_locales() {
    local folder="$SLIDORA_RIG_STATE/locale/ja_JP.UTF-8"
    [ -s "$folder/LC_MESSAGES/SYS_LC_MESSAGES" ] && return 0
    rm -rf "$folder"
    mkdir -p "$SLIDORA_RIG_STATE/locale"
    if ! localedef -i ja_JP -f UTF-8 "$folder" >"$SLIDORA_RIG_STATE/locale/localedef.log" 2>&1; then
        rig_log "localedef could not make ja_JP.UTF-8 (see $SLIDORA_RIG_STATE/locale/localedef.log)"
        return 1
    fi
}

rig_start() {
    local layout layouts=${*:-$RIG_LAYOUTS} boot n
    rig_claim_state || return 1
    # PID files left by a run that was killed name processes that are long gone.
    rm -f "$SLIDORA_RIG_STATE"/*/xvfb.pid "$SLIDORA_RIG_STATE"/*/wineserver.pid \
        "$SLIDORA_RIG_STATE"/base-prefix/.rig-server.pid
    rig_build_fake_xinerama || return 1
    rig_make_locales || return 1
    if ! rig_prefix_intact "$SLIDORA_RIG_STATE/base-prefix"; then
        boot="$SLIDORA_RIG_STATE/boot"
        mkdir -p "$boot"
        rig_start_xvfb "$boot" 1920x1080 || return 1
        rig_make_base_prefix "$SLIDORA_RIG_STATE/base-prefix" ":$(cat "$boot/display")" || return 1
        rig_stop_instance "$boot"
    fi
    rig_write_resources "$layouts"
    local pids="" pid failed=0
    for layout in $layouts; do
        for n in $(seq 1 "$(rig_instance_count "$layout")"); do
            rig_start_layout "$layout" "$n" &
            pids="$pids $!"
        done
    done
    for pid in $pids; do
        wait "$pid" || failed=1
    done
    [ "$failed" = 0 ] || { rig_log "a layout did not start"; return 1; }
    for layout in $layouts; do
        local displays=""
        for n in $(seq 1 "$(rig_instance_count "$layout")"); do
            displays="$displays :$(cat "$(rig_layout_dir "$layout" "$n")/display")"
        done
        rig_log "layout $layout: heads $(rig_layout_heads "$layout"), displays$displays"
    done
    return 0
}

# Stops the rig of this script; another run's rig in the same folder is left alone.
rig_stop() {
    local dir pids="" pid
    rig_owns_state || return 0
    rig_stop_pid "$(cat "$SLIDORA_RIG_STATE/base-prefix/.rig-server.pid" 2>/dev/null)"
    # All instances at once: a wineserver takes a few seconds to end.
    for dir in "$SLIDORA_RIG_STATE"/*/; do
        [ -f "$dir/xvfb.pid" ] || [ -f "$dir/wineserver.pid" ] || continue
        rig_stop_instance "${dir%/}" &
        pids="$pids $!"
    done
    for pid in $pids; do
        wait "$pid"
    done
    rig_release_state
}

