/*
 * Runs the real installer and uninstaller without their dialogs and checks what they leave on the
 * machine: the files in the install folder, the user's screen saver values and the Apps entry. The
 * tests work on that shared machine state, so those that depend on earlier values write them
 * before the first install. What an install remembered is read back through the uninstaller, which
 * restores it. Some tests also start the installed saver, either to prove that the registered
 * command works or to keep its file in use during another install.
 */
#include "release/ReleaseSupport.h"
#include "SlidoraVersion.h"
#include "support/TestFolders.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace
{

// Starts the screen saver the way the system does, "VALUE /s" as the value
// stands, and ends it with a key once its window is up; 1 when it exited with 0.
int RunSaverFromValue(const std::string& value)
{
    SaverProcessRecord saver = {};
    if (!StartCommandLine(value + " /s", &saver))
        return 0;
    HWND window = NULL;
    DWORD exitCode = 1;
    int ended = 0;
    // Tries up to 300 times, with a wait of 100 ms between looks, so about 30 seconds in all. The
    // wait is skipped once the window is found, and a saver that exits before showing one ends the
    // loop early.
    for (int wait = 0; wait < 300 && !window && !ended; ++wait)
    {
        window = FindProcessWindow(saver.processId, "WindowsScreenSaverClass");
        ended = !window && WaitForSaverExit(&saver, 100, &exitCode);
    }
    if (window)
    {
        Sleep(500);
        // Posted straight to the window found, so the key arrives whichever window has the focus.
        PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
        ended = WaitForSaverExit(&saver, 20000, &exitCode);
    }
    EndSaverProcess(&saver);
    // All three are needed: a saver that exits with 0 without ever showing its window counts as
    // failed. The exit code starts at 1, so one never filled in cannot pass for success.
    return window && ended && exitCode == 0;
}

std::string ValueOr(const char* key, const char* name, const char* missing)
{
    std::string value;
    return ReadUserValue(key, name, &value) ? value : missing;
}

} // namespace

TEST(SilentInstall, PutsTheProgramsInTheUsersProgramsFolderAndMakesSlidoraTheScreenSaver)
{
    // Both values differ from what is expected after the install, so the checks below cannot pass
    // on values that were already there.
    WriteUserValue(DesktopKey, "SCRNSAVE.EXE", "C:\\windows\\system32\\before.scr");
    WriteUserValue(DesktopKey, "ScreenSaveActive", "0");
    ASSERT_EQ(0u, InstallSilently(""));

    std::string folder = DefaultInstallFolder();
    ExpectFilesIn(folder, true);
    // Compared without regard to case, as Windows paths are. The joined string is a temporary, but
    // it lives until the end of the whole statement, so its c_str() stays valid for the
    // comparison.
    EXPECT_STRCASEEQ((folder + "\\Slidora.scr").c_str(), ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)").c_str());
    EXPECT_EQ("1", ValueOr(DesktopKey, "ScreenSaveActive", "(none)"));

    static const struct
    {
        const char* name;
        std::string expected;
    } AppsValues[] = {
        {"DisplayName", "Slidora"},
        {"DisplayVersion", SLIDORA_VERSION_TEXT},
        {"InstallLocation", folder},
        {"UninstallString", "\"" + folder + "\\Uninstall.exe\""},
        {"QuietUninstallString", "\"" + folder + "\\Uninstall.exe\" /S"},
    };
    // The row's name in the message tells which value was wrong, and the loop goes on to the
    // others after a mismatch. The two uninstall commands are expected with quotes around the path
    // alone, so /S stays outside them as an argument.
    for (const auto& row : AppsValues)
        EXPECT_EQ(row.expected, ValueOr(AppsKey, row.name, "(none)")) << "Apps entry value " << row.name;
}

