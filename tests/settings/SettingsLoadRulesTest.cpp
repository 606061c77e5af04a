// Each key's rule at load: which values are taken, which leave the current one,
// and what the next save writes back.
#include "SettingsFixture.h"
#include "settings/SettingsKeys.h"
#include <stdio.h>
#include <string.h>

// Ties a key name to the field of Settings it loads into, so the rule rows can name a key as text
// and the test can still set and read the right field.
struct NumberField
{
    const char* key;
    long (*get)();
    // Stores the value directly, past the rules of the load, so a row can begin from any current
    // value. For the byte fields the cast keeps only the lowest 8 bits.
    void (*set)(long value);
};

// Each key used in NumberRuleRows needs an entry here, or the test stops at that row. The getters
// and setters work on the live Settings, not on a copy.
static const NumberField NumberFields[] = {
    {"FONTSIZE", []() -> long { return Settings.FONTSIZE; }, [](long v) { Settings.FONTSIZE = v; }},
    {"FILENAME_FONT_SIZE", []() -> long { return Settings.filenameFont.lfHeight; },
     [](long v) { Settings.filenameFont.lfHeight = v; }},
    {"FILENAME_FONT_WEIGHT", []() -> long { return Settings.filenameFont.lfWeight; },
     [](long v) { Settings.filenameFont.lfWeight = v; }},
    {"FILENAME_FONT_ITALIC", []() -> long { return Settings.filenameFont.lfItalic; },
     [](long v) { Settings.filenameFont.lfItalic = (BYTE)v; }},
    {"FILENAME_FONT_UNDERLINE", []() -> long { return Settings.filenameFont.lfUnderline; },
     [](long v) { Settings.filenameFont.lfUnderline = (BYTE)v; }},
    {"FILENAME_FONT_STRIKEOUT", []() -> long { return Settings.filenameFont.lfStrikeOut; },
     [](long v) { Settings.filenameFont.lfStrikeOut = (BYTE)v; }},
    {"FILENAME_FONT_COLOR", []() -> long { return (long)Settings.FILENAME_FONT_COLOR; },
     [](long v) { Settings.FILENAME_FONT_COLOR = (COLORREF)v; }},
    {"SHOW_FILE_POS", []() -> long { return Settings.SHOW_FILE_POS; }, [](long v) { Settings.SHOW_FILE_POS = v; }},
    {"CLOCK_FONT_SIZE", []() -> long { return Settings.clockFont.lfHeight; },
     [](long v) { Settings.clockFont.lfHeight = v; }},
    {"CLOCK_FONT_WEIGHT", []() -> long { return Settings.clockFont.lfWeight; },
     [](long v) { Settings.clockFont.lfWeight = v; }},
    {"CLOCK_FONT_UNDERLINE", []() -> long { return Settings.clockFont.lfUnderline; },
     [](long v) { Settings.clockFont.lfUnderline = (BYTE)v; }},
    {"CLOCK_FONT_STRIKEOUT", []() -> long { return Settings.clockFont.lfStrikeOut; },
     [](long v) { Settings.clockFont.lfStrikeOut = (BYTE)v; }},
    {"CLOCK_FONT_COLOR", []() -> long { return (long)Settings.CLOCK_FONT_COLOR; },
     [](long v) { Settings.CLOCK_FONT_COLOR = (COLORREF)v; }},
    {"SHOW_CLOCK_POS", []() -> long { return Settings.SHOW_CLOCK_POS; }, [](long v) { Settings.SHOW_CLOCK_POS = v; }},
    {"INTERVAL", []() -> long { return Settings.INTERVAL; }, [](long v) { Settings.INTERVAL = v; }},
    {"ORG_SIZE_RETIO", []() -> long { return Settings.ORG_SIZE_RETIO; }, [](long v) { Settings.ORG_SIZE_RETIO = v; }},
    {"FADE_IN", []() -> long { return Settings.FADE_IN; }, [](long v) { Settings.FADE_IN = v; }},
    {"CLOCK_MONITOR_NO", []() -> long { return Settings.CLOCK_MONITOR_NO; },
     [](long v) { Settings.CLOCK_MONITOR_NO = v; }},
    {"SPEC_SIZE_WIDTH", []() -> long { return Settings.SPEC_SIZE_WIDTH; }, [](long v) { Settings.SPEC_SIZE_WIDTH = v; }},
    {"SPEC_SIZE_HEIGHT", []() -> long { return Settings.SPEC_SIZE_HEIGHT; },
     [](long v) { Settings.SPEC_SIZE_HEIGHT = v; }},
    {"SPEC_WIDTH_COND", []() -> long { return Settings.SPEC_WIDTH_COND; }, [](long v) { Settings.SPEC_WIDTH_COND = v; }},
    {"SPEC_HEIGHT_COND", []() -> long { return Settings.SPEC_HEIGHT_COND; },
     [](long v) { Settings.SPEC_HEIGHT_COND = v; }},
    {"ENABLE_ICON", []() -> long { return Settings.ENABLE_TYPE[PictureTypeIcon]; },
     [](long v) { Settings.ENABLE_TYPE[PictureTypeIcon] = v; }},
    {"FILE_FILTER_INDEX", []() -> long { return Settings.FILE_FILTER_INDEX; },
     [](long v) { Settings.FILE_FILTER_INDEX = v; }},
};

