#include "SettingsDialogFixture.h"
#include <commctrl.h>
#include "support/SettingsSupport.h"
#include "support/TestFolders.h"
#include "platform/ScreenSaverHost.h"
#include "dialogs/resource.h"
#include "settings/Settings.h"

void SettingsDialogTest::SetUp()
{
    // The host registers the common controls before any template is shown.
    INITCOMMONCONTROLSEX classes = { sizeof(classes), ICC_TAB_CLASSES | ICC_UPDOWN_CLASS };
    InitCommonControlsEx(&classes);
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
    ASSERT_EQ(1, WriteTextFile(iniPath, text.c_str()));
}

std::string SettingsDialogTest::FileValue(const char* key)
{
    char value[1024] = "";
    GetPrivateProfileStringA("Setting", key, "<missing>", value, sizeof(value), iniPath);
    return value;
}

int SettingsDialogTest::FileNumber(const char* key)
{
    return (int)GetPrivateProfileIntA("Setting", key, -12345, iniPath);
}

std::string SettingsDialogTest::FileContent()
{
    static char content[256 * 1024];
    int length = ReadTextFile(iniPath, content, sizeof(content));
    return length < 0 ? std::string("<no file>") : std::string(content, length);
}

DialogRunRecord SettingsDialogTest::RunSettingsDialog(const std::vector<DialogStep>& steps)
{
    return RunDialogSteps([]() {
        return DialogBoxParamW(hMainInstance, MAKEINTRESOURCEW(IDD_SETTINGS), NULL, ScreenSaverConfigureDialog, 0);
    }, steps);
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
