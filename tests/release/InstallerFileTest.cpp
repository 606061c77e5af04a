#include "release/ReleaseSupport.h"
#include "SlidoraVersion.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>

namespace
{

std::string ManifestOf(const std::string& path)
{
    HMODULE module = LoadLibraryExA(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return "";
    std::string manifest;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    const char* text = loaded ? (const char*)LockResource(loaded) : NULL;
    if (text)
        manifest.assign(text, SizeofResource(module, found));
    FreeLibrary(module);
    return manifest;
}

// The machine field of the file's PE header, read from the file itself.
WORD MachineOf(const std::string& path)
{
    WORD machine = 0;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    IMAGE_DOS_HEADER dos = {};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header = {};
    if (fread(&dos, sizeof(dos), 1, file) == 1 && fseek(file, dos.e_lfanew, SEEK_SET) == 0 &&
        fread(&signature, sizeof(signature), 1, file) == 1 && signature == IMAGE_NT_SIGNATURE &&
        fread(&header, sizeof(header), 1, file) == 1)
        machine = header.Machine;
    fclose(file);
    return machine;
}

} // namespace

TEST(InstallerFile, IsA64BitProgramWhoseManifestAsksForNoElevation)
{
    std::string setup = ReleaseFile("-setup.exe");
    ASSERT_TRUE(FileExists(setup)) << setup;
    EXPECT_EQ(IMAGE_FILE_MACHINE_AMD64, MachineOf(setup)) << "a 32-bit installer does nothing under this Wine";
    std::string manifest = ManifestOf(setup);
    ASSERT_NE(std::string::npos, manifest.find("requestedExecutionLevel")) << "manifest: " << manifest;
    EXPECT_NE(std::string::npos, manifest.find("level=\"asInvoker\"")) << "manifest: " << manifest;
    EXPECT_EQ(std::string::npos, manifest.find("requireAdministrator")) << "manifest: " << manifest;
    EXPECT_EQ(std::string::npos, manifest.find("highestAvailable")) << "manifest: " << manifest;
}

TEST(InstallerFile, CarriesTheProjectVersionAsTheZipBesideIt)
{
    std::string setup = ReleaseFile("-setup.exe");
    EXPECT_TRUE(FileExists(ReleaseFile("-win64.zip"))) << ReleaseFile("-win64.zip");
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(setup.c_str(), &handle);
    ASSERT_NE(0u, size) << setup;
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(setup.c_str(), 0, size, &data[0]));
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueA(&data[0], "\\", (void**)&fixed, &fixedSize) && fixed);
    EXPECT_EQ((DWORD)MAKELONG(SLIDORA_VERSION_MINOR, SLIDORA_VERSION_MAJOR), fixed->dwProductVersionMS);
    EXPECT_EQ((DWORD)MAKELONG(0, SLIDORA_VERSION_PATCH), fixed->dwProductVersionLS);
}