TEST(SilentInstall, SaverStartedFromTheValueRunsAndWritesItsSettingsBesideItselfAndOpensItsDialogWithC)
{
    ASSERT_EQ(0u, InstallSilently(""));
    std::string value;
    ASSERT_TRUE(ReadUserValue(DesktopKey, "SCRNSAVE.EXE", &value));
    std::string settings = DefaultInstallFolder() + "\\Slidora.ini";
    // The installer itself must not bring a settings file; otherwise the one read below would not
    // prove that the saver wrote it.
    EXPECT_FALSE(FileExists(settings));

    EXPECT_TRUE(RunSaverFromValue(value)) << value << " /s did not run and end with 0 on a key";
    char text[4096] = "";
    ASSERT_GT(ReadTextFile(settings.c_str(), text, sizeof(text)), 0) << "no settings file beside " << value;
    EXPECT_NE(nullptr, strstr(text, "[Setting]")) << text;
    EXPECT_NE(nullptr, strstr(text, "INTERVAL=")) << text;

    SaverProcessRecord configuration = {};
    ASSERT_TRUE(StartCommandLine(value + " /c", &configuration));
    HWND dialog = NULL;
    for (int wait = 0; wait < 300 && !dialog; ++wait)
    {
        // "#32770" is the window class Windows gives its standard dialogs. The search is limited
        // to the process just started, so another program's dialog is not taken for it.
        dialog = FindProcessWindow(configuration.processId, "#32770");
        if (!dialog)
            Sleep(100);
    }
    ASSERT_TRUE(dialog != NULL) << "no settings dialog from " << value << " /c";
    char title[128] = "";
    GetWindowTextA(dialog, title, sizeof(title));
    EXPECT_STREQ("Slidora Screen Saver Setting", title);
    // The same message a click on Cancel sends, so the dialog closes by its own path and the
    // process ends by itself.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    DWORD exitCode = 0;
    EXPECT_TRUE(WaitForSaverExit(&configuration, 20000, &exitCode));
    // Exit codes are unsigned, so -1 comes back as 0xFFFFFFFF. The variable starts at 0 so that
    // this value can only come from the process.
    EXPECT_EQ((DWORD)-1, exitCode);
    EndSaverProcess(&configuration);
}

TEST(SilentInstall, OverAnEarlierOneKeepsTheSettingsFileAndTheValuesFromBeforeTheFirst)
{
    static const struct
    {
        const char* how;
        int saverFileGone; // before the second install, as a quarantine or a person deleting it leaves it
    } Rows[] = {
        {"earlier install whole", 0},
        {"earlier Slidora.scr deleted", 1},
    };
    std::string folder = DefaultInstallFolder();
    std::string settings = folder + "\\Slidora.ini";
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.how);
        // Set again for each row, so that both start from the same values whatever the row before
        // left.
        WriteUserValue(DesktopKey, "SCRNSAVE.EXE", "C:\\windows\\system32\\before.scr");
        WriteUserValue(DesktopKey, "ScreenSaveActive", "0");
        ASSERT_EQ(0u, InstallSilently(""));
        const char* settingsText = "[Setting]\r\nINTERVAL=17\r\nPICTURE_FILE_001=C:\\Pictures\r\n";
        ASSERT_TRUE(WriteTextFile(settings.c_str(), settingsText));
        if (row.saverFileGone)
            ASSERT_TRUE(DeleteFileA((folder + "\\Slidora.scr").c_str())) << "error " << GetLastError();

        // At this point the screen saver value names Slidora itself. If this install remembered
        // the current value as the previous one, the uninstall below would bring back Slidora's
        // own path instead of before.scr.
        ASSERT_EQ(0u, InstallSilently(""));
        ExpectFilesIn(folder, true);
        char text[1024] = "";
        ReadTextFile(settings.c_str(), text, sizeof(text));
        EXPECT_STREQ(settingsText, text);

        // What the uninstaller puts back tells what the second install kept.
        ASSERT_TRUE(UninstallSilently(folder));
        EXPECT_EQ("C:\\windows\\system32\\before.scr", ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)"));
        EXPECT_EQ("0", ValueOr(DesktopKey, "ScreenSaveActive", "(none)"));
    }
}

