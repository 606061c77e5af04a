/*
 * Gives tests a scratch folder on disk and small helpers for files in it. MakeTestFolder creates a
 * uniquely named folder, and RemoveTestFolder later widens that path and hands it to
 * RemoveWideFolder, which empties it depth first before deleting it. Failures come back as 0, -1
 * or an empty string, but the removal functions report nothing.
 */
#include "support/TestFolders.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

int MakeTestFolder(char* path, int pathSize)
{
    char tempRoot[MAX_PATH];
    DWORD length = GetTempPathA(sizeof(tempRoot), tempRoot);
    if (length == 0 || length >= sizeof(tempRoot))
        return 0;
    static LONG counter = 0; // distinguishes folders made within one millisecond
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // A new serial on each pass changes the name, so a retry after a collision cannot hit the
        // same folder again.
        LONG serial = InterlockedIncrement(&counter);
        snprintf(path, pathSize, "%sslidora-test-%lu-%lu-%ld", tempRoot,
                 (unsigned long)GetCurrentProcessId(), (unsigned long)GetTickCount(), (long)serial);
        if (CreateDirectoryA(path, NULL))
            return 1;
    }
    return 0;
}

enum
{
    LongPathSize = 32768 // the longest path the \\?\ form reaches
};

// Wide calls, on \\?\ paths where the caller gives one, so that names the ANSI
// code page cannot spell and paths beyond MAX_PATH go too.
static void RemoveWideFolder(const wchar_t* folder)
{
    size_t length = wcslen(folder);
    // Leaves room for the backslash, the asterisk and the terminator: a length of 32764 passes,
    // 32765 is refused.
    if (length + 3 >= LongPathSize)
        return;
    // Taken from the heap because each level of recursion holds its own 64 KB buffer, which would
    // soon use up the stack.
    wchar_t* child = (wchar_t*)malloc(LongPathSize * sizeof(wchar_t));
    if (!child)
        return;
    swprintf(child, LongPathSize, L"%ls\\*", folder);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(child, &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0)
                continue;
            swprintf(child, LongPathSize, L"%ls\\%ls", folder, found.cFileName);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveWideFolder(child);
            else
            {
                // DeleteFileW refuses read-only files, so the attribute is cleared first.
                SetFileAttributesW(child, FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child);
            }
        } while (FindNextFileW(search, &found));
        // An open search handle would keep the folder itself from being removed below.
        FindClose(search);
    }
    free(child);
    SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder);
}

void RemoveTestFolder(const char* folder)
{
    // Only a full path with a drive has a \\?\ form.
    int full = folder[0] != '\0' && folder[1] == ':' && folder[2] == '\\';
    wchar_t wide[MAX_PATH * 2] = L"\\\\?\\";
    // A full path goes after the four prefix characters, so C:\t becomes \\?\C:\t; any other path
    // overwrites the prefix from index 0.
    int start = full ? 4 : 0;
    if (MultiByteToWideChar(CP_ACP, 0, folder, -1, wide + start, MAX_PATH * 2 - start) > 0)
        RemoveWideFolder(wide);
}

int WriteTextFile(const char* path, const char* text)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    DWORD length = (DWORD)strlen(text);
    BOOL ok = WriteFile(file, text, length, &written, NULL);
    CloseHandle(file);
    return ok && written == length;
}

int ReadTextFile(const char* path, char* buffer, int bufferSize)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD read = 0;
    // One byte is held back for the terminator: a 256-byte buffer takes at most 255 bytes of the
    // file.
    BOOL ok = ReadFile(file, buffer, (DWORD)(bufferSize - 1), &read, NULL);
    CloseHandle(file);
    if (!ok)
        return -1;
    buffer[read] = '\0';
    return (int)read;
}

void JoinPath(char* buffer, int bufferSize, const char* folder, const char* name)
{
    snprintf(buffer, bufferSize, "%s\\%s", folder, name);
}

void ProgramFolder(char* buffer, int bufferSize)
{
    DWORD length = GetModuleFileNameA(NULL, buffer, (DWORD)bufferSize);
    // A return equal to the buffer size means the path was cut off, so it is dropped rather than
    // used.
    if (length == 0 || (int)length >= bufferSize)
    {
        buffer[0] = '\0';
        return;
    }
    char* lastSlash = strrchr(buffer, '\\');
    if (lastSlash)
        *lastSlash = '\0';
}
