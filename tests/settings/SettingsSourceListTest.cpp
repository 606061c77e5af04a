// The source list keys PICTURE_FILE_001 .. PICTURE_FILE_1024.
#include "SettingsFixture.h"
#include "settings/SettingsKeys.h"
#include <stdio.h>
#include <string.h>

// Checks how the numbered source keys of a settings file become PictureSourceList and how the list
// goes back into the file. A test writes a file as text or fills the list with SetSources, runs
// LoadSettings or SaveSettings, and then looks at the list or at the file's lines through
// ReadKeyLines. Loading takes entries from number 1 until the first one that is missing or empty;
// saving writes as many entries as the count says and removes numbered keys past it. The file, the
// record and the list carry state from step to step, so the tests that run through several files
// reset and rewrite before each load. ParseSourceListLine is also tried on single lines without a
// file.
static void SetSources(int count, const char* pattern)
{
    // The count must not exceed SourceListCapacity, and the pattern must take exactly one integer.
    // That integer starts at 1, so the text of an entry carries the same number as its key.
    PictureSourceList.count = count;
    for (int index = 0; index < count; ++index)
        snprintf(PictureSourceList.entries[index], PathBufferSize, pattern, index + 1);
}

// Counts lines, not different keys: repeated keys count each time, and so does anything that
// begins with the 13 characters of the prefix in any case, whatever follows them.
static int CountSourceKeys(const KeyLines& lines)
{
    int count = 0;
    for (size_t index = 0; index < lines.size(); ++index)
        if (_strnicmp(lines[index].first.c_str(), "PICTURE_FILE_", 13) == 0)
            ++count;
    return count;
}

// A gap in the numbering, a line without an equals sign (kept from the fuzz
// command: PICTURE_FILE_003 cut in two, then keys 005 and 008) or an empty
// entry ends the list; the next save writes only the entries before it.
TEST_F(SettingsFileTest, GapInTheListEndsItAndTheNextSaveDropsTheRest)
{
    const struct
    {
        const char* what;
        const char* text;       // the file, or NULL for the kept fixture file
        std::vector<std::string> expected;
        // Keys that stood behind the end of the list in the file and must be gone after the save.
        std::vector<const char*> dropped;
    } rows[] = {
        {"numbering gap",
         "[Setting]\r\nPICTURE_FILE_001=C:\\One.jpg\r\nPICTURE_FILE_002=C:\\Two\r\nPICTURE_FILE_004=C:\\Four\\*.png\r\n",
         {"C:\\One.jpg", "C:\\Two"},
         {"PICTURE_FILE_004"}},
        {"line without an equals sign",
         NULL,
         {"C:\\Pictures\\folder-1", "C:\\Pictures\\folder-2"},
         {"PICTURE_FILE_005", "PICTURE_FILE_008"}},
        {"empty entry",
         "[Setting]\r\nPICTURE_FILE_001=C:\\One.jpg\r\nPICTURE_FILE_002=\r\nPICTURE_FILE_003=C:\\Three.jpg\r\n",
         {"C:\\One.jpg"},
         {"PICTURE_FILE_003"}},
    };
    char programFolder[MAX_PATH];
    ProgramFolder(programFolder, sizeof(programFolder));
    // The kept file is looked for beneath the test program's folder, so it has to be placed there
    // with the program.
    std::string kept = std::string(programFolder) + "\\fixtures\\settings\\source-key-cut-by-a-line.ini";
    for (const auto& row : rows)
    {
        // Clears the previous row's entries, which could otherwise pass for a successful load.
        ResetSettingsToDefaults();
        if (row.text)
            ASSERT_EQ(1, WriteSettingsText(iniPath, row.text)) << row.what;
        else
            ASSERT_TRUE(CopyFileA(kept.c_str(), iniPath, FALSE)) << kept;
        LoadSettings();
        int expectedCount = (int)row.expected.size();
        // This check is fatal because the loop below indexes the entries on the strength of the
        // count.
        ASSERT_EQ(expectedCount, PictureSourceList.count) << row.what;
        for (size_t index = 0; index < row.expected.size(); ++index)
            EXPECT_EQ(row.expected[index], PictureSourceList.entries[index]) << row.what << ": entry " << index;
        ASSERT_EQ(1, SaveSettings()) << row.what;
        KeyLines lines = ReadKeyLines(iniPath);
        for (int number = 1; number <= expectedCount; ++number)
        {
            char key[32];
            snprintf(key, sizeof(key), "PICTURE_FILE_%03d", number);
            EXPECT_EQ(1, FindKey(lines, key, NULL)) << row.what << ": " << key << " expected after the save";
        }
        for (const char* key : row.dropped)
            EXPECT_EQ(0, FindKey(lines, key, NULL)) << row.what << ": " << key << " expected gone\n"
                                                    << ReadWholeFile(iniPath);
        // The total catches source keys that the row does not name. In the "empty entry" row, for
        // instance, one key may remain, so the empty PICTURE_FILE_002 must have gone along with
        // 003.
        EXPECT_EQ(expectedCount, CountSourceKeys(lines)) << row.what;
    }
}