TEST(SilentInstall, OverAnEarlierOneLeavesTheScreenSaverAsThePersonChoseItSince)
{
    static const struct
    {
        // In the first two rows the person's choice must outlive the uninstall. In the third
        // Slidora is still the saver, so before.scr comes back, while the 0 chosen for the active
        // value stays.
        const char* how;
        const char* saverChosen; // after the first install; nullptr: Slidora stays, "": none
        const char* activeChosen;
        const char* saverAfterUninstall;
        const char* activeAfterUninstall;
    } Rows[] = {
        {"another saver", "C:\\windows\\system32\\later.scr", "1", "C:\\windows\\system32\\later.scr", "1"},
        {"no saver", "", "1", "(none)", "1"},
        {"saver turned off", nullptr, "0", "C:\\windows\\system32\\before.scr", "0"},
    };
    std::string folder = DefaultInstallFolder();
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.how);
        WriteUserValue(DesktopKey, "SCRNSAVE.EXE", "C:\\windows\\system32\\before.scr");
        WriteUserValue(DesktopKey, "ScreenSaveActive", "0");
        ASSERT_EQ(0u, InstallSilently(""));
        // The null test comes first because the second half reads the string's first character.
        // For "no saver" the value is deleted rather than written empty, so chosen becomes
        // "(none)" and the second install must leave it absent.
        if (row.saverChosen && !*row.saverChosen)
            DeleteUserValue(DesktopKey, "SCRNSAVE.EXE");
        else if (row.saverChosen)
            WriteUserValue(DesktopKey, "SCRNSAVE.EXE", row.saverChosen);
        WriteUserValue(DesktopKey, "ScreenSaveActive", row.activeChosen);
        // Read back rather than taken from the row: where Slidora stays, it is the path the
        // installer wrote, which the row does not hold.
        std::string chosen = ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)");

        ASSERT_EQ(0u, InstallSilently(""));
        ExpectFilesIn(folder, true);
        EXPECT_EQ(chosen, ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)"));
        EXPECT_EQ(row.activeChosen, ValueOr(DesktopKey, "ScreenSaveActive", "(none)"));

        ASSERT_TRUE(UninstallSilently(folder));
        EXPECT_EQ(row.saverAfterUninstall, ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)"));
        // The active value was 0 before the first install, yet the first two rows expect 1: the
        // uninstaller must not restore the old setting over a later choice.
        EXPECT_EQ(row.activeAfterUninstall, ValueOr(DesktopKey, "ScreenSaveActive", "(none)"));
    }
}

TEST(SilentInstall, OverARunningSlidoraChangesNothingAndFailsThenSucceedsOnceItHasEnded)
{
    ASSERT_EQ(0u, InstallSilently(""));
    std::string folder = DefaultInstallFolder();
    // Written again by every install that gets past the files.
    WriteUserValue(AppsKey, "DisplayVersion", "0.9");
    HWND parent = NULL;
    SaverProcessRecord preview = {};
    // The preview runs from the installed Slidora.scr, which keeps that file in use while the next
    // install tries to replace it.
    ASSERT_TRUE(StartPreview(folder, &parent, &preview)) << "no preview of the installed Slidora.scr";

    EXPECT_EQ(2u, InstallSilently("")) << "the install did not end as aborted";
    ExpectFilesIn(folder, true);
    // Still the marker written above, so the failed install stopped before it reached the Apps
    // entry.
    EXPECT_EQ("0.9", ValueOr(AppsKey, "DisplayVersion", "(none)"));

    // The preview has to be gone before the next install, or that one would meet the same file in
    // use.
    ASSERT_TRUE(EndPreview(parent, &preview)) << "the preview outlived its window";
    ASSERT_EQ(0u, InstallSilently(""));
    ExpectFilesIn(folder, true);
    EXPECT_EQ(SLIDORA_VERSION_TEXT, ValueOr(AppsKey, "DisplayVersion", "(none)"));
}

