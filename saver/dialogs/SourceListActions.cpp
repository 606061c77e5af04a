// The settings dialog's buttons that edit its source list box: Add File, Add
// Folder, Edit, Delete and Delete All.
#include <windows.h>
#include <commdlg.h>
#include <stdlib.h>
#include <string.h>
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"
#include "dialogs/resource.h"

enum
{
    ChosenFilesCapacity = 256 * PathBufferSize  // 66,560: room for 256 full paths
};


static HWND SourceList(HWND settingsDialog)
{
    return GetDlgItem(settingsDialog, IDC_SOURCE_LIST);
}

static int LineCount(HWND list)
{
    return (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
}

// The selected line, or the line count when none is selected: where new lines go.
static int InsertionIndex(HWND list)
{
    int selected = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    return selected >= 0 ? selected : LineCount(list);
}

// Several files chosen at once: the folder, then the names, then an empty string.
static int CollectNamesOfFolder(const char* folder, char (*paths)[PathBufferSize])
{
    size_t folderLength = strlen(folder);
    // A root folder comes with its backslash. The last character, not byte: in
    // a double-byte code page a name may end in a character whose second byte
    // is a backslash's (0x95 0x5C, "表", in 932).
    const char* last = folderLength > 0 ? CharPrevA(folder, folder + folderLength) : folder;
    const char* separator = folderLength > 0 && last == folder + folderLength - 1 && *last == '\\' ? "" : "\\";
    int count = 0;
    for (const char* name = folder + folderLength + 1; *name != '\0'; name += strlen(name) + 1)
    {
        // A path too long for a line is skipped alone; the other names still go in.
        if (folderLength + strlen(separator) + strlen(name) >= PathBufferSize)
            continue;
        if (paths)
        {
            strcpy_s(paths[count], PathBufferSize, folder);
            strcat_s(paths[count], PathBufferSize, separator);
            strcat_s(paths[count], PathBufferSize, name);
        }
        ++count;
    }
    return count;
}

char (*CollectChosenFiles(const char* chosen, int* count))[PathBufferSize]
{
    *count = 0;
    DWORD attributes = GetFileAttributesA(chosen);
    int several = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    int wanted = several ? CollectNamesOfFolder(chosen, NULL) : 1;
    char (*paths)[PathBufferSize] = (char (*)[PathBufferSize])calloc(wanted > 0 ? (size_t)wanted : 1, PathBufferSize);
    if (!paths)
        return NULL;
    if (several)
    {
        *count = CollectNamesOfFolder(chosen, paths);
        if (strlen(chosen) < PathBufferSize)
            strcpy_s(Settings.DEFAULT_DIR, sizeof(Settings.DEFAULT_DIR), chosen);
    }
    else
    {
        KeepFolderOfFile(chosen);
        if (strlen(chosen) < PathBufferSize)
        {
            strcpy_s(paths[0], PathBufferSize, chosen);
            *count = 1;
        }
    }
    return paths;
}

// More names than the open dialog's buffer holds: the dialog adds nothing,
// and the person must know why.
static void ReportTooManyFiles(HWND settingsDialog)
{
    wchar_t text[256] = L"";
    wchar_t title[256] = L"";
    LoadStringW(DialogModule(), IDS_TOO_MANY_FILES, text, 256);
    LoadStringW(DialogModule(), IDS_SAVE_FAILED_TITLE, title, 256);
    MessageBoxW(settingsDialog, text, title, MB_OK | MB_ICONWARNING);
}

void AddFileAction(HWND settingsDialog)
{
    DWORD filterIndex = 0;
    DWORD flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY;
    // The open dialog's result, a run of names: too large for the stack.
    char* chosen = (char*)HeapAlloc(GetProcessHeap(), 0, ChosenFilesCapacity);
    if (!chosen)
        return;
    int picked = ShowPictureOpenDialog(settingsDialog, chosen, ChosenFilesCapacity, flags, &filterIndex);
    if (picked == PickerTooManyFiles)
        ReportTooManyFiles(settingsDialog);
    HWND list = SourceList(settingsDialog);
    if (picked == PickerChosen && LineCount(list) < SourceListCapacity)
    {
        int index = InsertionIndex(list);
        Settings.FILE_FILTER_INDEX = (int32_t)filterIndex;
        int count = 0;
        char (*paths)[PathBufferSize] = CollectChosenFiles(chosen, &count);
        // Camera photographs take a fifth of a second each: the loads go to the workers.
        StartFileLoads(settingsDialog, index, paths, count);
        free(paths);
    }
    HeapFree(GetProcessHeap(), 0, chosen);
}

void AddFolderAction(HWND settingsDialog)
{
    HWND list = SourceList(settingsDialog);
    if (LineCount(list) >= SourceListCapacity)
        return;
    int index = InsertionIndex(list);
    char folder[PathBufferSize] = "";
    if (!BrowsePictureFolder(settingsDialog, folder))
        return;
    InsertFolderEntry(list, index, folder, NULL, 0);
}

void EditAction(HWND settingsDialog)
{
    HWND list = SourceList(settingsDialog);
    int selected = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    // With no line selected the dialog opens empty, so that an entry that can
    // only be typed (a folder with a pattern) can go into an empty list too.
    char text[PathBufferSize] = "";
    if (selected >= 0 && !ListLineText(list, selected, text, sizeof(text)))
        return;

    INT_PTR result = ShowEditEntryDialog(settingsDialog, text, sizeof(text));
    // Without a selected line, Add and Update both append: Update has no line to replace.
    if (result == IDOK)
        InsertTypedEntry(list, selected, text, 0);
    else if (result == IDC_UPDATE)
        InsertTypedEntry(list, selected, text, selected >= 0 ? 1 : 0);
}

void DeleteAction(HWND settingsDialog)
{
    HWND list = SourceList(settingsDialog);
    int selected = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    SendMessageA(list, LB_DELETESTRING, (WPARAM)selected, 0);
    if (selected >= LineCount(list))
        selected--;
    if (selected >= 0)
        SendMessageA(list, LB_SETCURSEL, (WPARAM)selected, 0);
}

void DeleteAllAction(HWND settingsDialog)
{
    SendMessageA(SourceList(settingsDialog), LB_RESETCONTENT, 0, 0);
}