// A source key past the count is deleted however the file spells it; a key
// that only looks like one is another key, and stays.
TEST_F(SettingsFileTest, StaleSourceKeysGoWhateverTheirSpelling)
{
    const struct
    {
        const char* line;
        const char* key; // as read back after the save
        // 1 when the key must survive the save. Number 7 is spelled 007, so 0007 is another key;
        // 1025 lies past the last number, 1024; and the bare prefix has no number at all.
        int kept;
    } rows[] = {
        {"PICTURE_FILE_003=C:\\Three.jpg", "PICTURE_FILE_003", 0},
        {"picture_file_004=C:\\Lower.jpg", "picture_file_004", 0},
        {"PICTURE_FILE_006 = C:\\Blanks.jpg", "PICTURE_FILE_006", 0},
        {"PICTURE_FILE_999=C:\\Three digits.jpg", "PICTURE_FILE_999", 0},
        {"PICTURE_FILE_1024=C:\\Last.jpg", "PICTURE_FILE_1024", 0},
        {"PICTURE_FILE_009", "PICTURE_FILE_009", 0},
        {"PICTURE_FILE_0007=C:\\Four digits.jpg", "PICTURE_FILE_0007", 1},
        {"PICTURE_FILE_1025=C:\\Past the last.jpg", "PICTURE_FILE_1025", 1},
        {"PICTURE_FILE_=C:\\No number.jpg", "PICTURE_FILE_", 1},
    };
    for (const auto& row : rows)
    {
        ResetSettingsToDefaults();
        // The tested line stands between an entry that stays and an ordinary key, so a deletion
        // that takes too much damages one of its neighbours and is noticed below.
        std::string text = std::string("[Setting]\r\nPICTURE_FILE_001=C:\\Kept.jpg\r\n") + row.line +
                           "\r\nINTERVAL=30\r\n";
        ASSERT_EQ(1, WriteSettingsText(iniPath, text.c_str())) << row.line;
        LoadSettings();
        // No row supplies number 2, so the list ends after one entry and the row's key lies past
        // the count.
        ASSERT_EQ(1, PictureSourceList.count) << row.line;
        ASSERT_EQ(1, SaveSettings()) << row.line;
        KeyLines lines = ReadKeyLines(iniPath);
        std::string value;
        EXPECT_EQ(1, FindKey(lines, "PICTURE_FILE_001", &value)) << row.line;
        EXPECT_EQ("C:\\Kept.jpg", value) << row.line;
        EXPECT_EQ(row.kept, FindKey(lines, row.key, NULL)) << row.line << "\n" << ReadWholeFile(iniPath);
        EXPECT_EQ(1, FindKey(lines, "INTERVAL", &value)) << row.line;
        EXPECT_EQ("30", value) << row.line;
    }
}

