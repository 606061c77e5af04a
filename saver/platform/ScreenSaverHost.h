#pragma once
// Our own screen saver host: process entry, command line, the saver window and
// its message loop, and the default processing that ends the saver on input.
#include <windows.h>

// What the program supplies to the host.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HANDLE instance);
INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Called once the saver window is gone and its message loop has ended: the
// program's last work, which may wait.
void ScreenSaverEnded();

// Default processing for the saver window; ScreenSaverProc ends every message but WM_DESTROY here.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

extern HINSTANCE hMainInstance; // the instance the host received at start
extern HWND hMainWindow;        // the saver window, once created
extern BOOL fChildPreview;      // the saver window is a preview inside a parent

enum ScreenSaverMode
{
    ScreenSaverModeInvalid = 0,
    ScreenSaverModeConfigure = 1,
    ScreenSaverModeFullScreen = 2,
    ScreenSaverModePreview = 3,
    ScreenSaverModePassword = 4
};

struct ScreenSaverCommandRecord
{
    int mode;           // a ScreenSaverMode
    HWND window;        // preview parent, or configuration owner (0 when none given)
    int hasWindow;      // a window handle was given on the command line
    int ownedByForeground; // configuration asked for by "C": owned by the foreground window unless window is one
};

// Splits the whole command line (program name included) into mode and window.
// Returns 1 when it names a known mode, 0 otherwise.
int ParseScreenSaverCommandLine(const char* commandLine, ScreenSaverCommandRecord* command);

// Creates the saver window: full screen when parent is 0, else a preview child.
// Registers the window class on first use; sets hMainInstance and fChildPreview.
HWND CreateScreenSaverWindow(HINSTANCE instance, HWND parent);

// 1 when window is a saver window made as a preview inside a parent.
int IsPreviewWindow(HWND window);

// The full-screen saver window of any process ("WindowsScreenSaverClass",
// "Screen Saver"); NULL when none exists.
HWND FindScreenSaverWindow();

// Runs the whole saver for a command line; returns the process exit code.
int RunScreenSaver(HINSTANCE instance, const char* commandLine);
