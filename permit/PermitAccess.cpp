#include "PermitAccess.h"
#include <stdio.h>
#include <string.h>

const char* const PermitTrustees[PermitEntryCount] = {"Administrators", "SYSTEM", "USERS", "Everyone"};

void BuildPermitEntries(EXPLICIT_ACCESS_A entries[PermitEntryCount], const char* const trustees[PermitEntryCount])
{
    for (int i = 0; i < PermitEntryCount; ++i)
    {
        // The names are resolved to accounts by SetEntriesInAclA.
        BuildExplicitAccessWithNameA(&entries[i], const_cast<LPSTR>(trustees[i]), FILE_ALL_ACCESS, SET_ACCESS,
                                     SUB_CONTAINERS_AND_OBJECTS_INHERIT);
    }
}

int MakePermitAccessList(EXPLICIT_ACCESS_A entries[PermitEntryCount], PACL* newList, DWORD* error)
{
    *newList = NULL;
    DWORD result = SetEntriesInAclA(PermitEntryCount, entries, NULL, newList);
    *error = result;
    if (result != ERROR_SUCCESS)
    {
        if (*newList)
        {
            LocalFree(*newList);
            *newList = NULL;
        }
        return 0;
    }
    return 1;
}

int ApplyPermitAccessList(const char* path, PACL list, DWORD* error)
{
    DWORD result = SetNamedSecurityInfoA(const_cast<LPSTR>(path), SE_FILE_OBJECT,
                                         DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, NULL,
                                         NULL, list, NULL);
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