// Lines as a hand-edited file holds them, which the section's read gives
// unchanged on Windows; under Wine that read takes the blanks off itself.
TEST(SourceListLineTest, LinesParseAsAReadOfTheirKeyGivesThem)
{
    const struct
    {
        const char* line;
        // 0 marks a line whose key is no source key: 0014 has a zero too many, "_ 015" has a blank
        // inside the key, and INTERVAL is an ordinary setting. The value is still expected from
        // such lines.
        int number;
        // The first equals sign splits the line, so later ones belong to the value. Blanks around
        // the value go, then one matching pair of quotes; blanks inside the quotes stay. A lone
        // quote or an unmatched pair is kept as text.
        const char* value;
    } rows[] = {
        {"PICTURE_FILE_001=C:\\x", 1, "C:\\x"},
        {"PICTURE_FILE_001 = C:\\x", 1, "C:\\x"},
        {"  PICTURE_FILE_003=C:\\z  ", 3, "C:\\z"},
        {"\tPICTURE_FILE_004\t=\tC:\\Tab.jpg\t", 4, "C:\\Tab.jpg"},
        {"PICTURE_FILE_002=\"C:\\y\"", 2, "C:\\y"},
        {"PICTURE_FILE_005 = \"C:\\q\" ", 5, "C:\\q"},
        {"PICTURE_FILE_006='C:\\s'", 6, "C:\\s"},
        {"PICTURE_FILE_007=\"  C:\\Inside  \"", 7, "  C:\\Inside  "},
        {"PICTURE_FILE_008=\"C:\\Unmatched'", 8, "\"C:\\Unmatched'"},
        {"PICTURE_FILE_009=\"", 9, "\""},
        {"PICTURE_FILE_010=\"\"", 10, ""},
        {"PICTURE_FILE_011=C:\\a=b.jpg", 11, "C:\\a=b.jpg"},
        {"PICTURE_FILE_012 \t = \t", 12, ""},
        {"PICTURE_FILE_013", 13, ""},
        {" picture_file_1024 =C:\\Last.jpg", 1024, "C:\\Last.jpg"},
        {"PICTURE_FILE_0014 = C:\\Four digits.jpg", 0, "C:\\Four digits.jpg"},
        {"PICTURE_FILE_ 015=C:\\Split.jpg", 0, "C:\\Split.jpg"},
        {"INTERVAL = 30", 0, "30"},
    };
    for (const auto& row : rows)
    {
        // Neither starting value is a valid result, so a call that leaves one of them unset does
        // not pass for an empty value.
        const char* value = NULL;
        int length = -1;
        int number = ParseSourceListLine(row.line, &value, &length);
        EXPECT_EQ(row.number, number) << "[" << row.line << "]";
        // A value pointer is required even for a line without an equals sign, whose value is
        // empty; the string below is built from it.
        ASSERT_TRUE(value != NULL) << "[" << row.line << "]";
        // The value is bounded by its length, not by a terminator. A negative length is taken as
        // 0, since it would turn into a huge size in the string's constructor.
        std::string actual(value, length < 0 ? 0 : length);
        EXPECT_EQ(row.value, actual) << "[" << row.line << "]: expected [" << row.value << "], got [" << actual
                                     << "]";
    }
}

// The list read in one go is the list its keys give when read one by one, and
// a save of it keeps it.
TEST_F(SettingsFileTest, SourceListLoadsAsItsKeysReadOneByOne)
{
    const struct
    {
        const char* what;
        const char* lines;
        std::vector<std::string> expected;
    } rows[] = {
        {"blanks around the key and the value",
         "PICTURE_FILE_001 = C:\\x\r\nPICTURE_FILE_002=\"C:\\y\"\r\n  PICTURE_FILE_003=C:\\z  \r\n",
         {"C:\\x", "C:\\y", "C:\\z"}},
        {"tabs", "\tPICTURE_FILE_001\t=\tC:\\Tab.jpg\t\r\nPICTURE_FILE_002\t=C:\\Two.jpg\r\n",
         {"C:\\Tab.jpg", "C:\\Two.jpg"}},
        {"quotes",
         "PICTURE_FILE_001 = \"C:\\q\" \r\nPICTURE_FILE_002='C:\\s'\r\nPICTURE_FILE_003=\"C:\\My Pictures\"\r\n"
         "PICTURE_FILE_004=\"C:\\Unmatched'\r\nPICTURE_FILE_005=\"\r\n",
         {"C:\\q", "C:\\s", "C:\\My Pictures", "\"C:\\Unmatched'", "\""}},
        {"empty quotes end the list", "PICTURE_FILE_001=C:\\One.jpg\r\nPICTURE_FILE_002=\"\"\r\nPICTURE_FILE_003=C:\\Three.jpg\r\n",
         {"C:\\One.jpg"}},
        {"a first line without \"=\" hides a later value",
         "PICTURE_FILE_001=C:\\One.jpg\r\nPICTURE_FILE_002\r\nPICTURE_FILE_002=C:\\Later.jpg\r\n", {"C:\\One.jpg"}},
        {"the first of two lines counts", "PICTURE_FILE_001 =C:\\First.jpg\r\nPICTURE_FILE_001=C:\\Second.jpg\r\n",
         {"C:\\First.jpg"}},
    };
    for (const auto& row : rows)
    {
        ResetSettingsToDefaults();
        std::string text = std::string("[Setting]\r\nINTERVAL=30\r\n") + row.lines;
        ASSERT_EQ(1, WriteSettingsText(iniPath, text.c_str())) << row.what;
        // The reference comes from Windows' own profile reader, asked for one key after another,
        // which is the behaviour the load in one go has to match.
        std::vector<std::string> reference;
        for (int number = 1; number <= SourceListCapacity; ++number)
        {
            char key[32], value[PathBufferSize];
            snprintf(key, sizeof(key), "PICTURE_FILE_%03d", number);
            // With an empty default, a missing key and an empty value look alike, and both end the
            // list.
            GetPrivateProfileStringA("Setting", key, "", value, sizeof(value), iniPath);
            if (value[0] == '\0')
                break;
            reference.push_back(value);
        }
        // Checking the table against the reference first tells a wrong expectation apart from a
        // load that differs from the profile reader.
        EXPECT_EQ(row.expected, reference) << row.what << ": the keys read one by one";
        // The first pass loads the text as edited by hand and saves it; the second loads what that
        // save wrote. A value such as a single quote has to survive being written and read again.
        for (int pass = 0; pass < 2; ++pass)
        {
            LoadSettings();
            std::vector<std::string> loaded(PictureSourceList.entries,
                                            PictureSourceList.entries + PictureSourceList.count);
            EXPECT_EQ(row.expected, loaded) << row.what << (pass ? ": loaded after a save\n" : ": loaded\n")
                                            << ReadWholeFile(iniPath);
            ASSERT_EQ(1, SaveSettings()) << row.what;
        }
    }
}

