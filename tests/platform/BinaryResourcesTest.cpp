/*
 * Opens the built Slidora.scr and SlidoraPermit.exe from the program folder and checks what is
 * inside them: icons, manifest, version data and imported DLLs. Helpers read the raw resource and
 * import structures from a loaded module, and the tests compare the results with the constants of
 * SlidoraVersion.h and a list of stock DLLs. Resource checks load a program as a data file, while
 * the import check needs it mapped as an image. Pointers into a module hold until FreeLibrary, so
 * reading comes first. One test looks at the running test program instead, since it carries the
 * saver's manifest.
 */
#include "SlidoraVersion.h"
#include "dialogs/resource.h"
#include "support/TestFolders.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>

namespace
{

std::string BinaryPath(const char* name)
{
    char folder[MAX_PATH];
    ProgramFolder(folder, sizeof(folder));
    char path[MAX_PATH];
    JoinPath(path, sizeof(path), folder, name);
    return path;
}

#pragma pack(push, 2)
// One image in an icon group resource, 14 bytes long. Without the 2-byte packing the compiler
// would pad it to 16 bytes, and the entries in IconGroupHeader would start at offset 8 instead of
// 6.
struct IconGroupEntry
{
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    // The id of the icon resource that holds the pixels; an .ico file has a file offset in this
    // place.
    WORD iconId;
};

struct IconGroupHeader
{
    WORD reserved;
    WORD type;
    WORD count;
    // The first of count entries; the others follow it directly in the resource.
    IconGroupEntry entries[1];
};
#pragma pack(pop)

std::string ManifestOf(HMODULE module)
{
    // Type 24 is RT_MANIFEST, and id 1 is the manifest Windows uses when it starts a program.
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    if (!found)
        return "";
    HGLOBAL loaded = LoadResource(module, found);
    const char* text = loaded ? (const char*)LockResource(loaded) : NULL;
    // The resource has no NUL at its end, so its length must come from SizeofResource. The text is
    // copied and outlives the module.
    return text ? std::string(text, SizeofResource(module, found)) : "";
}

// The fixed part of version resource 1: after the header and its key, aligned to 4 bytes.
const VS_FIXEDFILEINFO* FixedVersionOf(HMODULE module)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
    if (!found)
        return NULL;
    // LockResource returns a pointer into the module, so the caller has to finish with the result
    // before FreeLibrary.
    const BYTE* data = (const BYTE*)LockResource(LoadResource(module, found));
    DWORD size = SizeofResource(module, found);
    // 3 WORDs are 6 bytes and the 16 characters of the key are 32, which makes 38; rounded up to a
    // multiple of 4 that is 40.
    const DWORD fixedOffset = 40; // 3 WORDs, L"VS_VERSION_INFO" with its NUL, padding
    if (!data || size < fixedOffset + sizeof(VS_FIXEDFILEINFO))
        return NULL;
    const VS_FIXEDFILEINFO* fixed = (const VS_FIXEDFILEINFO*)(data + fixedOffset);
    // The signature confirms that the offset really landed on the fixed part.
    return fixed->dwSignature == VS_FFI_SIGNATURE ? fixed : NULL;
}

// The names of the DLLs a program imports, read from its mapped image.
int ImportedDlls(HMODULE module, std::string* names, int capacity)
{
    // The module handle is the image's base address, and the offsets in the headers are added to
    // it. That works just for a module mapped as an image and of the same bitness as this program,
    // since IMAGE_NT_HEADERS follows the build.
    const BYTE* base = (const BYTE*)module;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY* directory = &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory->VirtualAddress)
        return 0;
    const IMAGE_IMPORT_DESCRIPTOR* import = (const IMAGE_IMPORT_DESCRIPTOR*)(base + directory->VirtualAddress);
    int count = 0;
    // The table ends with a descriptor whose Name is 0. Names beyond capacity are left out.
    for (; import->Name && count < capacity; ++import)
        names[count++] = (const char*)(base + import->Name);
    return count;
}

// DLLs that every Windows from 7 on ships in its system folder. The UCRT's
// api-ms-win-crt-* forwarders and the Visual C++ runtimes are not among them:
// Wine has stand-ins for them that a clean Windows 7 lacks.
const char* const StockSystemDlls[] = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll", "msimg32.dll", "msvcrt.dll",
    "ole32.dll", "oleaut32.dll", "shell32.dll", "user32.dll", "version.dll", "windowscodecs.dll",
};

int IsStockSystemDll(const std::string& name)
{
    for (const char* stock : StockSystemDlls)
        if (_stricmp(stock, name.c_str()) == 0)
            return 1;
    return 0;
}

} // namespace

