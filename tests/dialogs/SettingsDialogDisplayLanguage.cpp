// The settings dialog on a system whose display language is Japanese while its
// ANSI code page is not (1252): the strings the dialog's code puts into its
// controls must come out as the Japanese resources hold them, not as "?".
#include "SettingsDialogFixture.h"
#include <stdio.h>
#include <string>
#include "platform/ScreenSaverHost.h"
#include "dialogs/resource.h"

// Adds nothing to the shared fixture; its name gives these tests a suite of their own in gtest.
// Each test first asserts the code page and the display language, because on any other system the
// comparisons would prove nothing about Japanese text.
class JapaneseDisplayLanguage : public SettingsDialogTest
{
};

static std::wstring ResourceString(int id)
{
    wchar_t text[1024] = L"";
    LoadStringW(hMainInstance, id, text, 1024);
    return text;
}

// The length is asked for first because CB_GETLBTEXT is told no buffer size. Up to 255 characters
// fit with their terminator. CB_ERR is negative, so a missing item comes back as "<no item>" and
// shows up as a mismatch.
static std::wstring BoxItem(HWND dialog, int box, int item)
{
    LRESULT length = SendDlgItemMessageW(dialog, box, CB_GETLBTEXTLEN, (WPARAM)item, 0);
    if (length < 0 || length > 255)
        return L"<no item>";
    wchar_t text[256] = L"";
    SendDlgItemMessageW(dialog, box, CB_GETLBTEXT, (WPARAM)item, (LPARAM)text);
    return text;
}

// Writes each UTF-16 unit as a space and four hex digits, so a failure message can be read on any
// console: L"A" followed by U+5DE6 gives " 0041 5de6".
static std::string Hex(const std::wstring& text)
{
    std::string hex;
    char unit[8];
    for (wchar_t character : text)
    {
        snprintf(unit, sizeof(unit), " %04x", (unsigned)character);
        hex += unit;
    }
    return hex;
}

// Replaces only the first "%s" and returns a format without one unchanged. With "A %s B" the place
// is 2, so the rest is taken from index 4, " B".
static std::wstring WithPath(const std::wstring& format, const std::wstring& path)
{
    size_t place = format.find(L"%s");
    return place == std::wstring::npos ? format : format.substr(0, place) + path + format.substr(place + 2);
}

