/*
 * Turns a table of rights into Windows access lists and puts them on files and folders.
 * BuildPermitLists makes the SIDs first, then fills entries from each kind's row of PermitShapes
 * and has the system make a list of them; the two apply functions set such a list together with
 * the flags stored beside it. Position i means the same account in PermitAccountTypes, in the SIDs
 * and in a row's grants, so reordering one means reordering all. Failures come back as 0 with a
 * system error code, which PermitErrorText can put into words.
 */
#include "PermitAccess.h"
#include <stdio.h>
#include <string.h>

const WELL_KNOWN_SID_TYPE PermitAccountTypes[PermitEntryCount] = {
    WinBuiltinAdministratorsSid, WinLocalSystemSid, WinBuiltinUsersSid, WinWorldSid, WinCreatorOwnerRightsSid};

struct PermitGrant
{
    DWORD rights;
    DWORD inheritance;
};

struct PermitListShape
{
    int protect; // stops the list inheriting from the parent
    int count;   // entries of its own, for the first accounts in the order of PermitAccountTypes
    // Only the first count grants are read. A row with fewer grants than its count would compile,
    // and the accounts left over would get zero rights.
    PermitGrant grant[PermitEntryCount];
};

// Indexed by PermitListKind. A screen saver's list is emptied and unprotected,
// so the system fills it with the folder's inheritable entries alone: entries
// of its own, such as Everyone's write, would outlast the folder's new list.
static const PermitListShape PermitShapes[PermitListKindCount] = {
    {1,
     PermitEntryCount,
     {{PermitFullControl, SUB_CONTAINERS_AND_OBJECTS_INHERIT},
      {PermitFullControl, SUB_CONTAINERS_AND_OBJECTS_INHERIT},
      {PermitReadExecute, SUB_CONTAINERS_AND_OBJECTS_INHERIT},
      {PermitReadExecute, SUB_CONTAINERS_AND_OBJECTS_INHERIT},
      {PermitReadExecute, SUB_CONTAINERS_AND_OBJECTS_INHERIT}}},
    {1,
     PermitEntryCount,
     {{PermitFullControl, NO_INHERITANCE},
      {PermitFullControl, NO_INHERITANCE},
      {PermitReadWrite, NO_INHERITANCE},
      {PermitReadWrite, NO_INHERITANCE},
      {PermitReadWrite, NO_INHERITANCE}}},
    {0, 0, {}},
};

int MakePermitAccounts(PermitAccountsRecord* accounts, DWORD* error)
{
    for (int i = 0; i < PermitEntryCount; ++i)
    {
        // Goes in as the room for the SID and comes out as its length, so it is set anew for each
        // account.
        DWORD size = sizeof(accounts->sid[i]);
        if (!CreateWellKnownSid(PermitAccountTypes[i], NULL, accounts->sid[i], &size))
        {
            *error = GetLastError();
            return 0;
        }
    }
    *error = ERROR_SUCCESS;
    return 1;
}

int BuildPermitEntries(EXPLICIT_ACCESS_A entries[PermitEntryCount], PermitAccountsRecord* accounts, int kind)
{
    // The kind is not checked, so it must be below PermitListKindCount.
    const PermitListShape* shape = &PermitShapes[kind];
    for (int i = 0; i < shape->count; ++i)
    {
        memset(&entries[i], 0, sizeof(entries[i]));
        entries[i].grfAccessPermissions = shape->grant[i].rights;
        // The entries are merged into no older list, so they alone make up the new one.
        entries[i].grfAccessMode = SET_ACCESS;
        entries[i].grfInheritance = shape->grant[i].inheritance;
        BuildTrusteeWithSidA(&entries[i].Trustee, (PSID)accounts->sid[i]);
    }
    return shape->count;
}

// Setting each pointer to NULL makes a second call harmless. The record must have been through
// BuildPermitLists before, as a pointer never set would be freed.
void FreePermitLists(PermitListsRecord* lists)
{
    for (int kind = 0; kind < PermitListKindCount; ++kind)
    {
        if (lists->list[kind].list)
            LocalFree(lists->list[kind].list);
        lists->list[kind].list = NULL;
    }
}

int BuildPermitLists(PermitListsRecord* lists, DWORD* error)
{
    // Every pointer is cleared before anything can fail, so the freeing on failure meets only
    // finished lists or NULL.
    for (int kind = 0; kind < PermitListKindCount; ++kind)
    {
        lists->list[kind].list = NULL;
        lists->list[kind].information =
            DACL_SECURITY_INFORMATION |
            (PermitShapes[kind].protect ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    }
    if (!MakePermitAccounts(&lists->accounts, error))
        return 0;
    for (int kind = 0; kind < PermitListKindCount; ++kind)
    {
        EXPLICIT_ACCESS_A entries[PermitEntryCount];
        int count = BuildPermitEntries(entries, &lists->accounts, kind);
        DWORD result = ERROR_SUCCESS;
        if (count == 0)
        {
            // An empty list, not none: no list at all would grant everyone everything.
            PACL empty = (PACL)LocalAlloc(LPTR, sizeof(ACL));
            // Room for the header alone is enough for a list without entries.
            if (empty == NULL || !InitializeAcl(empty, sizeof(ACL), ACL_REVISION))
            {
                // Read before LocalFree, which could replace the last error.
                result = GetLastError();
                if (empty)
                    LocalFree(empty);
            }
            else
                lists->list[kind].list = empty;
        }
        else
            result = SetEntriesInAclA((ULONG)count, entries, NULL, &lists->list[kind].list);
        if (result != ERROR_SUCCESS)
        {
            // SetEntriesInAcl may leave its out value untouched on failure.
            lists->list[kind].list = NULL;
            // Releases the kinds already built: when kind 1 fails, list 0 is freed and list 2 is
            // still NULL from the first loop.
            FreePermitLists(lists);
            *error = result;
            return 0;
        }
    }
    *error = ERROR_SUCCESS;
    return 1;
}

int ApplyPermitList(const char* path, const PermitListRecord* list, DWORD* error)
{
    // The error is the return value, not GetLastError. The cast is there because the parameter is
    // not const, and the NULLs stand for the owner, group and audit list, which the flags do not
    // ask to set.
    DWORD result = SetNamedSecurityInfoA(const_cast<LPSTR>(path), SE_FILE_OBJECT, list->information, NULL, NULL,
                                         list->list, NULL);
    *error = result;
    return result == ERROR_SUCCESS;
}

int ApplyPermitListToHandle(HANDLE handle, const PermitListRecord* list, DWORD* error)
{
    DWORD result = SetSecurityInfo(handle, SE_FILE_OBJECT, list->information, NULL, NULL, list->list, NULL);
    *error = result;
    return result == ERROR_SUCCESS;
}

void PermitErrorText(DWORD error, char* buffer, int bufferSize)
{
    // Inserts are ignored because no arguments are passed: a text holding %1 keeps it as it is.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0,
                                  buffer, (DWORD)bufferSize, NULL);
    if (length == 0)
    {
        // Reached when the system has no text for the code or the text does not fit the buffer.
        snprintf(buffer, bufferSize, "system error %lu", (unsigned long)error);
        return;
    }
    // The system's texts end in a line break (and some hold one inside).
    for (DWORD i = 0; i < length; ++i)
        if (buffer[i] == '\r' || buffer[i] == '\n')
            buffer[i] = ' ';
    // "Access is denied." with its line break is 19 characters; both break characters became
    // spaces above and are cut here, leaving 17. A text of spaces alone ends up empty.
    while (length > 0 && buffer[length - 1] == ' ')
        buffer[--length] = '\0';
}
