/*
 * Creates a real full-screen saver window for each test and checks its shape, its class and its
 * answers to input, display and shutdown messages. Most tests hand a message straight to
 * DefScreenSaverProc or send it to the window, then count the WM_CLOSE messages that result. The
 * last test lets a posted key travel through the message queue until the window is gone. The tests
 * share the thread's message queue and the host's globals, so the fixture drains messages and
 * removes its window after each one.
 */
#include "platform/ScreenSaverHost.h"
#include "support/PlatformWindows.h"
#include "support/SettingsSupport.h"
#include <gtest/gtest.h>
#include <string.h>

namespace
{

// A full-screen saver window made through the host, with its own settings folder.
class FullScreenWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BeginSettingsFolder(folder, sizeof(folder), iniPath, sizeof(iniPath)));
        // Well inside the desktop, so that the small moves of the mouse test, at most 9 pixels,
        // stay on it. The origin of the virtual screen can be negative when a monitor stands left
        // of or above the main one.
        startX = GetSystemMetrics(SM_XVIRTUALSCREEN) + 300;
        startY = GetSystemMetrics(SM_YVIRTUALSCREEN) + 200;
        // The cursor must be in place before the window is made, because the mouse test counts its
        // moves from this point as the position at start.
        ASSERT_TRUE(PlaceCursor(startX, startY));
        window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
        ASSERT_TRUE(window != NULL);
        // Lets the messages of start-up run out first. A close asked for here would otherwise be
        // counted against the first input a test sends.
        int closesWhileStarting = PumpMessagesFor(window, 300);
        ASSERT_EQ(0, closesWhileStarting) << "the saver asked to close before any input";
    }

    void TearDown() override
    {
        // A test may already have ended the window, as the posted key does, and SetUp may have
        // stopped before making one.
        if (window && IsWindow(window))
            DestroyWindow(window);
        PumpMessagesFor(NULL, 50);
        // Destroying the window posts WM_QUIT to the thread, and left there it would be met by the
        // next test.
        TakeQuitMessage();
        EndSettingsFolder(folder);
    }

    char folder[MAX_PATH];
    char iniPath[MAX_PATH];
    int startX = 0;
    int startY = 0;
    // NULL until SetUp succeeds in making the window, which is how TearDown knows whether there is
    // one.
    HWND window = NULL;
};

struct InputRow
{
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // How many WM_CLOSE messages the input must leave in the queue: 1 for input that ends the
    // saver, 0 for input it puts up with.
    int expectedCloses;
};

// The key rows carry lParam as Windows builds it: repeat count 1 in the low word, the scan code
// above it, bit 29 for Alt held, and bits 30 and 31 for a release. The cast to WORD keeps the
// negative wheel step, 0xFF88, within the high word of wParam.
const InputRow FullScreenInputRows[] = {
    {"WM_KEYDOWN 'A'", WM_KEYDOWN, 'A', 0x001E0001, 1},
    {"WM_KEYDOWN VK_SHIFT", WM_KEYDOWN, VK_SHIFT, 0x002A0001, 1},
    {"WM_SYSKEYDOWN VK_MENU", WM_SYSKEYDOWN, VK_MENU, 0x20380001, 1},
    {"WM_LBUTTONDOWN", WM_LBUTTONDOWN, MK_LBUTTON, 0, 1},
    {"WM_RBUTTONDOWN", WM_RBUTTONDOWN, MK_RBUTTON, 0, 1},
    {"WM_MBUTTONDOWN", WM_MBUTTONDOWN, MK_MBUTTON, 0, 1},
    {"WM_XBUTTONDOWN XBUTTON1", WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), 0, 0},
    {"WM_XBUTTONDOWN XBUTTON2", WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), 0, 0},
    {"WM_MOUSEWHEEL up", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, 0},
    {"WM_MOUSEWHEEL down", WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), 0, 0},
    {"WM_MOUSEHWHEEL", WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, 0},
    {"WM_KEYUP 'A'", WM_KEYUP, 'A', (LPARAM)0xC01E0001, 0},
    {"WM_LBUTTONUP", WM_LBUTTONUP, 0, 0, 0},
    {"WM_ACTIVATEAPP FALSE", WM_ACTIVATEAPP, FALSE, 0, 1},
    {"WM_ACTIVATEAPP TRUE", WM_ACTIVATEAPP, TRUE, 0, 0},
    {"WM_ACTIVATE WA_INACTIVE", WM_ACTIVATE, WA_INACTIVE, 0, 1},
    {"WM_POWERBROADCAST PBT_APMSUSPEND", WM_POWERBROADCAST, PBT_APMSUSPEND, 0, 1},
    {"WM_POWERBROADCAST PBT_APMRESUMESUSPEND", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0, 1},
    {"WM_POWERBROADCAST PBT_APMRESUMEAUTOMATIC", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, 1},
    {"WM_POWERBROADCAST PBT_APMPOWERSTATUSCHANGE", WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0, 0},
    {"WM_SYSCOMMAND SC_MONITORPOWER", WM_SYSCOMMAND, SC_MONITORPOWER, 2, 1},
    {"WM_SYSCOMMAND SC_SCREENSAVE", WM_SYSCOMMAND, SC_SCREENSAVE, 0, 0},
    {"WM_SYSCOMMAND SC_NEXTWINDOW", WM_SYSCOMMAND, SC_NEXTWINDOW, 0, 0},
    {"WM_SYSCOMMAND SC_PREVWINDOW", WM_SYSCOMMAND, SC_PREVWINDOW, 0, 0},
};

} // namespace

