#pragma once
// The two access lists that SlidoraPermit puts on a folder and on the settings
// files in it. The accounts are given by their well-known SIDs, which are the
// same on every Windows whatever its language; their names are not.
#include <windows.h>
#include <aclapi.h>

enum
{
    PermitPathBufferSize = 260, // a path of at most 259 characters and its NUL
    PermitEntryCount = 5,
    PermitErrorTextSize = 512
};

// What Users and Everyone get: the settings file's writes need read and write,
// nothing more; the folder and the programs in it can only be read and run.
// The owner gets the same through OWNER RIGHTS, whose entry takes the place of
// the owner's implicit right to read and change the list.
const DWORD PermitFullControl = FILE_ALL_ACCESS;                          // 0x1F01FF
const DWORD PermitReadWrite = FILE_GENERIC_READ | FILE_GENERIC_WRITE;     // 0x12019F
const DWORD PermitReadExecute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE; // 0x1200A9

enum PermitListKind
{
    PermitFolderList,       // inherited by everything below the folder
    PermitSettingsFileList, // one settings file, nothing to inherit
    PermitSaverList,        // a screen saver: no entries of its own, only what the folder passes down
    PermitListKindCount
};

// Built-in Administrators, Local System, built-in Users, Everyone and OWNER
// RIGHTS (whoever owns the file or folder): the accounts of every list, in
// this order.
extern const WELL_KNOWN_SID_TYPE PermitAccountTypes[PermitEntryCount];

struct PermitAccountsRecord
{
    BYTE sid[PermitEntryCount][SECURITY_MAX_SID_SIZE]; // in the order of PermitAccountTypes
};

// One access list ready to be put on a path.
struct PermitListRecord
{
    PACL list;                        // owned (LocalFree); NULL until built
    SECURITY_INFORMATION information; // what SetNamedSecurityInfo or SetSecurityInfo is asked to set
};

struct PermitListsRecord
{
    PermitAccountsRecord accounts;              // the SIDs the lists' entries were made from
    PermitListRecord list[PermitListKindCount]; // indexed by PermitListKind
};

// Fills accounts with the accounts' SIDs. Returns 1, or 0 with the system's error.
int MakePermitAccounts(PermitAccountsRecord* accounts, DWORD* error);

// Fills entries with the grants of one kind of list, one per account, in order,
// and returns how many it filled (none for a screen saver's list). The
// entries point into accounts, which must outlive them.
int BuildPermitEntries(EXPLICIT_ACCESS_A entries[PermitEntryCount], PermitAccountsRecord* accounts, int kind);

// Makes the accounts and every kind of list; on failure none is left (every
// list NULL) and 0 is returned with the system's error. FreePermitLists
// releases what a success made.
int BuildPermitLists(PermitListsRecord* lists, DWORD* error);
void FreePermitLists(PermitListsRecord* lists);

// Replaces the access list of path by list, which also stops it inheriting from
// its parent, or for a screen saver's list makes it inherit again; owner,
// group and audit list stay. Returns 1, or 0 with the error.
int ApplyPermitList(const char* path, const PermitListRecord* list, DWORD* error);

// As ApplyPermitList, for the file that handle (opened with WRITE_DAC) names.
int ApplyPermitListToHandle(HANDLE handle, const PermitListRecord* list, DWORD* error);

// The system's text for error, on one line.
void PermitErrorText(DWORD error, char* buffer, int bufferSize);
