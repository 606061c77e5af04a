# Shell functions of the end-to-end scripts in tests/e2e and of rig/run-saver.sh:
# running Wine programs in a layout of the rig that rig/test.sh started, finding
# the saver window, reading screen pixels, sending keys and mouse moves, and the
# frame of a script with its checks. The rig itself is in lib.sh.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Starts wine with the arguments in the background in the current layout
# (call rig_use_layout first); sets RIG_WINE_PID.
rig_wine_start() {
    wine "$@" </dev/null >"${RIG_WINE_LOG:-/dev/null}" 2>&1 &
    RIG_WINE_PID=$!
}

# Waits up to $2 seconds for process $1 to end; sets RIG_EXIT_CODE (empty on
# time-out). With RIG_WATCH_SAVER_WINDOWS=1 it looks for a saver window at every
# try and counts the tries that found one in RIG_SAVER_WINDOW_SAMPLES: a window
# of a process that has ended has gone with it, so only a look while it runs can tell.
rig_wait_exit() {
    local pid=$1 limit=${2:-10}
    RIG_EXIT_CODE=
    RIG_SAVER_WINDOW_SAMPLES=0
    if rig_wait_for "$limit" rig_gone_noting_windows "$pid"; then
        wait "$pid" 2>/dev/null
        RIG_EXIT_CODE=$?
        return 0
    fi
    return 1
}

