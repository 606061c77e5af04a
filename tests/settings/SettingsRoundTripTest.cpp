// A record with every setting changed, both fonts and a full source list, saved
// and read back in a fresh state.
#include "SettingsFixture.h"
#include <stdio.h>
#include <string.h>

// The six fields of a font that are settings.
static void SetFontSettings(LOGFONTA* font, LONG height, const char* face, LONG weight, BYTE italic, BYTE underline,
                            BYTE strikeOut)
{
    font->lfHeight = height;
    // The face must fit lfFaceName, which holds 32 characters with the terminator; the longest one
    // used below has 31.
    strcpy(font->lfFaceName, face);
    font->lfWeight = weight;
    font->lfItalic = italic;
    font->lfUnderline = underline;
    font->lfStrikeOut = strikeOut;
}

// Fills the record and the list with values chosen to show losses. The font flags 200, 255 and 7
// would change if a save or load reduced them to 0 or 1, and the 31-character face fills its field
// completely.
static void ChangeEveryKey()
{
    Settings.FONTSIZE = 72;
    SetFontSettings(&Settings.filenameFont, 22, "Courier New", 700, 1, 255, 1);
    Settings.FILENAME_FONT_COLOR = RGB(0x12, 0x34, 0x56);
    Settings.SHOW_FILE_POS = CornerTopLeft;
    SetFontSettings(&Settings.clockFont, 40, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 0, 200, 1, 7); // a face of 31 characters
    Settings.CLOCK_FONT_COLOR = RGB(0xfe, 0x00, 0x0a);
    Settings.SHOW_CLOCK_POS = CornerTopRight;
    Settings.INTERVAL = 3600;
    Settings.ORG_SIZE = 1;
    Settings.ORG_SIZE_RETIO = 0;
    Settings.FADE_IN = 0;
    Settings.SEPARATE_MONITOR = 0;
    Settings.DISP_SAME_PICTURE = 1;
    Settings.SLIDE_PICTURE = 0;
    Settings.SHOW_FILENAME = 1;
    Settings.SHOW_FILE_PATH = 1;
    Settings.SHOW_FILE_EXT = 1;
    Settings.SHOW_CLOCK = 0;
    Settings.CLOCK_MONITOR_NO = 0;
    Settings.SPEC_SIZE_ENABLE = 0;
    Settings.SPEC_SIZE_WIDTH = 1920;
    Settings.SPEC_SIZE_HEIGHT = 1;
    Settings.SPEC_WIDTH_COND = SizeAtMost;
    Settings.SPEC_HEIGHT_COND = SizeEqual;
    Settings.SPEC_TYPE_ENABLE = 0;
    // All types are cleared before one is set, so a type saved under another's key shows up as a
    // difference.
    for (int type = 0; type < PictureTypeCount; ++type)
        Settings.ENABLE_TYPE[type] = 0;
    Settings.ENABLE_TYPE[PictureTypeIcon] = 1;
    strcpy(Settings.DEFAULT_DIR, "C:\\Users\\Someone\\Pictures\\Holiday 2026");
    Settings.FILE_FILTER_INDEX = 8;
    // A full list takes the numbering to its last key, where the numbers have grown from three
    // digits to four.
    PictureSourceList.count = SourceListCapacity;
    for (int index = 0; index < SourceListCapacity; ++index)
        snprintf(PictureSourceList.entries[index], PathBufferSize, "C:\\Pictures\\Album %04d\\*.jpg", index + 1);
}

static void ExpectSameRecord(const SettingsRecord& expected, const SettingsRecord& actual)
{
    // Comparing raw bytes takes in the whole record, so a field added later is compared without a
    // change here. The offset in the message leads to the field that differs.
    const unsigned char* want = (const unsigned char*)&expected;
    const unsigned char* got = (const unsigned char*)&actual;
    for (size_t offset = 0; offset < sizeof(SettingsRecord); ++offset)
        if (want[offset] != got[offset])
        {
            ADD_FAILURE() << "record differs first at byte " << offset << ": expected " << (int)want[offset]
                          << ", got " << (int)got[offset];
            return;
        }
}

TEST_F(SettingsFileTest, EveryKeyAndFullListReadBackUnchanged)
{
    ChangeEveryKey();
    // Loading puts these back, so they take no part in the comparison.
    Settings.filenameFont.lfCharSet = DEFAULT_CHARSET;
    Settings.clockFont.lfCharSet = DEFAULT_CHARSET;
    // The copy has to be taken after the character sets are put in place and before the reset
    // wipes the record.
    const SettingsRecord saved = Settings;
    ASSERT_EQ(1, SaveSettings());
    // Without this reset the load could do nothing and the comparison would still succeed on the
    // values left in memory.
    ResetSettingsToDefaults();
    LoadSettings();
    ExpectSameRecord(saved, Settings);
    // COLORREF keeps red in its lowest byte, so this colour is 0x00563412; swapped red and blue
    // would give 0x00123456.
    EXPECT_EQ(0x00FFFFFF & RGB(0x12, 0x34, 0x56), Settings.FILENAME_FONT_COLOR);
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", Settings.clockFont.lfFaceName);
    ASSERT_EQ(SourceListCapacity, PictureSourceList.count);
    for (int index = 0; index < SourceListCapacity; ++index)
    {
        char expected[PathBufferSize];
        snprintf(expected, sizeof(expected), "C:\\Pictures\\Album %04d\\*.jpg", index + 1);
        ASSERT_STREQ(expected, PictureSourceList.entries[index]) << "entry " << index;
    }
}

TEST_F(SettingsFileTest, FileWrittenByOneRunIsWrittenAgainUnchangedByTheNext)
{
    ChangeEveryKey();
    // ChangeEveryKey filled the whole list, but the count decides how much of it is saved.
    PictureSourceList.count = 12;
    ASSERT_EQ(1, SaveSettings());
    std::string first = ReadWholeFile(iniPath);
    ResetSettingsToDefaults();
    LoadSettings();
    ASSERT_EQ(1, SaveSettings());
    EXPECT_EQ(first, ReadWholeFile(iniPath));
    ResetSettingsToDefaults();
    LoadSettings();
    // The file already has its keys, so adding the missing ones must leave it byte for byte as it
    // was.
    ASSERT_EQ(1, AddMissingSettingsKeys());
    EXPECT_EQ(first, ReadWholeFile(iniPath));
}
