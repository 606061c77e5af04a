# Shell functions of the test rig, sourced by rig/test.sh, rig/wine-run.sh,
# rig/run-saver.sh and the end-to-end tests in tests/e2e.
#
# Rig state (one folder per test run, SLIDORA_RIG_STATE, normally <build>/rig):
#   lib/libXinerama.so.1          the stand-in Xinerama, built from rig/fake-xinerama
#   base-prefix/                  WINEPREFIX made once with wineboot, reused while intact
#   resources.json                CTest's resource file: the instances of each layout
#   <layout>.<n>/prefix/          instance n of a layout: a copy of base-prefix,
#   <layout>.<n>/display          the number of its Xvfb display,
#   <layout>.<n>/xvfb.pid         and the PIDs of the processes the rig started
#   <layout>.<n>/wineserver.pid
# Every wait below is bounded; nothing is ever stopped by name, only by PID.

RIG_LAYOUTS="single dual triple left"

if [ -x /usr/bin/convert ]; then
    RIG_CONVERT=/usr/bin/convert
else
    RIG_CONVERT=convert
fi

rig_log() {
    echo "rig: $*" >&2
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
# then single): WINEPREFIX, DISPLAY, the stand-in Xinerama and its heads.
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
# $2 is the DISPLAY to use.
rig_make_base_prefix() {
    local prefix=$1 display=$2 server
    if rig_prefix_intact "$prefix"; then
        return 0
    fi
    rig_log "making the Wine prefix (wineboot)"
    rm -rf "$prefix"
    mkdir -p "$prefix"
    (
        export WINEPREFIX="$prefix" DISPLAY="$display" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        unset WINEARCH
        wineserver -f </dev/null >/dev/null 2>&1 &
        server=$!
        echo "$server" >"$prefix/.rig-server.pid"
        if ! rig_wait_server "$prefix" "$server"; then
            rig_log "wineserver did not start"
            rig_stop_pid "$server"
            exit 1
        fi
        timeout 240 wineboot -i </dev/null >/dev/null 2>&1
        rc=$?
        if ! rig_wait_for 60 rig_pid_gone "$server"; then
            wineserver -k </dev/null >/dev/null 2>&1
            rig_stop_pid "$server"
        fi
        rm -f "$prefix/.rig-server.pid"
        rig_remove_server_folder "$prefix"
        exit $rc
    ) || { rig_log "wineboot failed"; return 1; }
    WINEDEBUG=-all wine --version >"$prefix/.rig-ready" 2>/dev/null
    rig_prefix_intact "$prefix"
}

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
    source="$(dirname "${BASH_SOURCE[0]}")/fake-xinerama/fake_xinerama.c"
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
        cores=$(nproc 2>/dev/null || echo 2)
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

# Starts the rig under $SLIDORA_RIG_STATE for the layouts given (default all),
# each in rig_instance_count instances.
rig_start() {
    local layout layouts=${*:-$RIG_LAYOUTS} boot n
    mkdir -p "$SLIDORA_RIG_STATE"
    # PID files left by a run that was killed name processes that are long gone.
    rm -f "$SLIDORA_RIG_STATE"/*/xvfb.pid "$SLIDORA_RIG_STATE"/*/wineserver.pid \
        "$SLIDORA_RIG_STATE"/base-prefix/.rig-server.pid
    rig_build_fake_xinerama || return 1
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

rig_stop() {
    local dir pids="" pid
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
}

# ---------------------------------------------------------------------------
# For end-to-end tests: run Wine programs in the layout and look at the screen.

# Starts wine with the arguments in the background in the current layout
# (call rig_use_layout first); sets RIG_WINE_PID.
rig_wine_start() {
    wine "$@" </dev/null >"${RIG_WINE_LOG:-/dev/null}" 2>&1 &
    RIG_WINE_PID=$!
}

# Waits up to $2 seconds for process $1 to end; sets RIG_EXIT_CODE (empty on time-out).
rig_wait_exit() {
    local pid=$1 limit=${2:-10}
    RIG_EXIT_CODE=
    if rig_wait_for "$limit" rig_pid_gone "$pid"; then
        wait "$pid" 2>/dev/null
        RIG_EXIT_CODE=$?
        return 0
    fi
    return 1
}

# Window ids whose title matches the regular expression $1, one per line.
rig_windows_named() {
    xdotool search --name "$1" 2>/dev/null
}

rig_saver_windows() {
    rig_windows_named '^Screen Saver$'
}

rig_has_saver_window() {
    [ -n "$(rig_saver_windows)" ]
}

# Waits up to $1 seconds (default 15) for a saver window; sets RIG_WINDOW.
rig_wait_saver_window() {
    local limit=${1:-15}
    RIG_WINDOW=
    rig_wait_for "$limit" rig_has_saver_window || return 1
    RIG_WINDOW=$(rig_saver_windows | head -n 1)
}

# Geometry of window $1 on the root window: sets RIG_X RIG_Y RIG_W RIG_H.
rig_window_geometry() {
    local line
    RIG_X= RIG_Y= RIG_W= RIG_H=
    while read -r line; do
        case "$line" in
            X=*) RIG_X=${line#X=} ;;
            Y=*) RIG_Y=${line#Y=} ;;
            WIDTH=*) RIG_W=${line#WIDTH=} ;;
            HEIGHT=*) RIG_H=${line#HEIGHT=} ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$1" 2>/dev/null)
    [ -n "$RIG_W" ]
}

# Saves the whole X screen as the image file $1 (format from its extension).
rig_screenshot() {
    xwd -root -silent -display "$DISPLAY" | "$RIG_CONVERT" xwd:- "$1"
}

# The colour "R,G,B" of the screen pixel at X coordinates ($1, $2).
rig_pixel() {
    xwd -root -silent -display "$DISPLAY" |
        "$RIG_CONVERT" xwd:- -crop "1x1+$1+$2" +repage \
            -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# Colours of several pixels from one screenshot: arguments "X,Y" ...; prints
# one "R,G,B" a line, in the order given.
rig_pixels() {
    local shot point
    shot=$(mktemp /tmp/rig-shot.XXXXXX.png)
    rig_screenshot "$shot"
    for point in "$@"; do
        "$RIG_CONVERT" "$shot" -crop "1x1+${point%,*}+${point#*,}" +repage \
            -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]\n' info:
    done
    rm -f "$shot"
}

# True when colour $1 ("R,G,B") lies within $3 (default 16) of $2 in every channel.
rig_colour_near() {
    local a=$1 b=$2 tolerance=${3:-16}
    awk -v a="$a" -v b="$b" -v t="$tolerance" 'BEGIN {
        split(a, x, ","); split(b, y, ",");
        for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < 0) d = -d; if (d > t) exit 1 }
        exit 0 }'
}

