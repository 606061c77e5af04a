/*
 * Runs the real settings dialog against a settings file that belongs to one test alone. SetUp
 * fills folder and iniPath, and the other methods work on that path, so none of them is of use
 * before it. A test normally writes the file, runs the dialog with a list of steps, and then reads
 * the file back to see what was stored. OpenOverHeldFile does the whole round itself, with the
 * file locked while the dialog opens, and returns what was seen next to what was expected. The
 * free functions at the end build steps that several tests share.
 */
#include "SettingsDialogFixture.h"
#include <commctrl.h>
#include <wchar.h>
#include "support/SettingsSupport.h"
#include "support/TestFolders.h"
#include "platform/ScreenSaverHost.h"
#include "dialogs/resource.h"
#include "settings/Settings.h"

void SettingsDialogTest::SetUp()
{
    // The host registers the common controls before any template is shown.
    INITCOMMONCONTROLSEX classes = { sizeof(classes), ICC_TAB_CLASSES | ICC_UPDOWN_CLASS };
    // A template holding a tab or up-down control cannot be created until that window class is
    // registered.
    InitCommonControlsEx(&classes);
    // When this fails, gtest skips the test's body but still calls TearDown.
    ASSERT_EQ(1, BeginSettingsFolder(folder, sizeof(folder), iniPath, sizeof(iniPath)));
}

void SettingsDialogTest::TearDown()
{
    EndSettingsFolder(folder);
}

void SettingsDialogTest::WriteSettingsFile(const std::vector<std::string>& lines)
{
    // Each row starts as a fresh process would: built-in defaults in memory, and
    // no profile cache that could outlive a rewrite within one timestamp tick.
    ResetSettingsToDefaults();
    WritePrivateProfileStringA(NULL, NULL, NULL, iniPath);
    std::string text = "[Setting]\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    // ASSERT_EQ needs a function returning void. It leaves only this method, so the calling test
    // goes on with the failure recorded.
    ASSERT_EQ(1, WriteTextFile(iniPath, text.c_str()));
}

// Values longer than 1023 characters are cut to fit the buffer.
std::string SettingsDialogTest::FileValue(const char* key)
{
    char value[1024] = "";
    GetPrivateProfileStringA("Setting", key, "<missing>", value, sizeof(value), iniPath);
    return value;
}

// An absent key gives -12345, cast back from the unsigned result, so it can be told from a stored
// 0. Text that does not start with a number gives 0.
int SettingsDialogTest::FileNumber(const char* key)
{
    return (int)GetPrivateProfileIntA("Setting", key, -12345, iniPath);
}

std::string SettingsDialogTest::FileContent()
{
    // Static to keep 256 KB off the stack; the string returned is a copy, so a later call does not
    // change it.
    static char content[256 * 1024];
    int length = ReadTextFile(iniPath, content, sizeof(content));
    return length < 0 ? std::string("<no file>") : std::string(content, length);
}

// DialogBoxParamW returns only once the dialog has ended, so the steps are handed over together
// with the call. Whatever they capture by reference must live until this method returns.
DialogRunRecord SettingsDialogTest::RunSettingsDialog(const std::vector<DialogStep>& steps, int allowed)
{
    return RunDialogSteps([]() {
        return DialogBoxParamW(hMainInstance, MAKEINTRESOURCEW(IDD_SETTINGS), NULL, ScreenSaverConfigureDialog, 0);
    }, steps, allowed);
}

// The system's words for error without the line end they come with.
static std::wstring SystemWords(DWORD error)
{
    wchar_t words[512] = L"";
    // No arguments are passed, so inserts in the system's text must be ignored. On failure the
    // length is 0 and the result is empty, which the caller checks for.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, words,
                                  512, NULL);
    std::wstring text(words, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return text;
}

HeldFileOpeningRecord SettingsDialogTest::OpenOverHeldFile()
{
    HeldFileOpeningRecord opening;
    // Read before the file is held, because share mode 0 would refuse this read as well.
    opening.before = FileContent();
    opening.message = L"<nothing on top>";
    HANDLE held = CreateFileA(iniPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_NE(INVALID_HANDLE_VALUE, held);
    // What a reader of the file meets while it is held.
    HANDLE reader = CreateFileA(iniPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    // Taken straight after the open, before a check or another call can replace the thread's last
    // error.
    DWORD error = GetLastError();
    EXPECT_EQ(INVALID_HANDLE_VALUE, reader) << "the held file must refuse a reader";
    if (reader != INVALID_HANDLE_VALUE)
        CloseHandle(reader);
    std::wstring reason = SystemWords(error);
    EXPECT_FALSE(reason.empty()) << "no words for error " << error;

    opening.run = RunSettingsDialog({
        [&](HWND dialog) {
            if (held != INVALID_HANDLE_VALUE)
                CloseHandle(held);
            // Marks the handle as closed, so the clean-up after the run does not close it a second
            // time.
            held = INVALID_HANDLE_VALUE;
            wchar_t text[2048] = L"";
            GetDlgItemTextW(dialog, 0xFFFF, text, 2048); // a message box's text
            opening.message = text;
            GetWindowTextW(dialog, text, 2048);
            opening.title = text;
            ClickButton(dialog, IDOK);
            return true;
        },
    });
    // Covers a run in which the step never came to its turn; the file must be free before
    // FileContent reads it again.
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    opening.after = FileContent();

    wchar_t format[1024] = L"";
    LoadStringW(hMainInstance, IDS_READ_FAILED, format, 1024);
    wchar_t path[MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, iniPath, -1, path, MAX_PATH);
    opening.expected = format;
    size_t place = opening.expected.find(L"%s");
    EXPECT_NE(std::wstring::npos, place) << "the message must have room for the file";
    if (place != std::wstring::npos)
        opening.expected.replace(place, 2, path);
    // The search for the reason's place starts behind the inserted path, so a "%s" inside the path
    // is not taken for it. With "A %s: %s" and a path of 4 characters, the first place is 2 and
    // the search goes on from 6.
    place = opening.expected.find(L"%s", place == std::wstring::npos ? 0 : place + wcslen(path));
    EXPECT_NE(std::wstring::npos, place) << "the message must have room for the reason";
    if (place != std::wstring::npos)
        opening.expected.replace(place, 2, reason);
    return opening;
}

DialogStep TypeAndAccept(int controlId, const char* text)
{
    std::string typed = text;
    return [controlId, typed](HWND dialog) {
        SetControlText(dialog, controlId, typed.c_str());
        ClickButton(dialog, IDOK);
        return true;
    };
}

DialogStep ReadFieldAndClick(int controlId, std::string* shown, int buttonId)
{
    return [controlId, shown, buttonId](HWND dialog) {
        *shown = ControlText(dialog, controlId);
        ClickButton(dialog, buttonId);
        return true;
    };
}
