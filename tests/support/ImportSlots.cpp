/*
 * Walks the import table of the running program's own module in memory and overwrites the slots
 * whose current address equals original. Calls through those slots then go to replacement;
 * addresses fetched with GetProcAddress are unaffected.
 */
#include "support/ImportSlots.h"

int ReplaceImportedFunction(const void* original, const void* replacement)
{
    BYTE* base = (BYTE*)GetModuleHandleA(NULL);
    IMAGE_DOS_HEADER* dos = (IMAGE_DOS_HEADER*)base;
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    IMAGE_DATA_DIRECTORY imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return 0;
    int replaced = 0;
    for (IMAGE_IMPORT_DESCRIPTOR* library = (IMAGE_IMPORT_DESCRIPTOR*)(base + imports.VirtualAddress);
         library->Name != 0; ++library)
    {
        // The loader has already filled FirstThunk with resolved addresses, so comparing addresses
        // suffices; a zero entry ends a library's list.
        for (IMAGE_THUNK_DATA* slot = (IMAGE_THUNK_DATA*)(base + library->FirstThunk); slot->u1.Function != 0; ++slot)
        {
            if ((const void*)slot->u1.Function != original)
                continue;
            DWORD protection = 0;
            if (!VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE, &protection))
                continue;
            slot->u1.Function = (ULONG_PTR)replacement;
            // Puts back the page protection the slot had before it was made writable.
            VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), protection, &protection);
            ++replaced;
        }
    }
    return replaced;
}