TEST_F(SettingsFileTest, ThreeEntriesSavedOverFiveLeaveOnlyThree)
{
    SetSources(5, "C:\\Old\\%d.jpg");
    ASSERT_EQ(1, SaveSettings());
    // Makes sure that there are five keys to shrink from; otherwise three keys at the end would
    // prove nothing.
    ASSERT_EQ(5, CountSourceKeys(ReadKeyLines(iniPath)));
    // The other drive, folder and extension make a leftover old value distinguishable from a new
    // one with the same number.
    SetSources(3, "D:\\New\\%d.png");
    ASSERT_EQ(1, SaveSettings());
    KeyLines lines = ReadKeyLines(iniPath);
    EXPECT_EQ(3, CountSourceKeys(lines)) << ReadWholeFile(iniPath);
    for (int number = 1; number <= 3; ++number)
    {
        char key[32], expected[64];
        snprintf(key, sizeof(key), "PICTURE_FILE_%03d", number);
        snprintf(expected, sizeof(expected), "D:\\New\\%d.png", number);
        std::string value;
        EXPECT_EQ(1, FindKey(lines, key, &value)) << key;
        EXPECT_EQ(expected, value) << key << ": expected " << expected << ", got " << value;
    }
    EXPECT_EQ(0, FindKey(lines, "PICTURE_FILE_004", NULL));
    EXPECT_EQ(0, FindKey(lines, "PICTURE_FILE_005", NULL));
}

// Every line of a key past the count goes, so a second line of it cannot
// come back into the list at the next load.
TEST_F(SettingsFileTest, RepeatedSourceKeysPastTheCountAllGo)
{
    ASSERT_EQ(1, WriteSettingsText(iniPath, "[Setting]\r\n"
                                            "PICTURE_FILE_001=C:\\Old\\1.jpg\r\n"
                                            "PICTURE_FILE_002=C:\\Old\\2.jpg\r\n"
                                            "PICTURE_FILE_003=C:\\Old\\3.jpg\r\n"
                                            "PICTURE_FILE_004=C:\\Old\\4.jpg\r\n"
                                            "PICTURE_FILE_005=C:\\Old\\5.jpg\r\n"
                                            "PICTURE_FILE_005=C:\\Old\\Again 5.jpg\r\n"
                                            "picture_file_004=C:\\Old\\Again 4.jpg\r\n"
                                            "PICTURE_FILE_004 = C:\\Old\\Third 4.jpg\r\n"
                                            "INTERVAL=30\r\n"));
    LoadSettings();
    // Eight source lines give five entries, because the first line of a key counts and the later
    // ones are hidden behind it.
    ASSERT_EQ(5, PictureSourceList.count);
    EXPECT_STREQ("C:\\Old\\4.jpg", PictureSourceList.entries[3]);
    SetSources(3, "D:\\New\\%d.png");
    ASSERT_EQ(1, SaveSettings());
    // Key 004 has three lines and 005 has two. If only the first line of 004 were deleted, "Again
    // 4.jpg" would become the fourth entry at the next load.
    EXPECT_EQ(3, CountSourceKeys(ReadKeyLines(iniPath))) << ReadWholeFile(iniPath);
    // With the count cleared, the 3 expected below has to come from the file.
    PictureSourceList.count = 0;
    LoadSettings();
    ASSERT_EQ(3, PictureSourceList.count) << ReadWholeFile(iniPath);
    for (int index = 0; index < 3; ++index)
    {
        char expected[64];
        snprintf(expected, sizeof(expected), "D:\\New\\%d.png", index + 1);
        EXPECT_STREQ(expected, PictureSourceList.entries[index]);
    }
}

