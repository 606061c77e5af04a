// Expands the picture sources into the Playlist: listed files, folders with all
// their subfolders, and folders whose last component is a wildcard pattern.
#include "catalogue/Playlist.h"
#include "catalogue/EnteredFolders.h"
#include "platform/ExactAnsiText.h"
#include "platform/ImageService.h"
#include <string.h>
#include <wchar.h>

PlaylistRecord Playlist;

const PictureExtension PictureExtensionTable[PictureExtensionCount] = {
    {"jpg", PictureTypeJpeg},
    {"jpeg", PictureTypeJpeg},
    {"bmp", PictureTypeBmp},
    {"gif", PictureTypeGif},
    {"png", PictureTypePng},
    {"tif", PictureTypeTiff},
    {"tiff", PictureTypeTiff},
    {"ico", PictureTypeIcon},
};

int MeetsSizeCondition(int value, int condition, int limit)
{
    if (condition == SizeEqual)
        return value == limit;
    if (condition == SizeAtLeast)
        return value >= limit;
    return value <= limit; // every other value reads as "at most"
}

// Joins folder, a backslash and name into a PathBufferSize buffer. A result
// over 259 characters cannot be formed; the entry is then skipped (returns 0).
static int JoinFolderPath(char* buffer, const char* folder, const char* name)
{
    size_t folderLength = strlen(folder);
    size_t nameLength = strlen(name);
    if (folderLength + 1 + nameLength >= PathBufferSize)
        return 0;
    memcpy(buffer, folder, folderLength);
    buffer[folderLength] = '\\';
    memcpy(buffer + folderLength + 1, name, nameLength + 1);
    return 1;
}

enum
{
    IntoConditions = 0,
    IntoSettings = 1
};

// One list of the fields for both ways, so that what is read from Settings
// and what is stored back cannot drift apart.
static void ExchangeCatalogueConditions(CatalogueConditionsRecord* conditions, int direction)
{
    int32_t* pairs[][2] = {
        {&conditions->typeFilter, &Settings.SPEC_TYPE_ENABLE},
        {&conditions->sizeCondition, &Settings.SPEC_SIZE_ENABLE},
        {&conditions->width, &Settings.SPEC_SIZE_WIDTH},
        {&conditions->height, &Settings.SPEC_SIZE_HEIGHT},
        {&conditions->widthCondition, &Settings.SPEC_WIDTH_COND},
        {&conditions->heightCondition, &Settings.SPEC_HEIGHT_COND},
    };
    for (size_t i = 0; i < sizeof(pairs) / sizeof(pairs[0]); ++i)
    {
        if (direction == IntoSettings)
            *pairs[i][1] = *pairs[i][0];
        else
            *pairs[i][0] = *pairs[i][1];
    }
    for (int type = 0; type < PictureTypeCount; ++type)
    {
        if (direction == IntoSettings)
            Settings.ENABLE_TYPE[type] = conditions->typeSwitches[type];
        else
            conditions->typeSwitches[type] = Settings.ENABLE_TYPE[type];
    }
}

void ReadCatalogueConditions(CatalogueConditionsRecord* conditions)
{
    ExchangeCatalogueConditions(conditions, IntoConditions);
}

void WriteCatalogueConditions(const CatalogueConditionsRecord* conditions)
{
    CatalogueConditionsRecord stored = *conditions;
    ExchangeCatalogueConditions(&stored, IntoSettings);
}

// The row of the table for the extension after the last dot of the whole
// path, so a dot in a folder name counts when the file name has none; -1 for none.
static int ExtensionRowOf(const char* path)
{
    const char* dot = strrchr(path, '.');
    if (dot == NULL || dot[1] == '\0')
        return -1;
    for (int row = 0; row < PictureExtensionCount; ++row)
        if (_stricmp(dot + 1, PictureExtensionTable[row].extension) == 0)
            return row;
    return -1;
}