TEST(SilentInstall, IntoAnotherFolderWhileTheEarlierSlidoraRunsChangesNothingAndFails)
{
    ASSERT_EQ(0u, InstallSilently(""));
    std::string earlier = DefaultInstallFolder();
    HWND parent = NULL;
    SaverProcessRecord preview = {};
    ASSERT_TRUE(StartPreview(earlier, &parent, &preview)) << "no preview of the installed Slidora.scr";

    const std::string folder = "C:\\Another Place";
    EXPECT_EQ(2u, InstallSilently("/D=" + folder)) << "the install did not end as aborted";
    ExpectFilesIn(earlier, true);
    // The new folder has no file in use, so only a check on the earlier install's saver can stop
    // this one before it copies.
    EXPECT_FALSE(FileExists(folder + "\\Slidora.scr"));
    EXPECT_EQ(earlier, ValueOr(AppsKey, "InstallLocation", "(none)"));
    EXPECT_TRUE(EndPreview(parent, &preview)) << "the preview outlived its window";
}

TEST(SilentInstall, IntoAFolderWhereItsFilesCannotBeWrittenChangesNothingAndFails)
{
    WriteUserValue(DesktopKey, "SCRNSAVE.EXE", "C:\\windows\\system32\\before.scr");
    ASSERT_EQ(0u, InstallSilently(""));
    std::string earlier = DefaultInstallFolder();
    // Kept as the installer wrote it, to show later that the failed installs did not touch it.
    std::string installedValue = ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)");
    // Written again by every install that gets past the files.
    WriteUserValue(AppsKey, "DisplayVersion", "0.9");
    // A folder where the file should go: no file of that name can be written.
    static const struct
    {
        const char* folder;
        const char* blocked;
    } Rows[] = {
        {"C:\\Blocked Saver", "Slidora.scr"},
        {"C:\\Blocked Uninstaller", "Uninstall.exe"},
    };
    // Both rows run over the one install made above, so the second also relies on the first having
    // changed nothing.
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(std::string(row.folder) + "\\" + row.blocked + " a folder");
        ASSERT_TRUE(CreateDirectoryA(row.folder, NULL));
        // CreateDirectoryA makes one level at a time, so the outer folder has to come first.
        ASSERT_TRUE(CreateDirectoryA((std::string(row.folder) + "\\" + row.blocked).c_str(), NULL));

        EXPECT_EQ(2u, InstallSilently(std::string("/D=") + row.folder)) << "the install did not end as aborted";
        ExpectFilesIn(earlier, true);
        EXPECT_EQ(earlier, ValueOr(AppsKey, "InstallLocation", "(none)"));
        EXPECT_EQ("0.9", ValueOr(AppsKey, "DisplayVersion", "(none)"));
        // The remembered saver must still be the one from before Slidora. The current value names
        // Slidora by now, and storing that here would lose before.scr for the uninstall.
        EXPECT_EQ("C:\\windows\\system32\\before.scr", ValueOr(AppsKey, "PreviousScreenSaver", "(none)"));
        EXPECT_EQ(installedValue, ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)"));
    }
}

TEST(SilentInstall, IntoAFolderWithBlanksGivenByDNamesItsShortFormWhichStartsTheSaver)
{
    // Built here so that nothing quotes the argument: NSIS ignores a quoted /D=.
    const std::string folder = "C:\\Slidora Test\\My Screen Savers";
    ASSERT_EQ(0u, InstallSilently("/D=" + folder));
    ExpectFilesIn(folder, true);
    EXPECT_FALSE(FileExists(DefaultInstallFolder() + "\\Slidora.scr"));
    EXPECT_EQ(folder, ValueOr(AppsKey, "InstallLocation", "(none)"));

    std::string value = ValueOr(DesktopKey, "SCRNSAVE.EXE", "");
    // The saver is started as the value followed by " /s" with no quotes, so a blank in the path
    // could split it in the wrong place. The short form has none.
    EXPECT_EQ(std::string::npos, value.find(' ')) << value;
    // The short form is expanded again before comparing, since its exact spelling is up to the
    // file system.
    EXPECT_STRCASEEQ((folder + "\\Slidora.scr").c_str(), LongPathOf(value).c_str()) << value;
    EXPECT_TRUE(RunSaverFromValue(value)) << value << " /s did not run and end with 0 on a key";
    // Started by its short path, the saver must still put its settings in the same folder.
    EXPECT_TRUE(FileExists(folder + "\\Slidora.ini"));

    ASSERT_TRUE(UninstallSilently(folder));
    ExpectFilesIn(folder, false);
}

