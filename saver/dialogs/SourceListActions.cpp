// The settings dialog's buttons that edit the source list.
#include <windows.h>
#include "dialogs/Dialogs.h"

int CALLBACK BrowseFolderCallback(HWND, UINT, LPARAM, LPARAM)
{
    return 0;
}

void AddFileAction(HWND) {}
void AddFolderAction(HWND) {}
void EditAction(HWND) {}
void DeleteAction(HWND) {}
void DeleteAllAction(HWND) {}
