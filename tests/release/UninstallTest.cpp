#include "release/ReleaseSupport.h"
#include "support/TestFolders.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace
{

const char* const None = "(none)";

void SetOrDelete(const char* name, const char* value, DWORD type = REG_SZ)
{
    if (strcmp(value, None) == 0)
        DeleteUserValue(DesktopKey, name);
    else
        RegSetKeyValueA(HKEY_CURRENT_USER, DesktopKey, name, type, value, (DWORD)strlen(value) + 1);
}

// REG_NONE when the value is not there.
DWORD DesktopValueType(const char* name)
{
    DWORD type = REG_NONE;
    RegGetValueA(HKEY_CURRENT_USER, DesktopKey, name, RRF_RT_ANY | RRF_NOEXPAND, &type, NULL, NULL);
    return type;
}

std::string DesktopValue(const char* name)
{
    std::string value;
    return ReadUserValue(DesktopKey, name, &value) ? value : None;
}

// After an uninstall that ended as aborted: its files, its Apps entry and the
// screen saver value it wrote are all still there.
void ExpectInstallKept(const std::string& folder, const std::string& installedValue)
{
    ExpectFilesIn(folder, true);
    EXPECT_TRUE(UserKeyExists(AppsKey));
    EXPECT_EQ(installedValue, DesktopValue("SCRNSAVE.EXE"));
}

struct ChildSearchRecord
{
    const char* className;
    const char* textStart;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND window, LPARAM parameter)
{
    ChildSearchRecord* search = (ChildSearchRecord*)parameter;
    char className[64] = "";
    char text[256] = "";
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, text, sizeof(text));
    if (_stricmp(className, search->className) == 0 && strncmp(text, search->textStart, strlen(search->textStart)) == 0)
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A descendant of parent of class className whose text starts with textStart.
HWND FindChild(HWND parent, const char* className, const char* textStart)
{
    ChildSearchRecord search = {className, textStart, NULL};
    EnumChildWindows(parent, MatchChild, (LPARAM)&search);
    return search.found;
}

BOOL CALLBACK AddTitle(HWND window, LPARAM titles)
{
    char title[128] = "";
    if (IsWindowVisible(window) && GetWindowTextA(window, title, sizeof(title)))
        *(std::string*)titles += std::string(" \"") + title + "\"";
    return TRUE;
}

// The titles of the visible top-level windows, for a failure message.
std::string VisibleTitles()
{
    std::string titles;
    EnumWindows(AddTitle, (LPARAM)&titles);
    return titles;
}

HWND WaitForTopLevel(const char* title, DWORD milliseconds)
{
    for (DWORD waited = 0; waited < milliseconds; waited += 100)
    {
        HWND found = FindWindowA(NULL, title);
        if (found && IsWindowVisible(found))
            return found;
        Sleep(100);
    }
    return NULL;
}

// Waits until the child of class className with textStart is there and enabled.
HWND WaitForChild(HWND parent, const char* className, const char* textStart, DWORD milliseconds)
{
    for (DWORD waited = 0; waited < milliseconds; waited += 100)
    {
        HWND found = FindChild(parent, className, textStart);
        if (found && IsWindowVisible(found) && IsWindowEnabled(found))
            return found;
        Sleep(100);
    }
    return NULL;
}

struct TextSearchRecord
{
    const char* text;
    HWND found;      // the top-level window that shows it
    std::string seen; // every static text seen, for a failure message
};

BOOL CALLBACK MatchStatic(HWND window, LPARAM parameter)
{
    TextSearchRecord* search = (TextSearchRecord*)parameter;
    char className[64] = "";
    char text[512] = "";
    GetClassNameA(window, className, sizeof(className));
    if (_stricmp(className, "Static") != 0 || !IsWindowVisible(window) || !GetWindowTextA(window, text, sizeof(text)))
        return TRUE;
    search->seen += std::string(" \"") + text + "\"";
    if (strcmp(text, search->text) == 0)
    {
        search->found = GetAncestor(window, GA_ROOT);
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK SearchTopLevel(HWND window, LPARAM parameter)
{
    if (IsWindowVisible(window))
        EnumChildWindows(window, MatchStatic, parameter);
    return ((TextSearchRecord*)parameter)->found == NULL;
}

// Waits until a visible window shows text as a whole static text (a message
// box's or a page's status line); the top-level window that shows it, or NULL
// with what was seen.
HWND WaitForShownText(const char* text, DWORD milliseconds, std::string* seen)
{
    TextSearchRecord search = {text, NULL, ""};
    for (DWORD waited = 0; waited < milliseconds; waited += 100)
    {
        search.seen.clear();
        EnumWindows(SearchTopLevel, (LPARAM)&search);
        if (search.found)
            return search.found;
        Sleep(100);
    }
    *seen = search.seen;
    return NULL;
}

} // namespace

TEST(SilentUninstall, RemovesTheProgramsAndTheAppsEntryKeepsTheSettingsAndPutsBackWhatSlidoraReplaced)
{
    static const struct
    {
        const char* saverBefore;
        DWORD saverTypeBefore; // and after, when it comes back
        const char* activeBefore;
        const char* saverChosenLater; // by the person, after the install
        int settingsFileWritten;
        const char* saverAfter;
        const char* activeAfter;
    } Rows[] = {
        {"C:\\windows\\system32\\before.scr", REG_SZ, "0", None, 1, "C:\\windows\\system32\\before.scr", "0"},
        {None, REG_NONE, None, None, 0, None, None},
        {"C:\\windows\\system32\\before.scr", REG_SZ, "0", "C:\\windows\\system32\\later.scr", 1,
         "C:\\windows\\system32\\later.scr", "1"},
        {"%SystemRoot%\\system32\\before.scr", REG_EXPAND_SZ, "1", None, 0, "%SystemRoot%\\system32\\before.scr", "1"},
    };
    std::string folder = DefaultInstallFolder();
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(std::string("before ") + row.saverBefore + " active " + row.activeBefore + ", chosen later " +
                     row.saverChosenLater);
        SetOrDelete("SCRNSAVE.EXE", row.saverBefore, row.saverTypeBefore);
        SetOrDelete("ScreenSaveActive", row.activeBefore);
        ASSERT_EQ(0u, InstallSilently(""));
        if (strcmp(row.saverChosenLater, None) != 0)
            WriteUserValue(DesktopKey, "SCRNSAVE.EXE", row.saverChosenLater);
        std::string settings = folder + "\\Slidora.ini";
        const char* settingsText = "[Setting]\r\nINTERVAL=9\r\n";
        if (row.settingsFileWritten)
            ASSERT_TRUE(WriteTextFile(settings.c_str(), settingsText));

        ASSERT_TRUE(UninstallSilently(folder)) << "the uninstaller did not finish";
        ExpectFilesIn(folder, false);
        EXPECT_FALSE(UserKeyExists(AppsKey));
        EXPECT_EQ(row.saverAfter, DesktopValue("SCRNSAVE.EXE"));
        if (strcmp(row.saverChosenLater, None) == 0)
            EXPECT_EQ(row.saverTypeBefore, DesktopValueType("SCRNSAVE.EXE"));
        EXPECT_EQ(row.activeAfter, DesktopValue("ScreenSaveActive"));
        // The folder goes with the last file in it.
        EXPECT_EQ(row.settingsFileWritten != 0, FileExists(folder) != 0) << folder;
        if (row.settingsFileWritten)
        {
            char text[256] = "";
            ReadTextFile(settings.c_str(), text, sizeof(text));
            EXPECT_STREQ(settingsText, text);
            DeleteFileA(settings.c_str());
            RemoveDirectoryA(folder.c_str());
        }
    }
}

TEST(SilentUninstall, WhileSlidoraRunsRemovesNothingAndFailsThenSucceedsOnceItHasEnded)
{
    static const struct
    {
        const char* how;
        int openedWithoutDeleteSharing; // else a preview runs
    } Rows[] = {
        {"a preview runs", 0},
        // As a Slidora started again after the uninstaller's wait: it can be
        // opened for writing, but not deleted.
        {"Slidora.scr held open without delete sharing", 1},
    };
    std::string folder = DefaultInstallFolder();
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.how);
        WriteUserValue(DesktopKey, "SCRNSAVE.EXE", "C:\\windows\\system32\\before.scr");
        ASSERT_EQ(0u, InstallSilently(""));
        std::string installedValue = DesktopValue("SCRNSAVE.EXE");
        HWND parent = NULL;
        SaverProcessRecord preview = {};
        HANDLE held = INVALID_HANDLE_VALUE;
        if (row.openedWithoutDeleteSharing)
        {
            held = CreateFileA((folder + "\\Slidora.scr").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               NULL, OPEN_EXISTING, 0, NULL);
            ASSERT_NE(INVALID_HANDLE_VALUE, held) << "error " << GetLastError();
        }
        else
            ASSERT_TRUE(StartPreview(folder, &parent, &preview)) << "no preview of the installed Slidora.scr";

        // Measured here: Wine, as Windows, refuses to delete or open for writing a
        // program that runs.
        EXPECT_EQ(2u, UninstallInPlace(folder)) << "the uninstall did not end as aborted";
        ExpectInstallKept(folder, installedValue);

        if (row.openedWithoutDeleteSharing)
            CloseHandle(held);
        else
            ASSERT_TRUE(EndPreview(parent, &preview)) << "the preview outlived its window";
        ASSERT_TRUE(UninstallSilently(folder)) << "the uninstaller did not finish";
        EXPECT_FALSE(FileExists(folder + "\\Slidora.scr"));
        EXPECT_FALSE(UserKeyExists(AppsKey));
        EXPECT_EQ("C:\\windows\\system32\\before.scr", DesktopValue("SCRNSAVE.EXE"));
    }
}

