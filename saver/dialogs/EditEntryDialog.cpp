// The edit-entry dialog (3002).
#include <windows.h>
#include "dialogs/Dialogs.h"

char EditEntryText[260];

INT_PTR CALLBACK EditEntryDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}