TEST_F(FullScreenWindow, CoversTheVirtualScreenAsATopmostPopup)
{
    // The system reports origin and size, while a RECT holds edges, so the size is added to the
    // origin.
    RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                   GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                   GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    ExpectSaverWindow(window, "Screen Saver", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, NULL, screen);
    EXPECT_EQ(0, GetWindowLongA(window, GWL_STYLE) & (WS_CHILD | WS_CAPTION));
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    // The mask leaves out other extended bits, which the system may set by itself.
    EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW))
        << "extended style " << std::hex << exStyle;
    // The host's globals must describe this window, and as a full-screen one, not a preview.
    EXPECT_EQ(window, hMainWindow);
    EXPECT_FALSE(fChildPreview);
    EXPECT_EQ(window, FindScreenSaverWindow());
}

TEST_F(FullScreenWindow, FollowsTheDesktopWhenTheDisplaysChange)
{
    // The rig's monitors stay as they are for a run, so the window is moved
    // off the desktop's shape first, as a change of monitors would leave it.
    RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                   GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                   GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // On a desktop of 1920 by 1080 this leaves a window of 960 by 540 at (100, 50), so the
    // comparison below cannot succeed unless the window was really resized.
    ASSERT_TRUE(SetWindowPos(window, NULL, screen.left + 100, screen.top + 50, (screen.right - screen.left) / 2,
                             (screen.bottom - screen.top) / 2, SWP_NOZORDER | SWP_NOACTIVATE));
    // Sent rather than posted, so the window has dealt with it before its rectangle is read.
    SendMessageA(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.right - screen.left, screen.bottom - screen.top));
    RECT now = {};
    GetWindowRect(window, &now);
    EXPECT_TRUE(EqualRect(&screen, &now)) << "window " << now.left << "," << now.top << " to " << now.right << ","
                                          << now.bottom << "; desktop " << screen.left << "," << screen.top << " to "
                                          << screen.right << "," << screen.bottom;
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(0, TakeCloseMessages(window)) << "a change of displays is no reason to stop";
}

TEST_F(FullScreenWindow, ClassHasBlackBrushNoIconNoCursor)
{
    // Compares the whole style, so an extra bit fails as much as a missing one.
    EXPECT_EQ((ULONG_PTR)(CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW), GetClassLongPtrA(window, GCL_STYLE));
    EXPECT_EQ((ULONG_PTR)GetStockObject(BLACK_BRUSH), GetClassLongPtrA(window, GCLP_HBRBACKGROUND));
    // Icon 100, which the class asks for, is not in the file.
    EXPECT_EQ(0u, GetClassLongPtrA(window, GCLP_HICON));
    EXPECT_EQ(0u, GetClassLongPtrA(window, GCLP_HCURSOR));
}