rig_gone_noting_windows() {
    if [ "${RIG_WATCH_SAVER_WINDOWS:-0}" = 1 ] && rig_has_saver_window; then
        RIG_SAVER_WINDOW_SAMPLES=$((RIG_SAVER_WINDOW_SAMPLES + 1))
    fi
    rig_pid_gone "$1"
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

# The command line of process $1, read from /proc (empty when it is gone).
rig_pid_command_line() {
    [ -n "$1" ] && [ -r "/proc/$1/cmdline" ] && tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | sed 's/ $//'
}

# The processes that own the saver windows (the PID Wine gives the X server, and
# its command line), separated by "; ".
rig_saver_window_owners() {
    local window pid
    for window in $(rig_saver_windows); do
        pid=$(xdotool getwindowpid "$window" 2>/dev/null)
        echo "PID ${pid:-unknown} $(rig_pid_command_line "$pid")"
    done | paste -sd ';' | sed 's/;/; /g'
}

# Waits up to $1 seconds (default 15) for a saver window; sets RIG_WINDOW.
rig_wait_saver_window() {
    local limit=${1:-15}
    RIG_WINDOW=
    if ! rig_wait_for "$limit" rig_has_saver_window; then
        # Tells a saver that never got as far as a window from one that ended.
        if rig_pid_alive "${RIG_WINE_PID:-}"; then
            rig_log "no saver window on $DISPLAY within $limit s; wine (PID $RIG_WINE_PID) still runs"
        else
            rig_log "no saver window on $DISPLAY within $limit s; wine (PID ${RIG_WINE_PID:-none}) has ended"
        fi
        return 1
    fi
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

# True when the pointer lies over window $1: it is mapped there, so the
# pointer's moves reach it.
rig_pointer_over() {
    local line
    while read -r line; do
        case "$line" in
            WINDOW=*) [ "${line#WINDOW=}" = "$1" ] && return 0 ;;
        esac
    done < <(xdotool getmouselocation --shell 2>/dev/null)
    return 1
}

rig_mouse_by() {
    xdotool mousemove_relative -- "$1" "$2"
}

# Converts a Unix path into the Windows path Wine sees: Wine's
# prefixes map drive Z: to the root folder. Written out here rather than asked
# of winepath, a Wine process that under heavy load can fail to start and
# print its error where the path should be.
rig_windows_path() {
    local path=$1
    case $path in
        /*) ;;
        *) path=$PWD/$path ;;
    esac
    printf 'Z:%s\n' "${path//\//\\}"
}

# ---------------------------------------------------------------------------
# The frame of an end-to-end script (tests/e2e/*.sh, argument 1 the bin folder):
#   . "$SLIDORA_RIG/e2e.sh"; rig_e2e_begin "$@"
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
    # A window left over by another test would be taken for ours; its owner is
    # named, since the test that left it has ended by now.
    if rig_has_saver_window; then
        echo "FAIL: a saver window is already open on $DISPLAY before the test" \
            "(owned by: $(rig_saver_window_owners))" >&2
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

# rig_expect_exit WHAT PID SECONDS EXPECTED-CODE: process PID must end within
# SECONDS with the exit code; WHAT ends both checks' names ("exit code WHAT").
rig_expect_exit() {
    rig_wait_exit "$2" "$3"
    rig_expect_exit_code "$1" "$3" "$4"
}

# rig_expect_exit_code WHAT SECONDS EXPECTED-CODE: the check of rig_expect_exit
# on the RIG_EXIT_CODE that rig_wait_exit left (empty: still running).
rig_expect_exit_code() {
    if [ -n "$RIG_EXIT_CODE" ]; then
        rig_expect "exit code $1" "$3" "$RIG_EXIT_CODE"
    else
        rig_expect "exit $1" "an exit within $2 s" "still running"
    fi
}

# rig_expect_saver_exit WHAT SECONDS EXPECTED-CODE ARGS...: the saver started
# with the arguments must end within SECONDS with the exit code, as
# rig_expect_exit checks it. The saver ends with 0 or -1, never with 1; a start
# that ended with 1 is taken for a Wine process that died in its own start-up
# (the saver writes nothing, so its output cannot tell) and gets a second try,
# said on standard error and in retries.log as for the test programs. A saver
# that gave 1 itself would give it again and fail.
rig_expect_saver_exit() {
    local what=$1 limit=$2 expected=$3 try line
    shift 3
    for try in 1 2; do
        rig_saver_start "$@"
        if ! rig_wait_exit "$RIG_WINE_PID" "$limit" || [ "$RIG_EXIT_CODE" != 1 ] || [ "$try" = 2 ]; then
            break
        fi
        line="wine $RIG_SAVER $* (layout $SLIDORA_LAYOUT) ended with exit code 1 at start-up; trying again"
        rig_log "$line"
        echo "$(date -u +%H:%M:%S) $line" >>"$SLIDORA_RIG_STATE/retries.log"
    done
    rig_expect_exit_code "$what" "$limit" "$expected"
}

# A key press ends the saver PID (default the last one started) with exit code 0.
rig_expect_exit_on_key() {
    rig_key space
    rig_expect_exit "after a key press" "${1:-$RIG_WINE_PID}" 15 0
}

# rig_expect_saver_window [RECTANGLE]: a saver window must appear within 20 s
# (sets RIG_WINDOW) and, when RECTANGLE ("X,Y WxH" on the X screen) is given, lie there.
rig_expect_saver_window() {
    rig_expect_true "a saver window appears" rig_wait_saver_window 20
    if [ -n "${1:-}" ] && [ -n "$RIG_WINDOW" ]; then
        rig_window_geometry "$RIG_WINDOW"
        rig_expect "saver window rectangle" "$1" "$RIG_X,$RIG_Y ${RIG_W}x$RIG_H"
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

# rig_screenshot_until SECONDS COMMAND...: saves the screen as RIG_SHOT in the
# scratch folder again and again until COMMAND (which reads "$RIG_SHOT")
# succeeds, for at most SECONDS; the last screenshot stays for the checks
# either way. Fails when the time runs out first.
rig_screenshot_until() {
    local deadline=$((SECONDS + $1))
    shift
    RIG_SHOT="$RIG_TMP/screen.png"
    while :; do
        rig_screenshot "$RIG_SHOT"
        "$@" && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# rig_shot_shows SHOT X Y R,G,B [X Y R,G,B ...]: true when each pixel of
# screenshot SHOT lies near its colour (within the tolerance of rig_expect_colour).
rig_shot_shows() {
    local shot=$1
    shift
    while [ $# -ge 3 ]; do
        rig_colour_near "$(rig_shot_pixel "$shot" "$1" "$2")" "$3" 24 || return 1
        shift 3
    done
}

# rig_expect_colours SHOT: the rows of standard input, "X Y R,G,B WHAT", each a
# rig_expect_colour of pixel (X, Y) of screenshot SHOT.
rig_expect_colours() {
    local x y colour what
    while read -r x y colour what; do
        [ -n "$x" ] || continue
        rig_expect_colour "$what" "$1" "$x" "$y" "$colour" </dev/null
    done
}

# rig_sample_colours SAMPLES X Y COLOUR...: reads screen pixel (X, Y) SAMPLES
# times, a quarter second apart, and sorts each reading into the first of the
# colours ("R,G,B") it lies near. Sets RIG_SEEN to the colours given that were
# seen and RIG_SEEN_OTHER to every reading near none of them (space-separated).
rig_sample_colours() {
    local samples=$1 x=$2 y=$3 sample
    shift 3
    RIG_SEEN="" RIG_SEEN_OTHER=""
    for sample in $(seq 1 "$samples"); do
        rig_sort_reading "$(rig_pixel "$x" "$y")" "$@"
        sleep 0.25
    done
}

# rig_sample_colours_until SECONDS X Y WANTED COLOUR...: rig_sample_colours that
# reads on until each of the first WANTED colours has been seen, for at most
# SECONDS; sets RIG_SEEN and RIG_SEEN_OTHER over all its readings. Fails when
# the time runs out first.
rig_sample_colours_until() {
    local deadline=$((SECONDS + $1)) x=$2 y=$3 wanted=$4 colour missing
    shift 4
    RIG_SEEN="" RIG_SEEN_OTHER=""
    while :; do
        rig_sort_reading "$(rig_pixel "$x" "$y")" "$@"
        missing=0
        for colour in "${@:1:$wanted}"; do
            [ "$(rig_seen "$colour")" = 1 ] || missing=1
        done
        [ "$missing" = 0 ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.25
    done
}

# rig_sort_reading READING COLOUR...: adds the reading to RIG_SEEN as the first
# colour it lies near, or to RIG_SEEN_OTHER when it is near none.
rig_sort_reading() {
    local reading=$1 colour
    shift
    for colour in "$@"; do
        if rig_colour_near "$reading" "$colour"; then
            [ "$(rig_seen "$colour")" = 1 ] || RIG_SEEN="${RIG_SEEN:+$RIG_SEEN }$colour"
            return 0
        fi
    done
    RIG_SEEN_OTHER="${RIG_SEEN_OTHER:+$RIG_SEEN_OTHER }$reading"
}

# rig_wait_pixel SECONDS X Y COLOUR...: reads screen pixel (X, Y) until it lies
# near one of the colours, for at most SECONDS; sets RIG_PIXEL to the last
# reading. Fails when the time runs out first.
rig_wait_pixel() {
    local deadline=$((SECONDS + $1)) x=$2 y=$3 colour
    shift 3
    while :; do
        RIG_PIXEL=$(rig_pixel "$x" "$y")
        for colour in "$@"; do
            rig_colour_near "$RIG_PIXEL" "$colour" && return 0
        done
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# 1 when the last rig_sample_colours saw colour $1, else 0.
rig_seen() {
    case " $RIG_SEEN " in
        *" $1 "*) echo 1 ;;
        *) echo 0 ;;
    esac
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
