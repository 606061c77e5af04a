// Reading and writing the settings file: section Setting of a private-profile file.
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void LoadSourceListKeyByKey(const char* path)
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

enum
{
    SectionBufferSize = 1 << 20 // section Setting with 1024 full-length entries and every other key
};

// A value of at most 259 characters, as a read of its key into 260 bytes gives it.
static void CopySourceValue(char* entry, const char* value, int length)
{
    if (length >= PathBufferSize)
        length = PathBufferSize - 1;
    memcpy(entry, value, length);
    entry[length] = '\0';
}

// The whole section in one read, for the caller to free: a read per key
// parses the file anew each time, which for the 1024 source keys takes longer
// than the rest of the saver's start. NULL when it does not fit, and the
// caller asks key by key.
static char* ReadSettingsSection(const char* path)
{
    char* section = (char*)malloc(SectionBufferSize);
    DWORD length = section ? GetPrivateProfileSectionA(SettingsSection, section, SectionBufferSize, path) : 0;
    if (section && length < SectionBufferSize - 2)
    {
        // The lines end where the length says, even when nothing was written
        // for a file or section that is not there.
        section[length] = '\0';
        section[length + 1] = '\0';
        return section;
    }
    free(section);
    return NULL;
}

static void LoadSourceList(const char* path)
{
    char* section = ReadSettingsSection(path);
    if (!section)
    {
        LoadSourceListKeyByKey(path);
        return;
    }
    // The first line of each number counts, as a read of that key finds it,
    // also when it has no "=" and so gives an empty value.
    const char* values[SourceListCapacity + 1];
    int lengths[SourceListCapacity + 1];
    memset(values, 0, sizeof(values));
    for (const char* line = section; *line; line += strlen(line) + 1)
    {
        const char* value = NULL;
        int length = 0;
        int number = ParseSourceListLine(line, &value, &length);
        if (number && !values[number])
        {
            values[number] = value;
            lengths[number] = length;
        }
    }
    PictureSourceList.count = 0;
    for (int number = 1; number <= SourceListCapacity; ++number)
    {
        if (!values[number] || lengths[number] == 0)
            break;
        CopySourceValue(PictureSourceList.entries[PictureSourceList.count], values[number], lengths[number]);
        ++PictureSourceList.count;
    }
    free(section);
}

// The file at path, when a file (not a folder) stands there, opened into
// *held for reading with the sharing the profile functions ask for, for the
// caller to close; *held INVALID_HANDLE_VALUE when there is none. Returns
// ERROR_SUCCESS, or the system's reason when the file is there but another
// program holds it without sharing it: a profile read of such a file gives
// the default as for a missing key. Held while they read, the handle keeps
// any other program from taking the file that way.
static DWORD HoldIfThere(const char* path, HANDLE* held)
{
    *held = INVALID_HANDLE_VALUE;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_SUCCESS;
    *held = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, NULL);
    return *held == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
}

static void LetGo(HANDLE held)
{
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
}

DWORD LoadSettings()
{
    ResetFontDescription(&Settings.filenameFont);
    ResetFontDescription(&Settings.clockFont);
    PictureSourceList.count = 0; // a path that cannot be formed reads like a missing file
    char path[PathBufferSize];
    if (!SettingsFilePath(path, sizeof(path)))
        return ERROR_SUCCESS;
    HANDLE held;
    DWORD error = HoldIfThere(path, &held);
    if (error != ERROR_SUCCESS)
        return error;
    for (int index = 0; index < SettingsKeyCount; ++index)
        LoadSettingsKey(&Settings, &SettingsKeys[index], path);
    LoadSourceList(path);
    LetGo(held);
    return ERROR_SUCCESS;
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

// Counts the lines of each source key the section names, as the profile
// calls match them: a delete removes only the first line of a name. A line
// without "=" is counted too: a delete asked for a name the profile calls do
// not take for a key changes nothing.
static void CountSourceKeyLines(const char* section, int* held)
{
    for (const char* line = section; *line; line += strlen(line) + 1)
    {
        const char* value = NULL;
        int length = 0;
        int number = ParseSourceListLine(line, &value, &length);
        if (number)
            ++held[number];
    }
}

// How many lines of each source key past the count the file holds, into
// held, read while the file is held so that the reads see it. Deleting is
// asked only for keys the file holds, once for each of their lines: each
// profile write rewrites the whole file, so a delete for every absent key
// would mean up to a thousand rewrites at every save. Which keys it holds
// comes from the section read whole, not from the key names listed: that
// listing ends early under Wine at a line that holds no "=", and would leave
// out the keys after it. Returns 0 when the file is there but cannot be read:
// the keys to delete are not known, and a save would keep stale entries.
static int CountStaleSourceKeys(const char* path, int* held)
{
    memset(held, 0, (SourceListCapacity + 1) * sizeof(held[0]));
    HANDLE file;
    if (HoldIfThere(path, &file) != ERROR_SUCCESS)
        return 0;
    char* section = ReadSettingsSection(path);
    if (section)
        CountSourceKeyLines(section, held);
    else
        for (int number = PictureSourceList.count + 1; number <= SourceListCapacity; ++number)
        {
            char key[SourceListKeySize];
            FormatSourceListKey(number, key, sizeof(key));
            held[number] = KeyIsInFile(key, path);
        }
    free(section);
    LetGo(file);
    return 1;
}

// Every entry in order, and every key past the count deleted as often as held
// counts its lines, so the file never keeps a stale entry.
static int WriteSourceList(const char* path, const int* held)
{
    int allWritten = 1;
    for (int number = 1; number <= SourceListCapacity; ++number)
    {
        char key[SourceListKeySize];
        FormatSourceListKey(number, key, sizeof(key));
        if (number <= PictureSourceList.count)
        {
            if (!WriteValue(key, PictureSourceList.entries[number - 1], path))
                allWritten = 0;
            continue;
        }
        for (int done = 0; done < held[number]; ++done)
            if (!WriteValue(key, NULL, path))
                allWritten = 0;
    }
    return allWritten;
}

// Which stale keys to delete is read before anything is written, so a file
// that cannot be read is refused whole, as a read-only one is.
int SaveSettings()
{
    char path[PathBufferSize];
    if (!SettingsFilePath(path, sizeof(path)) || FileRefusesWriting(path))
        return 0;
    int held[SourceListCapacity + 1];
    if (!CountStaleSourceKeys(path, held))
        return 0;
    int allWritten = 1;
    for (int index = 0; index < SettingsKeyCount; ++index)
        if (!WriteSettingsKey(&SettingsKeys[index], path))
            allWritten = 0;
    if (!WriteSourceList(path, held))
        allWritten = 0;
    return allWritten;
}

// The keys the file lacks are read while it is held, and written after:
// unheld, a read refused by another program's hold looks like a missing key,
// and the run's value would go over the person's.
int AddMissingSettingsKeys()
{
    char path[PathBufferSize];
    if (!SettingsFilePath(path, sizeof(path)))
        return 0;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return SaveSettings();
    if (FileRefusesWriting(path))
        return 0;
    HANDLE held;
    if (HoldIfThere(path, &held) != ERROR_SUCCESS || held == INVALID_HANDLE_VALUE)
        return 0;
    int missing[SettingsKeyCount];
    for (int index = 0; index < SettingsKeyCount; ++index)
        missing[index] = !KeyIsInFile(SettingsKeys[index].name, path);
    LetGo(held);
    int allWritten = 1;
    for (int index = 0; index < SettingsKeyCount; ++index)
        if (missing[index] && !WriteSettingsKey(&SettingsKeys[index], path))
            allWritten = 0;
    return allWritten;
}