TEST_F(FullScreenWindow, KeysButtonsActivationAndPowerCloseWheelAndSideButtonsNot)
{
    for (const InputRow& row : FullScreenInputRows)
    {
        // Called directly, so that the answer is that of DefScreenSaverProc alone, without the
        // saver's own window procedure.
        DefScreenSaverProc(window, row.message, row.wParam, row.lParam);
        int closes = TakeCloseMessages(window);
        EXPECT_EQ(row.expectedCloses, closes)
            << row.name << ": WM_CLOSE posted expected " << row.expectedCloses << " times, got " << closes;
    }
    // Closing is asked for by a posted WM_CLOSE, not done on the spot, so the window must still
    // exist after all rows.
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(FullScreenWindow, MouseMoveClosesBeyondFourPixelsAndRecordsThatPosition)
{
    // Each move is measured from the recorded position, which a closing move replaces.
    static const struct
    {
        int dx; // from the position at start
        int dy;
        int expectedCloses;
    } Moves[] = {
        {0, 0, 0},   {4, 0, 0},  {0, 4, 0},   {-4, 0, 0},   {0, -4, 0},  {2, 2, 0},  {-3, 1, 0},
        {5, 0, 1},   // recorded: (5, 0)
        {9, 0, 0},   {1, 0, 0},  {5, 4, 0},
        {3, 3, 1},   // |-2| + |3| from (5, 0): recorded (3, 3)
        {3, 7, 0},   {-1, 3, 0},
        {-2, 3, 1},  // recorded (-2, 3)
        {-2, -2, 1}, // recorded (-2, -2)
        {-4, 0, 0},
    };
    // The distance is |dx| + |dy|, and it closes above 4: (2, 2) is 4 and stays, (5, 0) is 5 and
    // closes. A move that does not close leaves the recorded position alone: (-4, 0) is 8 from (4,
    // 0) but still 4 from the start.
    for (const auto& move : Moves)
    {
        // WM_MOUSEMOVE carries client coordinates, so the screen position is converted for this
        // window.
        DefScreenSaverProc(window, WM_MOUSEMOVE, 0, ClientPointParam(window, startX + move.dx, startY + move.dy));
        int closes = TakeCloseMessages(window);
        EXPECT_EQ(move.expectedCloses, closes) << "move to start + (" << move.dx << ", " << move.dy
                                               << "): WM_CLOSE expected " << move.expectedCloses << " times, got "
                                               << closes;
    }
}

TEST_F(FullScreenWindow, SetCursorHidesTheCursor)
{
    // Shows an arrow first, so that the NULL found afterwards is the work of WM_SETCURSOR.
    SetCursor(LoadCursor(NULL, IDC_ARROW));
    LRESULT result = SendMessageA(window, WM_SETCURSOR, (WPARAM)window, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // TRUE tells Windows that the cursor has been dealt with and no default is to be set.
    EXPECT_EQ(TRUE, result);
    EXPECT_TRUE(GetCursor() == NULL);
}

TEST_F(FullScreenWindow, SetTextReturnsZeroAndKeepsTheTitle)
{
    LRESULT result = SendMessageA(window, WM_SETTEXT, 0, (LPARAM) "Another title");
    // Default handling would change the title and return TRUE, so 0 shows that the message was
    // held back.
    EXPECT_EQ(0, result);
    char title[64] = "";
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ("Screen Saver", title);
}

TEST_F(FullScreenWindow, DestroyPostsQuit)
{
    // Clears any earlier WM_QUIT, so the one found below belongs to this WM_DESTROY. The window
    // itself is not destroyed by the direct call and is left to TearDown.
    TakeQuitMessage();
    DefScreenSaverProc(window, WM_DESTROY, 0, 0);
    EXPECT_TRUE(TakeQuitMessage());
}

TEST_F(FullScreenWindow, PostedKeyEndsTheWindowThroughItsOwnProcedure)
{
    PostMessageA(window, WM_KEYDOWN, 'A', 0x001E0001);
    MSG message;
    // Handling the key posts a further message, so the queue is emptied repeatedly. The limit of
    // 100 rounds ends the test if the window never closes.
    for (int i = 0; i < 100 && IsWindow(window); ++i)
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    EXPECT_FALSE(IsWindow(window));
    // The global must be cleared with the window, or the host would keep a handle to a window that
    // is gone.
    EXPECT_TRUE(hMainWindow == NULL);
}
