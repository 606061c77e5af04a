#pragma once
// The one record of every user setting, and the user's list of picture sources.
// Both are program-wide, one copy per process; every subsystem reads and writes
// the fields directly.
#include <windows.h>
#include <stdint.h>

enum
{
    PathBufferSize = 260,       // paths and texts: at most 259 characters and the NUL
    SourceListCapacity = 1024,
    FaceNameBufferSize = LF_FACESIZE
};

// Corner of an overlay, the values of SHOW_FILE_POS and SHOW_CLOCK_POS.
enum OverlayCorner
{
    CornerTopLeft = 0,
    CornerTopRight = 1,
    CornerBottomLeft = 2,
    CornerBottomRight = 3
};

// How a picture's dimension is compared, the values of SPEC_WIDTH_COND and SPEC_HEIGHT_COND.
enum SizeCondition
{
    SizeEqual = 0,
    SizeAtLeast = 1,
    SizeAtMost = 2
};

// Positions in ENABLE_TYPE, the six type switches of the folder scan.
enum PictureType
{
    PictureTypeJpeg = 0,
    PictureTypeBmp = 1,
    PictureTypeGif = 2,
    PictureTypePng = 3,
    PictureTypeTiff = 4,
    PictureTypeIcon = 5,
    PictureTypeCount = 6
};

// Every setting but the source list. Unlike every other name in the program,
// a field keeps the name of its key in the settings file, spelling included
// (ORG_SIZE_RETIO), so that code and file read alike; only the two font
// descriptions, each spread over six keys, are named for what they hold.
struct SettingsRecord
{
    int32_t FONTSIZE;               // height of the date-and-time text when no picture can be shown
    LOGFONTA filenameFont;          // caption font description (six fields are settings)
    COLORREF FILENAME_FONT_COLOR;   // caption text colour
    int32_t SHOW_FILE_POS;          // caption corner, an OverlayCorner
    LOGFONTA clockFont;             // clock font description (six fields are settings)
    COLORREF CLOCK_FONT_COLOR;      // clock text colour
    int32_t SHOW_CLOCK_POS;         // clock corner, an OverlayCorner
    int32_t INTERVAL;               // seconds per picture, 1 and more
    int32_t ORG_SIZE;               // flag: pictures at their own size where they fit
    int32_t ORG_SIZE_RETIO;         // flag: keep the aspect ratio when scaling
    int32_t FADE_IN;                // flag: fade each new picture in
    int32_t SEPARATE_MONITOR;       // flag: every monitor its own picture area
    int32_t DISP_SAME_PICTURE;      // flag: with separate monitors, the same picture everywhere
    int32_t SLIDE_PICTURE;          // flag: with separate monitors, pictures move on by one
    int32_t SHOW_FILENAME;          // flag: draw the caption
    int32_t SHOW_FILE_PATH;         // flag: the caption shows the full path
    int32_t SHOW_FILE_EXT;          // flag: the caption keeps the extension
    int32_t SHOW_CLOCK;             // flag: draw the clock
    int32_t CLOCK_MONITOR_NO;       // 0: clock on every monitor; n: on monitor n
    int32_t SPEC_SIZE_ENABLE;       // flag: folder pictures must pass the size condition
    int32_t SPEC_SIZE_WIDTH;        // width compared with, 1 and more
    int32_t SPEC_SIZE_HEIGHT;       // height compared with, 1 and more
    int32_t SPEC_WIDTH_COND;        // a SizeCondition
    int32_t SPEC_HEIGHT_COND;       // a SizeCondition
    int32_t SPEC_TYPE_ENABLE;       // flag: the type filter by extension is on
    int32_t ENABLE_TYPE[PictureTypeCount]; // flags ENABLE_JPEG .. ENABLE_ICON, by PictureType
    char DEFAULT_DIR[PathBufferSize];      // folder where the pickers open
    int32_t FILE_FILTER_INDEX;      // 1-based filter last chosen in the file picker
};

struct PictureSourceListRecord
{
    char entries[SourceListCapacity][PathBufferSize]; // files, folders, folder\pattern
    int32_t count;                                    // 0 to 1024
};

extern SettingsRecord Settings;
extern PictureSourceListRecord PictureSourceList;

// Puts every setting back to its built-in default and empties the source list.
void ResetSettingsToDefaults();

// Puts one font description back to the values that every load starts from.
void ResetFontDescription(LOGFONTA* font);
