// Where the settings file lies: beside the screen saver file, named after it.
#include "settings/SettingsFile.h"
#include "settings/Settings.h"
#include <stdio.h>
#include <string.h>

enum
{
    ModulePathBufferSize = 1024 // room to tell a path that is too long from one that fits
};

// The screen saver file as the host named it; empty: the running program.
static char SettingsModulePath[ModulePathBufferSize];
static int SettingsModulePathTooLong; // 1 when the name given did not fit, so no path can be formed

void SetSettingsModulePath(const char* modulePath)
{
    SettingsModulePath[0] = '\0';
    SettingsModulePathTooLong = 0;
    if (modulePath == NULL)
        return;
    if (strlen(modulePath) >= sizeof(SettingsModulePath))
        SettingsModulePathTooLong = 1;
    else
        strcpy(SettingsModulePath, modulePath);
}

// The full, long form of the screen saver file's path. Windows may start the
// saver by its 8.3 short path; the long form gives every way of starting the
// same file the same settings file.
static int ModuleLongPath(char* path, int pathSize)
{
    char started[ModulePathBufferSize];
    if (SettingsModulePathTooLong)
        return 0;
    if (SettingsModulePath[0] != '\0')
        strcpy(started, SettingsModulePath);
    else
    {
        DWORD length = GetModuleFileNameA(NULL, started, sizeof(started));
        if (length == 0 || length >= sizeof(started))
            return 0;
    }
    char full[ModulePathBufferSize];
    char* filePart = NULL;
    DWORD length = GetFullPathNameA(started, sizeof(full), full, &filePart);
    if (length == 0 || length >= sizeof(full))
        return 0;
    length = GetLongPathNameA(full, path, (DWORD)pathSize);
    if (length == 0 || (int)length >= pathSize)
        snprintf(path, pathSize, "%s", full); // the file is not there to ask; keep the path as it is
    return (int)strlen(path);
}

static const char* NameStart(const char* path)
{
    const char* start = path;
    for (const char* at = path; *at; ++at)
        if (*at == '\\' || *at == '/')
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

int ModuleFolder(char* buffer, int bufferSize)
{
    char path[ModulePathBufferSize];
    if (!ModuleLongPath(path, sizeof(path)))
        return CopyPart(buffer, bufferSize, path, 0);
    const char* lastBackslash = strrchr(path, '\\');
    int length = lastBackslash ? (int)(lastBackslash - path) + 1 : 0;
    return CopyPart(buffer, bufferSize, path, length);
}

// The whole name up to its last dot, however long: a saver file named
// HolidayPhotos2026.scr uses HolidayPhotos2026.ini.
int ModuleBaseName(char* buffer, int bufferSize)
{
    char path[ModulePathBufferSize];
    if (!ModuleLongPath(path, sizeof(path)))
        return CopyPart(buffer, bufferSize, path, 0);
    const char* name = NameStart(path);
    const char* lastDot = strrchr(name, '.');
    int length = lastDot ? (int)(lastDot - name) : (int)strlen(name);
    return CopyPart(buffer, bufferSize, name, length);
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
