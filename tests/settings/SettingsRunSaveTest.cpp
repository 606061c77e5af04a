// The save at the end of a saver run writes nothing the person chose: it makes a
// missing file whole and adds the keys an incomplete one lacks, so a long
// preview never puts back values that another writer saved meanwhile.
#include "SettingsFixture.h"
#include <stdio.h>
#include <string.h>

static std::string ValueOf(const char* iniPath, const char* key)
{
    std::string value;
    if (!FindKey(ReadKeyLines(iniPath), key, &value))
        return "(missing)";
    return value;
}

static void ExpectAllSettingKeys(const char* iniPath)
{
    KeyLines lines = ReadKeyLines(iniPath);
    for (const char* key : SettingKeyOrder)
        EXPECT_EQ(1, CountKey(lines, key)) << key << " expected once in\n" << ReadWholeFile(iniPath);
}

// The state a display-settings preview starts from: a complete file with the
// clock on monitor 3 and two sources.
static void WriteStartingFile()
{
    Settings.CLOCK_MONITOR_NO = 3;
    PictureSourceList.count = 2;
    strcpy(PictureSourceList.entries[0], "C:\\First");
    strcpy(PictureSourceList.entries[1], "C:\\Second\\*.jpg");
    ASSERT_EQ(1, SaveSettings());
    ResetSettingsToDefaults();
}

// The two sources of WriteStartingFile are in the file as it saved them.
static void ExpectTheStartingSources(const char* iniPath)
{
    EXPECT_EQ("C:\\First", ValueOf(iniPath, "PICTURE_FILE_001"));
    EXPECT_EQ("C:\\Second\\*.jpg", ValueOf(iniPath, "PICTURE_FILE_002"));
}

TEST_F(SettingsFileTest, RunSaveKeepsWhatAnotherWriterSavedMeanwhile)
{
    WriteStartingFile();
    LoadSettings(); // the preview starts
    ASSERT_EQ(3, Settings.CLOCK_MONITOR_NO);
    // Values that differ in this process's record are not written over the file's.
    Settings.CLOCK_MONITOR_NO = 1;
    Settings.INTERVAL = 45;

    // Meanwhile the user edits the file by hand: new values, one source, some keys gone.
    ASSERT_EQ(1, WriteSettingsText(iniPath, "[Setting]\r\n"
                                            "FONTSIZE=96\r\n"
                                            "INTERVAL=30\r\n"
                                            "SHOW_CLOCK=0\r\n"
                                            "CLOCK_MONITOR_NO=3\r\n"
                                            "CLOCK_FONT_COLOR=ff0000\r\n"
                                            "PICTURE_FILE_001=D:\\Other\r\n"));

    EXPECT_EQ(1, AddMissingSettingsKeys()); // the preview ends
    struct Row
    {
        const char* key;
        const char* expected;
    } rows[] = {
        {"FONTSIZE", "96"},
        {"INTERVAL", "30"},
        {"SHOW_CLOCK", "0"},
        {"CLOCK_FONT_COLOR", "ff0000"},
        {"CLOCK_MONITOR_NO", "3"},
        {"PICTURE_FILE_001", "D:\\Other"},
        {"PICTURE_FILE_002", "(missing)"},
        {"FADE_IN", "1"},                 // missing in the file, added with the run's value
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, ValueOf(iniPath, row.key))
            << row.key << ": expected " << row.expected << ", got " << ValueOf(iniPath, row.key);
    ExpectAllSettingKeys(iniPath);
}

TEST_F(SettingsFileTest, RunWithoutChangesLeavesAnotherWritersFileAsItIs)
{
    WriteStartingFile();
    LoadSettings();
    std::string edited = ReadWholeFile(iniPath);
    size_t at = edited.find("INTERVAL=10");
    ASSERT_NE(std::string::npos, at);
    edited.replace(at, 11, "INTERVAL=25");
    at = edited.find("PICTURE_FILE_002=C:\\Second\\*.jpg\r\n");
    ASSERT_NE(std::string::npos, at);
    edited.erase(at);
    ASSERT_EQ(1, WriteSettingsText(iniPath, edited.c_str()));
    EXPECT_EQ(1, AddMissingSettingsKeys());
    EXPECT_EQ(edited, ReadWholeFile(iniPath));
}

TEST_F(SettingsFileTest, RunSaveNeverWritesTheSourceListIntoAFile)
{
    WriteStartingFile();
    LoadSettings();
    PictureSourceList.count = 1;
    strcpy(PictureSourceList.entries[0], "E:\\Only");
    EXPECT_EQ(1, AddMissingSettingsKeys());
    ExpectTheStartingSources(iniPath);
}

TEST_F(SettingsFileTest, RunSaveCreatesMissingFileWhole)
{
    LoadSettings();
    Settings.CLOCK_MONITOR_NO = 2;
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(iniPath));
    EXPECT_EQ(1, AddMissingSettingsKeys());
    KeyLines lines = ReadKeyLines(iniPath);
    ASSERT_EQ(44u, lines.size()) << ReadWholeFile(iniPath);
    for (int index = 0; index < 43; ++index)
        EXPECT_EQ(SettingKeyOrder[index], lines[index + 1].first) << "line " << index + 2;
    EXPECT_EQ("2", ValueOf(iniPath, "CLOCK_MONITOR_NO"));
}

TEST_F(SettingsFileTest, RunSaveAddsKeysTheFileLacks)
{
    ASSERT_EQ(1, WriteSettingsText(iniPath, "[Setting]\r\nINTERVAL=30\r\nPICTURE_FILE_001=C:\\Kept\r\n"));
    LoadSettings();
    EXPECT_EQ(1, AddMissingSettingsKeys());
    ExpectAllSettingKeys(iniPath);
    EXPECT_EQ("30", ValueOf(iniPath, "INTERVAL"));
    EXPECT_EQ("48", ValueOf(iniPath, "FONTSIZE"));
    EXPECT_EQ("C:\\Kept", ValueOf(iniPath, "PICTURE_FILE_001"));
}

TEST_F(SettingsFileTest, DialogSaveWritesItsWholeRecord)
{
    WriteStartingFile();
    LoadSettings();
    ASSERT_EQ(1, WriteSettingsText(iniPath, "[Setting]\r\nINTERVAL=30\r\nPICTURE_FILE_001=D:\\Other\r\n"));
    EXPECT_EQ(1, SaveSettings());
    EXPECT_EQ("10", ValueOf(iniPath, "INTERVAL"));
    ExpectTheStartingSources(iniPath);
}

TEST_F(SettingsFileTest, RunSaveRecreatesAFileDeletedMeanwhileWhole)
{
    WriteStartingFile();
    LoadSettings();
    ASSERT_TRUE(DeleteFileA(iniPath));
    EXPECT_EQ(1, AddMissingSettingsKeys());
    ExpectAllSettingKeys(iniPath);
    EXPECT_EQ("3", ValueOf(iniPath, "CLOCK_MONITOR_NO"));
    ExpectTheStartingSources(iniPath);
}
