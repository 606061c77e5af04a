// Expands the picture sources into the Playlist: listed files, folders with all
// their subfolders, and folders whose last component is a wildcard pattern.
#include "catalogue/Playlist.h"
#include "catalogue/EnteredFolders.h"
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

// 1 when the type filter lets path through: a known extension and, for a file
// found in a folder, its type switched on.
static int PassesTypeFilter(const char* path, int foundInFolder)
{
    // The last dot of the whole path, so a dot in a folder name counts when
    // the file name has none.
    const char* dot = strrchr(path, '.');
    if (dot == NULL || dot[1] == '\0')
        return 0;
    const char* extension = dot + 1;
    for (int row = 0; row < PictureExtensionCount; ++row)
    {
        if (_stricmp(extension, PictureExtensionTable[row].extension) != 0)
            continue;
        if (!foundInFolder || Settings.ENABLE_TYPE[PictureExtensionTable[row].typeSwitch])
            return 1;
    }
    return 0;
}

int AddPicture(int index, const char* path, int foundInFolder)
{
    if (index < 0 || index >= PlaylistCapacity)
        return 0;
    if (Settings.SPEC_TYPE_ENABLE && !PassesTypeFilter(path, foundInFolder))
        return 0;

    ImageService picture;
    if (picture.Load(path) != S_OK)
        return 0;
    if (foundInFolder && Settings.SPEC_SIZE_ENABLE)
    {
        if (!MeetsSizeCondition(picture.GetWidth(), Settings.SPEC_WIDTH_COND, Settings.SPEC_SIZE_WIDTH) ||
            !MeetsSizeCondition(picture.GetHeight(), Settings.SPEC_HEIGHT_COND, Settings.SPEC_SIZE_HEIGHT))
            return 0;
    }
    picture.Destroy();

    char* slot = Playlist.entries[index];
    strncpy(slot, path, PathBufferSize - 1);
    slot[PathBufferSize - 1] = '\0';
    return 1;
}

// The name under which the ANSI calls reach a found entry: its own name when
// the ANSI code page spells it exactly, otherwise its short (8.3) name, which
// the volume may lack. Returns 0 when neither can be spelled.
static int AnsiNameOf(const WIN32_FIND_DATAW& found, char* name, int nameSize)
{
    const wchar_t* candidates[2] = {found.cFileName, found.cAlternateFileName};
    for (int i = 0; i < 2; ++i)
    {
        if (candidates[i][0] == L'\0')
            continue;
        // Without WC_NO_BEST_FIT_CHARS an unspellable letter could become a
        // look-alike that names another file or none.
        BOOL usedDefault = FALSE;
        int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, candidates[i], -1, name, nameSize, NULL,
                                         &usedDefault);
        if (length > 0 && !usedDefault)
            return 1;
    }
    return 0;
}

// ScanFolder within the scan of one source: a folder that scan entered before is not entered again.
static int ScanFolderOnce(int nextIndex, const char* folder, const char* pattern, int recurse,
                          EnteredFolders* entered)
{
    if (nextIndex >= PlaylistCapacity || folder == NULL || folder[0] == '\0')
        return 0;
    if (!EnterFolderOnce(entered, folder))
        return 0;
    char specification[PathBufferSize];
    if (!JoinFolderPath(specification, folder, (pattern != NULL && pattern[0] != '\0') ? pattern : "*.*"))
        return 0;
    wchar_t wideSpecification[PathBufferSize];
    if (MultiByteToWideChar(CP_ACP, 0, specification, -1, wideSpecification, PathBufferSize) == 0)
        return 0;

    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wideSpecification, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;

    // Decodes nothing itself: while it lives, the decoder stays started
    // between the loads of AddPicture instead of starting for every file.
    ImageService keepDecoderStarted;

    int index = nextIndex;
    int added = 0;
    do
    {
        if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0)
            continue;
        char name[PathBufferSize];
        if (!AnsiNameOf(found, name, sizeof(name)))
            continue;
        char path[PathBufferSize];
        if (!JoinFolderPath(path, folder, name))
            continue;
        // INVALID_FILE_ATTRIBUTES has the directory bit set, so an entry that
        // cannot be read is tried as a folder and finds nothing.
        if (!(GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY))
        {
            if (AddPicture(index, path, 1))
            {
                ++added;
                ++index;
            }
        }
        else if (recurse)
        {
            int n = ScanFolderOnce(index, path, pattern, 1, entered);
            added += n;
            index += n;
        }
        if (index >= PlaylistCapacity)
            break;
    } while (FindNextFileW(search, &found));

    FindClose(search);
    return added;
}

int ScanFolder(int nextIndex, const char* folder, const char* pattern, int recurse)
{
    EnteredFolders entered;
    BeginEnteredFolders(&entered);
    int added = ScanFolderOnce(nextIndex, folder, pattern, recurse, &entered);
    EndEnteredFolders(&entered);
    return added;
}

int BuildPlaylist()
{
    if (PictureSourceList.count <= 0)
    {
        Playlist.count = 0;
        return 0;
    }
    int sourceCount = PictureSourceList.count;
    if (sourceCount > SourceListCapacity)
        sourceCount = SourceListCapacity;

    int total = 0;
    for (int source = 0; source < sourceCount && total < PlaylistCapacity; ++source)
    {
        // Work on a copy: the source list is saved back exactly as listed.
        char workingPath[PathBufferSize];
        strncpy(workingPath, PictureSourceList.entries[source], PathBufferSize - 1);
        workingPath[PathBufferSize - 1] = '\0';
        char pattern[PathBufferSize];
        pattern[0] = '\0';

        if (GetFileAttributesA(workingPath) == INVALID_FILE_ATTRIBUTES)
        {
            char fullPath[PathBufferSize];
            char* filePart = NULL;
            DWORD length = GetFullPathNameA(workingPath, PathBufferSize, fullPath, &filePart);
            if (length > 0 && length < PathBufferSize && filePart != NULL)
            {
                strcpy(pattern, filePart);
                if (strpbrk(filePart, "*?") != NULL)
                {
                    // A folder with a pattern: C:\*.jpg leaves the folder C:,
                    // which the scan joins back into C:\*.jpg.
                    if (filePart > fullPath && filePart[-1] == '\\')
                        filePart[-1] = '\0';
                    strcpy(workingPath, fullPath);
                }
            }
        }

        if (GetFileAttributesA(workingPath) & FILE_ATTRIBUTE_DIRECTORY)
        {
            int n = ScanFolder(total, workingPath, pattern, 1);
            if (n > 0)
                total += n;
        }
        else if (AddPicture(total, workingPath, 0))
        {
            ++total;
        }
    }

    Playlist.count = total;
    return total;
}
