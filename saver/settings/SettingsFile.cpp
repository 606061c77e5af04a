// Reading and writing the settings file: section Setting of a private-profile file.
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include <stdio.h>
#include <string.h>

static void LoadSourceList(const char* path)
{
    PictureSourceList.count = 0;
    for (int number = 1; number <= SourceListCapacity; ++number)
    {
        char key[SourceListKeySize];
        FormatSourceListKey(number, key, sizeof(key));
        char text[PathBufferSize];
        text[0] = '\0';
        GetPrivateProfileStringA(SettingsSection, key, "", text, sizeof(text), path);
        if (text[0] == '\0')
            break;
        snprintf(PictureSourceList.entries[PictureSourceList.count], PathBufferSize, "%s", text);
        ++PictureSourceList.count;
    }
}

void LoadSettings()
{
    ResetFontDescription(&Settings.filenameFont);
    ResetFontDescription(&Settings.clockFont);
    char path[PathBufferSize];
    if (SettingsFilePath(path, sizeof(path)))
    {
        for (int index = 0; index < SettingsKeyCount; ++index)
            LoadSettingsKey(&Settings, &SettingsKeys[index], path);
        LoadSourceList(path);
    }
    else
        PictureSourceList.count = 0; // a path that cannot be formed reads like a missing file
}

// A read-only file (or a folder in its place) is refused before anything is
// written, so a save never leaves it half changed. Checked here because the
// write itself is not refused everywhere: Wine running as root writes it.
static int FileRefusesWriting(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    return (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

static int WriteValue(const char* key, const char* value, const char* path)
{
    return WritePrivateProfileStringA(SettingsSection, key, value, path) != FALSE;
}

static int WriteSettingsKey(const SettingsKey* key, const char* path)
{
    char text[SettingsValueSize];
    FormatSettingsKey(&Settings, key, text, sizeof(text));
    return WriteValue(key->name, text, path);
}

// The names of the keys the file holds now, as one double-NUL-terminated list.
// Returns 0 when the list does not fit, and then every key counts as present.
static int ReadKeyNames(char* names, DWORD namesSize, const char* path)
{
    DWORD length = GetPrivateProfileStringA(SettingsSection, NULL, "", names, namesSize, path);
    return length < namesSize - 2;
}

static int KeyNamed(const char* names, const char* key)
{
    for (const char* name = names; *name; name += strlen(name) + 1)
        if (_stricmp(name, key) == 0)
            return 1;
    return 0;
}

// Every entry in order, and every key past the count deleted, so the file
// never keeps a stale entry. Deleting is asked only for keys the file holds:
// each profile write rewrites the whole file, and a thousand needless ones
// made every end of a run take seconds.
static int WriteSourceList(const char* path)
{
    const DWORD namesSize = 64 * 1024;
    char* names = (char*)HeapAlloc(GetProcessHeap(), 0, namesSize);
    int namesKnown = names && ReadKeyNames(names, namesSize, path);
    int allWritten = 1;
    for (int number = 1; number <= SourceListCapacity; ++number)
    {
        char key[SourceListKeySize];
        FormatSourceListKey(number, key, sizeof(key));
        const char* value = number <= PictureSourceList.count ? PictureSourceList.entries[number - 1] : NULL;
        if (!value && namesKnown && !KeyNamed(names, key))
            continue;
        if (!WriteValue(key, value, path))
            allWritten = 0;
    }
    if (names)
        HeapFree(GetProcessHeap(), 0, names);
    return allWritten;
}

int SaveSettings()
{
    char path[PathBufferSize];
    if (!SettingsFilePath(path, sizeof(path)) || FileRefusesWriting(path))
        return 0;
    int allWritten = 1;
    for (int index = 0; index < SettingsKeyCount; ++index)
        if (!WriteSettingsKey(&SettingsKeys[index], path))
            allWritten = 0;
    if (!WriteSourceList(path))
        allWritten = 0;
    return allWritten;
}

static int KeyIsInFile(const char* key, const char* path)
{
    // A value no one writes: the text comes back only when the key is missing.
    const char missing[] = "\x01";
    char text[SettingsValueSize];
    GetPrivateProfileStringA(SettingsSection, key, missing, text, sizeof(text), path);
    return strcmp(text, missing) != 0;
}

int AddMissingSettingsKeys()
{
    char path[PathBufferSize];
    if (!SettingsFilePath(path, sizeof(path)))
        return 0;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return SaveSettings();
    if (FileRefusesWriting(path))
        return 0;
    int allWritten = 1;
    for (int index = 0; index < SettingsKeyCount; ++index)
        if (!KeyIsInFile(SettingsKeys[index].name, path) && !WriteSettingsKey(&SettingsKeys[index], path))
            allWritten = 0;
    return allWritten;
}