rig_key() {
    xdotool key --clearmodifiers "$@"
}

rig_mouse_to() {
    xdotool mousemove "$1" "$2"
}

rig_mouse_by() {
    xdotool mousemove_relative -- "$1" "$2"
}

# Converts a Unix path into the Windows path Wine sees (Z:\...).
rig_windows_path() {
    winepath -w "$1" 2>/dev/null
}

# ---------------------------------------------------------------------------
# The frame of an end-to-end script (tests/e2e/*.sh, argument 1 the bin folder):
#   . "$SLIDORA_RIG/lib.sh"; rig_e2e_begin "$@"
#   ... rig_expect "what" "expected" "got" ...
#   rig_e2e_end
# rig_e2e_begin enters the layout, makes a scratch folder RIG_TMP holding a
# copy of Slidora.scr (so the settings file the saver writes stays there),
# parks the pointer at (RIG_POINTER_X, RIG_POINTER_Y) and stops every saver it
# started by PID on the way out.

RIG_FAILURES=0
RIG_STARTED_PIDS=""
RIG_POINTER_X=600
RIG_POINTER_Y=400

rig_e2e_cleanup() {
    local pid
    for pid in $RIG_STARTED_PIDS; do
        rig_stop_pid "$pid" 3
    done
    RIG_STARTED_PIDS=""
    if [ -n "${RIG_TMP:-}" ] && [ -d "$RIG_TMP" ]; then
        rm -rf "$RIG_TMP"
    fi
}