// Matches with regard to case and returns NULL for a key that is not in the table; the caller has
// to check this before using the result.
static const NumberField* FindNumberField(const char* key)
{
    for (const NumberField& field : NumberFields)
        if (strcmp(field.key, key) == 0)
            return &field;
    return NULL;
}

// Writes the file with key set to value (no key at all when value is NULL) and
// one unrelated key, so the file and its section exist.
static void WriteOneKey(const char* iniPath, const char* key, const char* value)
{
    char text[1024];
    // NULL and an empty string are different cases: NULL leaves the key's line out, while ""
    // writes the key with nothing after the equals sign.
    if (value)
        snprintf(text, sizeof(text), "[Setting]\r\nSHOW_FILENAME=0\r\n%s=%s\r\n", key, value);
    else
        snprintf(text, sizeof(text), "[Setting]\r\nSHOW_FILENAME=0\r\n");
    // A failed ASSERT marks the test as failed but returns only from this helper, so the calling
    // test carries on with its next statement.
    ASSERT_EQ(1, WriteSettingsText(iniPath, text));
}

// One load of one key. When expected equals current, the row shows that the value was refused;
// when they differ, it shows what was taken from the text.
struct NumberRuleRow
{
    const char* key;
    const char* value; // NULL: the key is missing
    // Chosen to differ from what a wrong reading would give, so a refused value can be told from a
    // misread one. With INTERVAL at 7, neither the default 10 nor a stored 0 could pass for "left
    // alone".
    long current;      // before the load; font fields always start from 16, 400 and 0
    long expected;
};

