// Insertion of picture sources into the settings dialog's list box.
#include <windows.h>
#include "dialogs/Dialogs.h"

int TrialLoadPicture(const char*)
{
    return 0;
}

int InsertFileEntry(HWND, int, const char*, int)
{
    return 0;
}

int InsertFolderEntry(HWND, int, const char*, const char*, int)
{
    return 0;
}

int InsertTypedEntry(HWND, int, const char*, int)
{
    return 0;
}
