# layout: single
# "Slidora.scr /s" opens one full-screen window over the whole screen and ends
# with exit code 0 on a key press.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"

rig_saver_start /s
rig_expect_true "a window titled \"Screen Saver\" appears" rig_wait_saver_window 20
if [ -n "$RIG_WINDOW" ]; then
    rig_window_geometry "$RIG_WINDOW"
    rig_expect "window rectangle" "0,0 1920x1080" "$RIG_X,$RIG_Y ${RIG_W}x$RIG_H"
    rig_expect "saver windows open" 1 "$(rig_saver_windows | wc -l)"
fi
sleep 1.5
rig_expect_true "still running before any input" rig_pid_alive "$RIG_WINE_PID"
rig_key space
if rig_wait_exit "$RIG_WINE_PID" 15; then
    rig_expect "exit code after a key press" 0 "$RIG_EXIT_CODE"
else
    rig_expect "exit after a key press" "an exit within 15 s" "still running"
fi
rig_expect_true "no saver window left" rig_wait_for 5 sh -c '[ -z "$(xdotool search --name "^Screen Saver\$" 2>/dev/null)" ]'
rig_e2e_end
