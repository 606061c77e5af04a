# layout: single
# The full-screen saver keeps running after a mouse move of |dx|+|dy| = 4 from
# where the pointer was, and ends (exit code 0) on one of 5.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"
x=$RIG_POINTER_X
y=$RIG_POINTER_Y

rig_saver_start /s
rig_expect_saver_window
# Moved once the window lies under the pointer, so that every move reaches it.
rig_expect_true "the saver window lies under the pointer" rig_wait_for 10 rig_pointer_over "$RIG_WINDOW"
rig_mouse_to $((x + 2)) $((y + 2))
sleep 0.5
rig_mouse_to $((x + 1)) $((y - 3))
sleep 1.5
rig_expect_true "still running after moves of 4 (2+2, then 1+3) from the start" rig_pid_alive "$RIG_WINE_PID"
rig_mouse_to $((x + 3)) $((y + 2))
rig_expect_exit "after a move of 5 (3+2)" "$RIG_WINE_PID" 15 0
rig_e2e_end