// Several rows lie just outside 32 bits to show that such numbers are refused, not cut down.
// 4294967306 is 2^32 + 10 and would become 10 if cut, but INTERVAL must stay 7. Font sizes lose
// their sign, so -24 gives 24, while -2147483648 is refused because its positive form does not fit
// in a long. Byte fields do keep just the low 8 bits of an accepted number: 257 gives 1 and 256
// gives 0. Colours swap order, since a COLORREF has red in its lowest byte: "123456" becomes
// 0x00563412.
static const NumberRuleRow NumberRuleRows[] = {
    // positive
    {"INTERVAL", "30", 7, 30},
    {"INTERVAL", "1", 7, 1},
    {"INTERVAL", "0", 7, 7},
    {"INTERVAL", "-5", 7, 7},
    {"INTERVAL", "abc", 7, 7},
    {"INTERVAL", "", 7, 7},
    {"INTERVAL", NULL, 7, 7},
    {"INTERVAL", "  12  ", 7, 12},
    {"INTERVAL", "12abc", 7, 12},
    {"INTERVAL", "+15", 7, 15},
    {"INTERVAL", "\"15\"", 7, 15},
    {"INTERVAL", "0x10", 7, 16},
    {"INTERVAL", "0X10", 7, 7},
    {"INTERVAL", "2147483647", 7, 2147483647},
    {"INTERVAL", "2147483648", 7, 7},
    {"INTERVAL", "4294967306", 7, 7},
    {"INTERVAL", "99999999999999999999", 7, 7},
    {"FONTSIZE", "0x7fffffff", 48, 2147483647},
    {"SPEC_SIZE_WIDTH", "1e3", 160, 1},
    {"FONTSIZE", "72", 48, 72},
    {"FONTSIZE", "0", 48, 48},
    {"FONTSIZE", "-3", 48, 48},
    {"SPEC_SIZE_WIDTH", "1", 160, 1},
    {"SPEC_SIZE_WIDTH", "0", 160, 160},
    {"SPEC_SIZE_HEIGHT", "-1", 120, 120},
    // font size
    {"FILENAME_FONT_SIZE", "-24", 16, 24},
    {"FILENAME_FONT_SIZE", "0", 16, 16},
    {"FILENAME_FONT_SIZE", "20", 16, 20},
    {"CLOCK_FONT_SIZE", "-20", 16, 20},
    {"CLOCK_FONT_SIZE", "abc", 16, 16},
    {"CLOCK_FONT_SIZE", "", 16, 16},
    {"FILENAME_FONT_SIZE", "-2147483647", 16, 2147483647},
    {"FILENAME_FONT_SIZE", "-2147483648", 16, 16},
    {"CLOCK_FONT_SIZE", "-4294967295", 16, 16},
    // not negative
    {"FILENAME_FONT_WEIGHT", "700", 400, 700},
    {"FILENAME_FONT_WEIGHT", "0", 400, 0},
    {"FILENAME_FONT_WEIGHT", "-1", 400, 400},
    {"CLOCK_FONT_WEIGHT", "x", 400, 400},
    {"CLOCK_MONITOR_NO", "0", 2, 0},
    {"CLOCK_MONITOR_NO", "3", 2, 3},
    {"CLOCK_MONITOR_NO", "-1", 2, 2},
    {"CLOCK_MONITOR_NO", "4294967297", 2, 2},
    {"FILENAME_FONT_WEIGHT", "-2147483649", 400, 400},
    {"FILENAME_FONT_WEIGHT", "0b101", 400, 5},
    {"FILENAME_FONT_WEIGHT", "0o17", 400, 15},
    {"FILENAME_FONT_WEIGHT", "017", 400, 17},
    {"CLOCK_FONT_WEIGHT", "0x", 400, 0},
    {"CLOCK_FONT_WEIGHT", "- 5", 400, 400},
    // byte: the lowest 8 bits of a value that is not negative
    {"FILENAME_FONT_ITALIC", "255", 0, 255},
    {"FILENAME_FONT_ITALIC", "256", 0, 0},
    {"FILENAME_FONT_ITALIC", "257", 0, 1},
    {"FILENAME_FONT_ITALIC", "-1", 0, 0},
    {"FILENAME_FONT_UNDERLINE", "256", 0, 0},
    {"FILENAME_FONT_STRIKEOUT", "12x", 0, 12},
    {"CLOCK_FONT_UNDERLINE", "257", 0, 1},
    {"CLOCK_FONT_UNDERLINE", "-1", 0, 0},
    {"CLOCK_FONT_STRIKEOUT", "1", 0, 1},
    {"FILENAME_FONT_ITALIC", "4294967297", 0, 0},
    // corner
    {"SHOW_CLOCK_POS", "3", 0, CornerBottomRight},
    {"SHOW_CLOCK_POS", "0", 2, CornerTopLeft},
    {"SHOW_CLOCK_POS", "4", 1, 1},
    {"SHOW_CLOCK_POS", "-1", 1, 1},
    {"SHOW_FILE_POS", "2", 3, CornerBottomLeft},
    {"SHOW_FILE_POS", "5", 3, 3},
    // condition
    {"SPEC_WIDTH_COND", "2", 1, SizeAtMost},
    {"SPEC_WIDTH_COND", "3", 1, 1},
    {"SPEC_WIDTH_COND", "-1", 1, 1},
    {"SPEC_HEIGHT_COND", "0", 1, SizeEqual},
    // flag
    {"FADE_IN", "5", 0, 1},
    {"FADE_IN", "-1", 0, 1},
    {"FADE_IN", "0", 1, 0},
    {"FADE_IN", "", 1, 1},
    {"FADE_IN", "abc", 1, 1},
    {"FADE_IN", NULL, 1, 1},
    {"FADE_IN", "4294967296", 1, 1},
    {"FADE_IN", "0xFFFFFFFF", 0, 0},
    {"FADE_IN", "-2147483648", 0, 1},
    {"ENABLE_ICON", "1", 0, 1},
    {"ORG_SIZE_RETIO", "0", 1, 0},
    // colour: red, green, blue as two hexadecimal digits each
    {"CLOCK_FONT_COLOR", "ff0000", 0x00FFFFFF, 0x000000FF},
    {"CLOCK_FONT_COLOR", "00ff00", 0x00FFFFFF, 0x0000FF00},
    {"CLOCK_FONT_COLOR", "0000ff", 0x00FFFFFF, 0x00FF0000},
    {"CLOCK_FONT_COLOR", "FFFFFF", 0, 0x00FFFFFF},
    {"CLOCK_FONT_COLOR", "fff", 0x00123456, 0x00123456},
    {"CLOCK_FONT_COLOR", "", 0x00123456, 0x00123456},
    {"CLOCK_FONT_COLOR", "zz0000", 0x00123456, 0x00123456},
    {"CLOCK_FONT_COLOR", NULL, 0x00123456, 0x00123456},
    {"FILENAME_FONT_COLOR", "123456", 0x00FFFFFF, 0x00563412},
    // filter index: a decimal number up to the first other character, above 0
    {"FILE_FILTER_INDEX", "3x", 1, 3},
    {"FILE_FILTER_INDEX", " 5", 1, 5},
    {"FILE_FILTER_INDEX", "0", 2, 2},
    {"FILE_FILTER_INDEX", "x", 2, 2},
    {"FILE_FILTER_INDEX", "-4", 2, 2},
    {"FILE_FILTER_INDEX", "2147483647", 2, 2147483647},
    {"FILE_FILTER_INDEX", "4294967296", 2, 2},
    {"FILE_FILTER_INDEX", "0x10", 2, 2},
    {"FILE_FILTER_INDEX", "", 2, 2},
    {"FILE_FILTER_INDEX", NULL, 4, 4},
};