TEST(SilentInstall, AgainIntoTheSameFolderSpelledAnotherWayKeepsWhatItInstalled)
{
    const std::string folder = "C:\\Slidora Test\\My Screen Savers";
    ASSERT_EQ(0u, InstallSilently("/D=" + folder));
    char shortFolder[MAX_PATH] = "";
    // Asked for only after the install, because a short name can be looked up only for a folder
    // that exists.
    ASSERT_NE(0u, GetShortPathNameA(folder.c_str(), shortFolder, sizeof(shortFolder)));
    // On a volume without short names the call succeeds and gives the long path back, and both
    // rows would then test nothing.
    ASSERT_STRNE(folder.c_str(), shortFolder) << "no short name to spell the folder with";
    // The part after the last backslash: from C:\SLIDOR~1\MYSCRE~1 it would be MYSCRE~1. Joined to
    // the long parent, it gives a path that is short only in its last folder.
    std::string lastShort = strrchr(shortFolder, '\\') + 1;
    // A trailing backslash and forward slashes are not among them: NSIS takes
    // them out of /D= itself.
    const struct
    {
        const char* how;
        std::string spelling;
    } Rows[] = {
        {"short name", shortFolder},
        {"last folder by its short name", "C:\\Slidora Test\\" + lastShort},
    };
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(std::string(row.how) + ": /D=" + row.spelling);
        // Goes back to the long spelling first, so each row changes from long to its own spelling.
        // In the second row this install also covers the way back from the short one.
        ASSERT_EQ(0u, InstallSilently("/D=" + folder));
        ASSERT_EQ(0u, InstallSilently("/D=" + row.spelling));
        ExpectFilesIn(folder, true);
        std::string value = ValueOr(DesktopKey, "SCRNSAVE.EXE", "");
        EXPECT_STRCASEEQ((folder + "\\Slidora.scr").c_str(), LongPathOf(value).c_str()) << value;
        std::string location = ValueOr(AppsKey, "InstallLocation", "");
        // The entry may hold either spelling, so it is checked by finding the uninstaller through
        // it, not by comparing text.
        EXPECT_TRUE(FileExists(location + "\\Uninstall.exe")) << location;
    }
    // The Apps entry names the folder as the last install spelled it.
    ASSERT_TRUE(UninstallSilently(folder));
    ExpectFilesIn(folder, false);
}

TEST(SilentInstall, IntoAnotherFolderThanTheEarlierOneMovesItWithItsSettingsFile)
{
    WriteUserValue(DesktopKey, "SCRNSAVE.EXE", "C:\\windows\\system32\\before.scr");
    WriteUserValue(DesktopKey, "ScreenSaveActive", "0");
    ASSERT_EQ(0u, InstallSilently(""));
    std::string earlier = DefaultInstallFolder();
    const char* settingsText = "[Setting]\r\nINTERVAL=23\r\n";
    // An interval of its own, so that the file found in the new folder can only be this one
    // carried over.
    ASSERT_TRUE(WriteTextFile((earlier + "\\Slidora.ini").c_str(), settingsText));

    const std::string folder = "C:\\Another Place";
    ASSERT_EQ(0u, InstallSilently("/D=" + folder));
    ExpectFilesIn(folder, true);
    EXPECT_FALSE(FileExists(earlier)) << "the earlier folder stays";
    char text[256] = "";
    ReadTextFile((folder + "\\Slidora.ini").c_str(), text, sizeof(text));
    EXPECT_STREQ(settingsText, text);
    EXPECT_STRCASEEQ((folder + "\\Slidora.scr").c_str(), LongPathOf(ValueOr(DesktopKey, "SCRNSAVE.EXE", "")).c_str());
    EXPECT_EQ(folder, ValueOr(AppsKey, "InstallLocation", "(none)"));

    ASSERT_TRUE(UninstallSilently(folder));
    // The values from before the first install have to survive the move: before.scr, not the path
    // of Slidora in the earlier folder.
    EXPECT_EQ("C:\\windows\\system32\\before.scr", ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)"));
    EXPECT_EQ("0", ValueOr(DesktopKey, "ScreenSaveActive", "(none)"));
}

