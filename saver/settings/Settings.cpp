// The settings record and the picture source list, and their built-in defaults.
#include "settings/Settings.h"
#include <string.h>

// What the caption's and the clock's font descriptions hold before a load reads them.
static constexpr LOGFONTA BuiltInFont = {16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, ""};

// Constant data, so the record holds its defaults before any code of the
// process runs, static initialisers of other files included.
static constexpr SettingsRecord BuiltInSettings = {
    48,                                                                  // FONTSIZE
    BuiltInFont,                                                         // filenameFont
    RGB(255, 255, 255),                                                  // FILENAME_FONT_COLOR
    CornerBottomRight,                                                   // SHOW_FILE_POS
    BuiltInFont,                                                         // clockFont
    RGB(255, 255, 255),                                                  // CLOCK_FONT_COLOR
    CornerBottomRight,                                                   // SHOW_CLOCK_POS
    10,                                                                  // INTERVAL
    0,                                                                   // ORG_SIZE
    1,                                                                   // ORG_SIZE_RETIO
    1,                                                                   // FADE_IN
    1,                                                                   // SEPARATE_MONITOR
    0,                                                                   // DISP_SAME_PICTURE
    1,                                                                   // SLIDE_PICTURE
    0,                                                                   // SHOW_FILENAME
    0,                                                                   // SHOW_FILE_PATH
    0,                                                                   // SHOW_FILE_EXT
    1,                                                                   // SHOW_CLOCK
    1,                                                                   // CLOCK_MONITOR_NO
    1,                                                                   // SPEC_SIZE_ENABLE
    160,                                                                 // SPEC_SIZE_WIDTH
    120,                                                                 // SPEC_SIZE_HEIGHT
    SizeAtLeast,                                                         // SPEC_WIDTH_COND
    SizeAtLeast,                                                         // SPEC_HEIGHT_COND
    1,                                                                   // SPEC_TYPE_ENABLE
    {1, 1, 1, 1, 1, 0},                                                  // ENABLE_TYPE: icons off
    "",                                                                  // DEFAULT_DIR
    1,                                                                   // FILE_FILTER_INDEX
};

SettingsRecord Settings = BuiltInSettings;
PictureSourceListRecord PictureSourceList; // empty

void ResetFontDescription(LOGFONTA* font)
{
    *font = BuiltInFont;
}

void ResetSettingsToDefaults()
{
    Settings = BuiltInSettings;
    memset(&PictureSourceList, 0, sizeof(PictureSourceList));
}