TEST_F(SettingsFileTest, LongEntryIsReadAsItsFirst259Characters)
{
    // 300 letters and a terminator. The running alphabet makes a cut at the wrong place or a
    // shifted copy visible in the comparison.
    char entry[301];
    for (int index = 0; index < 300; ++index)
        entry[index] = (char)('a' + index % 26);
    entry[300] = '\0';
    std::string text = std::string("[Setting]\r\nPICTURE_FILE_001=") + entry + "\r\nPICTURE_FILE_002=C:\\Next\r\n";
    ASSERT_EQ(1, WriteSettingsText(iniPath, text.c_str()));
    LoadSettings();
    // Two entries, not more: the 41 characters cut off must neither spill into an entry of their
    // own nor disturb the following key.
    ASSERT_EQ(2, PictureSourceList.count);
    EXPECT_EQ(259u, strlen(PictureSourceList.entries[0]));
    EXPECT_EQ(0, strncmp(entry, PictureSourceList.entries[0], 259));
    EXPECT_STREQ("C:\\Next", PictureSourceList.entries[1]);
}

TEST_F(SettingsFileTest, KeysAndSectionMatchWithoutRegardToCase)
{
    ASSERT_EQ(1, WriteSettingsText(iniPath, "[setting]\r\n"
                                            "interval=30\r\n"
                                            "Show_Clock_Pos=0\r\n"
                                            "clock_font_color=0000ff\r\n"
                                            "picture_file_001=C:\\Lower.jpg\r\n"));
    LoadSettings();
    EXPECT_EQ(30, Settings.INTERVAL);
    EXPECT_EQ(CornerTopLeft, Settings.SHOW_CLOCK_POS);
    // The file spells colours as red, green, blue, so 0000ff is pure blue; COLORREF keeps blue in
    // its third byte, which gives 0x00FF0000.
    EXPECT_EQ((COLORREF)0x00FF0000, Settings.CLOCK_FONT_COLOR);
    ASSERT_EQ(1, PictureSourceList.count);
    EXPECT_STREQ("C:\\Lower.jpg", PictureSourceList.entries[0]);

    // The save replaces those keys in place rather than adding a second copy.
    Settings.INTERVAL = 45;
    ASSERT_EQ(1, SaveSettings());
    KeyLines lines = ReadKeyLines(iniPath);
    EXPECT_EQ(1, CountKey(lines, "INTERVAL")) << ReadWholeFile(iniPath);
    EXPECT_EQ(1, CountKey(lines, "SHOW_CLOCK_POS"));
    EXPECT_EQ(1, CountKey(lines, "PICTURE_FILE_001"));
    // ReadKeyLines lists section headers as well, with their bracket. A save that did not
    // recognise "[setting]" would add a second header, and the count would be 2.
    int sections = 0;
    for (size_t index = 0; index < lines.size(); ++index)
        if (lines[index].first[0] == '[')
            ++sections;
    EXPECT_EQ(1, sections);
    std::string interval;
    FindKey(lines, "INTERVAL", &interval);
    EXPECT_EQ("45", interval);
}

TEST_F(SettingsFileTest, FourDigitKeysFromEntry1000)
{
    // 1002 entries cross the point where numbers outgrow three digits. Three is a minimum width,
    // so 999 is followed by 1000 and numbers below it get no fourth digit: 0999 must not appear,
    // nor 1003, which is past the count.
    SetSources(1002, "C:\\Album\\%04d.jpg");
    ASSERT_EQ(1, SaveSettings());
    KeyLines lines = ReadKeyLines(iniPath);
    struct KeyRow
    {
        const char* key;
        const char* value; // NULL: no such key
    } rows[] = {
        {"PICTURE_FILE_999", "C:\\Album\\0999.jpg"},
        {"PICTURE_FILE_1000", "C:\\Album\\1000.jpg"},
        {"PICTURE_FILE_1002", "C:\\Album\\1002.jpg"},
        {"PICTURE_FILE_0999", NULL},
        {"PICTURE_FILE_1003", NULL},
    };
    for (const KeyRow& row : rows)
    {
        std::string value;
        int found = FindKey(lines, row.key, &value);
        // The comparison yields 1 for a key that should be there and 0 for one that should not,
        // matching what FindKey returns.
        EXPECT_EQ(row.value != NULL, found) << row.key;
        // The value is compared only where one is expected and was found; a missing key has
        // already been reported above.
        if (row.value && found)
        {
            EXPECT_EQ(row.value, value) << row.key << ": expected " << row.value << ", got " << value;
        }
    }
}
