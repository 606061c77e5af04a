// The file and folder pickers of the source list: the common open dialog and the
// shell's folder browser, both starting where the user picked last.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <string.h>
#include <wchar.h>
#include "platform/ExactAnsiText.h"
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
static const wchar_t PictureFileTypes[] =
    L"All Image File(*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff)\0*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff\0"
    L"JPEG(*.jpg;*.jpeg)\0*.jpg;*.jpeg\0"
    L"BITMAP(*.bmp)\0*.bmp\0"
    L"GIF(*.gif)\0*.gif\0"
    L"PNG(*.png)\0*.png\0"
    L"TIFF(*.tif;*.tiff)\0*.tif;*.tiff\0"
    L"ICON(*.ico)\0*.ico\0"
    L"All files(*.*)\0*.*\0";

// The ANSI form of the name of an entry of folder: the name itself, or the
// last component of the entry's short path. Returns 0 when it has neither.
static int AnsiNameIn(const wchar_t* folder, const wchar_t* name, char* ansi, int ansiSize)
{
    wchar_t full[PathBufferSize];
    wchar_t shortPath[PathBufferSize];
    const wchar_t* shortName = L"";
    size_t folderLength = wcslen(folder);
    const wchar_t* separator = folderLength > 0 && folder[folderLength - 1] == L'\\' ? L"" : L"\\";
    if (swprintf(full, PathBufferSize, L"%ls%ls%ls", folder, separator, name) >= 0)
    {
        DWORD length = GetShortPathNameW(full, shortPath, PathBufferSize);
        if (length > 0 && length < PathBufferSize)
        {
            const wchar_t* lastBackslash = wcsrchr(shortPath, L'\\');
            shortName = lastBackslash != NULL ? lastBackslash + 1 : shortPath;
        }
    }
    return AnsiNameOf(name, shortName, ansi, ansiSize);
}

int ChosenFilesToAnsi(const wchar_t* chosen, char* files, int fileCapacity)
{
    files[0] = '\0';
    char part[PathBufferSize];
    if (!AnsiPathOf(chosen, part, sizeof(part)))
        return PickerCancelled;
    int used = (int)strlen(part) + 1;
    if (used > fileCapacity)
        return PickerTooManyFiles;
    memcpy(files, part, used);
    for (const wchar_t* name = chosen + wcslen(chosen) + 1; *name != L'\0'; name += wcslen(name) + 1)
    {
        if (!AnsiNameIn(chosen, name, part, sizeof(part)))
            continue;
        int length = (int)strlen(part) + 1;
        if (used + length + 1 > fileCapacity)
            return PickerTooManyFiles;
        memcpy(files + used, part, length);
        used += length;
    }
    // One path alone has no run to end: a buffer of one path's length holds the longest.
    if (used < fileCapacity)
        files[used] = '\0';
    return PickerChosen;
}

int ShowPictureOpenDialog(HWND owner, char* files, int fileCapacity, DWORD flags, DWORD* filterIndex)
{
    wchar_t title[PickerTitleSize] = L"";
    wchar_t initialDir[PathBufferSize] = L"";
    LoadStringW(DialogModule(), IDS_SELECT_IMAGE_FILE, title, PickerTitleSize);
    WidePathOf(Settings.DEFAULT_DIR, initialDir, PathBufferSize);
    files[0] = '\0';
    // The wide dialog, so that names the ANSI code page cannot spell come
    // back whole and can be turned into their short forms.
    // One character more than the dialog may fill: a single path that fills
    // it is still followed by the empty string that ends the run.
    wchar_t* chosen =
        (wchar_t*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)fileCapacity + 1) * sizeof(wchar_t));
    if (chosen == NULL)
        return PickerCancelled;

    OPENFILENAMEW choice;
    ZeroMemory(&choice, sizeof(choice));
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = owner;
    choice.lpstrFilter = PictureFileTypes;
    choice.nFilterIndex = (DWORD)Settings.FILE_FILTER_INDEX;
    choice.lpstrInitialDir = initialDir[0] != L'\0' ? initialDir : NULL;
    choice.lpstrFile = chosen;
    choice.nMaxFile = (DWORD)fileCapacity;
    choice.lpstrTitle = title;
    choice.Flags = flags;
    choice.lpstrDefExt = L"bmp";
    int result = PickerCancelled;
    if (GetOpenFileNameW(&choice))
    {
        *filterIndex = choice.nFilterIndex;
        result = ChosenFilesToAnsi(chosen, files, fileCapacity);
    }
    else if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
    {
        result = PickerTooManyFiles;
    }
    HeapFree(GetProcessHeap(), 0, chosen);
    return result;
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

// What the folder browser's callback works with, through BROWSEINFO.lParam.
struct FolderBrowseRecord
{
    const char* startFolder; // where it opens; "" for the browser's own default
    int selectionChanged;    // set by BFFM_SELCHANGED while the callback asks for a selection
};

static int CALLBACK BrowseFolderCallback(HWND window, UINT message, LPARAM, LPARAM lpData)
{
    FolderBrowseRecord* browse = (FolderBrowseRecord*)lpData;
    if (browse == NULL)
        return 0;
    if (message == BFFM_SELCHANGED)
        browse->selectionChanged = 1;
    // An empty folder would select nothing; the browser then opens at its own default.
    if (message == BFFM_INITIALIZED && browse->startFolder[0] != '\0')
    {
        // Wine 8 difference: the item ids of the parsed path carry each folder's last-access
        // time, and the parse itself may give a folder on the way a new one (the first read
        // since it changed); the browser's tree, read afterwards, then matches nothing, selects
        // nothing and reports no change. Asked again, it matches. Windows selects at once.
        for (int attempt = 0; attempt < SelectionAttempts; attempt++)
        {
            browse->selectionChanged = 0;
            SendMessageA(window, BFFM_SETSELECTIONA, TRUE, (LPARAM)browse->startFolder);
            if (browse->selectionChanged)
                break;
        }
    }
    return 0;
}

int BrowsePictureFolder(HWND owner, char* path)
{
    wchar_t title[PickerTitleSize] = L"";
    wchar_t displayName[PathBufferSize] = L"";
    LoadStringW(DialogModule(), IDS_SELECT_IMAGE_FOLDER, title, PickerTitleSize);

    BROWSEINFOW browse;
    ZeroMemory(&browse, sizeof(browse));
    browse.hwndOwner = owner;
    browse.pidlRoot = NULL;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = BrowseFolderCallback;
    FolderBrowseRecord state = {Settings.DEFAULT_DIR, 0};
    browse.lParam = (LPARAM)&state;
    browse.iImage = 0;

    // The browser is a shell view: its folders (network places, phones,
    // shell extensions) need a single-threaded apartment on this thread.
    HRESULT apartment = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    PIDLIST_ABSOLUTE items = SHBrowseForFolderW(&browse);
    int found = 0;
    if (items != NULL)
    {
        path[0] = '\0';
        wchar_t widePath[MAX_PATH] = L"";
        found = SHGetPathFromIDListW(items, widePath) && widePath[0] != L'\0' &&
                AnsiPathOf(widePath, path, PathBufferSize) ? 1 : 0;
        CoTaskMemFree(items);
    }
    if (found)
        strcpy_s(Settings.DEFAULT_DIR, sizeof(Settings.DEFAULT_DIR), path);
    if (SUCCEEDED(apartment))
        CoUninitialize();
    return found;
}
