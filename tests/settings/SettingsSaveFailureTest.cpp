// A save that cannot write the file says so, and leaves the file as it was.
#include "SettingsFixture.h"
#include "platform/ScreenSaverHost.h"
#include <stdio.h>
#include <string.h>

static const char startingText[] = "[Setting]\r\nINTERVAL=30\r\nPICTURE_FILE_001=C:\\Kept\r\n";

TEST_F(SettingsFileTest, ReadOnlyFileFailsBothSavesAndStaysAsItWas)
{
    ASSERT_EQ(1, WriteSettingsText(iniPath, startingText));
    LoadSettings();
    ASSERT_TRUE(SetFileAttributesA(iniPath, FILE_ATTRIBUTE_READONLY));
    Settings.INTERVAL = 99;
    Settings.CLOCK_MONITOR_NO = 0;
    PictureSourceList.count = 0;
    EXPECT_EQ(0, SaveSettings());
    EXPECT_EQ(0, SaveSettingsChangedByRun());
    EXPECT_EQ(startingText, ReadWholeFile(iniPath));
    EXPECT_NE(0u, GetFileAttributesA(iniPath) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(SettingsFileTest, FileHeldOpenWithoutSharingFailsTheSave)
{
    ASSERT_EQ(1, WriteSettingsText(iniPath, startingText));
    LoadSettings();
    Settings.INTERVAL = 99;
    HANDLE held = CreateFileA(iniPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    int saved = SaveSettings();
    int savedByRun = SaveSettingsChangedByRun();
    CloseHandle(held);
    EXPECT_EQ(0, saved);
    EXPECT_EQ(0, savedByRun);
    EXPECT_EQ(startingText, ReadWholeFile(iniPath));
}

TEST_F(SettingsFileTest, FolderInPlaceOfTheFileFailsTheSaveAndLoadsNothing)
{
    ASSERT_TRUE(CreateDirectoryA(iniPath, NULL));
    Settings.INTERVAL = 17;
    LoadSettings();
    EXPECT_EQ(17, Settings.INTERVAL);
    EXPECT_EQ(0, SaveSettings());
    EXPECT_EQ(0, SaveSettingsChangedByRun());
    EXPECT_NE(0u, GetFileAttributesA(iniPath) & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder chain deep enough that the settings path passes 259 characters.
static int MakeDeepFolders(const char* folder, WCHAR* deepest, int deepestSize)
{
    WCHAR path[1024];
    swprintf(path, 1024, L"\\\\?\\%hs", folder);
    for (int level = 0; level < 5; ++level)
    {
        wcscat(path, L"\\a-folder-name-of-fifty-characters-to-go-deep-0000");
        path[wcslen(path) - 1] = (WCHAR)(L'0' + level);
        if (!CreateDirectoryW(path, NULL))
            return 0;
    }
    if ((int)wcslen(path) >= deepestSize)
        return 0;
    wcscpy(deepest, path);
    return 1;
}

TEST_F(SettingsFileTest, PathTooLongLoadsNothingAndSavesFail)
{
    WCHAR deep[1024];
    ASSERT_EQ(1, MakeDeepFolders(folder, deep, 1024));
    WCHAR source[MAX_PATH], module[1100];
    GetModuleFileNameW(SettingsModule(), source, MAX_PATH);
    swprintf(module, 1100, L"%ls\\Slidora.scr", deep);
    ASSERT_TRUE(CopyFileW(source, module, FALSE));
    WCHAR ini[1100];
    swprintf(ini, 1100, L"%ls\\Slidora.ini", deep);
    HANDLE file = CreateFileW(ini, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, startingText, (DWORD)strlen(startingText), &written, NULL);
    CloseHandle(file);

    HMODULE loaded = LoadLibraryExW(module, NULL, DONT_RESOLVE_DLL_REFERENCES);
    if (!loaded)
    {
        DeleteFileW(ini);
        DeleteFileW(module);
        GTEST_SKIP() << "no module can be loaded from a path of " << wcslen(module) << " characters here";
    }
    HINSTANCE fixtureInstance = hMainInstance;
    hMainInstance = (HINSTANCE)loaded;
    char path[PathBufferSize];
    memset(path, 'x', sizeof(path));
    int length = SettingsFilePath(path, sizeof(path));
    Settings.INTERVAL = 17;
    PictureSourceList.count = 1;
    LoadSettings();
    int interval = Settings.INTERVAL;
    int sourceCount = PictureSourceList.count;
    int saved = SaveSettings();
    int savedByRun = SaveSettingsChangedByRun();
    hMainInstance = fixtureInstance;
    FreeLibrary(loaded);

    EXPECT_EQ(0, length);
    EXPECT_EQ('\0', path[0]);
    EXPECT_EQ(17, interval);
    EXPECT_EQ(0, sourceCount);
    EXPECT_EQ(0, saved);
    EXPECT_EQ(0, savedByRun);
    DeleteFileW(ini);
    DeleteFileW(module);
    for (int level = 0; level < 5; ++level)
    {
        RemoveDirectoryW(deep);
        *wcsrchr(deep, L'\\') = L'\0';
    }
}