// Slidora.scr refused to the uninstaller's delete after its wait for a running
// Slidora has let it by: the uninstall removes nothing, ends with exit code 2 and
// says which refusal it met, then succeeds once that has gone.
TEST(Uninstaller, WhereSlidoraCannotBeDeletedRemovesNothingAndSaysWhy)
{
    static const struct
    {
        const char* how;
        int notAllowed; // else held open as a Slidora started again after the wait
        const char* shown;
    } Rows[] = {
        {"Slidora.scr held open without delete sharing", 0,
         "Slidora is running. Close the screen saver settings and try again."},
        // Measured here: Wine runs as root, whose deletes neither an access list
        // nor the Unix mode it is kept as refuses. A folder in the file's place
        // is refused as a file that this account may not delete, with access
        // denied (5) to its opening for writing, for deleting and to its delete,
        // under Wine as on Windows.
        {"a folder in Slidora.scr's place", 1, nullptr},
    };
    std::string folder = DefaultInstallFolder();
    std::string saver = folder + "\\Slidora.scr";
    std::string notAllowedText = "Slidora could not be removed from " + folder +
                                 ": this account may not change the files there. Ask an administrator to uninstall it.";
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.how);
        WriteUserValue(DesktopKey, "SCRNSAVE.EXE", "C:\\windows\\system32\\before.scr");
        ASSERT_EQ(0u, InstallSilently(""));
        std::string installedValue = DesktopValue("SCRNSAVE.EXE");
        HANDLE held = INVALID_HANDLE_VALUE;
        if (row.notAllowed)
        {
            ASSERT_TRUE(DeleteFileA(saver.c_str())) << "error " << GetLastError();
            ASSERT_TRUE(CreateDirectoryA(saver.c_str(), NULL)) << "error " << GetLastError();
        }
        else
        {
            held = CreateFileA(saver.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                               NULL);
            ASSERT_NE(INVALID_HANDLE_VALUE, held) << "error " << GetLastError();
        }

        EXPECT_EQ(2u, UninstallInPlace(folder)) << "the uninstall did not end as aborted";
        SaverProcessRecord uninstaller = {};
        ASSERT_TRUE(StartCommandLine("\"" + folder + "\\Uninstall.exe\" _?=" + folder, &uninstaller));
        HWND window = WaitForTopLevel("Slidora Uninstall", 30000);
        EXPECT_TRUE(window != NULL) << "no uninstaller window among" << VisibleTitles();
        HWND uninstall = window ? WaitForChild(window, "Button", "&Uninstall", 10000) : NULL;
        EXPECT_TRUE(uninstall != NULL) << "no Uninstall button";
        if (uninstall)
        {
            SendMessageA(uninstall, BM_CLICK, 0, 0);
            const char* shown = row.notAllowed ? notAllowedText.c_str() : row.shown;
            std::string seen;
            HWND shownIn = WaitForShownText(shown, 30000, &seen);
            EXPECT_TRUE(shownIn != NULL) << "expected \"" << shown << "\", saw" << seen;
            if (row.notAllowed && shownIn)
            {
                EXPECT_NE(window, shownIn) << "shown without a message box";
                PostMessageA(shownIn, WM_COMMAND, IDOK, 0);
            }
        }
        EndSaverProcess(&uninstaller);
        ExpectInstallKept(folder, installedValue);

        if (row.notAllowed)
            ASSERT_TRUE(RemoveDirectoryA(saver.c_str())) << "error " << GetLastError();
        else
            CloseHandle(held);
        ASSERT_TRUE(UninstallSilently(folder)) << "the uninstaller did not finish";
        EXPECT_FALSE(UserKeyExists(AppsKey));
        EXPECT_EQ("C:\\windows\\system32\\before.scr", DesktopValue("SCRNSAVE.EXE"));
    }
}