// For a path that reaches its file by a short (8.3) name, which a name the
// ANSI code page cannot spell leaves it (a Japanese "....jpeg" as "6BC2~1.JPE"), the
// table's row for the long name's extension; -1 for none.
static int LongNameExtensionRowOf(const char* path)
{
    const char* name = strrchr(path, '\\');
    if (strchr(name ? name : path, '~') == NULL)
        return -1;
    wchar_t widePath[PathBufferSize];
    wchar_t longPath[MAX_PATH];
    if (WidePathOf(path, widePath, PathBufferSize) == 0)
        return -1;
    DWORD length = GetLongPathNameW(widePath, longPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return -1;
    const wchar_t* dot = wcsrchr(longPath, L'.');
    const wchar_t* lastBackslash = wcsrchr(longPath, L'\\');
    if (dot == NULL || (lastBackslash != NULL && dot < lastBackslash))
        return -1;
    char extension[16];
    if (ExactAnsiText(CP_ACP, dot, extension, sizeof(extension)) <= 0)
        return -1;
    return ExtensionRowOf(extension);
}

int PassesTypeFilter(const CatalogueConditionsRecord* conditions, const char* path, int foundInFolder)
{
    if (!conditions->typeFilter)
        return 1;
    int row = ExtensionRowOf(path);
    if (row < 0)
        row = LongNameExtensionRowOf(path);
    if (row < 0)
        return 0;
    return !foundInFolder || conditions->typeSwitches[PictureExtensionTable[row].typeSwitch];
}

int PassesSizeCondition(const CatalogueConditionsRecord* conditions, int width, int height, int foundInFolder)
{
    if (!foundInFolder || !conditions->sizeCondition)
        return 1;
    return MeetsSizeCondition(width, conditions->widthCondition, conditions->width) &&
           MeetsSizeCondition(height, conditions->heightCondition, conditions->height);
}

int AdmitCandidate(const CatalogueConditionsRecord* conditions, const char* path, int foundInFolder,
                   ImageService* picture, int keepPixels, WorkerPoolRecord* helpers)
{
    HRESULT decoded = keepPixels ? picture->Load(path, helpers) : E_FAIL;
    // The trial decides: a picture too large for one bitmap just now (the
    // commit limit, a full GDI table) is still admitted, and decoded again
    // when it is shown.
    if (decoded != S_OK)
        decoded = picture->TrialDecode(path);
    return decoded == S_OK &&
           PassesSizeCondition(conditions, picture->GetWidth(), picture->GetHeight(), foundInFolder);
}

int AddPicture(int index, const char* path, int foundInFolder)
{
    if (index < 0 || index >= PlaylistCapacity)
        return 0;
    CatalogueConditionsRecord conditions;
    ReadCatalogueConditions(&conditions);
    if (!PassesTypeFilter(&conditions, path, foundInFolder))
        return 0;

    ImageService picture;
    if (!AdmitCandidate(&conditions, path, foundInFolder, &picture, 0, NULL))
        return 0;

    char* slot = Playlist.entries[index];
    strncpy(slot, path, PathBufferSize - 1);
    slot[PathBufferSize - 1] = '\0';
    return 1;
}

// 0 when the visitor ended the walk. Within the walk of one source, a folder
// entered before is not entered again.
static int WalkFolder(CandidateVisitorRecord* visitor, const char* folder, const char* pattern, int recurse,
                      EnteredFoldersRecord* entered)
{
    if (folder == NULL || folder[0] == '\0')
        return 1;
    char specification[PathBufferSize];
    if (!JoinFolderPath(specification, folder, (pattern != NULL && pattern[0] != '\0') ? pattern : "*.*"))
        return 1;
    wchar_t wideSpecification[PathBufferSize];
    if (WidePathOf(specification, wideSpecification, PathBufferSize) == 0)
        return 1;

    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wideSpecification, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 1;
    // Entered only once listed: a folder met first by a path too long to
    // list must stay open to a shorter way to it, a link or junction.
    if (!EnterFolderOnce(entered, folder))
    {
        FindClose(search);
        return 1;
    }

    // Decodes nothing itself: while it lives, the decoder stays started
    // between the loads of the visits instead of starting for every file.
    ImageService keepDecoderStarted;

    int going = 1;
    do
    {
        if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0)
            continue;
        char name[PathBufferSize];
        // The name the ANSI calls reach the entry by: its own or its short name.
        if (!AnsiNameOf(found.cFileName, found.cAlternateFileName, name, sizeof(name)))
            continue;
        char path[PathBufferSize];
        if (!JoinFolderPath(path, folder, name))
            continue;
        // INVALID_FILE_ATTRIBUTES has the directory bit set, so an entry that
        // cannot be read is tried as a folder and finds nothing.
        if (!(GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY))
            going = visitor->visit(visitor, path, 1);
        else if (recurse)
            going = WalkFolder(visitor, path, pattern, 1, entered);
    } while (going && FindNextFileW(search, &found));

    FindClose(search);
    return going;
}

