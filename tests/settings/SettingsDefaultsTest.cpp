// The built-in defaults, at process start and after a load with no settings file,
// and the file a first save creates.
#include "SettingsFixture.h"
#include <string.h>

// Taken while the program starts, before any test changes the record.
static const SettingsRecord SettingsAtStart = Settings;
// The list lives outside the record, so its count is copied on its own. Both copies are sure to
// hold the start values only if Settings and the list need no code to set them up, since the order
// of such code across source files is not fixed.
static const int SourceCountAtStart = PictureSourceList.count;

// Each getter takes the record as a parameter instead of reading Settings, so one table can check
// both the copy taken at start and the live record after a reset or load.
struct DefaultRow
{
    const char* name;
    // The fields have several types; widening each to long lets plain numbers, corner and
    // condition values and colours share one comparison.
    long expected;
    long (*actual)(const SettingsRecord& record);
};

// The two fonts are left out because ExpectFontStartValues compares them as whole structures.
// DEFAULT_DIR is checked by length, so an expected 0 means an empty path.
static const DefaultRow DefaultRows[] = {
    {"FONTSIZE", 48, [](const SettingsRecord& r) -> long { return r.FONTSIZE; }},
    {"INTERVAL", 10, [](const SettingsRecord& r) -> long { return r.INTERVAL; }},
    {"ORG_SIZE", 0, [](const SettingsRecord& r) -> long { return r.ORG_SIZE; }},
    {"ORG_SIZE_RETIO", 1, [](const SettingsRecord& r) -> long { return r.ORG_SIZE_RETIO; }},
    {"FADE_IN", 1, [](const SettingsRecord& r) -> long { return r.FADE_IN; }},
    {"SEPARATE_MONITOR", 1, [](const SettingsRecord& r) -> long { return r.SEPARATE_MONITOR; }},
    {"DISP_SAME_PICTURE", 0, [](const SettingsRecord& r) -> long { return r.DISP_SAME_PICTURE; }},
    {"SLIDE_PICTURE", 1, [](const SettingsRecord& r) -> long { return r.SLIDE_PICTURE; }},
    {"SHOW_FILENAME", 0, [](const SettingsRecord& r) -> long { return r.SHOW_FILENAME; }},
    {"SHOW_FILE_PATH", 0, [](const SettingsRecord& r) -> long { return r.SHOW_FILE_PATH; }},
    {"SHOW_FILE_EXT", 0, [](const SettingsRecord& r) -> long { return r.SHOW_FILE_EXT; }},
    {"SHOW_FILE_POS", CornerBottomRight, [](const SettingsRecord& r) -> long { return r.SHOW_FILE_POS; }},
    {"FILENAME_FONT_COLOR", 0x00FFFFFF, [](const SettingsRecord& r) -> long { return (long)r.FILENAME_FONT_COLOR; }},
    {"SHOW_CLOCK", 1, [](const SettingsRecord& r) -> long { return r.SHOW_CLOCK; }},
    {"CLOCK_MONITOR_NO", 1, [](const SettingsRecord& r) -> long { return r.CLOCK_MONITOR_NO; }},
    {"SHOW_CLOCK_POS", CornerBottomRight, [](const SettingsRecord& r) -> long { return r.SHOW_CLOCK_POS; }},
    {"CLOCK_FONT_COLOR", 0x00FFFFFF, [](const SettingsRecord& r) -> long { return (long)r.CLOCK_FONT_COLOR; }},
    {"SPEC_SIZE_ENABLE", 1, [](const SettingsRecord& r) -> long { return r.SPEC_SIZE_ENABLE; }},
    {"SPEC_SIZE_WIDTH", 160, [](const SettingsRecord& r) -> long { return r.SPEC_SIZE_WIDTH; }},
    {"SPEC_SIZE_HEIGHT", 120, [](const SettingsRecord& r) -> long { return r.SPEC_SIZE_HEIGHT; }},
    {"SPEC_WIDTH_COND", SizeAtLeast, [](const SettingsRecord& r) -> long { return r.SPEC_WIDTH_COND; }},
    {"SPEC_HEIGHT_COND", SizeAtLeast, [](const SettingsRecord& r) -> long { return r.SPEC_HEIGHT_COND; }},
    {"SPEC_TYPE_ENABLE", 1, [](const SettingsRecord& r) -> long { return r.SPEC_TYPE_ENABLE; }},
    {"ENABLE_JPEG", 1, [](const SettingsRecord& r) -> long { return r.ENABLE_TYPE[PictureTypeJpeg]; }},
    {"ENABLE_BMP", 1, [](const SettingsRecord& r) -> long { return r.ENABLE_TYPE[PictureTypeBmp]; }},
    {"ENABLE_GIF", 1, [](const SettingsRecord& r) -> long { return r.ENABLE_TYPE[PictureTypeGif]; }},
    {"ENABLE_PNG", 1, [](const SettingsRecord& r) -> long { return r.ENABLE_TYPE[PictureTypePng]; }},
    {"ENABLE_TIFF", 1, [](const SettingsRecord& r) -> long { return r.ENABLE_TYPE[PictureTypeTiff]; }},
    {"ENABLE_ICON", 0, [](const SettingsRecord& r) -> long { return r.ENABLE_TYPE[PictureTypeIcon]; }},
    {"DEFAULT_DIR length", 0, [](const SettingsRecord& r) -> long { return (long)strlen(r.DEFAULT_DIR); }},
    {"FILE_FILTER_INDEX", 1, [](const SettingsRecord& r) -> long { return r.FILE_FILTER_INDEX; }},
};

