// Which settings file a module uses: named after the screen saver file, beside it.
#include "SettingsFixture.h"
#include "platform/ExactAnsiText.h"
#include "platform/ScreenSaverHost.h"
#include <stdio.h>
#include <string.h>

// Checks which settings file path follows from the module in use, and that loading and saving go
// to that file. A test makes a module of a chosen name and folder the one in use, asks
// SettingsFilePath for the path, then lets LoadSettings or SaveSettings act and looks at the file
// on disk. The module in use and the Settings record are shared state, so the module has to be
// chosen before the path is asked for or a file is read. Where no path can be formed, or the
// buffer is too small, the expected result is length 0 and an empty string.
TEST_F(SettingsFileTest, PathIsBesideTheModuleAndNamedAfterIt)
{
    char path[PathBufferSize], folderPart[PathBufferSize], name[PathBufferSize];
    char expectedFolder[MAX_PATH + 1];
    // The folder part is expected with its closing backslash, and the returned length counts that
    // backslash but not the terminator.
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
    // This decoy holds 11, so a load that goes to the wrong file shows up as 11 instead of
    // moduleInterval.
    ASSERT_EQ(1, WriteSettingsText(slidoraIni, "[Setting]\r\nINTERVAL=11\r\n"));
    char text[64];
    snprintf(text, sizeof(text), "[Setting]\r\nINTERVAL=%d\r\n", moduleInterval);
    ASSERT_EQ(1, WriteSettingsText(moduleIni, text));
    char path[PathBufferSize];
    SettingsFilePath(path, sizeof(path));
    // The comparison is exact, so in the short-name test a path built from the 8.3 name fails here
    // even though it would reach the same file.
    EXPECT_STREQ(moduleIni, path);
    LoadSettings();
    EXPECT_EQ(moduleInterval, Settings.INTERVAL);
}

TEST_F(SettingsFileTest, RenamedModuleUsesItsOwnFile)
{
    ASSERT_EQ(1, UseSettingsModule(folder, "Other"));
    char otherIni[MAX_PATH];
    SettingsFileOf(otherIni, sizeof(otherIni), folder, "Other");
    // A fatal assertion inside a helper returns from the helper alone; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ExpectTheModulesOwnFileRead(iniPath, otherIni, 22));
    // 33 differs from both values written so far (11 and 22), so finding it below proves that this
    // save reached the module's own file.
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
    // The first name has 17 characters. The second becomes "My.Saver.scr" on disk, of which ".scr"
    // goes and the inner dot stays, so the file is "My.Saver.ini" and not "My.ini".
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
    // The short name can be asked for because UseSettingsModule has already put the file there;
    // the call fails for a path that does not exist.
    DWORD length = GetShortPathNameA(longModule, shortModule, sizeof(shortModule));
    ASSERT_GT(length, 0u);
    // A volume without 8.3 names gives the long path back, and then there is no second spelling to
    // start the module under.
    if (_stricmp(longModule, shortModule) == 0)
        GTEST_SKIP() << "the file system gives no 8.3 short names here";
    ASSERT_EQ(1, UseSettingsModuleAt(shortModule));
    char started[MAX_PATH];
    // If the loader reported the long name here, the check at the end would pass without any step
    // from short to long name having taken place.
    GetModuleFileNameA(SettingsModule(), started, sizeof(started));
    EXPECT_STRCASEEQ(shortModule, started) << "the module is expected to run under its short name";

    char longIni[MAX_PATH];
    SettingsFileOf(longIni, sizeof(longIni), folder, "HolidayPhotos2026");
    ExpectTheModulesOwnFileRead(iniPath, longIni, 44);
}

static int WriteWideNamedFile(const wchar_t* path, const char* text)
{
    // The path may hold letters outside the ANSI code page, so the wide function is needed.
    // CREATE_ALWAYS empties a file that is already there.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    BOOL wrote = WriteFile(file, text, (DWORD)strlen(text), &written, NULL);
    CloseHandle(file);
    // A write that stops short counts as a failure too, so 1 means that the whole text is in the
    // file.
    return wrote && written == strlen(text);
}

// A saver installed where the ANSI code page (1252 here) spells no name of the
// folder or of the file: a profile named in Cyrillic or CJK letters.
struct UnspelledModuleRow
{
    const wchar_t* folderName; // beneath the fixture's folder
    const wchar_t* baseName;   // the saver file's name without ".scr"
};

// In the first two rows only the folder is outside the code page, in the third only the file name,
// in the last both. Rows with an ASCII file name expect that name for the settings file; the other
// two expect the short name.
static const UnspelledModuleRow UnspelledModuleRows[] = {
    {L"\x0410\x043d\x043d\x0430 \x041b\x0438", L"Slidora"},          // "Анна Ли"
    {L"\x5199\x771f", L"HolidayPhotos2026"},                         // "写真"
    {L"Photos", L"\x0421\x043b\x0430\x0439\x0434\x044b"},            // "Слайды"
    {L"\x0410\x043d\x043d\x0430", L"\x0421\x043b\x0430\x0439\x0434\x044b"},
};

