// Where the settings file lies: beside the screen saver file, named after it.
#include "settings/SettingsFile.h"
#include "settings/Settings.h"
#include "platform/ExactAnsiText.h"
#include <stdio.h>
#include <string.h>
#include <wchar.h>

enum
{
    ModulePathBufferSize = 1024 // room to tell a path that is too long from one that fits
};

// The screen saver file as the host named it; empty: the running program.
static wchar_t SettingsModulePath[ModulePathBufferSize];
static int SettingsModulePathTooLong; // 1 when the name given did not fit, so no path can be formed

void SetSettingsModulePath(const wchar_t* modulePath)
{
    SettingsModulePath[0] = L'\0';
    SettingsModulePathTooLong = 0;
    if (modulePath == NULL)
        return;
    if (wcslen(modulePath) >= ModulePathBufferSize)
        SettingsModulePathTooLong = 1;
    else
        wcscpy(SettingsModulePath, modulePath);
}

// The full, long form of the screen saver file's path, and its short (8.3)
// form, empty when the volume gives none or the file is not there to ask.
// Windows may start the saver by its 8.3 short path; the long form gives every
// way of starting the same file the same settings file.
static int ModuleWidePaths(wchar_t* longPath, wchar_t* shortPath)
{
    wchar_t started[ModulePathBufferSize];
    if (SettingsModulePathTooLong)
        return 0;
    if (SettingsModulePath[0] != L'\0')
        wcscpy(started, SettingsModulePath);
    else
    {
        DWORD length = GetModuleFileNameW(NULL, started, ModulePathBufferSize);
        if (length == 0 || length >= ModulePathBufferSize)
            return 0;
    }
    wchar_t full[ModulePathBufferSize];
    DWORD length = GetFullPathNameW(started, ModulePathBufferSize, full, NULL);
    if (length == 0 || length >= ModulePathBufferSize)
        return 0;
    length = GetLongPathNameW(full, longPath, ModulePathBufferSize);
    if (length == 0 || length >= ModulePathBufferSize)
        wcscpy(longPath, full); // the file is not there to ask; keep the path as it is
    length = GetShortPathNameW(longPath, shortPath, ModulePathBufferSize);
    if (length == 0 || length >= ModulePathBufferSize)
        shortPath[0] = L'\0';
    return 1;
}

static const wchar_t* NameStart(const wchar_t* path)
{
    const wchar_t* start = path;
    for (const wchar_t* at = path; *at; ++at)
        if (*at == L'\\' || *at == L'/')
            start = at + 1;
    return start;
}

static int CopyPart(char* buffer, int bufferSize, const char* start, int length)
{
    if (length <= 0 || length >= bufferSize || length > PathBufferSize - 1)
    {
        if (bufferSize > 0)
            buffer[0] = '\0';
        return 0;
    }
    memcpy(buffer, start, (size_t)length);
    buffer[length] = '\0';
    return length;
}

// length characters from start in the ANSI code page, only when it spells
// each of them: a "?" in their place would name another file or none.
// Returns -1 when it cannot, else what CopyPart returns.
static int CopyExactPart(char* buffer, int bufferSize, const wchar_t* start, int length)
{
    if (length <= 0 || length >= ModulePathBufferSize)
        return CopyPart(buffer, bufferSize, "", 0);
    wchar_t part[ModulePathBufferSize];
    memcpy(part, start, (size_t)length * sizeof(wchar_t));
    part[length] = L'\0';
    char ansi[ModulePathBufferSize * 3]; // three bytes a character at most, in UTF-8
    int ansiSize = ExactAnsiText(CP_ACP, part, ansi, sizeof(ansi));
    if (ansiSize <= 0)
    {
        CopyPart(buffer, bufferSize, "", 0);
        return -1;
    }
    return CopyPart(buffer, bufferSize, ansi, ansiSize - 1);
}

// The folder of path, its trailing backslash kept.
static int CopyFolderPart(char* buffer, int bufferSize, const wchar_t* path)
{
    const wchar_t* lastBackslash = wcsrchr(path, L'\\');
    int length = lastBackslash ? (int)(lastBackslash - path) + 1 : 0;
    return CopyExactPart(buffer, bufferSize, path, length);
}

// The whole name up to its last dot, however long: a saver file named
// HolidayPhotos2026.scr uses HolidayPhotos2026.ini.
static int CopyBaseNamePart(char* buffer, int bufferSize, const wchar_t* path)
{
    const wchar_t* name = NameStart(path);
    const wchar_t* lastDot = wcsrchr(name, L'.');
    int length = lastDot ? (int)(lastDot - name) : (int)wcslen(name);
    return CopyExactPart(buffer, bufferSize, name, length);
}

// A part of the screen saver file's path, taken from the long path when the
// ANSI code page spells it, else from the short path, which the ANSI calls
// open as well.
static int ModulePathPart(char* buffer, int bufferSize, int (*copyPart)(char*, int, const wchar_t*))
{
    wchar_t longPath[ModulePathBufferSize];
    wchar_t shortPath[ModulePathBufferSize];
    if (!ModuleWidePaths(longPath, shortPath))
        return CopyPart(buffer, bufferSize, "", 0);
    int length = copyPart(buffer, bufferSize, longPath);
    if (length < 0)
        length = copyPart(buffer, bufferSize, shortPath);
    return length < 0 ? 0 : length;
}

int ModuleFolder(char* buffer, int bufferSize)
{
    return ModulePathPart(buffer, bufferSize, CopyFolderPart);
}

int ModuleBaseName(char* buffer, int bufferSize)
{
    return ModulePathPart(buffer, bufferSize, CopyBaseNamePart);
}

// A path longer than 259 characters cannot be formed: the buffer is left empty
// and 0 returned, so the load reads nothing and the saves report failure.
int SettingsFilePath(char* buffer, int bufferSize)
{
    char folder[PathBufferSize];
    char name[PathBufferSize];
    char path[ModulePathBufferSize];
    if (!ModuleFolder(folder, sizeof(folder)) || !ModuleBaseName(name, sizeof(name)))
        return CopyPart(buffer, bufferSize, path, 0);
    int length = snprintf(path, sizeof(path), "%s%s.ini", folder, name);
    return CopyPart(buffer, bufferSize, path, length);
}
