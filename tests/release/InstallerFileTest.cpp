/*
 * Checks the release's zip and setup program as files, without running either. Small readers take
 * a path and give back a manifest, a machine type or a list of zip entries; a file they cannot
 * read gives an empty or zero result, which then fails in the test's own expectations. The zip
 * reader loads the whole file and decodes little-endian fields at byte offsets. The tests share no
 * state, so their order does not matter.
 */
#include "release/ReleaseSupport.h"
#include "SlidoraVersion.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{

std::string ManifestOf(const std::string& path)
{
    // Loaded as data only: no code of the file runs, and a program built for another machine can
    // still be opened.
    HMODULE module = LoadLibraryExA(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return "";
    std::string manifest;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    const char* text = loaded ? (const char*)LockResource(loaded) : NULL;
    // The resource carries its own size and need not end in a zero byte. The text lies inside the
    // module, so it is copied before FreeLibrary unmaps it.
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
    // Each step runs only when the one before it succeeded, so a short file or one without the PE
    // signature leaves machine at 0, as a missing file does.
    if (fread(&dos, sizeof(dos), 1, file) == 1 && fseek(file, dos.e_lfanew, SEEK_SET) == 0 &&
        fread(&signature, sizeof(signature), 1, file) == 1 && signature == IMAGE_NT_SIGNATURE &&
        fread(&header, sizeof(header), 1, file) == 1)
        machine = header.Machine;
    fclose(file);
    return machine;
}

std::string ReadWholeBinaryFile(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[65536];
    size_t read = 0;
    while ((read = fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.append(chunk, read);
    fclose(file);
    return bytes;
}

// The caller makes sure that at + 4 lies within bytes. The bytes 50 4b 05 06 give 0x06054b50;
// reading them as unsigned keeps values from 0x80 up from spreading their sign into the higher
// bits.
DWORD Little32At(const std::string& bytes, size_t at)
{
    const unsigned char* p = (const unsigned char*)bytes.data() + at;
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

WORD Little16At(const std::string& bytes, size_t at)
{
    const unsigned char* p = (const unsigned char*)bytes.data() + at;
    return (WORD)(p[0] | (p[1] << 8));
}

struct ZipEntry
{
    std::string name;
    DWORD size; // uncompressed
};

// The entries the zip's central directory lists, read from the file itself.
std::vector<ZipEntry> ZipEntriesOf(const std::string& path)
{
    std::vector<ZipEntry> entries;
    std::string bytes = ReadWholeBinaryFile(path);
    // The zip's end record takes at least 22 bytes; without this check the subtraction below would
    // wrap around.
    if (bytes.size() < 22)
        return entries;
    // The search runs backwards because a zip comment may follow the end record. In a 1000-byte
    // zip the record is at 978 without a comment, and at 968 with one of 10 bytes.
    size_t end = bytes.size() - 22;
    while (end > 0 && Little32At(bytes, end) != 0x06054b50)
        --end;
    // The loop also stops at offset 0 without a match, so the signature is tested once more.
    if (Little32At(bytes, end) != 0x06054b50)
        return entries;
    WORD count = Little16At(bytes, end + 10);
    size_t at = Little32At(bytes, end + 16);
    // Stops at the first header that is cut off or lacks its signature, so a damaged directory
    // gives a shorter list and no read past the end.
    for (WORD i = 0; i < count && at + 46 <= bytes.size() && Little32At(bytes, at) == 0x02014b50; ++i)
    {
        WORD nameLength = Little16At(bytes, at + 28);
        WORD extraLength = Little16At(bytes, at + 30);
        WORD commentLength = Little16At(bytes, at + 32);
        if (at + 46 + nameLength > bytes.size())
            break;
        entries.push_back({bytes.substr(at + 46, nameLength), Little32At(bytes, at + 24)});
        // A header has 46 fixed bytes and three variable parts: a name of 20, an extra field of 36
        // and no comment put the next one 102 bytes on.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

} // namespace

TEST(InstallerFile, TheZipHoldsTheTwoProgramsTheReadmeAndTheLicenseInOneFolder)
{
    std::string zip = ReleaseFile("-win64.zip");
    ASSERT_TRUE(FileExists(zip)) << zip;
    std::vector<ZipEntry> entries = ZipEntriesOf(zip);
    std::vector<std::string> names;
    std::string folder;
    for (const ZipEntry& entry : entries)
    {
        size_t slash = entry.name.rfind('/');
        ASSERT_NE(std::string::npos, slash) << entry.name << " lies outside the zip's folder";
        // The first entry sets the folder that the others must match. As the split is at the last
        // slash, a file in a subfolder fails too.
        if (folder.empty())
            folder = entry.name.substr(0, slash);
        EXPECT_EQ(folder, entry.name.substr(0, slash)) << entry.name << " lies in another folder";
        EXPECT_LT(0u, entry.size) << entry.name << " is empty";
        names.push_back(entry.name.substr(slash + 1));
    }
    // Sorted so that the order in the zip does not matter; expected is in byte order, where
    // "Slidora.scr" precedes "SlidoraPermit.exe" because '.' sorts before 'P'.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"LICENSE", "README.md", "Slidora.scr", "SlidoraPermit.exe"};
    EXPECT_EQ(expected, names);
    EXPECT_EQ(0u, folder.find("Slidora-")) << "the zip's folder: " << folder;
}

TEST(InstallerFile, IsA64BitProgramWhoseManifestAsksForNoElevation)
{
    std::string setup = ReleaseFile("-setup.exe");
    ASSERT_TRUE(FileExists(setup)) << setup;
    EXPECT_EQ(IMAGE_FILE_MACHINE_AMD64, MachineOf(setup)) << "a 32-bit installer does nothing under this Wine";
    std::string manifest = ManifestOf(setup);
    // Ends the test when no manifest was read, since the two checks for absent text below would
    // pass on an empty string.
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
    // fixed points into data, which must stay alive and unchanged while it is read.
    ASSERT_TRUE(VerQueryValueA(&data[0], "\\", (void**)&fixed, &fixedSize) && fixed);
    // MAKELONG takes the low word first: version 1.2.3 is 0x00010002 here and 0x00030000 in the
    // line below.
    EXPECT_EQ((DWORD)MAKELONG(SLIDORA_VERSION_MINOR, SLIDORA_VERSION_MAJOR), fixed->dwProductVersionMS);
    EXPECT_EQ((DWORD)MAKELONG(0, SLIDORA_VERSION_PATCH), fixed->dwProductVersionLS);
}