TEST_F(SettingsFileTest, NumberKeysFollowTheirRules)
{
    for (const NumberRuleRow& row : NumberRuleRows)
    {
        const NumberField* field = FindNumberField(row.key);
        // Stops the test here, since the next steps call through the pointer.
        ASSERT_TRUE(field != NULL) << row.key;
        // Clears what the previous row loaded, and must come before set, which it would otherwise
        // overwrite.
        ResetSettingsToDefaults();
        field->set(row.current);
        WriteOneKey(iniPath, row.key, row.value);
        // This is the full load, which resets both fonts before reading keys. That is why font
        // rows can only use 16, 400 or 0 as current, while the font colours, which are fields of
        // the record itself, can start from values such as 0x00123456.
        LoadSettings();
        // Read once after the load, so the comparison and the message show the same number.
        long actual = field->get();
        EXPECT_EQ(row.expected, actual) << row.key << "=" << (row.value ? row.value : "(missing)") << " over "
                                        << row.current << ": expected " << row.expected << ", got " << actual;
    }
}

// Like the number rows, but for keys that load into character buffers. A NULL value again means
// that the key is missing from the file.
struct TextRuleRow
{
    const char* key;
    const char* value;
    const char* current; // the field before the read
    const char* expected;
};

// 26 capitals and 14 small letters, more than a face name can hold. The buffer in LOGFONTA has 32
// characters including the terminator, so 31 remain.
static const char FortyCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
// The longest face name that fits, 26 + 5 letters. It serves both as an input that must survive
// whole and as the expected result of cutting the forty characters.
static const char ThirtyOneCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";

