// How the settings dialog ends: OK, Cancel, the keyboard, an OK that cannot
// save, and an opening that cannot read the settings file.
#include "SettingsDialogFixture.h"
#include <stdio.h>
#include <string>
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"
#include "support/SourcesSupport.h"
#include "support/TestFolders.h"
#include "dialogs/resource.h"

// Counts the visible top-level windows of the calling thread, which is how the F1 test notices a
// window that was opened. The address of the local counter may be passed on because the
// enumeration is finished before the function returns.
static int CountThreadWindows()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND window, LPARAM counter) {
        if (IsWindowVisible(window))
            ++*(int*)counter;
        // TRUE asks for the next window; FALSE would end the count early.
        return TRUE;
    }, (LPARAM)&count);
    return count;
}

// RegisterDialogClasses is called as the function that opens the dialog: it runs the settings
// dialog to its end and then returns TRUE.
TEST_F(SettingsDialogTest, RegisterDialogClassesShowsTheDialogUnownedAndReturnsTrue)
{
    WriteSettingsFile({ "INTERVAL=30" });
    // Starts as something other than NULL, so the check for no owner can pass only if the step has
    // really read the window.
    HWND owner = (HWND)1;
    char title[256] = "";
    DialogRunRecord run = RunDialogSteps([]() { return (INT_PTR)RegisterDialogClasses(hMainInstance); }, {
        [&](HWND dialog) {
            owner = GetWindow(dialog, GW_OWNER);
            GetWindowTextA(dialog, title, sizeof(title));
            ClickButton(dialog, IDOK);
            return true;
        } });
    EXPECT_EQ(TRUE, run.result);
    EXPECT_EQ(NULL, owner) << "the settings dialog must have no owner window";
    EXPECT_STREQ("Slidora Screen Saver Setting", title);
    EXPECT_EQ(30, FileNumber("INTERVAL"));
    // The file written above holds only INTERVAL, so a value for SHOW_CLOCK can only come from the
    // OK. "<missing>" is what FileValue gives for a key that is not there.
    EXPECT_NE("<missing>", FileValue("SHOW_CLOCK")) << "OK writes the whole settings file";
}

// A nested dialog's OK reaches only the settings in memory; the file is written by the settings
// dialog's own OK. After these steps SPEC_SIZE_WIDTH is 123 in memory and still 640 in the file.
TEST_F(SettingsDialogTest, CancelAfterFolderConditionAndFontLeavesFileUntouched)
{
    WriteSettingsFile({ "INTERVAL=30", "SPEC_SIZE_WIDTH=640", "CLOCK_FONT_SIZE=20", "CLOCK_FONT_NAME=Tahoma" });
    std::string before = FileContent();
    DialogRunRecord run = RunSettingsDialog({
        [](HWND dialog) { ClickButton(dialog, IDC_FOLDER_CONDITION); return true; },
        OnNestedDialog([](HWND dialog) {
            SetControlText(dialog, IDC_SIZE_WIDTH, "123");
            ClickButton(dialog, IDOK);
        }),
        ClickOnSettingsDialog(IDC_CLOCK_FONT),
        ClickOnNestedDialog(IDOK), // the font dialog's OK
        ClickOnSettingsDialog(IDCANCEL),
    });
    // All five steps must have run: open the folder condition, accept it, open the font dialog,
    // accept it, cancel. A nested dialog that never appeared would otherwise let the unchanged
    // file pass for success.
    EXPECT_EQ(5, run.stepsRun);
    EXPECT_EQ(0, run.forcedClose);
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_EQ(123, Settings.SPEC_SIZE_WIDTH) << "the folder condition dialog's OK stores in memory";
    EXPECT_EQ(before, FileContent()) << "Cancel must not write the settings file";
}

