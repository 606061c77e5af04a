# layout: single
# Icons that once brought down the system's decoder, in the picture folder
# among good pictures: the show gives the good pictures and never falls back to
# the date-time screen.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"

pictures="$RIG_TMP/pictures"
mkdir -p "$pictures"
cp "$SLIDORA_RIG/../tests/fixtures/decoder-crashes/"*.ico "$pictures/" || exit 1
rig_make_solid_picture "$pictures/m-red.png" 1920x1080 '#ff0000'
rig_make_solid_picture "$pictures/z-blue.png" 1920x1080 '#0000ff'
rig_write_settings "$RIG_TMP/Slidora.ini" INTERVAL=1 FADE_IN=0 ORG_SIZE=0 ORG_SIZE_RETIO=0 \
    SEPARATE_MONITOR=1 DISP_SAME_PICTURE=0 SLIDE_PICTURE=1 SHOW_FILENAME=0 SHOW_CLOCK=0 \
    ENABLE_ICON=1 SPEC_SIZE_ENABLE=0 \
    "PICTURE_FILE_001=$(rig_windows_path "$pictures")"

rig_saver_start /s
rig_expect_saver_window
# Black until the first good picture, which its decode on a worker may delay;
# nothing else may show before it.
shown=0
rig_sample_colours_until 20 960 540 1 255,0,0 0,0,255 0,0,0 && shown=1
rig_expect "red.png shows within 20 s" 1 "$shown"
rig_expect "other screens seen before the first picture (date-time screen, an icon)" "" "$RIG_SEEN_OTHER"
rig_sample_colours 14 960 540 255,0,0 0,0,255
rig_expect "red.png shown" 1 "$(rig_seen 255,0,0)"
rig_expect "blue.png shown" 1 "$(rig_seen 0,0,255)"
rig_expect "other screens seen (date-time screen, an icon)" "" "$RIG_SEEN_OTHER"
rig_expect_true "the saver still runs" rig_pid_alive "$RIG_WINE_PID"
rig_expect_exit_on_key
rig_e2e_end
