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

static int KeyIsInFile(const char* key, const char* path)
{
    // A value no one writes: the text comes back only when the key is missing.
    const char missing[] = "\x01";
    char text[SettingsValueSize];
    GetPrivateProfileStringA(SettingsSection, key, missing, text, sizeof(text), path);
    return strcmp(text, missing) != 0;
}

// Every entry in order, and every key past the count deleted, so the file
// never keeps a stale entry. Deleting is asked only for keys the file holds:
// each profile write rewrites the whole file, so a delete for every absent key
// would mean up to a thousand rewrites at every save. Each key is asked for by
// name: a listing of the section's key names ends early under Wine at a line
// that holds no "=", and the keys after it were kept.
static int WriteSourceList(const char* path)
{
    int allWritten = 1;
    for (int number = 1; number <= SourceListCapacity; ++number)
    {
        char key[SourceListKeySize];
        FormatSourceListKey(number, key, sizeof(key));
        const char* value = number <= PictureSourceList.count ? PictureSourceList.entries[number - 1] : NULL;
        if (!value && !KeyIsInFile(key, path))
            continue;
        if (!WriteValue(key, value, path))
            allWritten = 0;
    }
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