TEST_F(SettingsDialogTest, OkWithEmptiedListStoresEmptyList)
{
    // One source of each kind: a single file, a folder and a pattern.
    WriteSettingsFile({ "PICTURE_FILE_001=C:\\pictures\\a.jpg", "PICTURE_FILE_002=C:\\pictures", "PICTURE_FILE_003=C:\\more\\*.png" });
    // Stays -1 if the step never runs, which a real line count cannot be.
    int linesAtStart = -1;
    DialogRunRecord run = RunSettingsDialog({
        [&](HWND dialog) {
            linesAtStart = (int)SendDlgItemMessageA(dialog, IDC_SOURCE_LIST, LB_GETCOUNT, 0, 0);
            ClickButton(dialog, IDC_DELETE_ALL);
            return true;
        },
        [](HWND dialog) { ClickButton(dialog, IDOK); return true; },
    });
    EXPECT_EQ(3, linesAtStart);
    // The checks below say something only after an OK, so any other ending stops the test here.
    ASSERT_EQ(IDOK, run.result);
    EXPECT_EQ(0, PictureSourceList.count);
    EXPECT_EQ("<missing>", FileValue("PICTURE_FILE_001")) << "the file must no longer list a source";
}

TEST_F(SettingsDialogTest, ListShowsSourcesInOrderAndOkKeepsTheBoxOrder)
{
    // Deliberately out of alphabetical order, b before a, so a list box that sorts its lines would
    // fail.
    const char* sources[] = { "C:\\pictures\\b.jpg", "C:\\pictures\\a.jpg", "C:\\z\\*.png", "D:\\folder" };
    std::vector<std::string> lines;
    for (int i = 0; i < 4; i++)
    {
        char line[300];
        // The keys count from 1 with three digits: the first line is PICTURE_FILE_001 with b.jpg.
        snprintf(line, sizeof(line), "PICTURE_FILE_%03d=%s", i + 1, sources[i]);
        lines.push_back(line);
    }
    WriteSettingsFile(lines);
    std::vector<std::string> shown;
    int selection = 0;
    DialogRunRecord run = RunSettingsDialog({
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_SOURCE_LIST);
            selection = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
            int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (int i = 0; i < count; i++)
            {
                // LB_GETTEXT takes no buffer size, so the buffer has to be larger than the longest
                // source.
                char text[300] = "";
                SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
                shown.push_back(text);
            }
            // Take the second line out, as the user does, so OK must copy the box, not the old list.
            SendMessageA(list, LB_SETCURSEL, 1, 0);
            ClickButton(dialog, IDC_DELETE);
            return true;
        },
        [](HWND dialog) { ClickButton(dialog, IDOK); return true; },
    });
    EXPECT_EQ(LB_ERR, selection) << "no line is selected at start";
    // Must hold before shown is indexed up to 3.
    ASSERT_EQ(4u, shown.size());
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(sources[i], shown[i]) << "line " << i;
    ASSERT_EQ(IDOK, run.result);
    // With a.jpg taken out, the later sources move up and leave no gap: 001 is b.jpg, 002 the png
    // pattern, 003 the folder, and 004 is gone.
    const char* expected[] = { sources[0], sources[2], sources[3], "<missing>" };
    for (int i = 0; i < 4; i++)
    {
        char key[32];
        snprintf(key, sizeof(key), "PICTURE_FILE_%03d", i + 1);
        EXPECT_EQ(expected[i], FileValue(key)) << key;
    }
}

// One way to make writing the settings file fail, with a name for the test messages.
struct SaveFailureRow
{
    const char* what;
    int folderInPlace; // 1: a folder stands where the file would be; 0: the file is read-only
};

