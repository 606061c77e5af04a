# layout: single
# With FADE_IN on, a new picture comes up from black: on the way the screen
# shows strengths between black and the picture's colour, then the colour.
. "$SLIDORA_RIG/e2e.sh"
rig_e2e_begin "$@"

rig_make_solid_picture "$RIG_TMP/white.png" 1920x1080 '#ffffff'
# INTERVAL 60 keeps the fade step at 2 percent a tick: 5 s from black to full.
rig_write_settings "$RIG_TMP/Slidora.ini" INTERVAL=60 FADE_IN=1 ORG_SIZE=0 ORG_SIZE_RETIO=0 \
    SEPARATE_MONITOR=1 DISP_SAME_PICTURE=0 SHOW_FILENAME=0 SHOW_CLOCK=0 \
    "PICTURE_FILE_001=$(rig_windows_path "$RIG_TMP/white.png")"

rig_saver_start /s
rig_expect_saver_window
# Sample the centre until it reaches full strength (at most 40 samples, about
# 15 s); a fade shows values between black and white on the way.
between="" full=0
for sample in $(seq 1 40); do
    colour=$(rig_pixel 960 540)
    red=${colour%%,*}
    if rig_colour_near "$colour" 255,255,255 8; then
        full=1
        break
    fi
    if [ "$red" -gt 10 ] && [ "$red" -lt 230 ]; then
        between="$between $colour"
    fi
    sleep 0.2
done
rig_expect_true "part-way strengths seen on the way up from black (seen:${between:- none})" [ -n "$between" ]
rig_expect "the picture reaches full strength" 1 "$full"
rig_expect_exit_on_key
rig_e2e_end
