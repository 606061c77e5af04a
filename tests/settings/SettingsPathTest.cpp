// Which settings file a module uses: named after the screen saver file, beside it.
#include "SettingsFixture.h"
#include "platform/ScreenSaverHost.h"
#include <stdio.h>
#include <string.h>

TEST_F(SettingsFileTest, PathIsBesideTheModuleAndNamedAfterIt)
{
    char path[PathBufferSize], folderPart[PathBufferSize], name[PathBufferSize];
    char expectedFolder[MAX_PATH + 1];
    snprintf(expectedFolder, sizeof(expectedFolder), "%s\\", folder);
    EXPECT_EQ((int)strlen(expectedFolder), ModuleFolder(folderPart, sizeof(folderPart)));
    EXPECT_STRCASEEQ(expectedFolder, folderPart);
    EXPECT_EQ(7, ModuleBaseName(name, sizeof(name)));
    EXPECT_STREQ("Slidora", name);
    EXPECT_EQ((int)strlen(iniPath), SettingsFilePath(path, sizeof(path)));
    EXPECT_STRCASEEQ(iniPath, path);
}

// With Slidora.ini (INTERVAL=11) beside it, the module in use names and reads
// moduleIni, written here with INTERVAL=moduleInterval.
static void ExpectTheModulesOwnFileRead(const char* slidoraIni, const char* moduleIni, int moduleInterval)
{
    ASSERT_EQ(1, WriteSettingsText(slidoraIni, "[Setting]\r\nINTERVAL=11\r\n"));
    char text[64];
    snprintf(text, sizeof(text), "[Setting]\r\nINTERVAL=%d\r\n", moduleInterval);
    ASSERT_EQ(1, WriteSettingsText(moduleIni, text));
    char path[PathBufferSize];
    SettingsFilePath(path, sizeof(path));
    EXPECT_STREQ(moduleIni, path);
    LoadSettings();
    EXPECT_EQ(moduleInterval, Settings.INTERVAL);
}

TEST_F(SettingsFileTest, RenamedModuleUsesItsOwnFile)
{
    ASSERT_EQ(1, UseSettingsModule(folder, "Other"));
    char otherIni[MAX_PATH];
    SettingsFileOf(otherIni, sizeof(otherIni), folder, "Other");
    ASSERT_NO_FATAL_FAILURE(ExpectTheModulesOwnFileRead(iniPath, otherIni, 22));
    Settings.INTERVAL = 33;
    ASSERT_EQ(1, SaveSettings());
    EXPECT_EQ("[Setting]\r\nINTERVAL=11\r\n", ReadWholeFile(iniPath)) << "Slidora.ini changed";
    std::string interval;
    EXPECT_EQ(1, FindKey(ReadKeyLines(otherIni), "INTERVAL", &interval));
    EXPECT_EQ("33", interval);
}

// The module's name without its last extension names the settings file: a
// name longer than twelve characters is kept whole, and of several dots only
// the last part goes.
TEST_F(SettingsFileTest, ModuleNameLosesOnlyItsLastExtension)
{
    const char* const names[] = {"HolidayPhotos2026", "My.Saver"};
    for (const char* name : names)
    {
        ASSERT_EQ(1, UseSettingsModule(folder, name)) << name;
        char baseName[PathBufferSize];
        int length = ModuleBaseName(baseName, sizeof(baseName));
        EXPECT_EQ((int)strlen(name), length) << name;
        EXPECT_STREQ(name, baseName);
        ASSERT_EQ(1, SaveSettings()) << name;
        char expectedIni[MAX_PATH];
        SettingsFileOf(expectedIni, sizeof(expectedIni), folder, name);
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(expectedIni)) << expectedIni;
    }
}

TEST_F(SettingsFileTest, ShortPathStartUsesTheLongNamesFile)
{
    ASSERT_EQ(1, UseSettingsModule(folder, "HolidayPhotos2026"));
    char longModule[MAX_PATH], shortModule[MAX_PATH];
    snprintf(longModule, sizeof(longModule), "%s\\HolidayPhotos2026.scr", folder);
    DWORD length = GetShortPathNameA(longModule, shortModule, sizeof(shortModule));
    ASSERT_GT(length, 0u);
    if (_stricmp(longModule, shortModule) == 0)
        GTEST_SKIP() << "the file system gives no 8.3 short names here";
    ASSERT_EQ(1, UseSettingsModuleAt(shortModule));
    char started[MAX_PATH];
    GetModuleFileNameA(SettingsModule(), started, sizeof(started));
    EXPECT_STRCASEEQ(shortModule, started) << "the module is expected to run under its short name";

    char longIni[MAX_PATH];
    SettingsFileOf(longIni, sizeof(longIni), folder, "HolidayPhotos2026");
    ExpectTheModulesOwnFileRead(iniPath, longIni, 44);
}

TEST(SettingsPath, WithoutAModuleNamedTheRunningProgramNamesTheFile)
{
    SetSettingsModulePath(NULL);
    char program[MAX_PATH];
    GetModuleFileNameA(NULL, program, sizeof(program));
    char path[PathBufferSize];
    int length = SettingsFilePath(path, sizeof(path));
    char expected[MAX_PATH];
    snprintf(expected, sizeof(expected), "%s", program);
    strcpy(strrchr(expected, '.'), ".ini");
    EXPECT_EQ((int)strlen(expected), length);
    EXPECT_STRCASEEQ(expected, path);
}

TEST_F(SettingsFileTest, BufferTooSmallGivesNothing)
{
    char path[8];
    memset(path, 'x', sizeof(path));
    EXPECT_EQ(0, SettingsFilePath(path, sizeof(path)));
    EXPECT_EQ('\0', path[0]);
    char name[7]; // "Slidora" needs 8 bytes
    memset(name, 'x', sizeof(name));
    EXPECT_EQ(0, ModuleBaseName(name, sizeof(name)));
    EXPECT_EQ('\0', name[0]);
}
