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
rig_expect_exit "of the second start" "$second" 20 0
sleep 1
rig_expect "saver windows open" 1 "$(rig_saver_windows | wc -l)"
rig_expect_true "the first saver still runs" rig_pid_alive "$first"
rig_expect_exit_on_key "$first"
rig_e2e_end
