/*
 * Provides a parent window that records help and context menu messages, along with helpers that
 * pump the thread's queue, place the cursor and check a saver window. MakeTestParent clears the
 * shared TestParent record, and TestParentProc fills it while messages are dispatched, so a test
 * pumps first and reads the record afterwards. Since there is one record for the window class, two
 * parents alive together would write into the same one.
 */
#include "support/PlatformWindows.h"
#include "support/ColoursAndRects.h"
#include <gtest/gtest.h>
#include <string.h>

TestParentRecord TestParent;

static const char TestParentClass[] = "SlidoraPlatformTestParent";

static LRESULT CALLBACK TestParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_HELP:
        ++TestParent.helpCount;
        // The HELPINFO belongs to the sender and is valid during the message, so its contents are
        // copied rather than its address.
        if (lParam)
            memcpy(&TestParent.help, (const HELPINFO*)lParam, sizeof(HELPINFO));
        return TRUE;
    case WM_CONTEXTMENU:
        ++TestParent.contextMenuCount;
        TestParent.contextMenuWParam = wParam;
        TestParent.contextMenuLParam = lParam;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeTestParent(int clientWidth, int clientHeight)
{
    memset(&TestParent, 0, sizeof(TestParent));
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA windowClass = {};
    // The class stays registered for the life of the process, so a later call finds it and skips
    // the registration.
    if (!GetClassInfoA(instance, TestParentClass, &windowClass))
    {
        windowClass.lpfnWndProc = TestParentProc;
        windowClass.hInstance = instance;
        windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        windowClass.lpszClassName = TestParentClass;
        if (!RegisterClassA(&windowClass))
            return NULL;
    }
    RECT frame = {0, 0, clientWidth, clientHeight};
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    AdjustWindowRect(&frame, style, FALSE);
    HWND parent = CreateWindowExA(0, TestParentClass, "Display settings", style, 100, 100, frame.right - frame.left,
                                  frame.bottom - frame.top, NULL, NULL, instance, NULL);
    if (!parent)
        return NULL;
    // A window manager may adjust the frame; the client size is what the test asked for.
    RECT client;
    GetClientRect(parent, &client);
    // The outer size is corrected by what the client area lacks: a 408 wide frame that gives 396
    // instead of 400 becomes 408 + 400 - 396 = 412.
    if (client.right != clientWidth || client.bottom != clientHeight)
        SetWindowPos(parent, NULL, 0, 0, frame.right - frame.left + clientWidth - client.right,
                     frame.bottom - frame.top + clientHeight - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
    return parent;
}

int TakeCloseMessages(HWND window)
{
    int count = 0;
    MSG message;
    while (PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE))
        ++count;
    return count;
}

int PumpMessagesFor(HWND window, DWORD milliseconds)
{
    int closeCount = 0;
    DWORD start = GetTickCount();
    for (;;)
    {
        closeCount += TakeCloseMessages(window);
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        {
            // Dispatching a message can post another WM_CLOSE after the count above, so it is
            // caught here too, before it could destroy the window.
            if (message.message == WM_CLOSE && message.hwnd == window)
            {
                ++closeCount;
                continue;
            }
            // WM_QUIT belongs to no window and is dropped. A test that wants to see it has to call
            // TakeQuitMessage before pumping.
            if (message.message == WM_QUIT)
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The time is checked after the queue has been emptied, so even 0 milliseconds dispatches
        // what is already waiting.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds)
            break;
        MsgWaitForMultipleObjects(0, NULL, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
    return closeCount;
}

int TakeQuitMessage()
{
    MSG message;
    return PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

int PlaceCursor(int x, int y)
{
    POINT position;
    // Windows confines the cursor to the screen, so the position is read back: a point outside the
    // monitors gives 0.
    return SetCursorPos(x, y) && GetCursorPos(&position) && position.x == x && position.y == y;
}

LPARAM ClientPointParam(HWND window, int screenX, int screenY)
{
    POINT point = {screenX, screenY};
    ScreenToClient(window, &point);
    // Each coordinate is cut to 16 bits and keeps its sign for a receiver that reads it as a
    // short: -5 travels as 0xFFFB.
    return MAKELPARAM((WORD)(short)point.x, (WORD)(short)point.y);
}

void ExpectSaverWindow(HWND window, const char* title, DWORD requiredStyle, HWND relativeTo, const RECT& expected)
{
    char className[64] = "";
    GetClassNameA(window, className, sizeof(className));
    EXPECT_STREQ("WindowsScreenSaverClass", className);
    char shownTitle[64] = "";
    GetWindowTextA(window, shownTitle, sizeof(shownTitle));
    EXPECT_STREQ(title, shownTitle);
    RECT rect;
    GetWindowRect(window, &rect);
    // The rectangle is passed as two points, so both corners are converted in one call.
    MapWindowPoints(NULL, relativeTo, (POINT*)&rect, 2);
    EXPECT_TRUE(SameRect(&expected, &rect)) << "expected " << DescribeRect(&expected) << ", got " << DescribeRect(&rect);
    DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
    // Style bits beyond the required ones are allowed; the full style is printed in hex on
    // failure.
    EXPECT_EQ(requiredStyle, style & requiredStyle) << "style 0x" << std::hex << style;
}
