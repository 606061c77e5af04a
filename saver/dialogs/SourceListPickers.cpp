// The file and folder pickers of the source list: the common open dialog and the
// shell's folder browser, both starting where the user picked last.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <string.h>
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"
#include "dialogs/resource.h"

enum
{
    PickerTitleSize = 255,
    SelectionAttempts = 3       // requests of DEFAULT_DIR until the folder browser selects it
};

// Pairs of description and patterns, in FILE_FILTER_INDEX order; the same in every language.
static const char PictureFileTypes[] =
    "All Image File(*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff)\0*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff\0"
    "JPEG(*.jpg;*.jpeg)\0*.jpg;*.jpeg\0"
    "BITMAP(*.bmp)\0*.bmp\0"
    "GIF(*.gif)\0*.gif\0"
    "PNG(*.png)\0*.png\0"
    "TIFF(*.tif;*.tiff)\0*.tif;*.tiff\0"
    "ICON(*.ico)\0*.ico\0"
    "All files(*.*)\0*.*\0";

int ShowPictureOpenDialog(HWND owner, char* files, int fileCapacity, DWORD flags, DWORD* filterIndex)
{
    char title[PickerTitleSize] = "";
    LoadStringA(hMainInstance, IDS_SELECT_IMAGE_FILE, title, PickerTitleSize);
    files[0] = '\0';

    OPENFILENAMEA choice;
    ZeroMemory(&choice, sizeof(choice));
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = owner;
    choice.lpstrFilter = PictureFileTypes;
    choice.nFilterIndex = (DWORD)Settings.FILE_FILTER_INDEX;
    choice.lpstrInitialDir = Settings.DEFAULT_DIR[0] != '\0' ? Settings.DEFAULT_DIR : NULL;
    choice.lpstrFile = files;
    choice.nMaxFile = (DWORD)fileCapacity;
    choice.lpstrTitle = title;
    choice.Flags = flags;
    choice.lpstrDefExt = "bmp";
    if (!GetOpenFileNameA(&choice))
        return 0;
    *filterIndex = choice.nFilterIndex;
    return 1;
}

void KeepFolderOfFile(const char* path)
{
    char full[PathBufferSize] = "";
    char* filePart = NULL;
    DWORD length = GetFullPathNameA(path, sizeof(full), full, &filePart);
    if (length == 0 || length >= sizeof(full) || filePart == NULL)
        return;
    *filePart = '\0';
    strcpy_s(Settings.DEFAULT_DIR, sizeof(Settings.DEFAULT_DIR), full);
}

// Set by the browser's report of a new selection while the callback asks for one.
static int BrowserSelectionChanged = 0;

int CALLBACK BrowseFolderCallback(HWND window, UINT message, LPARAM, LPARAM lpData)
{
    if (message == BFFM_SELCHANGED)
        BrowserSelectionChanged = 1;
    // An empty folder would select nothing; the browser then opens at its own default.
    if (message == BFFM_INITIALIZED && lpData != 0 && ((const char*)lpData)[0] != '\0')
    {
        // Wine 8 difference: the item ids of the parsed path carry each folder's last-access
        // time, and the parse itself may give a folder on the way a new one (the first read
        // since it changed); the browser's tree, read afterwards, then matches nothing, selects
        // nothing and reports no change. Asked again, it matches. Windows selects at once.
        for (int attempt = 0; attempt < SelectionAttempts; attempt++)
        {
            BrowserSelectionChanged = 0;
            SendMessageA(window, BFFM_SETSELECTIONA, TRUE, lpData);
            if (BrowserSelectionChanged)
                break;
        }
    }
    return 0;
}

int BrowsePictureFolder(HWND owner, char* path)
{
    char title[PickerTitleSize] = "";
    char displayName[PathBufferSize] = "";
    LoadStringA(hMainInstance, IDS_SELECT_IMAGE_FOLDER, title, PickerTitleSize);

    BROWSEINFOA browse;
    ZeroMemory(&browse, sizeof(browse));
    browse.hwndOwner = owner;
    browse.pidlRoot = NULL;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = BrowseFolderCallback;
    browse.lParam = (LPARAM)Settings.DEFAULT_DIR;
    browse.iImage = 0;

    PIDLIST_ABSOLUTE items = SHBrowseForFolderA(&browse);
    if (items == NULL)
        return 0;
    path[0] = '\0';
    int found = SHGetPathFromIDListA(items, path) && path[0] != '\0' ? 1 : 0;
    CoTaskMemFree(items);
    return found;
}
