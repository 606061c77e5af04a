# layout: single
# A picture deleted while the saver runs is passed over: the show goes on with
# the other pictures and never falls back to the date-time screen.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"

pictures="$RIG_TMP/pictures"
mkdir -p "$pictures"
rig_make_solid_picture "$pictures/1-red.png" 1920x1080 '#ff0000'
rig_make_solid_picture "$pictures/2-green.png" 1920x1080 '#00ff00'
rig_make_solid_picture "$pictures/3-blue.png" 1920x1080 '#0000ff'
rig_write_settings "$RIG_TMP/Slidora.ini" INTERVAL=1 FADE_IN=0 ORG_SIZE=0 ORG_SIZE_RETIO=0 \
    SEPARATE_MONITOR=1 DISP_SAME_PICTURE=0 SLIDE_PICTURE=1 SHOW_FILENAME=0 SHOW_CLOCK=0 \
    "PICTURE_FILE_001=$(rig_windows_path "$pictures/1-red.png")" \
    "PICTURE_FILE_002=$(rig_windows_path "$pictures/2-green.png")" \
    "PICTURE_FILE_003=$(rig_windows_path "$pictures/3-blue.png")"

rig_saver_start /s
rig_expect_true "a saver window appears" rig_wait_saver_window 20
sleep 1
rm -f "$pictures/2-green.png"
sleep 1
seen_red=0 seen_green=0 seen_blue=0 seen_other=""
for sample in $(seq 1 16); do
    colour=$(rig_pixel 960 540)
    if rig_colour_near "$colour" 255,0,0; then
        seen_red=1
    elif rig_colour_near "$colour" 0,255,0; then
        seen_green=1
    elif rig_colour_near "$colour" 0,0,255; then
        seen_blue=1
    else
        seen_other="$seen_other $colour"
    fi
    sleep 0.25
done
rig_expect "red.png shown after the deletion" 1 "$seen_red"
rig_expect "blue.png shown after the deletion" 1 "$seen_blue"
rig_expect "green.png (deleted) shown" 0 "$seen_green"
rig_expect "other screens seen (date-time screen, black)" "" "${seen_other# }"
rig_key space
if rig_wait_exit "$RIG_WINE_PID" 15; then
    rig_expect "exit code after a key press" 0 "$RIG_EXIT_CODE"
else
    rig_expect "exit after a key press" "an exit within 15 s" "still running"
fi
rig_e2e_end
