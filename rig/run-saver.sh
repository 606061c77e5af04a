#!/bin/bash
# bash rig/run-saver.sh [BUILD-FOLDER] [--seconds N] [--layout NAME] [--every N] [--headless]
#
# Builds Slidora.scr, makes a picture collection in <build>/demo/pictures and a
# settings file that lists it beside a copy of the saver in <build>/demo, and
# runs "Slidora.scr /s" under Wine.
# - With a usable DISPLAY it shows there until a key is pressed (or the mouse moves).
# - Without one (or with --headless) it runs in a private Xvfb with a monitor
#   layout of the rig (--layout, default dual) for --seconds (default 15, or
#   SLIDORA_RUN_SECONDS), saves a screenshot every --every seconds (default 3)
#   as PNG in <build>/screenshots, then presses a key and waits for the exit.
# Prints the saver's exit code (and where the screenshots are) and exits with it
# (1 when it did not end within 15 s of the key press).
set -u
repo=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
. "$repo/rig/e2e.sh"

build=build
seconds=${SLIDORA_RUN_SECONDS:-15}
layout=${SLIDORA_RUN_LAYOUT:-dual}
every=3
headless=0
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=$2; shift 2 ;;
        --layout) layout=$2; shift 2 ;;
        --every) every=$2; shift 2 ;;
        --headless) headless=1; shift ;;
        -h|--help) sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "run-saver: unknown option $1" >&2; exit 2 ;;
        *) build=$1; shift ;;
    esac
done
build=$(rig_build_folder "$build")
case "$seconds" in ''|*[!0-9]*) echo "run-saver: --seconds wants a whole number" >&2; exit 2 ;; esac
case "$every" in ''|*[!0-9]*|0) echo "run-saver: --every wants a whole number above 0" >&2; exit 2 ;; esac
rig_layout_heads "$layout" >/dev/null || { echo "run-saver: unknown layout $layout ($RIG_LAYOUTS)" >&2; exit 2; }

rig_build "$build" --target Slidora || exit 1

# A picture collection of several sizes, aspect ratios and formats.
demo="$build/demo"
pictures="$demo/pictures"
rm -rf "$pictures"
mkdir -p "$pictures"
make_picture() {
    local name=$1
    shift
    "$RIG_CONVERT" "$@" "$pictures/$name" || { echo "run-saver: could not make $name" >&2; exit 1; }
}
make_picture sunset.jpg -size 1600x1200 gradient:'#ff8c00-#4b0082' \
    -fill '#fff2a8' -draw 'circle 800,700 800,520' -quality 90
make_picture tower.png -size 800x1200 gradient:'#87ceeb-#1e3a5f' \
    -fill '#d0d0d0' -draw 'rectangle 330,300 470,1200' -fill '#c03030' -draw 'polygon 300,300 500,300 400,120'
make_picture plasma.bmp -seed 7 -size 1920x1080 plasma:green-blue -type TrueColor
make_picture shapes.gif -size 640x480 xc:'#202040' -fill '#e0c020' -draw 'circle 200,240 200,120' \
    -fill '#20c0a0' -draw 'rectangle 360,120 560,360' -colors 16
make_picture panorama.tif -size 3000x1000 gradient:'#003000-#a0e0a0' -rotate 90 -resize 3000x1000! \
    -fill '#604020' -draw 'polygon 0,1000 600,400 1200,800 1900,300 3000,1000' -compress lzw
make_picture tiny.png -size 320x320 pattern:checkerboard -fill '#ff4040' -draw 'circle 160,160 160,60'

rm -f "$demo/Slidora.scr" "$demo/Slidora.ini"
cp "$build/bin/Slidora.scr" "$demo/Slidora.scr" || exit 1

