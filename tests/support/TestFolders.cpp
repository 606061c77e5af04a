#include "support/TestFolders.h"
#include <stdio.h>
#include <string.h>

int MakeTestFolder(char* path, int pathSize)
{
    char tempRoot[MAX_PATH];
    DWORD length = GetTempPathA(sizeof(tempRoot), tempRoot);
    if (length == 0 || length >= sizeof(tempRoot))
        return 0;
    static LONG counter = 0; // distinguishes folders made within one millisecond
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        LONG serial = InterlockedIncrement(&counter);
        snprintf(path, pathSize, "%sslidora-test-%lu-%lu-%ld", tempRoot,
                 (unsigned long)GetCurrentProcessId(), (unsigned long)GetTickCount(), (long)serial);
        if (CreateDirectoryA(path, NULL))
            return 1;
    }
    return 0;
}

void RemoveTestFolder(const char* folder)
{
    char pattern[MAX_PATH * 2];
    snprintf(pattern, sizeof(pattern), "%s\\*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0)
                continue;
            char child[MAX_PATH * 2];
            snprintf(child, sizeof(child), "%s\\%s", folder, found.cFileName);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTestFolder(child);
            else
            {
                SetFileAttributesA(child, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child);
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    SetFileAttributesA(folder, FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(folder);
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
    if (length == 0 || (int)length >= bufferSize)
    {
        buffer[0] = '\0';
        return;
    }
    char* lastSlash = strrchr(buffer, '\\');
    if (lastSlash)
        *lastSlash = '\0';
}
