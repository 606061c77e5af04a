// The three ways a line gets into the settings dialog's source list box. Each
// returns 1 when it changed the list and 0 when it left it as it was.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "platform/ImageService.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"

int TrialLoadPicture(const char* path)
{
    ImageService picture;
    return picture.TrialDecode(path) == S_OK ? 1 : 0;
}

int ListLineText(HWND list, int index, char* line, int lineSize)
{
    line[0] = '\0';
    // Asked through the A message, a Unicode list box may give a length larger than the line's.
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, (WPARAM)index, 0);
    if (length < 0 || length >= PathBufferSize)
        return 0;
    wchar_t text[PathBufferSize] = L"";
    if (SendMessageW(list, LB_GETTEXT, (WPARAM)index, (LPARAM)text) < 0)
        return 0;
    // The line went in through the A messages, so CP_ACP gives back its bytes.
    if (WideCharToMultiByte(CP_ACP, 0, text, -1, line, lineSize, NULL, NULL) <= 0)
    {
        line[0] = '\0';
        return 0;
    }
    return 1;
}

// Puts text at index: in place of the line there when replacing, else before it
// (the end when index is below 0), never beyond the list's capacity.
static int PlaceLine(HWND list, int index, const char* text, int replace)
{
    // A longer line could not be copied back into its 260-byte slot on OK.
    if (strlen(text) >= PathBufferSize)
        return 0;
    if (replace && index >= 0)
    {
        int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        if (index >= count)
            return 0;
        // Deleting the selected line clears the selection; the new line takes it
        // back, so a second Edit or a Delete still finds it.
        int wasSelected = (int)SendMessageA(list, LB_GETCURSEL, 0, 0) == index;
        SendMessageA(list, LB_DELETESTRING, (WPARAM)index, 0);
        LRESULT placed = SendMessageA(list, LB_INSERTSTRING, (WPARAM)index, (LPARAM)text);
        if (placed >= 0 && wasSelected)
            SendMessageA(list, LB_SETCURSEL, (WPARAM)index, 0);
        return placed >= 0 ? 1 : 0;
    }
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count >= SourceListCapacity)
        return 0;
    if (index < 0 || index > count)
        index = count;
    LRESULT placed = SendMessageA(list, LB_INSERTSTRING, (WPARAM)index, (LPARAM)text);
    return placed >= 0 ? 1 : 0;
}

int InsertLoadedFileEntry(HWND list, int index, const char* path)
{
    return path != NULL ? PlaceLine(list, index, path, 0) : 0;
}

int InsertFileEntry(HWND list, int index, const char* path, int replace)
{
    if (path == NULL || !TrialLoadPicture(path))
        return 0;
    return PlaceLine(list, index, path, replace);
}

int InsertFolderEntry(HWND list, int index, const char* folder, const char* pattern, int replace)
{
    if (folder == NULL || folder[0] == '\0')
        return 0;
    int hasPattern = pattern != NULL && pattern[0] != '\0';
    size_t length = strlen(folder) + (hasPattern ? 1 + strlen(pattern) : 0);
    // A line cut short would name another folder or pattern.
    if (length >= PathBufferSize)
        return 0;
    char line[PathBufferSize] = "";
    if (hasPattern)
        sprintf_s(line, sizeof(line), "%s\\%s", folder, pattern);
    else
        sprintf_s(line, sizeof(line), "%s", folder);
    return PlaceLine(list, index, line, replace);
}

int InsertTypedEntry(HWND list, int index, const char* text, int replace)
{
    if (text == NULL)
        return 0;
    char candidate[PathBufferSize] = "";
    char pattern[PathBufferSize] = "";
    int kind = ClassifySource(text, candidate, pattern);
    // Names nothing that exists and holds no pattern: nothing could show it.
    if (kind == SourceNothing)
        return 0;
    if (pattern[0] == '\0')
    {
        // A relative path would later be resolved against whatever folder
        // the saver runs in, not the one this dialog saw.
        char full[PathBufferSize] = "";
        DWORD length = GetFullPathNameA(candidate, sizeof(full), full, NULL);
        if (length == 0 || length >= sizeof(full))
            return 0;
        strcpy_s(candidate, sizeof(candidate), full);
    }
    if (kind == SourceFile)
        return InsertFileEntry(list, index, candidate, replace);
    return InsertFolderEntry(list, index, candidate, pattern, replace);
}
