# layout: dual
# With a settings file and pictures beside the saver, each of the two monitors
# shows its own picture (solid colours tell them apart), the clock box sits in
# the bottom right corner of monitor 1, the caption band at the bottom of
# monitor 2, and after the key press the settings file still holds the settings
# and the source list.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"

pictures="$RIG_TMP/pictures"
mkdir -p "$pictures"
rig_make_solid_picture "$pictures/red.png" 1920x1080 '#ff0000'
rig_make_solid_picture "$pictures/green.bmp" 1280x1024 '#00ff00'
rig_make_solid_picture "$pictures/blue.jpg" 800x600 '#0000ff'
red=$(rig_windows_path "$pictures/red.png")
green=$(rig_windows_path "$pictures/green.bmp")
blue=$(rig_windows_path "$pictures/blue.jpg")
settings=(
    INTERVAL=600 FADE_IN=0 ORG_SIZE=0 ORG_SIZE_RETIO=1
    SEPARATE_MONITOR=1 DISP_SAME_PICTURE=0 SLIDE_PICTURE=1
    SHOW_FILENAME=1 SHOW_FILE_PATH=0 SHOW_FILE_EXT=1 SHOW_FILE_POS=2
    SHOW_CLOCK=1 SHOW_CLOCK_POS=3 CLOCK_MONITOR_NO=1
    FILENAME_FONT_COLOR=ffffff CLOCK_FONT_COLOR=ffffff
    "PICTURE_FILE_001=$red" "PICTURE_FILE_002=$green" "PICTURE_FILE_003=$blue"
)
rig_write_settings "$RIG_TMP/Slidora.ini" "${settings[@]}"

rig_saver_start /s
rig_expect_saver_window "0,0 3200x1080"
# The pictures are decoded on workers and the clock is drawn at its ticks, so
# the screen is shot until both pictures and the clock's text are on it.
first_frame_and_clock() {
    rig_shot_shows "$RIG_SHOT" 960 540 255,0,0 2560 512 0,255,0 &&
        rig_greater "$(rig_light_fraction "$RIG_SHOT" 1852 1058 64 20)" 0.02
}
rig_screenshot_until 20 first_frame_and_clock ||
    echo "the two pictures and the clock did not all show within 20 s; checking the last screenshot"
shot=$RIG_SHOT

# Monitor 1 (0,0)-(1920,1080): red.png fitted above the clock's row.
# Monitor 2 (1920,0)-(3200,1024): green.bmp, the caption band below it.
rig_expect_colours "$shot" <<'ROWS'
960 540 255,0,0 monitor 1 shows red.png
200 100 255,0,0 monitor 1, upper left
2560 512 0,255,0 monitor 2 shows green.bmp
3150 50 0,255,0 monitor 2, upper right
3196 1020 0,0,0 caption band across monitor 2, right end
ROWS
light=$(rig_light_fraction "$shot" 1924 1000 200 24)
rig_expect_true "caption text on monitor 2 (light share $light)" rig_greater "$light" 0.01
# The clock box: black, with light text, in the corner of monitor 1 only.
rig_expect_colour "clock box, bottom right corner of monitor 1" "$shot" 1918 1078 0,0,0
light=$(rig_light_fraction "$shot" 1852 1058 64 20)
rig_expect_true "clock text on monitor 1 (light share $light)" rig_greater "$light" 0.02
light=$(rig_light_fraction "$shot" 3132 1000 64 24)
rig_expect_true "no clock text at the bottom right of monitor 2 (light share $light)" rig_greater 0.002 "$light"

rig_expect_exit_on_key

# The saver writes its whole settings back: what we set comes back unchanged,
# the source list keeps three entries, and every setting key is there.
for pair in "${settings[@]}"; do
    key=${pair%%=*}
    rig_expect "settings file after the run: $key" "${pair#*=}" "$(rig_ini_value "$RIG_TMP/Slidora.ini" "$key")"
done
rig_expect_true "settings file after the run: no PICTURE_FILE_004" \
    sh -c "! grep -qi '^PICTURE_FILE_004=' '$RIG_TMP/Slidora.ini'"
missing=""
for key in FONTSIZE FILENAME_FONT_SIZE FILENAME_FONT_NAME FILENAME_FONT_WEIGHT FILENAME_FONT_ITALIC \
    FILENAME_FONT_UNDERLINE FILENAME_FONT_STRIKEOUT FILENAME_FONT_COLOR SHOW_FILE_POS CLOCK_FONT_SIZE \
    CLOCK_FONT_NAME CLOCK_FONT_WEIGHT CLOCK_FONT_ITALIC CLOCK_FONT_UNDERLINE CLOCK_FONT_STRIKEOUT \
    CLOCK_FONT_COLOR SHOW_CLOCK_POS INTERVAL ORG_SIZE ORG_SIZE_RETIO FADE_IN SEPARATE_MONITOR \
    DISP_SAME_PICTURE SLIDE_PICTURE SHOW_FILENAME SHOW_FILE_PATH SHOW_FILE_EXT SHOW_CLOCK \
    CLOCK_MONITOR_NO SPEC_SIZE_ENABLE SPEC_SIZE_WIDTH SPEC_SIZE_HEIGHT SPEC_WIDTH_COND SPEC_HEIGHT_COND \
    SPEC_TYPE_ENABLE ENABLE_JPEG ENABLE_BMP ENABLE_GIF ENABLE_PNG ENABLE_TIFF ENABLE_ICON DEFAULT_DIR \
    FILE_FILTER_INDEX; do
    rig_ini_value "$RIG_TMP/Slidora.ini" "$key" >/dev/null || missing="$missing $key"
done
rig_expect "setting keys missing after the run" "" "${missing# }"
rig_e2e_end