TEST(Uninstaller, AsksWithABoxOffByDefaultWhetherTheSettingsFileGoesToo)
{
    ASSERT_EQ(0u, InstallSilently(""));
    std::string folder = DefaultInstallFolder();
    std::string settings = folder + "\\Slidora.ini";
    ASSERT_TRUE(WriteTextFile(settings.c_str(), "[Setting]\r\nINTERVAL=9\r\n"));

    SaverProcessRecord uninstaller = {};
    ASSERT_TRUE(StartCommandLine("\"" + folder + "\\Uninstall.exe\"", &uninstaller));
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForSaverExit(&uninstaller, 30000, &exitCode));
    EndSaverProcess(&uninstaller);
    // The window belongs to the copy the uninstaller starts of itself.
    HWND window = WaitForTopLevel("Slidora Uninstall", 30000);
    ASSERT_TRUE(window != NULL) << "no uninstaller window among" << VisibleTitles();
    HWND box = WaitForChild(window, "Button", "Also remove the settings file", 10000);
    ASSERT_TRUE(box != NULL) << "no check box for the settings file";
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(box, BM_GETCHECK, 0, 0));
    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageA(box, BM_GETCHECK, 0, 0));

    HWND uninstall = WaitForChild(window, "Button", "&Uninstall", 5000);
    ASSERT_TRUE(uninstall != NULL) << "no Uninstall button";
    SendMessageA(uninstall, BM_CLICK, 0, 0);
    HWND close = WaitForChild(window, "Button", "&Close", 30000);
    ASSERT_TRUE(close != NULL) << "the uninstaller did not come to its end";
    // What a click on Close sends; again while the window stays, since the end of
    // the page may still be on its way when the button is enabled.
    for (int wait = 0; wait < 200 && IsWindow(window); ++wait)
    {
        if (wait % 10 == 0)
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(close), BN_CLICKED), (LPARAM)close);
        Sleep(100);
    }
    EXPECT_FALSE(IsWindow(window)) << "the uninstaller stays after Close:" << VisibleTitles() << " visible " << IsWindowVisible(window);
    for (int wait = 0; wait < 100 && (FileExists(folder) || UserKeyExists(AppsKey)); ++wait)
        Sleep(100);
    EXPECT_FALSE(FileExists(settings));
    EXPECT_FALSE(FileExists(folder)) << "the emptied folder stays";
    EXPECT_FALSE(UserKeyExists(AppsKey));
}
