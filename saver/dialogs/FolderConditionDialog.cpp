// The folder condition dialog (3003).
#include <windows.h>
#include "dialogs/Dialogs.h"

INT_PTR CALLBACK FolderConditionDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}