// An empty value and a missing key both keep the current text, so a file cannot clear a face name
// or folder by leaving its value blank. Spaces around a value are dropped, but the one inside
// "Courier New" stays.
static const TextRuleRow TextRuleRows[] = {
    {"FILENAME_FONT_NAME", "Arial", "Old Face", "Arial"},
    {"FILENAME_FONT_NAME", "", "Old Face", "Old Face"},
    {"FILENAME_FONT_NAME", NULL, "Old Face", "Old Face"},
    {"CLOCK_FONT_NAME", "  Courier New  ", "Old Face", "Courier New"},
    {"CLOCK_FONT_NAME", ThirtyOneCharacters, "Old Face", ThirtyOneCharacters},
    {"CLOCK_FONT_NAME", FortyCharacters, "Old Face", ThirtyOneCharacters},
    {"DEFAULT_DIR", "C:\\Pictures", "D:\\Old", "C:\\Pictures"},
    {"DEFAULT_DIR", "", "D:\\Old", "D:\\Old"},
    {"DEFAULT_DIR", NULL, "D:\\Old", "D:\\Old"},
};

// Returns a pointer into Settings itself, so text written through it is what the load sees, and
// the same pointer shows the result afterwards. Any key other than the two face names falls
// through to DEFAULT_DIR, so a row for a new text key needs its own branch here.
static char* TextField(const char* key)
{
    if (strcmp(key, "FILENAME_FONT_NAME") == 0)
        return Settings.filenameFont.lfFaceName;
    if (strcmp(key, "CLOCK_FONT_NAME") == 0)
        return Settings.clockFont.lfFaceName;
    return Settings.DEFAULT_DIR;
}

// Looks in the program's own key table, because LoadSettingsKey needs the real entry and not just
// a name. NULL means that no key has exactly this name.
static const SettingsKey* FindSettingsKey(const char* name)
{
    for (const SettingsKey& key : SettingsKeys)
        if (strcmp(key.name, name) == 0)
            return &key;
    return NULL;
}

// Each row reads its one key over the field as the load does for every key:
// the whole load empties the face names before it reads any key.
TEST_F(SettingsFileTest, TextKeysFollowTheirRules)
{
    for (const TextRuleRow& row : TextRuleRows)
    {
        const SettingsKey* key = FindSettingsKey(row.key);
        ASSERT_TRUE(key != NULL) << row.key;
        // Has to come before the current text is put in place, because the reset would wipe it.
        ResetSettingsToDefaults();
        char* field = TextField(row.key);
        // The limit follows the field, since the face name buffers are much smaller than the path
        // buffer. Passing the text through "%s" keeps a percent sign in a row from being taken as
        // a format.
        snprintf(field, strcmp(row.key, "DEFAULT_DIR") == 0 ? PathBufferSize : FaceNameBufferSize, "%s", row.current);
        WriteOneKey(iniPath, row.key, row.value);
        // Reading a single key keeps "Old Face" in place up to the read, so the rows with an empty
        // or missing value can show that it is preserved.
        LoadSettingsKey(&Settings, key, iniPath);
        EXPECT_STREQ(row.expected, field) << row.key << "=\"" << (row.value ? row.value : "(missing)") << "\" over \""
                                          << row.current << "\": expected \"" << row.expected << "\", got \"" << field
                                          << "\"";
    }
}