// OK is pressed while the settings file is read-only, which must bring up the save failure
// message. The steps read the position boxes and press OK, read and close the message box, then
// cancel the settings dialog.
TEST_F(JapaneseDisplayLanguage, PositionBoxesAndSaveFailureShowTheJapaneseStrings)
{
    ASSERT_EQ(1252u, GetACP()) << "the rig must give the English ANSI code page";
    ASSERT_EQ(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), GetUserDefaultUILanguage())
        << "the rig must give the Japanese display language";
    const int corners[] = { IDS_TOP_LEFT, IDS_TOP_RIGHT, IDS_BOTTOM_LEFT, IDS_BOTTOM_RIGHT };
    for (int corner : corners)
    {
        std::wstring name = ResourceString(corner);
        ASSERT_FALSE(name.empty()) << "corner " << corner;
        // Guards the later comparisons: had the resources loaded in English, the expected and the
        // shown text could agree without any Japanese in them.
        ASSERT_GT((unsigned)name[0], 0x7Fu) << "corner " << corner << ": expected the Japanese name, got" << Hex(name);
    }

    WriteSettingsFile({ "INTERVAL=30" });
    // Set only after the file is written, since WriteSettingsFile could not write a read-only
    // file.
    ASSERT_TRUE(SetFileAttributesA(iniPath, FILE_ATTRIBUTE_READONLY));
    const int boxes[] = { IDC_CAPTION_POSITION, IDC_CLOCK_POSITION };
    std::wstring items[2][4];
    int unicodeDialog = -1;
    HWND settingsDialog = NULL;
    std::wstring message = L"<no message box>";
    std::wstring title;
    // Shown as the host shows it, through RegisterDialogClasses.
    DialogRunRecord run = RunDialogSteps([]() { return (INT_PTR)RegisterDialogClasses(hMainInstance); }, {
        [&](HWND dialog) {
            settingsDialog = dialog;
            unicodeDialog = IsWindowUnicode(dialog) ? 1 : 0;
            for (int box = 0; box < 2; box++)
                for (int item = 0; item < 4; item++)
                    items[box][item] = BoxItem(dialog, boxes[box], item);
            ClickButton(dialog, IDOK);
            return true;
        },
        [&](HWND dialog) {
            // Turns down the settings dialog itself, so the text and title are taken only from
            // another window, the message box.
            if (dialog == settingsDialog)
                return false;
            wchar_t text[2048] = L"";
            GetDlgItemTextW(dialog, 0xFFFF, text, 2048); // the message box's text
            message = text;
            GetWindowTextW(dialog, text, 2048);
            title = text;
            ClickButton(dialog, IDOK);
            return true;
        },
        [&](HWND dialog) { ClickButton(dialog, IDCANCEL); return true; },
    });
    // Undone before the checks and the teardown, because Windows does not delete a file that is
    // marked read-only.
    SetFileAttributesA(iniPath, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(3, run.stepsRun);
    EXPECT_EQ(0, run.forcedClose);
    EXPECT_EQ(1, unicodeDialog) << "the settings dialog is a Unicode window";
    for (int box = 0; box < 2; box++)
        for (int item = 0; item < 4; item++)
        {
            std::wstring expected = ResourceString(corners[item]);
            EXPECT_TRUE(expected == items[box][item]) << "box " << boxes[box] << " item " << item << ": expected"
                                                      << Hex(expected) << ", got" << Hex(items[box][item]);
        }
    wchar_t path[MAX_PATH] = L"";
    // iniPath is in the ANSI code page while the message is UTF-16, so the path is converted
    // before it goes into the expected text. The length -1 converts the terminator too.
    MultiByteToWideChar(CP_ACP, 0, iniPath, -1, path, MAX_PATH);
    std::wstring expectedMessage = WithPath(ResourceString(IDS_SAVE_FAILED), path);
    EXPECT_TRUE(expectedMessage == message) << "message: expected" << Hex(expectedMessage) << ", got" << Hex(message);
    std::wstring expectedTitle = ResourceString(IDS_SAVE_FAILED_TITLE);
    EXPECT_TRUE(expectedTitle == title) << "title: expected" << Hex(expectedTitle) << ", got" << Hex(title);
}

TEST_F(JapaneseDisplayLanguage, FileHeldWithoutSharingIsReportedInJapanese)
{
    ASSERT_EQ(1252u, GetACP()) << "the rig must give the English ANSI code page";
    ASSERT_EQ(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), GetUserDefaultUILanguage())
        << "the rig must give the Japanese display language";
    std::wstring format = ResourceString(IDS_READ_FAILED);
    // Counts over the whole text instead of looking at its first character, since a format that
    // takes a path and a reason may well begin with plain ASCII.
    int japanese = 0;
    for (wchar_t character : format)
        japanese += character > 0x7F ? 1 : 0;
    ASSERT_GT(japanese, 0) << "expected the Japanese text, got" << Hex(format);
    WriteSettingsFile({ "INTERVAL=30", "PICTURE_FILE_001=C:\\pictures\\a.jpg" });
    HeldFileOpeningRecord opening = OpenOverHeldFile();
    // The step's IDOK answers the message on top; the run as a whole must still end as cancelled.
    EXPECT_EQ(IDCANCEL, opening.run.result);
    EXPECT_TRUE(opening.expected == opening.message)
        << "message: expected" << Hex(opening.expected) << ", got" << Hex(opening.message);
    // The read failure is shown under the same title as the save failure.
    std::wstring expectedTitle = ResourceString(IDS_SAVE_FAILED_TITLE);
    EXPECT_TRUE(expectedTitle == opening.title)
        << "title: expected" << Hex(expectedTitle) << ", got" << Hex(opening.title);
    EXPECT_EQ(opening.before, opening.after);
}