// The settings file lies beside the module, named after it: after its base
// name when the code page spells that, else after its short name.
static void ExpectedIniOf(const wchar_t* rowFolder, const wchar_t* module, const wchar_t* baseName,
                          wchar_t* ini, int iniSize)
{
    char probe[MAX_PATH * 3];
    wchar_t name[MAX_PATH];
    wcscpy(name, baseName);
    // Just the return value matters here: 0 means that the code page cannot spell the name. The
    // text in probe is not used.
    if (!ExactAnsiText(CP_ACP, baseName, probe, sizeof(probe)))
    {
        wchar_t shortModule[MAX_PATH];
        DWORD length = GetShortPathNameW(module, shortModule, MAX_PATH);
        // GetShortPathNameW returns 0 on failure and the needed size when the buffer is too small;
        // in both cases shortModule holds no usable path and is emptied.
        if (length == 0 || length >= MAX_PATH)
            shortModule[0] = L'\0';
        // Only the last part of the short path is used, without its extension: a path ending in
        // "\ABCD~1.SCR" would give "ABCD~1". The folder keeps its long form in the result.
        const wchar_t* shortName = wcsrchr(shortModule, L'\\');
        wcscpy(name, shortName ? shortName + 1 : shortModule);
        wchar_t* dot = wcsrchr(name, L'.');
        if (dot)
            *dot = L'\0';
    }
    swprintf(ini, iniSize, L"%ls\\%ls.ini", rowFolder, name);
}

TEST_F(SettingsFileTest, ModuleTheCodePageCannotSpellReadsAndWritesItsOwnFile)
{
    wchar_t source[MAX_PATH];
    // The source path is taken once, before the loop, because each row puts another module in use
    // and releases it at its end.
    ASSERT_GT(GetModuleFileNameW(SettingsModule(), source, MAX_PATH), 0u);
    for (const UnspelledModuleRow& row : UnspelledModuleRows)
    {
        wchar_t rowFolder[MAX_PATH], module[MAX_PATH], ini[MAX_PATH];
        swprintf(rowFolder, MAX_PATH, L"%hs\\%ls", folder, row.folderName);
        swprintf(module, MAX_PATH, L"%ls\\%ls.scr", rowFolder, row.baseName);
        SCOPED_TRACE(testing::Message() << "module " << module);
        char probe[MAX_PATH * 3];
        // A code page that can spell the path, such as a Cyrillic one for the Cyrillic rows, stops
        // the test here, since the row would then pass without testing anything.
        ASSERT_EQ(0, ExactAnsiText(CP_ACP, module, probe, sizeof(probe))) << "the code page spells the module's path";
        ASSERT_TRUE(CreateDirectoryW(rowFolder, NULL));
        ASSERT_TRUE(CopyFileW(source, module, FALSE));
        // This has to come after the copy, because a short name can be had only of a file that
        // exists.
        ExpectedIniOf(rowFolder, module, row.baseName, ini, MAX_PATH);
        ASSERT_EQ(1, WriteWideNamedFile(ini, "[Setting]\r\nINTERVAL=44\r\n"));
        ASSERT_EQ(1, UseSettingsModuleAtW(module));

        char path[PathBufferSize];
        int length = SettingsFilePath(path, sizeof(path));
        EXPECT_GT(length, 0) << "no settings path";
        // A lossy conversion to ANSI typically puts '?' in place of a letter it cannot spell, and
        // no Windows file name can contain one.
        EXPECT_EQ(NULL, strchr(path, '?')) << path;
        // After the reset, 44 can come only from the file.
        ResetSettingsToDefaults();
        LoadSettings();
        EXPECT_EQ(44, Settings.INTERVAL) << "the settings file " << ini << " was not read through " << path;
        Settings.INTERVAL = 33;
        EXPECT_EQ(1, SaveSettings()) << path;
        // Reading back through the wide name shows that the save changed this very file and did
        // not create another under a different spelling.
        EXPECT_NE(std::string::npos, ReadWideNamedFile(ini).find("INTERVAL=33")) << ini << " was not written";
        ReleaseSettingsModule();
    }
}

// Neither the long nor the short form can be had of a file that is not there.
TEST_F(SettingsFileTest, UnspelledPathOfNoFileFormsNoPath)
{
    wchar_t module[MAX_PATH];
    swprintf(module, MAX_PATH, L"%hs\\\x0410\x043d\x043d\x0430\\Slidora.scr", folder); // "Анна"
    // Only the path is named; this test creates neither the folder nor the file.
    SetSettingsModulePath(module);
    char path[PathBufferSize];
    // The filler makes it visible that the call itself writes the terminator and does not leave
    // the buffer untouched.
    memset(path, 'x', sizeof(path));
    EXPECT_EQ(0, SettingsFilePath(path, sizeof(path)));
    EXPECT_EQ('\0', path[0]);
    Settings.INTERVAL = 33;
    EXPECT_EQ(0, SaveSettings());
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
    // The new extension overwrites the old one from the last dot on; with ".exe" the length stays
    // the same, so it fits wherever the program's path did.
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
    // One byte short: the seven letters would fit but their terminator would not, so a size check
    // that forgets the terminator fails here.
    char name[7]; // "Slidora" needs 8 bytes
    memset(name, 'x', sizeof(name));
    EXPECT_EQ(0, ModuleBaseName(name, sizeof(name)));
    EXPECT_EQ('\0', name[0]);
}
