#pragma once
// Windows for the host's tests: a parent that records what reaches it, and
// queue helpers that tell whether the host asked the saver window to close.
#include <windows.h>

// What the test parent window received last of WM_HELP and WM_CONTEXTMENU.
struct TestParentRecord
{
    int helpCount;
    HELPINFO help;       // the WM_HELP contents as they arrived
    int contextMenuCount;
    WPARAM contextMenuWParam;
    LPARAM contextMenuLParam;
};

extern TestParentRecord TestParent;

// A visible top-level window with the given client size; clears TestParent.
HWND MakeTestParent(int clientWidth, int clientHeight);

// Dispatches what is queued for the thread for about milliseconds, except
// WM_CLOSE for window, which is taken off the queue and counted; returns that count.
int PumpMessagesFor(HWND window, DWORD milliseconds);

// Takes every WM_CLOSE queued for window off the queue; returns how many there were.
int TakeCloseMessages(HWND window);

// Takes a queued WM_QUIT off the queue; returns 1 when there was one.
int TakeQuitMessage();

// Moves the cursor to the screen point (x, y) and returns 1 when it got there.
int PlaceCursor(int x, int y);

// Client coordinates of a screen point as a mouse message carries them.
LPARAM ClientPointParam(HWND window, int screenX, int screenY);

// Checks (as gtest expectations) that window is a saver window of the host's
// class with this title, the style bits requiredStyle and the window rectangle
// expected, in the client coordinates of relativeTo (NULL: the screen's).
void ExpectSaverWindow(HWND window, const char* title, DWORD requiredStyle, HWND relativeTo, const RECT& expected);
