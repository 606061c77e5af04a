# layout: single
# A command line that names no mode, or a preview without a usable window,
# gives exit code -1 (255 in the shell) and opens no window.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"

# arguments | expected exit code
while IFS='|' read -r arguments expected; do
    # shellcheck disable=SC2086 # the row's words are the arguments
    rig_expect_saver_exit "of \"Slidora.scr $arguments\"" 20 "$expected" $arguments
    rig_expect "saver windows after \"Slidora.scr $arguments\"" 0 "$(rig_saver_windows | wc -l)"
done <<'ROWS'
/x|255
-q|255
/p 0|255
/p 123456|255
/a|255
ROWS
rig_e2e_end
