#pragma once
// The folders one source's scan has entered, by file identity, so that a link
// or junction back into them adds nothing a second time.
#include <windows.h>

// A folder's identity: its volume's serial number and its file index; all 0 when unknown.
struct FolderIdentityRecord
{
    DWORD volumeSerial;
    DWORD indexHigh;
    DWORD indexLow;
};

// Folders entered while one source is expanded; owned by the scan of that source.
struct EnteredFoldersRecord
{
    FolderIdentityRecord* identities; // capacity entries, count of them in use
    int count;
    int capacity;
};

// Starts an empty record; one with no room (capacity 0) remembers nothing.
void BeginEnteredFolders(EnteredFoldersRecord* entered);
void EndEnteredFolders(EnteredFoldersRecord* entered);

// 1 when folder is to be entered: its identity is unknown or not in the record,
// and is then added to it; 0 when the scan of this source entered it before.
int EnterFolderOnce(EnteredFoldersRecord* entered, const char* folder);
