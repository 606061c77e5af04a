// Identities of the folders a scan has entered: links, junctions and directory
// links reach the same folder by other paths, and a link to a parent loops.
#include "catalogue/EnteredFolders.h"
#include <stdlib.h>

namespace
{

// Enough for a photo tree of any sensible shape; past it, a loop still ends at the
// longest path a buffer can hold.
const int EnteredFolderCapacity = 16384;

// Opens the folder itself, following links, for its identity; all 0 when unknown.
FolderIdentityRecord IdentityOf(const char* folder)
{
    FolderIdentityRecord identity = {0, 0, 0};
    HANDLE handle = CreateFileA(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return identity;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information))
    {
        identity.volumeSerial = information.dwVolumeSerialNumber;
        identity.indexHigh = information.nFileIndexHigh;
        identity.indexLow = information.nFileIndexLow;
    }
    CloseHandle(handle);
    return identity;
}

int IsUnknown(const FolderIdentityRecord* identity)
{
    return identity->indexHigh == 0 && identity->indexLow == 0;
}

} // namespace

void BeginEnteredFolders(EnteredFoldersRecord* entered)
{
    entered->count = 0;
    entered->identities = (FolderIdentityRecord*)malloc(sizeof(FolderIdentityRecord) * EnteredFolderCapacity);
    entered->capacity = entered->identities ? EnteredFolderCapacity : 0;
}

void EndEnteredFolders(EnteredFoldersRecord* entered)
{
    free(entered->identities);
    entered->identities = NULL;
    entered->count = 0;
    entered->capacity = 0;
}

int EnterFolderOnce(EnteredFoldersRecord* entered, const char* folder)
{
    FolderIdentityRecord identity = IdentityOf(folder);
    if (IsUnknown(&identity))
        return 1;
    for (int i = 0; i < entered->count; ++i)
    {
        const FolderIdentityRecord* seen = &entered->identities[i];
        if (seen->volumeSerial == identity.volumeSerial && seen->indexHigh == identity.indexHigh &&
            seen->indexLow == identity.indexLow)
            return 0;
    }
    if (entered->count < entered->capacity)
        entered->identities[entered->count++] = identity;
    return 1;
}