// Compares bytes rather than fields, so characters left behind the terminator of the face name
// also fail the check, even though the name would print as empty.
static void ExpectFontStartValues(const LOGFONTA& font, const char* which)
{
    LOGFONTA expected;
    // The zero fill has to come before the three assignments: it supplies the expected value of
    // every other byte that memcmp looks at.
    memset(&expected, 0, sizeof(expected));
    expected.lfHeight = 16;
    expected.lfWeight = 400;
    expected.lfCharSet = 1;
    EXPECT_EQ(0, memcmp(&expected, &font, sizeof(font)))
        << which << ": expected height 16, weight 400, charset 1, all else 0, got height " << font.lfHeight
        << " width " << font.lfWidth << " weight " << font.lfWeight << " italic " << (int)font.lfItalic
        << " underline " << (int)font.lfUnderline << " strikeout " << (int)font.lfStrikeOut << " charset "
        << (int)font.lfCharSet << " face \"" << font.lfFaceName << "\"";
}

static void ExpectDefaults(const SettingsRecord& record, const char* when)
{
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports all the
    // wrong fields.
    for (const DefaultRow& row : DefaultRows)
        EXPECT_EQ(row.expected, row.actual(record))
            << when << ", " << row.name << ": expected " << row.expected << ", got " << row.actual(record);
    ExpectFontStartValues(record.filenameFont, "caption font");
    ExpectFontStartValues(record.clockFont, "clock font");
}

TEST(SettingsDefaults, ProcessStartsWithBuiltInDefaults)
{
    // Uses the copy from program start, because tests that ran earlier in the same process may
    // have changed Settings.
    ExpectDefaults(SettingsAtStart, "at start");
    EXPECT_EQ(0, SourceCountAtStart);
}

TEST(SettingsDefaults, ResetPutsEveryDefaultBack)
{
    // Fills every byte with a value that no default has, so a 32-bit field the reset skips would
    // read 0x5A5A5A5A and fail its row.
    memset(&Settings, 0x5A, sizeof(Settings));
    // The fill above does not reach the list, so it gets its own non-zero count for the reset to
    // clear.
    PictureSourceList.count = 7;
    ResetSettingsToDefaults();
    ExpectDefaults(Settings, "after reset");
    EXPECT_EQ(0, PictureSourceList.count);
}

TEST(SettingsDefaults, ResetFontDescriptionClearsEveryField)
{
    LOGFONTA font;
    // Starting from non-zero bytes shows that fields expected to be 0, such as width and italic,
    // are really written.
    memset(&font, 0x5A, sizeof(font));
    ResetFontDescription(&font);
    ExpectFontStartValues(font, "reset font");
}

TEST_F(SettingsFileTest, NoFileLeavesEveryDefaultAndEmptyList)
{
    PictureSourceList.count = 3; // the list read from the file replaces the list in memory
    // Fonts are changed because a load resets both of them even when there is no file, and lfWidth
    // has no key that could restore it. Other fields are left alone: a missing key keeps the
    // current value, so they match only because the fixture starts from defaults.
    strcpy(Settings.filenameFont.lfFaceName, "Arial");
    Settings.clockFont.lfWidth = 9;
    LoadSettings();
    ExpectDefaults(Settings, "after load without a file");
    EXPECT_EQ(0, PictureSourceList.count);
}

TEST_F(SettingsFileTest, FirstSaveCreatesTheKeysInOrderWithoutSources)
{
    // The file must not exist yet, or the save would not show the order in which a new file is
    // laid out.
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(iniPath));
    LoadSettings();
    EXPECT_EQ(1, SaveSettings());
    KeyLines lines = ReadKeyLines(iniPath);
    // One section header plus 43 keys makes 44, so any line for a picture source would break the
    // count. It is an ASSERT because the loop below reads up to lines[43].
    ASSERT_EQ(44u, lines.size()) << ReadWholeFile(iniPath);
    EXPECT_EQ("[Setting]", lines[0].first);
    // Runs parallel to SettingKeyOrder, so a new key needs an entry at the same position in both.
    // For example, index 8 pairs SHOW_FILE_POS with "3" and index 41 pairs DEFAULT_DIR with an
    // empty value.
    static const char* const defaultValues[43] = {
        "48", "16", "", "400", "0", "0", "0", "ffffff", "3", "16", "", "400", "0", "0", "0", "ffffff", "3",
        "10", "0", "1", "1", "1", "0", "1", "0", "0", "0", "1", "1", "1", "160", "120", "1", "1", "1", "1",
        "1", "1", "1", "1", "0", "", "1"};
    for (int index = 0; index < 43; ++index)
    {
        // Index 0 is the first key, which sits in lines[1] behind the header and is the second
        // line of the file, hence the index + 2 in the message.
        EXPECT_EQ(SettingKeyOrder[index], lines[index + 1].first)
            << "line " << index + 2 << ": expected key " << SettingKeyOrder[index] << ", got "
            << lines[index + 1].first;
        EXPECT_EQ(defaultValues[index], lines[index + 1].second)
            << SettingKeyOrder[index] << ": expected \"" << defaultValues[index] << "\", got \""
            << lines[index + 1].second << "\"";
    }
}
