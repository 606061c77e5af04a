// A save that cannot write the file says so, and leaves the file as it was.
#include "SettingsFixture.h"
#include "platform/ScreenSaverHost.h"
#include <stdio.h>
#include <string.h>

static const char StartingText[] = "[Setting]\r\nINTERVAL=30\r\nPICTURE_FILE_001=C:\\Kept\r\n";

TEST_F(SettingsFileTest, ReadOnlyFileFailsBothSavesAndStaysAsItWas)
{
    ASSERT_EQ(1, WriteSettingsText(iniPath, StartingText));
    LoadSettings();
    ASSERT_TRUE(SetFileAttributesA(iniPath, FILE_ATTRIBUTE_READONLY));
    Settings.INTERVAL = 99;
    Settings.CLOCK_MONITOR_NO = 0;
    PictureSourceList.count = 0;
    EXPECT_EQ(0, SaveSettings());
    EXPECT_EQ(0, AddMissingSettingsKeys());
    EXPECT_EQ(StartingText, ReadWholeFile(iniPath));
    EXPECT_NE(0u, GetFileAttributesA(iniPath) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(SettingsFileTest, FileHeldOpenWithoutSharingFailsTheSave)
{
    ASSERT_EQ(1, WriteSettingsText(iniPath, StartingText));
    LoadSettings();
    Settings.INTERVAL = 99;
    HANDLE held = CreateFileA(iniPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    int saved = SaveSettings();
    int savedByRun = AddMissingSettingsKeys();
    CloseHandle(held);
    EXPECT_EQ(0, saved);
    EXPECT_EQ(0, savedByRun);
    EXPECT_EQ(StartingText, ReadWholeFile(iniPath));
}

TEST_F(SettingsFileTest, FolderInPlaceOfTheFileFailsTheSaveAndLoadsNothing)
{
    ASSERT_TRUE(CreateDirectoryA(iniPath, NULL));
    Settings.INTERVAL = 17;
    LoadSettings();
    EXPECT_EQ(17, Settings.INTERVAL);
    EXPECT_EQ(0, SaveSettings());
    EXPECT_EQ(0, AddMissingSettingsKeys());
    EXPECT_NE(0u, GetFileAttributesA(iniPath) & FILE_ATTRIBUTE_DIRECTORY);
}

// Under folder, a chain of folders and a copy of the fixture's module whose
// path is exactly pathLength characters (so is the settings path beside it).
// Returns the module's path for the wide functions, with the \\?\ prefix.
static int MakeModuleOfLength(const char* folder, int pathLength, WCHAR* module, int moduleSize)
{
    WCHAR path[1024];
    swprintf(path, 1024, L"%hs", folder);
    const WCHAR part[] = L"\\folder-of-forty-characters-to-go-deep-0";
    int level = 0;
    while ((int)wcslen(path) + 40 + 1 + 8 <= pathLength)
    {
        WCHAR created[1100];
        wcscat(path, part);
        path[wcslen(path) - 1] = (WCHAR)(L'0' + level++);
        swprintf(created, 1100, L"\\\\?\\%ls", path);
        if (!CreateDirectoryW(created, NULL))
            return 0;
    }
    int nameLength = pathLength - (int)wcslen(path) - 1 - 4;
    if (nameLength < 1)
        return 0;
    wcscat(path, L"\\");
    for (int index = 0; index < nameLength; ++index)
        wcscat(path, L"n");
    wcscat(path, L".scr");
    WCHAR source[MAX_PATH];
    GetModuleFileNameW(SettingsModule(), source, MAX_PATH);
    swprintf(module, moduleSize, L"\\\\?\\%ls", path);
    return (int)wcslen(path) == pathLength && CopyFileW(source, module, FALSE);
}

struct PathLengthRow
{
    int length;   // of the module's path and of the settings path
    int accepted; // whether a settings file can be used there
};

static const PathLengthRow PathLengthRows[] = {
    {258, 1},
    {259, 1},
    {260, 0},
    {300, 0},
};

TEST_F(SettingsFileTest, SettingsPathOfMoreThan259CharactersIsRefused)
{
    for (const PathLengthRow& row : PathLengthRows)
    {
        // Beneath the fixture's folder, whose removal reaches the deep paths too.
        char rowFolder[MAX_PATH];
        snprintf(rowFolder, sizeof(rowFolder), "%s\\row-%d", folder, row.length);
        ASSERT_TRUE(CreateDirectoryA(rowFolder, NULL)) << rowFolder;
        WCHAR module[1100];
        ASSERT_EQ(1, MakeModuleOfLength(rowFolder, row.length, module, 1100)) << row.length;
        WCHAR ini[1100];
        wcscpy(ini, module);
        wcscpy(wcsrchr(ini, L'.'), L".ini");
        HANDLE file = CreateFileW(ini, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        WriteFile(file, StartingText, (DWORD)strlen(StartingText), &written, NULL);
        CloseHandle(file);

        // The settings path comes from the module's name alone, given plain:
        // nothing need be loaded from a path this long.
        SetSettingsModulePath(module + 4);
        char path[PathBufferSize];
        memset(path, 'x', sizeof(path));
        int length = SettingsFilePath(path, sizeof(path));
        ResetSettingsToDefaults();
        Settings.INTERVAL = 17;
        PictureSourceList.count = 1;
        LoadSettings();
        int interval = Settings.INTERVAL;
        int sourceCount = PictureSourceList.count;
        int saved = SaveSettings();
        int savedByRun = AddMissingSettingsKeys();
        NameSettingsModule(SettingsModule());

        EXPECT_EQ(row.accepted ? row.length : 0, length) << "path length " << row.length;
        if (row.accepted)
        {
            char expected[PathBufferSize];
            snprintf(expected, sizeof(expected), "%ls", ini + 4);
            EXPECT_STREQ(expected, path) << "path length " << row.length;
        }
        else
            EXPECT_EQ('\0', path[0]) << "path length " << row.length;
        EXPECT_EQ(row.accepted ? 30 : 17, interval) << "path length " << row.length;
        EXPECT_EQ(row.accepted ? 1 : 0, sourceCount) << "path length " << row.length;
        EXPECT_EQ(row.accepted, saved) << "path length " << row.length;
        EXPECT_EQ(row.accepted, savedByRun) << "path length " << row.length;
    }
}
