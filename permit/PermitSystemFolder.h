#pragma once
// Folders whose access list SlidoraPermit never replaces. A protected list set
// on a folder goes down to everything beneath it that inherits, and these hold
// the system's own files or those of every program or user.
#include <windows.h>

enum PermitSystemFolderKind
{
    PermitOrdinaryFolder,
    PermitWindowsFolder, // the Windows folder (either of the system's names for it) or any folder beneath it
    PermitVolumeRoot,    // the root of a volume
    PermitSharedRoot     // Program Files (either), ProgramData, the profiles' root or a profile's own root
};

// Which kind of folder the existing folder is, judged by its full long name
// and by the name the system gives it through opened, a handle to it. Returns
// a PermitSystemFolderKind, or -1 with *error when the first cannot be found.
int FindPermitSystemFolder(const char* folder, HANDLE opened, DWORD* error);

// Why a folder of kind is refused and what to do instead, for the message.
const char* PermitSystemFolderReason(int kind);
