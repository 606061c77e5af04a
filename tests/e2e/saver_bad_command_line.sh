# layout: single
# A command line that names no mode, or a preview without a usable window,
# gives exit code -1 (255 in the shell) and opens no window.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"
RIG_WATCH_SAVER_WINDOWS=1

# arguments | expected exit code
while IFS='|' read -r arguments expected; do
    # shellcheck disable=SC2086 # the row's words are the arguments
    rig_expect_saver_exit "of \"Slidora.scr $arguments\"" 20 "$expected" $arguments
    rig_expect "looks that found a saver window while \"Slidora.scr $arguments\" ran" 0 "$RIG_SAVER_WINDOW_SAMPLES"
done <<'ROWS'
/x|255
-q|255
/p 0|255
/p 123456|255
/a|255
ROWS
rig_e2e_end
