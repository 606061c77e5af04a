# layout: single
# With FADE_IN on, a new picture comes up from black: early in the run the
# screen is between black and the picture's colour, later it is the colour.
. "$SLIDORA_RIG/lib.sh"
rig_e2e_begin "$@"

rig_make_solid_picture "$RIG_TMP/white.png" 1920x1080 '#ffffff'
# INTERVAL 60 keeps the fade step at 2 percent a tick: 5 s from black to full.
rig_write_settings "$RIG_TMP/Slidora.ini" INTERVAL=60 FADE_IN=1 ORG_SIZE=0 ORG_SIZE_RETIO=0 \
    SEPARATE_MONITOR=1 DISP_SAME_PICTURE=0 SHOW_FILENAME=0 SHOW_CLOCK=0 \
    "PICTURE_FILE_001=$(rig_windows_path "$RIG_TMP/white.png")"

rig_saver_start /s
rig_expect_true "a saver window appears" rig_wait_saver_window 20
sleep 1
early=$(rig_pixel 960 540)
sleep 8
late=$(rig_pixel 960 540)
early_red=${early%%,*}
rig_expect_true "early in the fade the picture is part way up from black (got $early)" \
    sh -c "[ $early_red -gt 5 ] && [ $early_red -lt 200 ]"
rig_expect_true "after the fade the picture is at full strength (got $late)" rig_colour_near "$late" 255,255,255 8
rig_key space
if rig_wait_exit "$RIG_WINE_PID" 15; then
    rig_expect "exit code after a key press" 0 "$RIG_EXIT_CODE"
else
    rig_expect "exit after a key press" "an exit within 15 s" "still running"
fi
rig_e2e_end
