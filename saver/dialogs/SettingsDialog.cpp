// Stand-in until the settings dialog lands.
#include "platform/ScreenSaverHost.h"

BOOL WINAPI RegisterDialogClasses(HANDLE)
{
    return TRUE;
}

INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}
