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

// Rows: the kinds of list; columns: the accounts in the order of PermitAccountTypes.
static const PermitGrant PermitGrants[PermitListKindCount][PermitEntryCount] = {
    {{PermitFullControl, SUB_CONTAINERS_AND_OBJECTS_INHERIT},
     {PermitFullControl, SUB_CONTAINERS_AND_OBJECTS_INHERIT},
     {PermitReadExecute, SUB_CONTAINERS_AND_OBJECTS_INHERIT},
     {PermitReadExecute, SUB_CONTAINERS_AND_OBJECTS_INHERIT},
     {PermitReadExecute, SUB_CONTAINERS_AND_OBJECTS_INHERIT}},
    {{PermitFullControl, NO_INHERITANCE},
     {PermitFullControl, NO_INHERITANCE},
     {PermitReadWrite, NO_INHERITANCE},
     {PermitReadWrite, NO_INHERITANCE},
     {PermitReadWrite, NO_INHERITANCE}},
};

int MakePermitAccounts(PermitAccountsRecord* accounts, DWORD* error)
{
    for (int i = 0; i < PermitEntryCount; ++i)
    {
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

void BuildPermitEntries(EXPLICIT_ACCESS_A entries[PermitEntryCount], PermitAccountsRecord* accounts, int kind)
{
    for (int i = 0; i < PermitEntryCount; ++i)
    {
        memset(&entries[i], 0, sizeof(entries[i]));
        entries[i].grfAccessPermissions = PermitGrants[kind][i].rights;
        entries[i].grfAccessMode = SET_ACCESS;
        entries[i].grfInheritance = PermitGrants[kind][i].inheritance;
        BuildTrusteeWithSidA(&entries[i].Trustee, (PSID)accounts->sid[i]);
    }
}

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
    for (int kind = 0; kind < PermitListKindCount; ++kind)
    {
        lists->list[kind].list = NULL;
        lists->list[kind].information = DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION;
    }
    if (!MakePermitAccounts(&lists->accounts, error))
        return 0;
    for (int kind = 0; kind < PermitListKindCount; ++kind)
    {
        EXPLICIT_ACCESS_A entries[PermitEntryCount];
        BuildPermitEntries(entries, &lists->accounts, kind);
        DWORD result = SetEntriesInAclA(PermitEntryCount, entries, NULL, &lists->list[kind].list);
        if (result != ERROR_SUCCESS)
        {
            // SetEntriesInAcl may leave its out value untouched on failure.
            lists->list[kind].list = NULL;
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
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0,
                                  buffer, (DWORD)bufferSize, NULL);
    if (length == 0)
    {
        snprintf(buffer, bufferSize, "system error %lu", (unsigned long)error);
        return;
    }
    // The system's texts end in a line break (and some hold one inside).
    for (DWORD i = 0; i < length; ++i)
        if (buffer[i] == '\r' || buffer[i] == '\n')
            buffer[i] = ' ';
    while (length > 0 && buffer[length - 1] == ' ')
        buffer[--length] = '\0';
}