// The one-by-one build: each candidate decoded where it is met, into the next slot.
struct PlaylistFillRecord
{
    CandidateVisitorRecord visitor;
    int32_t nextIndex;
    int32_t added;
};

static int FillNextSlot(CandidateVisitorRecord* visitor, const char* path, int foundInFolder)
{
    PlaylistFillRecord* fill = (PlaylistFillRecord*)visitor;
    if (AddPicture(fill->nextIndex, path, foundInFolder))
    {
        ++fill->nextIndex;
        ++fill->added;
    }
    return fill->nextIndex < PlaylistCapacity;
}

int ScanFolder(int nextIndex, const char* folder, const char* pattern, int recurse)
{
    if (nextIndex >= PlaylistCapacity)
        return 0;
    PlaylistFillRecord fill = {{FillNextSlot}, nextIndex, 0};
    EnteredFoldersRecord entered;
    BeginEnteredFolders(&entered);
    WalkFolder(&fill.visitor, folder, pattern, recurse, &entered);
    EndEnteredFolders(&entered);
    return fill.added;
}

int SplitFolderPattern(const char* path, char* folder, int folderSize, char* pattern, int patternSize)
{
    char full[PathBufferSize];
    char* filePart = NULL;
    DWORD length = GetFullPathNameA(path, sizeof(full), full, &filePart);
    if (length == 0 || length >= sizeof(full) || filePart == NULL || filePart == full || filePart[-1] != '\\' ||
        strpbrk(filePart, "*?") == NULL)
        return 0;
    if ((int)strlen(filePart) >= patternSize)
        return 0;
    strcpy(pattern, filePart);
    // C:\*.jpg leaves the folder C:, which the scan joins back into C:\*.jpg.
    filePart[-1] = '\0';
    if ((int)strlen(full) >= folderSize)
    {
        pattern[0] = '\0';
        return 0;
    }
    strcpy(folder, full);
    return 1;
}

int ClassifySource(const char* source, char* path, char* pattern)
{
    strncpy(path, source, PathBufferSize - 1);
    path[PathBufferSize - 1] = '\0';
    pattern[0] = '\0';
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES &&
        SplitFolderPattern(path, path, PathBufferSize, pattern, PathBufferSize))
        attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return SourceFile;
    if (attributes != INVALID_FILE_ATTRIBUTES || pattern[0] != '\0')
        return SourceFolder;
    return SourceNothing;
}

int WalkSources(const PictureSourceListRecord* sources, CandidateVisitorRecord* visitor)
{
    int sourceCount = sources->count;
    if (sourceCount > SourceListCapacity)
        sourceCount = SourceListCapacity;

    int going = 1;
    for (int source = 0; source < sourceCount && going; ++source)
    {
        // Work on a copy: the source list is saved back exactly as listed.
        char workingPath[PathBufferSize];
        char pattern[PathBufferSize];
        // A source that names nothing is tried as a folder too, and finds nothing.
        if (ClassifySource(sources->entries[source], workingPath, pattern) != SourceFile)
        {
            EnteredFoldersRecord entered;
            BeginEnteredFolders(&entered);
            going = WalkFolder(visitor, workingPath, pattern, 1, &entered);
            EndEnteredFolders(&entered);
        }
        else
            going = visitor->visit(visitor, workingPath, 0);
    }
    return going;
}

int BuildPlaylist()
{
    PlaylistFillRecord fill = {{FillNextSlot}, 0, 0};
    if (PictureSourceList.count > 0)
        WalkSources(&PictureSourceList, &fill.visitor);
    Playlist.count = fill.added;
    return fill.added;
}