TEST(SilentInstall, IntoAnotherFolderAfterTheEarlierOneWasDeletedByHandKeepsSlidoraTheScreenSaver)
{
    static const struct
    {
        const char* how;
        const char* saverChosen; // after the first install; nullptr: Slidora stays
    } Rows[] = {
        {"Slidora still chosen", nullptr},
        {"another saver chosen since", "C:\\windows\\system32\\later.scr"},
    };
    // With a blank, so that the first install writes the value in its short
    // form, which cannot be told from the long one once the folder has gone.
    const std::string earlier = "C:\\Slidora Test\\My Screen Savers";
    const std::string folder = "C:\\Another Place";
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.how);
        WriteUserValue(DesktopKey, "SCRNSAVE.EXE", "C:\\windows\\system32\\before.scr");
        WriteUserValue(DesktopKey, "ScreenSaveActive", "0");
        ASSERT_EQ(0u, InstallSilently("/D=" + earlier));
        std::string earlierValue = ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)");
        // Makes sure the value really is in its short form, the case this test is about.
        ASSERT_EQ(std::string::npos, earlierValue.find(' ')) << earlierValue;
        if (row.saverChosen)
            WriteUserValue(DesktopKey, "SCRNSAVE.EXE", row.saverChosen);
        // The first install turned the saver on. Turning it off here lets the check after the
        // second install show that it was not turned on again.
        WriteUserValue(DesktopKey, "ScreenSaveActive", "0");
        for (const char* name : InstalledFiles)
            ASSERT_TRUE(DeleteFileA((earlier + "\\" + name).c_str())) << name << ": error " << GetLastError();
        // Succeeds only on an empty folder, so a file installed but not named in InstalledFiles
        // would fail here.
        ASSERT_TRUE(RemoveDirectoryA(earlier.c_str())) << "error " << GetLastError();

        // The registry still describes the earlier install, but its files and its uninstaller are
        // gone, so the installer has only the stored values to go by.
        ASSERT_EQ(0u, InstallSilently("/D=" + folder));
        ExpectFilesIn(folder, true);
        std::string value = ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)");
        if (row.saverChosen)
            EXPECT_EQ(row.saverChosen, value);
        else
        {
            EXPECT_EQ(std::string::npos, value.find(' ')) << value;
            EXPECT_STRCASEEQ((folder + "\\Slidora.scr").c_str(), LongPathOf(value).c_str()) << value;
        }
        EXPECT_EQ("0", ValueOr(DesktopKey, "ScreenSaveActive", "(none)"));

        ASSERT_TRUE(UninstallSilently(folder));
        // With Slidora still chosen the uninstall goes back to before.scr, remembered across both
        // installs; a saver chosen since stays.
        EXPECT_EQ(row.saverChosen ? row.saverChosen : "C:\\windows\\system32\\before.scr",
                  ValueOr(DesktopKey, "SCRNSAVE.EXE", "(none)"));
        // Clears the parent folder, which the deletion by hand left behind. The result is not
        // checked, and a folder that is not empty would stay.
        RemoveDirectoryA("C:\\Slidora Test");
    }
}