TEST(BinaryResources, SaverHasOneIconInGroup3000AndNoIcon100)
{
    HMODULE saver = LoadLibraryExA(BinaryPath("Slidora.scr").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(saver != NULL);
    // Type 14 is RT_GROUP_ICON, the directory of an icon; type 3, used below, is RT_ICON, one
    // image of it.
    HRSRC group = FindResourceA(saver, MAKEINTRESOURCEA(IDI_SLIDORA), MAKEINTRESOURCEA(14));
    ASSERT_TRUE(group != NULL) << "no icon group 3000";
    const IconGroupHeader* header = (const IconGroupHeader*)LockResource(LoadResource(saver, group));
    ASSERT_TRUE(header != NULL);
    EXPECT_EQ(1, header->count) << "icon group 3000 expected 1 image, got " << header->count;
    HRSRC image = FindResourceA(saver, MAKEINTRESOURCEA(header->entries[0].iconId), MAKEINTRESOURCEA(3));
    EXPECT_TRUE(image != NULL) << "the group's image is missing";
    EXPECT_TRUE(FindResourceA(saver, MAKEINTRESOURCEA(100), MAKEINTRESOURCEA(14)) == NULL);
    FreeLibrary(saver);
}

TEST(BinaryResources, BothProgramsRunAsInvokerAndCarryAVersion)
{
    // The saver alone is expected to ask for the common controls; for the permit tool the 0 makes
    // their presence a failure.
    static const struct
    {
        const char* name;
        int asksForCommonControls6;
    } Programs[] = {{"Slidora.scr", 1}, {"SlidoraPermit.exe", 0}};
    for (const auto& program : Programs)
    {
        SCOPED_TRACE(program.name);
        std::string path = BinaryPath(program.name);
        HMODULE module = LoadLibraryExA(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(module != NULL);
        std::string manifest = ManifestOf(module);
        // find returns npos, which is -1 as an unsigned number. If neither spelling is found, the
        // sum is -1 + -1 + 1, again npos, and the check fails. If one is found at 200, the sum is
        // 200 - 1 + 1 = 200 and it passes.
        EXPECT_NE(std::string::npos, manifest.find("level=\"asInvoker\"") + manifest.find("level='asInvoker'") + 1)
            << "manifest: " << manifest;
        EXPECT_EQ(program.asksForCommonControls6, manifest.find("Microsoft.Windows.Common-Controls") != std::string::npos);

        const VS_FIXEDFILEINFO* fixed = FixedVersionOf(module);
        ASSERT_TRUE(fixed != NULL) << "no version resource";
        // MAKELONG takes the low word first. Version 1.2.3 gives 0x00010002 here and 0x00030000
        // below, where the fourth number is 0.
        const DWORD versionMS = MAKELONG(SLIDORA_VERSION_MINOR, SLIDORA_VERSION_MAJOR);
        const DWORD versionLS = MAKELONG(0, SLIDORA_VERSION_PATCH);
        EXPECT_EQ(versionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(versionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(versionMS, fixed->dwProductVersionMS);
        EXPECT_EQ(versionLS, fixed->dwProductVersionLS);
        FreeLibrary(module);

        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        ASSERT_NE(0u, size);
        std::string data(size, '\0');
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, &data[0]));
        for (const char* key : {"FileVersion", "ProductVersion"})
        {
            char query[64];
            // The string table is named by language and code page in hexadecimal: 0409 is US
            // English and 04B0 is 1200, Unicode.
            snprintf(query, sizeof(query), "\\StringFileInfo\\040904B0\\%s", key);
            const char* text = NULL;
            UINT length = 0;
            // On success text points into data, so it needs no freeing and must not be used after
            // data is gone.
            ASSERT_TRUE(VerQueryValueA(&data[0], query, (void**)&text, &length) && text) << query;
            EXPECT_STREQ(SLIDORA_VERSION_TEXT, text) << key;
        }
    }
}

TEST(BinaryResources, ManifestMakesTheProgramPerMonitorAwareWithCommonControls6)
{
    // The test program carries the saver's resources, its manifest among them.
    typedef void* (WINAPI * GetContextFunction)();
    typedef int(WINAPI * AwarenessFunction)(void*);
    HMODULE user = GetModuleHandleA("user32.dll");
    // Looked up at run time because Windows 7 lacks both functions, and a program importing them
    // directly would not start there.
    GetContextFunction getContext = (GetContextFunction)(void*)GetProcAddress(user, "GetThreadDpiAwarenessContext");
    AwarenessFunction awareness = (AwarenessFunction)(void*)GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext");
    ASSERT_TRUE(getContext && awareness);
    const int PerMonitorAware = 2; // DPI_AWARENESS_PER_MONITOR_AWARE
    EXPECT_EQ(PerMonitorAware, awareness(getContext()));

    // Version 6 of the common controls lives side by side, in the system's WinSxS folder;
    // the DLL's own version number says 5 under Wine, whichever copy is loaded.
    HMODULE controls = LoadLibraryA("comctl32.dll");
    ASSERT_TRUE(controls != NULL);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(controls, path, sizeof(path));
    CharLowerA(path);
    EXPECT_TRUE(strstr(path, "\\winsxs\\") && strstr(path, "common-controls") && strstr(path, "_6.0."))
        << "comctl32 loaded from " << path;
    FreeLibrary(controls);
}

TEST(BinaryResources, ProgramsImportOnlyLibrariesOfTheSystem)
{
    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, sizeof(system)), 0u);
    for (const char* name : {"Slidora.scr", "SlidoraPermit.exe"})
    {
        // Maps the file as an image, which ImportedDlls needs, but neither loads its imports nor
        // runs its code. A program with a missing DLL can thus still be examined.
        HMODULE module = LoadLibraryExA(BinaryPath(name).c_str(), NULL, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_TRUE(module != NULL) << name;
        std::string imports[64];
        int count = ImportedDlls(module, imports, 64);
        EXPECT_GT(count, 0) << name;
        for (int i = 0; i < count; ++i)
        {
            char path[MAX_PATH];
            JoinPath(path, sizeof(path), system, imports[i].c_str());
            // Two separate questions: whether the DLL is present on this machine, and whether it
            // is on the stock list. Under Wine the first may hold for a DLL that fails the second.
            EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path))
                << name << " imports " << imports[i] << ", which is not in " << system;
            EXPECT_TRUE(IsStockSystemDll(imports[i]))
                << name << " imports " << imports[i] << ", which a clean Windows 7 or 10 may lack";
        }
        FreeLibrary(module);
    }
}
