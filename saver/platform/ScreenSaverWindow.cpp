// The saver window: its class, its creation in full screen or as a preview,
// and the default processing that ends a full-screen run on input.
#include "platform/ScreenSaverHost.h"

HINSTANCE hMainInstance = NULL;
HWND hMainWindow = NULL;
BOOL fChildPreview = FALSE;

namespace
{

const char ScreenSaverClassName[] = "WindowsScreenSaverClass";
const char FullScreenTitle[] = "Screen Saver";
const char PreviewTitle[] = "Preview";
const int ClassIconId = 100; // asked for as the host always has; the file has no such icon
const int MouseMoveThreshold = 4;

// What the host keeps about the running saver window.
struct HostStateRecord
{
    POINT recordedCursor; // screen position a mouse move is measured from
};

HostStateRecord HostState;

void CloseScreenSaverWindow(HWND window)
{
    PostMessageA(window, WM_CLOSE, 0, 0);
}

void OnHostCreate(HWND window)
{
    hMainWindow = window;
    if (!GetCursorPos(&HostState.recordedCursor))
    {
        HostState.recordedCursor.x = 0;
        HostState.recordedCursor.y = 0;
    }
    if (!IsPreviewWindow(window))
        SetCursor(NULL);
}

void OnSaverMouseMove(HWND window, LPARAM lParam)
{
    // Client coordinates of the move, measured on the screen: the window may start left of or above 0,0.
    POINT position;
    position.x = (short)LOWORD(lParam);
    position.y = (short)HIWORD(lParam);
    ClientToScreen(window, &position);
    int dx = position.x - HostState.recordedCursor.x;
    int dy = position.y - HostState.recordedCursor.y;
    if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) > MouseMoveThreshold)
    {
        HostState.recordedCursor = position;
        CloseScreenSaverWindow(window);
    }
}

int IsSuspendOrResume(WPARAM event)
{
    return event == PBT_APMSUSPEND || event == PBT_APMRESUMESUSPEND || event == PBT_APMRESUMECRITICAL ||
           event == PBT_APMRESUMEAUTOMATIC;
}

// 1 when the system command is consumed here.
int OnSaverSysCommand(HWND window, WPARAM command)
{
    switch (command & 0xFFF0)
    {
    case SC_SCREENSAVE:
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
        return 1;
    case SC_MONITORPOWER:
        CloseScreenSaverWindow(window);
        break;
    }
    return 0;
}

void ForwardToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND parent = GetParent(window);
    if (!parent)
        return;
    // WM_HELP carries a pointer, which a posted message cannot take across processes; the system
    // copies it for a sent one. The timeout keeps a hung display settings window from holding the preview.
    if (message == WM_HELP)
        SendMessageTimeoutA(parent, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, NULL);
    else
        PostMessageA(parent, message, wParam, lParam);
}

// The class's procedure: what the host does before the program sees a message.
LRESULT CALLBACK ScreenSaverHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
        OnHostCreate(window);
        break;
    case WM_TIMER:
        // Lets other threads of the machine run between the saver's frames.
        Sleep(0);
        break;
    case WM_NCDESTROY:
        if (window == hMainWindow)
            hMainWindow = NULL;
        break;
    }
    return ScreenSaverProc(window, message, wParam, lParam);
}

int RegisterScreenSaverClass(HINSTANCE instance)
{
    WNDCLASSA windowClass = {};
    if (GetClassInfoA(instance, ScreenSaverClassName, &windowClass))
        return 1;
    windowClass.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ScreenSaverHostProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ClassIconId));
    windowClass.hCursor = NULL;
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = ScreenSaverClassName;
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The whole desktop, all monitors, in screen coordinates.
RECT VirtualScreenRect()
{
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    RECT screen = {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return screen;
}

// A monitor attached, removed or moved during the run (a laptop docked, a
// projector switched on) changes the desktop; the window follows it, or the
// new monitor's part would show the desktop and take the mouse.
void CoverVirtualScreen(HWND window)
{
    RECT screen = VirtualScreenRect();
    SetWindowPos(window, HWND_TOPMOST, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOACTIVATE);
}

} // namespace

int IsPreviewWindow(HWND window)
{
    return (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0;
}

HWND CreateScreenSaverWindow(HINSTANCE instance, HWND parent)
{
    hMainInstance = instance;
    if (!RegisterScreenSaverClass(instance))
        return NULL;
    fChildPreview = parent != NULL;
    if (parent)
    {
        RECT client;
        if (!GetClientRect(parent, &client))
            return NULL;
        return CreateWindowExA(0, ScreenSaverClassName, PreviewTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               client.right - client.left, client.bottom - client.top, parent, NULL, instance, NULL);
    }
    RECT screen = VirtualScreenRect();
    return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ScreenSaverClassName, FullScreenTitle,
                           WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, screen.left, screen.top,
                           screen.right - screen.left, screen.bottom - screen.top, NULL, NULL, instance, NULL);
}

// Finds the full-screen saver window of any process; NULL when none runs.
HWND FindScreenSaverWindow()
{
    return FindWindowA(ScreenSaverClassName, FullScreenTitle);
}

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SETTEXT:
        return 0;
    }
    if (IsPreviewWindow(window))
    {
        if (message == WM_HELP || message == WM_CONTEXTMENU)
        {
            ForwardToParent(window, message, wParam, lParam);
            return message == WM_HELP;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        CloseScreenSaverWindow(window);
        return 0;
    case WM_MOUSEMOVE:
        OnSaverMouseMove(window, lParam);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            CloseScreenSaverWindow(window);
        break;
    case WM_ACTIVATEAPP:
        if (!wParam)
            CloseScreenSaverWindow(window);
        break;
    case WM_POWERBROADCAST:
        if (IsSuspendOrResume(wParam))
            CloseScreenSaverWindow(window);
        break;
    case WM_SETCURSOR:
        SetCursor(NULL);
        return TRUE;
    case WM_SYSCOMMAND:
        if (OnSaverSysCommand(window, wParam))
            return 0;
        break;
    case WM_DISPLAYCHANGE:
        CoverVirtualScreen(window);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