rig_e2e_begin() {
    RIG_BIN=${1:?the bin folder}
    rig_use_layout || exit 1
    if [ ! -f "$RIG_BIN/Slidora.scr" ]; then
        echo "FAIL: no Slidora.scr in $RIG_BIN" >&2
        exit 1
    fi
    RIG_TMP=$(mktemp -d "$SLIDORA_RIG_STATE/e2e.XXXXXX") || exit 1
    trap rig_e2e_cleanup EXIT
    trap 'rig_e2e_cleanup; exit 1' INT TERM
    cp "$RIG_BIN/Slidora.scr" "$RIG_TMP/Slidora.scr" || exit 1
    RIG_SAVER="$RIG_TMP/Slidora.scr"
    # A window left over by another test would be taken for ours.
    if rig_has_saver_window; then
        echo "FAIL: a saver window is already open on $DISPLAY before the test" >&2
        exit 1
    fi
    rig_mouse_to "$RIG_POINTER_X" "$RIG_POINTER_Y"
}

# Starts the saver copy with the arguments; sets RIG_WINE_PID.
rig_saver_start() {
    rig_wine_start "$RIG_SAVER" "$@"
    RIG_STARTED_PIDS="$RIG_STARTED_PIDS $RIG_WINE_PID"
}

# rig_expect WHAT EXPECTED GOT: one check, reported either way.
rig_expect() {
    if [ "$2" = "$3" ]; then
        echo "ok: $1: $3"
    else
        echo "FAIL: $1: expected $2, got $3"
        RIG_FAILURES=$((RIG_FAILURES + 1))
    fi
}

# rig_expect_true WHAT COMMAND...: the command must succeed.
rig_expect_true() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        RIG_FAILURES=$((RIG_FAILURES + 1))
    fi
}

rig_e2e_end() {
    rig_e2e_cleanup
    if [ "$RIG_FAILURES" -gt 0 ]; then
        echo "$RIG_FAILURES check(s) failed"
        exit 1
    fi
    exit 0
}

# Fraction (0 to 1) of the pixels in the region W x H at (X, Y) of screenshot
# $1 whose three channels are all above 200: light text on a dark box.
rig_light_fraction() {
    "$RIG_CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage \
        -fx 'r>0.78 && g>0.78 && b>0.78 ? 1 : 0' -format '%[fx:mean]' info:
}

# True when number $1 is greater than number $2.
rig_greater() {
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'
}

# The colour "R,G,B" of pixel (X, Y) of screenshot $1.
rig_shot_pixel() {
    "$RIG_CONVERT" "$1" -crop "1x1+$2+$3" +repage \
        -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# rig_expect_colour WHAT SHOT X Y EXPECTED-R,G,B [TOLERANCE]
rig_expect_colour() {
    local got
    got=$(rig_shot_pixel "$2" "$3" "$4")
    if rig_colour_near "$got" "$5" "${6:-24}"; then
        echo "ok: $1: pixel ($3, $4) is $got"
    else
        echo "FAIL: $1: pixel ($3, $4): expected $5, got $got"
        RIG_FAILURES=$((RIG_FAILURES + 1))
    fi
}

# The value of key $2 in section [Setting] of INI file $1 (empty when missing;
# exit status 1 when the key is absent).
rig_ini_value() {
    tr -d '\r' <"$1" | awk -v key="$2" '
        /^\[/ { inside = (tolower($0) == "[setting]"); next }
        inside && index($0, "=") > 0 {
            name = substr($0, 1, index($0, "=") - 1)
            if (toupper(name) == toupper(key)) { print substr($0, index($0, "=") + 1); found = 1; exit }
        }
        END { exit !found }'
}

# rig_make_solid_picture FILE WxH COLOUR: a picture of one colour (format from
# the extension), so a screen pixel tells which picture is shown.
rig_make_solid_picture() {
    "$RIG_CONVERT" -size "$2" "xc:$3" -type TrueColor "$1"
}

# rig_write_settings FILE KEY=VALUE...: a settings file with section [Setting].
rig_write_settings() {
    local file=$1 pair
    shift
    {
        printf '[Setting]\r\n'
        for pair in "$@"; do
            printf '%s\r\n' "$pair"
        done
    } >"$file"
}
