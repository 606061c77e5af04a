# layout: single
# "Slidora.scr /s" opens one full-screen window over the whole screen and ends
# with exit code 0 on a key press.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"

rig_saver_start /s
rig_expect_saver_window "0,0 1920x1080"
rig_expect "saver windows open" 1 "$(rig_saver_windows | wc -l)"
sleep 1.5
rig_expect_true "still running before any input" rig_pid_alive "$RIG_WINE_PID"
rig_expect_exit_on_key
rig_e2e_end
