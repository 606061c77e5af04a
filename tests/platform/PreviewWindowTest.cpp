/*
 * Makes a preview window through the host inside a parent window of the test, then checks how it
 * is placed, what it does with messages and how it ends. The fixture builds the parent first, then
 * the child, and pumps messages so both settle before a test body runs. Everything happens on one
 * thread, so the tests pump or take messages themselves, and what the parent receives is read from
 * the TestParent record.
 */
#include "platform/ScreenSaverHost.h"
#include "support/PlatformWindows.h"
#include "support/SettingsSupport.h"
#include <gtest/gtest.h>
#include <string.h>

namespace
{

const int ParentClientWidth = 152;
const int ParentClientHeight = 112;

// A preview made through the host inside a parent window that plays the display settings.
class PreviewWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BeginSettingsFolder(folder, sizeof(folder), iniPath, sizeof(iniPath)));
        parent = MakeTestParent(ParentClientWidth, ParentClientHeight);
        ASSERT_TRUE(parent != NULL);
        PumpMessagesFor(NULL, 100);
        window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), parent);
        ASSERT_TRUE(window != NULL);
        ASSERT_EQ(0, PumpMessagesFor(window, 200));
    }

    // Destroying the parent takes the preview with it. The quit message this leaves on the thread
    // is taken out, or it would still be queued for the next test.
    void TearDown() override
    {
        if (parent)
            DestroyWindow(parent);
        PumpMessagesFor(NULL, 50);
        TakeQuitMessage();
        EndSettingsFolder(folder);
    }

    char folder[MAX_PATH];
    char iniPath[MAX_PATH];
    HWND parent = NULL;
    HWND window = NULL;
};

} // namespace

TEST_F(PreviewWindow, FillsTheParentsClientArea)
{
    EXPECT_EQ(parent, GetParent(window));
    RECT expected = {0, 0, ParentClientWidth, ParentClientHeight};
    ExpectSaverWindow(window, "Preview", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent, expected);
    EXPECT_EQ(0, GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(fChildPreview);
    EXPECT_EQ(window, hMainWindow);
    EXPECT_TRUE(FindScreenSaverWindow() == NULL) << "a preview is no full-screen saver";
}

// Each input goes straight to DefScreenSaverProc, and WM_CLOSE messages are counted after each
// one, so a failure names the input that caused it.
TEST_F(PreviewWindow, InputNeverClosesIt)
{
    RECT rect;
    GetWindowRect(window, &rect);
    static const struct
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } Inputs[] = {
        {"WM_KEYDOWN", WM_KEYDOWN, 'A', 0x001E0001},
        {"WM_SYSKEYDOWN", WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {"WM_LBUTTONDOWN", WM_LBUTTONDOWN, MK_LBUTTON, 0},
        {"WM_RBUTTONDOWN", WM_RBUTTONDOWN, MK_RBUTTON, 0},
        {"WM_MBUTTONDOWN", WM_MBUTTONDOWN, MK_MBUTTON, 0},
        {"WM_MOUSEMOVE far", WM_MOUSEMOVE, 0, MAKELPARAM(140, 100)},
        {"WM_MOUSEMOVE near", WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)},
        {"WM_ACTIVATEAPP FALSE", WM_ACTIVATEAPP, FALSE, 0},
        {"WM_ACTIVATE WA_INACTIVE", WM_ACTIVATE, WA_INACTIVE, 0},
        {"WM_POWERBROADCAST PBT_APMSUSPEND", WM_POWERBROADCAST, PBT_APMSUSPEND, 0},
    };
    for (const auto& input : Inputs)
    {
        DefScreenSaverProc(window, input.message, input.wParam, input.lParam);
        int closes = TakeCloseMessages(window);
        EXPECT_EQ(0, closes) << input.name << ": WM_CLOSE expected 0 times, got " << closes;
    }
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(PreviewWindow, PassesContextMenuAndHelpToTheParent)
{
    SendMessageA(window, WM_CONTEXTMENU, (WPARAM)window, MAKELPARAM(120, 130));
    PumpMessagesFor(window, 100);
    // A count of exactly 1 shows the message was passed on once, with the preview's handle and the
    // position unchanged.
    EXPECT_EQ(1, TestParent.contextMenuCount);
    EXPECT_EQ((WPARAM)window, TestParent.contextMenuWParam);
    EXPECT_EQ(MAKELPARAM(120, 130), TestParent.contextMenuLParam);

    HELPINFO help = {};
    help.cbSize = sizeof(help);
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = 77;
    help.hItemHandle = window;
    help.MousePos.x = 31;
    help.MousePos.y = 41;
    SendMessageA(window, WM_HELP, 0, (LPARAM)&help);
    PumpMessagesFor(window, 100);
    EXPECT_EQ(1, TestParent.helpCount);
    EXPECT_EQ(77, TestParent.help.iCtrlId);
    EXPECT_EQ(31, TestParent.help.MousePos.x);
    EXPECT_EQ(41, TestParent.help.MousePos.y);
}

TEST_F(PreviewWindow, SetTextReturnsZeroAndKeepsTheTitle)
{
    // DefWindowProc would return TRUE after setting a title, so 0 shows the message went no
    // further.
    EXPECT_EQ(0, SendMessageA(window, WM_SETTEXT, 0, (LPARAM) "Another title"));
    char title[64] = "";
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ("Preview", title);
}

TEST_F(PreviewWindow, EndsWithItsParent)
{
    // Clears any earlier quit message, so the one found at the end must come from destroying the
    // parent.
    TakeQuitMessage();
    DestroyWindow(parent);
    // Keeps TearDown from destroying the same handle again.
    parent = NULL;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(TakeQuitMessage()) << "the host's loop would not end";
}