TEST_F(SettingsFileTest, LoadResetsFontFieldsThatAreNotSettings)
{
    // Width, quality, charset and pitch have no key in the file, so nothing read from it could
    // correct them; only the reset of the whole font at load can.
    Settings.filenameFont.lfWidth = 7;
    Settings.filenameFont.lfQuality = 5;
    Settings.clockFont.lfCharSet = 128;
    Settings.clockFont.lfPitchAndFamily = 2;
    strcpy(Settings.clockFont.lfFaceName, "Old Face");
    // Names a face for the caption font only. The clock font then has no key in the file, which
    // shows that its old face name goes away instead of being kept as the current value.
    WriteOneKey(iniPath, "FILENAME_FONT_NAME", "Tahoma");
    LoadSettings();
    EXPECT_EQ(0, Settings.filenameFont.lfWidth);
    EXPECT_EQ(0, Settings.filenameFont.lfQuality);
    EXPECT_STREQ("Tahoma", Settings.filenameFont.lfFaceName);
    // The start value of the charset is 1, not 0, so simply zeroing the font would fail here.
    EXPECT_EQ(1, Settings.clockFont.lfCharSet);
    EXPECT_EQ(0, Settings.clockFont.lfPitchAndFamily);
    EXPECT_STREQ("", Settings.clockFont.lfFaceName);
}

// Follows a value through load and save. The written column is the text expected in the file,
// which may differ from the input even where the value was accepted.
struct WriteBackRow
{
    const char* key;
    const char* value;
    const char* written;
};

// Accepted values come back in normal form: 5 in a flag becomes 1, 257 in a byte field becomes 1,
// and "FF0000" returns in small letters. Refused ones are replaced in the file by the value in
// memory, here the default: "abc" for INTERVAL gives 10, "fff" gives ffffff, and corner 4, one
// above the highest, gives 3.
static const WriteBackRow WriteBackRows[] = {
    {"FADE_IN", "5", "1"},
    {"FILENAME_FONT_ITALIC", "255", "255"},
    {"CLOCK_FONT_UNDERLINE", "257", "1"},
    {"FILENAME_FONT_SIZE", "-24", "24"},
    {"CLOCK_FONT_COLOR", "FF0000", "ff0000"},
    {"FILENAME_FONT_COLOR", "fff", "ffffff"},
    {"INTERVAL", "abc", "10"},
    {"FILE_FILTER_INDEX", "3x", "3"},
    {"SHOW_FILE_POS", "4", "3"},
};

TEST_F(SettingsFileTest, SaveWritesBackWhatTheLoadTook)
{
    for (const WriteBackRow& row : WriteBackRows)
    {
        // The rows with refused values expect the default, so nothing from an earlier row may
        // remain in memory.
        ResetSettingsToDefaults();
        WriteOneKey(iniPath, row.key, row.value);
        LoadSettings();
        // After a failed save the file could still hold the input text, and the comparison below
        // would say nothing about saving.
        ASSERT_EQ(1, SaveSettings()) << row.key;
        std::string written;
        // The list of lines is a temporary that ends with this statement; written holds its own
        // copy of the value and stays usable below.
        ASSERT_EQ(1, FindKey(ReadKeyLines(iniPath), row.key, &written)) << row.key << " missing after the save";
        // Compares text, not numbers, so a different spelling of the same value, such as "01" for
        // "1", would fail.
        EXPECT_EQ(row.written, written) << row.key << "=" << row.value << " read and saved: expected \""
                                        << row.written << "\", got \"" << written << "\"";
    }
}
