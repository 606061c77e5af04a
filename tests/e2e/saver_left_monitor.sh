# layout: left
# A monitor left of the primary (negative coordinates): each monitor shows its
# own picture on itself. In X coordinates the left monitor (-1280,0)-(0,1024)
# is at (0,0)-(1280,1024) and the primary (0,0)-(1920,1080) at (1280,0)-(3200,1080).
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"

pictures="$RIG_TMP/pictures"
mkdir -p "$pictures"
rig_make_solid_picture "$pictures/yellow.png" 1920x1080 '#ffff00'
rig_make_solid_picture "$pictures/magenta.png" 1280x1024 '#ff00ff'
rig_write_settings "$RIG_TMP/Slidora.ini" INTERVAL=600 FADE_IN=0 ORG_SIZE=0 ORG_SIZE_RETIO=1 \
    SEPARATE_MONITOR=1 DISP_SAME_PICTURE=0 SLIDE_PICTURE=1 SHOW_FILENAME=0 SHOW_CLOCK=0 \
    "PICTURE_FILE_001=$(rig_windows_path "$pictures/yellow.png")" \
    "PICTURE_FILE_002=$(rig_windows_path "$pictures/magenta.png")"

rig_saver_start /s
rig_expect_saver_window "0,0 3200x1080"
# The pictures are decoded on workers: the screen is shot until both show.
both_pictures() {
    rig_shot_shows "$RIG_SHOT" 2240 540 255,255,0 640 512 255,0,255
}
rig_screenshot_until 20 both_pictures ||
    echo "the two pictures did not both show within 20 s; checking the last screenshot"
# Monitor 1, the primary, shows the first picture over the whole monitor;
# monitor 2, left of it, the second.
rig_expect_colours "$RIG_SHOT" <<'ROWS'
2240 540 255,255,0 primary monitor shows yellow.png (centre)
1285 10 255,255,0 primary monitor shows yellow.png (left edge)
3195 1075 255,255,0 primary monitor shows yellow.png (right edge)
640 512 255,0,255 left monitor shows magenta.png (centre)
5 10 255,0,255 left monitor shows magenta.png (left edge)
1275 1019 255,0,255 left monitor shows magenta.png (right edge)
ROWS
rig_expect_exit_on_key
rig_e2e_end
