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
rig_expect_saver_window
# Deleted once the show runs, which the decode on a worker may delay.
shown=0
rig_wait_pixel 20 960 540 255,0,0 0,255,0 0,0,255 && shown=1
rig_expect "a picture shows within 20 s (centre pixel $RIG_PIXEL)" 1 "$shown"
rm -f "$pictures/2-green.png"
# Green may still come once, decoded ahead before the deletion; red and blue
# each seen after it tell that its place in the cycle has passed.
cycled=0
rig_sample_colours_until 20 960 540 2 255,0,0 0,0,255 0,255,0 && cycled=1
rig_expect "red.png and blue.png shown within 20 s of the deletion" 1 "$cycled"
rig_expect "other screens seen as its place passed (date-time screen, black)" "" "$RIG_SEEN_OTHER"
rig_sample_colours 16 960 540 255,0,0 0,255,0 0,0,255
rig_expect "red.png shown a cycle after the deletion" 1 "$(rig_seen 255,0,0)"
rig_expect "blue.png shown a cycle after the deletion" 1 "$(rig_seen 0,0,255)"
rig_expect "green.png (deleted) shown a cycle after the deletion" 0 "$(rig_seen 0,255,0)"
rig_expect "other screens seen a cycle after the deletion (date-time screen, black)" "" "$RIG_SEEN_OTHER"
rig_expect_exit_on_key
rig_e2e_end
