#include "support/ProcessResources.h"
#include <winternl.h>
#include <stdlib.h>

namespace
{

// SystemExtendedHandleInformation: full-width process ids, where the older
// class 16 keeps 16 bits of them and so counts another process's handles too.
const ULONG SystemExtendedHandleInformationClass = 64;
const LONG StatusInfoLengthMismatch = (LONG)0xC0000004;

struct SystemHandleEntry
{
    PVOID object;
    ULONG_PTR processId;
    ULONG_PTR handleValue;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG handleAttributes;
    ULONG reserved;
};

struct SystemHandleList
{
    ULONG_PTR count;
    ULONG_PTR reserved;
    SystemHandleEntry entries[1];
};

// One entry of the table the process environment block points to.
struct GdiTableEntry
{
    ULONGLONG object;
    USHORT processId;
    USHORT count;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    ULONGLONG userPointer;
};

const int GdiTableEntries = 0x10000;
const size_t PebGdiTableOffset = 0xF8; // GdiSharedHandleTable in the 64-bit PEB

typedef LONG(WINAPI* QuerySystemInformation)(ULONG, PVOID, ULONG, PULONG);

} // namespace

int CountProcessHandles()
{
    QuerySystemInformation query =
        (QuerySystemInformation)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation");
    if (!query)
        return -1;
    ULONG size = 1 << 20;
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        SystemHandleList* list = (SystemHandleList*)malloc(size);
        if (!list)
            return -1;
        ULONG needed = 0;
        LONG status = query(SystemExtendedHandleInformationClass, list, size, &needed);
        if (status == StatusInfoLengthMismatch)
        {
            free(list);
            size = needed > size ? needed + 65536 : size * 2;
            continue;
        }
        int count = -1;
        if (status >= 0)
        {
            count = 0;
            ULONG_PTR self = GetCurrentProcessId();
            for (ULONG_PTR k = 0; k < list->count; ++k)
                if (list->entries[k].processId == self)
                    ++count;
        }
        free(list);
        return count;
    }
    return -1;
}

int CountGdiObjects()
{
    const BYTE* peb = (const BYTE*)NtCurrentTeb()->ProcessEnvironmentBlock;
    const GdiTableEntry* table = peb ? *(const GdiTableEntry* const*)(peb + PebGdiTableOffset) : NULL;
    if (!table)
        return -1;
    // The table is the session's on Windows: an entry counts when this process
    // owns it, or no process does (the stock objects there, and every entry
    // under Wine 8, which keeps a table per process and leaves the owner 0).
    USHORT self = (USHORT)GetCurrentProcessId();
    int count = 0;
    for (int k = 0; k < GdiTableEntries; ++k)
        if (table[k].type != 0 && (table[k].processId == self || table[k].processId == 0))
            ++count;
    return count;
}

int CountProcessHandlesSettlingTo(int expected, DWORD waitMs)
{
    DWORD start = GetTickCount();
    int count = CountProcessHandles();
    while (count != expected && GetTickCount() - start < waitMs)
    {
        Sleep(50);
        count = CountProcessHandles();
    }
    return count;
}
