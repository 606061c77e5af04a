#pragma once
// The access list that SlidoraPermit puts on a path: full control for
// Administrators, SYSTEM, USERS and Everyone, inherited by everything beneath.
#include <windows.h>
#include <aclapi.h>

enum
{
    PermitPathBufferSize = 260, // a path of at most 259 characters and its NUL
    PermitEntryCount = 4,
    PermitErrorTextSize = 512
};

// The trustees, by name, in the order of the list.
extern const char* const PermitTrustees[PermitEntryCount];

// Fills entries with one full-access grant per trustee name, in order. The
// entries point at the names, which must outlive them.
void BuildPermitEntries(EXPLICIT_ACCESS_A entries[PermitEntryCount], const char* const trustees[PermitEntryCount]);

// Makes a new access list from the entries alone. Returns 1 and the list in
// *newList, owned by the caller (LocalFree); 0 with the system's error code.
int MakePermitAccessList(EXPLICIT_ACCESS_A entries[PermitEntryCount], PACL* newList, DWORD* error);

// Replaces the access list of path by list and stops it inheriting from its
// parent; owner, group and audit list stay. Returns 1, or 0 with the error code.
int ApplyPermitAccessList(const char* path, PACL list, DWORD* error);

// The system's text for error, on one line.
void PermitErrorText(DWORD error, char* buffer, int bufferSize);