export SLIDORA_RIG_STATE="$build/saver-rig"
server_pid=
xvfb_started=0
saver_pid=
cleanup() {
    if rig_pid_alive "$saver_pid"; then
        rig_stop_pid "$saver_pid"
    fi
    if [ "$xvfb_started" = 1 ]; then
        xvfb_started=0
        rig_stop
    fi
    if rig_pid_alive "$server_pid"; then
        timeout 10 wineserver -k </dev/null >/dev/null 2>&1
        rig_stop_pid "$server_pid"
        rig_remove_server_folder "$WINEPREFIX"
    fi
    server_pid=
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM

if [ "$headless" = 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    mode=display
    mkdir -p "$SLIDORA_RIG_STATE"
    rig_make_base_prefix "$SLIDORA_RIG_STATE/base-prefix" "$DISPLAY" || exit 1
    rig_copy_prefix "$SLIDORA_RIG_STATE/base-prefix" "$SLIDORA_RIG_STATE/display-prefix" || exit 1
    export WINEPREFIX="$SLIDORA_RIG_STATE/display-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset WINEARCH
    wineserver -f -p </dev/null >/dev/null 2>&1 &
    server_pid=$!
    rig_wait_server "$WINEPREFIX" "$server_pid" || { echo "run-saver: wineserver did not start" >&2; exit 1; }
    timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1
else
    mode=private
    xvfb_started=1
    RIG_INSTANCES=1 rig_start "$layout" || exit 1
    rig_use_layout "$layout" || exit 1
fi

# The settings file: every picture, fitted and faded in, captioned, with the clock.
{
    printf '[Setting]\r\n'
    printf 'INTERVAL=4\r\nORG_SIZE=0\r\nORG_SIZE_RETIO=1\r\nFADE_IN=1\r\n'
    printf 'SEPARATE_MONITOR=1\r\nDISP_SAME_PICTURE=0\r\nSLIDE_PICTURE=1\r\n'
    printf 'SHOW_FILENAME=1\r\nSHOW_FILE_PATH=0\r\nSHOW_FILE_EXT=1\r\nSHOW_FILE_POS=2\r\n'
    printf 'SHOW_CLOCK=1\r\nSHOW_CLOCK_POS=3\r\nCLOCK_MONITOR_NO=1\r\n'
    number=1
    for picture in "$pictures"/*; do
        path=$(rig_windows_path "$picture")
        printf 'PICTURE_FILE_%03d=%s\r\n' "$number" "$path"
        number=$((number + 1))
    done
} >"$demo/Slidora.ini"

echo "run-saver: pictures in $pictures, settings in $demo/Slidora.ini"
if [ "$mode" = display ]; then
    echo "run-saver: showing on $DISPLAY; press a key to end"
    wine "$demo/Slidora.scr" /s </dev/null
    rc=$?
    echo "run-saver: Slidora.scr /s exited with code $rc"
    exit $rc
fi

shots="$build/screenshots"
mkdir -p "$shots"
rm -f "$shots"/shot-*.png
# The pointer rests inside the screen before the start; a later move would end the run.
rig_mouse_to 10 10
RIG_WINE_LOG="$demo/wine.log"
rig_wine_start "$demo/Slidora.scr" /s
saver_pid=$RIG_WINE_PID
echo "run-saver: running in a private X server ($layout: $(rig_layout_heads "$layout")) for $seconds s"
if ! rig_wait_saver_window 20; then
    echo "run-saver: no saver window appeared" >&2
fi
elapsed=0
shot=1
while [ "$elapsed" -lt "$seconds" ] && rig_pid_alive "$saver_pid"; do
    step=$every
    [ $((elapsed + step)) -gt "$seconds" ] && step=$((seconds - elapsed))
    sleep "$step"
    elapsed=$((elapsed + step))
    rig_screenshot "$(printf '%s/shot-%02d-%03ds.png' "$shots" "$shot" "$elapsed")"
    shot=$((shot + 1))
done
if rig_pid_alive "$saver_pid"; then
    rig_key space
fi
if rig_wait_exit "$saver_pid" 15; then
    echo "run-saver: Slidora.scr /s exited with code $RIG_EXIT_CODE"
    rc=$RIG_EXIT_CODE
else
    echo "run-saver: Slidora.scr /s did not end within 15 s of the key press; stopping it" >&2
    rc=1
fi
saver_pid=
echo "run-saver: $((shot - 1)) screenshots in $shots"
ls "$shots"
exit $rc
