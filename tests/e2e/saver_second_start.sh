# layout: single
# A second "/s" while a saver window is open exits 0 at once and leaves the one
# window; a key press then ends the first.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"

rig_saver_start /s
first=$RIG_WINE_PID
rig_expect_true "the first saver window appears" rig_wait_saver_window 20
sleep 1
rig_saver_start /s
second=$RIG_WINE_PID
if rig_wait_exit "$second" 20; then
    rig_expect "exit code of the second start" 0 "$RIG_EXIT_CODE"
else
    rig_expect "the second start ends by itself" "an exit within 20 s" "still running"
fi
sleep 1
rig_expect "saver windows open" 1 "$(rig_saver_windows | wc -l)"
rig_expect_true "the first saver still runs" rig_pid_alive "$first"
rig_key space
if rig_wait_exit "$first" 15; then
    rig_expect "exit code of the first after a key press" 0 "$RIG_EXIT_CODE"
else
    rig_expect "the first ends on a key press" "an exit within 15 s" "still running"
fi
rig_e2e_end