// The user must learn that nothing was saved, and where, and can still cancel.
TEST_F(SettingsDialogTest, OkThatCannotSaveNamesTheFileAndKeepsTheDialogOpen)
{
    const SaveFailureRow rows[] = { { "read-only file", 0 }, { "folder in the file's place", 1 } };
    for (const SaveFailureRow& row : rows)
    {
        if (row.folderInPlace)
        {
            // A read-only file cannot be deleted, and a folder cannot be created while a file has
            // its name, so the order is attribute, delete, create.
            SetFileAttributesA(iniPath, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(iniPath);
            ASSERT_TRUE(CreateDirectoryA(iniPath, NULL)) << row.what;
        }
        else
        {
            WriteSettingsFile({ "INTERVAL=30" });
            ASSERT_TRUE(SetFileAttributesA(iniPath, FILE_ATTRIBUTE_READONLY)) << row.what;
        }
        std::string before = FileContent();
        HWND settingsDialog = NULL;
        HWND boxOwner = NULL;
        HWND afterBox = NULL;
        char text[2048] = "";
        // Three steps: OK on the settings dialog, OK on the message box, then Cancel on whatever
        // is on top, which must be the settings dialog again.
        DialogRunRecord run = RunSettingsDialog({
            [&](HWND dialog) { settingsDialog = dialog; ClickButton(dialog, IDOK); return true; },
            [&](HWND dialog) {
                // The message box is not up yet. Returning false leaves this step to be tried
                // again instead of reading the wrong window.
                if (dialog == settingsDialog)
                    return false;
                boxOwner = GetWindow(dialog, GW_OWNER);
                GetDlgItemTextA(dialog, 0xFFFF, text, sizeof(text)); // the message box's text
                ClickButton(dialog, IDOK);
                return true;
            },
            [&](HWND dialog) { afterBox = dialog; ClickButton(dialog, IDCANCEL); return true; },
        });
        char format[1024] = "";
        // The expected text is built from the same string resource and path as the message should
        // be, so a new wording of the resource does not break the test.
        LoadStringA(hMainInstance, IDS_SAVE_FAILED, format, sizeof(format));
        char expected[2048];
        snprintf(expected, sizeof(expected), format, iniPath);
        // Without a %s both texts could be equal and still not name the file, so the placeholder
        // and the path are checked separately.
        EXPECT_NE(nullptr, strstr(format, "%s")) << row.what << ": the message must have room for the file";
        EXPECT_STREQ(expected, text) << row.what;
        EXPECT_NE(nullptr, strstr(text, iniPath)) << row.what << ": expected the message to name " << iniPath;
        EXPECT_EQ(settingsDialog, boxOwner) << row.what << ": the message box belongs to the settings dialog";
        EXPECT_EQ(settingsDialog, afterBox) << row.what << ": expected the settings dialog still open after the message";
        EXPECT_EQ(3, run.stepsRun) << row.what;
        EXPECT_EQ(IDCANCEL, run.result) << row.what;
        EXPECT_EQ(before, FileContent()) << row.what;
        // Clears the read-only flag so the file can be replaced or deleted later. RemoveDirectoryA
        // takes away the folder of the second row; on the file of the first row it fails and
        // changes nothing.
        SetFileAttributesA(iniPath, FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryA(iniPath);
    }
}

// Shown over a file it cannot read, the dialog would offer the defaults and an
// empty list, and an OK would write them over the person's settings.
TEST_F(SettingsDialogTest, FileHeldWithoutSharingIsReportedAndTheDialogEndsWritingNothing)
{
    WriteSettingsFile({ "INTERVAL=30", "PICTURE_FILE_001=C:\\pictures\\a.jpg", "PICTURE_FILE_002=C:\\more\\*.png" });
    // The record holds the run, the message with its title, and the file's content before and
    // after, so all checks can be made once the file is free again.
    HeldFileOpeningRecord opening = OpenOverHeldFile();
    wchar_t title[256] = L"";
    LoadStringW(hMainInstance, IDS_SAVE_FAILED_TITLE, title, 256);
    // The message box is the only window that needs an answer; the settings dialog must not wait
    // for a step of its own.
    EXPECT_EQ(1, opening.run.stepsRun);
    EXPECT_EQ(0, opening.run.forcedClose) << "the dialog must end by itself after the message";
    EXPECT_EQ(IDCANCEL, opening.run.result) << "the dialog must end as Cancel does";
    EXPECT_EQ(opening.expected, opening.message);
    EXPECT_EQ(std::wstring(title), opening.title);
    EXPECT_EQ(opening.before, opening.after) << "nothing may be written to the file";
    // Read back from the file itself: the interval and both sources are still there, not defaults
    // and an empty list.
    EXPECT_EQ(30, FileNumber("INTERVAL"));
    EXPECT_EQ("C:\\pictures\\a.jpg", FileValue("PICTURE_FILE_001"));
    EXPECT_EQ("C:\\more\\*.png", FileValue("PICTURE_FILE_002"));
}

TEST_F(SettingsDialogTest, EnterAcceptsEscapeCancelsF1DoesNothing)
{
    // Enter in the interval field presses the default button, OK.
    DialogRunRecord enter = RunSettingsDialog({
        [](HWND dialog) {
            SetControlText(dialog, IDC_INTERVAL, "15");
            // The focus has to be in the edit field: on a push button, Enter would press that
            // button instead of the default one.
            SetFocus(GetDlgItem(dialog, IDC_INTERVAL));
            PressKey(VK_RETURN);
            return true;
        } });
    EXPECT_EQ(IDOK, enter.result) << "Enter";
    EXPECT_EQ(15, FileNumber("INTERVAL")) << "Enter";

    // The second run starts from a file with a known interval, no longer the 15 that Enter has
    // just stored.
    WriteSettingsFile({ "INTERVAL=40" });
    std::string before = FileContent();
    HWND pressed = NULL;
    HWND afterF1 = NULL;
    int windowsBefore = 0;
    int windowsAfter = 0;
    DialogRunRecord keys = RunSettingsDialog({
        [&](HWND dialog) {
            pressed = dialog;
            windowsBefore = CountThreadWindows();
            // An unsaved change, so Escape has something to throw away: the file has to stay at
            // 40.
            SetControlText(dialog, IDC_INTERVAL, "16");
            SetFocus(GetDlgItem(dialog, IDC_INTERVAL));
            PressKey(VK_F1);
            return true;
        },
        [&](HWND dialog) {
            // Looked at in a step of its own, so a help window opened by F1 would be on top by now
            // or add to the count.
            afterF1 = dialog;
            windowsAfter = CountThreadWindows();
            PressKey(VK_ESCAPE);
            return true;
        } });
    EXPECT_EQ(pressed, afterF1) << "F1 must leave the settings dialog on top";
    EXPECT_EQ(windowsBefore, windowsAfter) << "F1 must show nothing";
    EXPECT_EQ(IDCANCEL, keys.result) << "Escape";
    EXPECT_EQ(before, FileContent()) << "Escape writes nothing";
}

TEST_F(SettingsDialogTest, TabVisitsControlsInTemplateOrder)
{
    // Tab passes over disabled controls, so each control in the list below has to be enabled with
    // this setting.
    WriteSettingsFile({ "SHOW_FILENAME=1" });
    // The order of the Tab stops starting from OK: the first Tab wraps round to Cancel and the
    // last of the 25 returns to OK. A control added to the dialog with a tab stop needs its place
    // here.
    const int expected[] =
    {
        IDCANCEL, IDC_INTERVAL, IDC_KEEP_ASPECT, IDC_ORIGINAL_SIZE, IDC_FADE_IN, IDC_SHOW_FILENAME, IDC_SHOW_FILE_PATH,
        IDC_SHOW_FILE_EXT, IDC_CAPTION_FONT, IDC_SEPARATE_MONITOR, IDC_SAME_PICTURE, IDC_SLIDE_PICTURE, IDC_SOURCE_LIST,
        IDC_ADD_FILE, IDC_ADD_FOLDER, IDC_EDIT, IDC_DELETE, IDC_DELETE_ALL, IDC_FOLDER_CONDITION, IDC_SHOW_CLOCK,
        IDC_CLOCK_MONITOR, IDC_CLOCK_FONT, IDC_CAPTION_POSITION, IDC_CLOCK_POSITION, IDOK,
    };
    const int count = sizeof(expected) / sizeof(expected[0]);
    int initialFocus = 0;
    std::vector<int> visited;
    RunSettingsDialog(TabFromOkSteps(count, &initialFocus, &visited));
    EXPECT_EQ(IDOK, initialFocus) << "the first control that takes the focus is OK";
    // A walk of the wrong length ends the test before visited is indexed.
    ASSERT_EQ((size_t)count, visited.size());
    for (int i = 0; i < count; i++)
        EXPECT_EQ(expected[i], visited[i]) << "tab " << i + 1 << ": expected " << expected[i] << ", got " << visited[i];
}
