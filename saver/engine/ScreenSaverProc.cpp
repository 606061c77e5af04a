// Stand-in until the engine lands: every message goes to the host's default processing.
#include "platform/ScreenSaverHost.h"

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefScreenSaverProc(window, message, wParam, lParam);
}
