// The real SlidoraPermit.exe run as a process: what it grants, exit codes, the
// one-line messages on standard error, silence on success, and nothing changed
// on failure.
#include "PermitAccess.h"
#include "PermitFixture.h"
#include <algorithm>
#include <string.h>

namespace
{

const DWORD WriteForEveryone = FILE_GENERIC_WRITE;

int EveryoneCanWrite(const std::string& path)
{
    return (EveryoneRights(path) & WriteForEveryone) == WriteForEveryone;
}

// A folder that others can add to or delete from lets them replace a program
// in it; FILE_ADD_FILE is the right that Wine shows for a folder's "other"
// write bit.
int EveryoneCanAddToFolder(const std::string& path)
{
    return (EveryoneRights(path) & (FILE_ADD_FILE | FILE_DELETE_CHILD)) != 0;
}

std::string SystemText(DWORD error)
{
    char text[PermitErrorTextSize];
    PermitErrorText(error, text, sizeof(text));
    return text;
}

class PermitProgramTest : public PermitTest
{
};

// Under Wine an access list is kept as a Unix mode and read back from it, and
// existing files keep their mode when the folder's list changes: what shows
// here is that the settings files become writable by others (mode 666) and
// the folder, opened to everyone's writes first (mode 777), is closed to
// them again (775). The lists' OWNER RIGHTS entries leave no trace there: the
// owner's bits come from Administrators' full control, and no entry is kept.
// A screen saver with an entry of its own for Everyone's write (mode 777)
// keeps it when only the folder's list changes; reset, it takes the folder's
// inheritable entries under Wine too (mode 775).
TEST_F(PermitProgramTest, AFolderWithTwoScreenSaversGetsWritableSettingsFilesAndIsClosedToWrites)
{
    std::string target = MakeFolder("with blanks in it");
    std::string saver = MakeFile("with blanks in it\\Slidora.scr");
    MakeFile("with blanks in it\\Other.scr");
    ASSERT_EQ(1, OpenToEveryone(saver));
    ASSERT_TRUE(EveryoneCanWrite(saver)) << "Slidora.scr was not opened, so the check below shows nothing";
    MakeFileWith("with blanks in it\\Other.ini", "[Slidora]\r\nINTERVAL=7\r\n");
    MakeFile("with blanks in it\\readme.txt");
    MakeFile("with blanks in it\\notes.scrap");
    ASSERT_EQ(1, OpenToEveryone(target));
    ASSERT_TRUE(EveryoneCanAddToFolder(target)) << "the folder was not opened, so the check below shows nothing";
    ASSERT_FALSE(EveryoneCanWrite(target + "\\Other.ini")) << "Everyone could write Other.ini before";
    std::vector<std::string> before = FolderListing(target);

    PermitRunRecord run;
    ASSERT_EQ(1, RunPermitProgram("\"" + target + "\"", &run));
    EXPECT_EQ(0u, run.exitCode) << "stderr \"" << run.standardError << "\"";
    EXPECT_EQ("", run.standardOutput);
    EXPECT_EQ("", run.standardError);

    std::vector<std::string> expected = before;
    expected.push_back("Slidora.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, FolderListing(target));
    EXPECT_EQ("", FileText(target + "\\Slidora.ini"));
    EXPECT_EQ("[Slidora]\r\nINTERVAL=7\r\n", FileText(target + "\\Other.ini"));
    for (const char* name : {"Slidora.ini", "Other.ini"})
        EXPECT_TRUE(EveryoneCanWrite(target + "\\" + name))
            << name << ": got rights 0x" << std::hex << EveryoneRights(target + "\\" + name);
    DWORD folderRights = EveryoneRights(target);
    EXPECT_FALSE(EveryoneCanAddToFolder(target)) << "got rights 0x" << std::hex << folderRights;
    EXPECT_EQ(PermitReadExecute, folderRights & PermitReadExecute) << "got rights 0x" << std::hex << folderRights;
    for (const char* name : {"Slidora.scr", "Other.scr"})
    {
        DWORD saverRights = EveryoneRights(target + "\\" + name);
        EXPECT_EQ(0u, saverRights & (FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | DELETE))
            << name << ": got rights 0x" << std::hex << saverRights;
        EXPECT_EQ(PermitReadExecute, saverRights & PermitReadExecute)
            << name << ": got rights 0x" << std::hex << saverRights;
    }
}

struct FileRow
{
    const char* name;
    const char* saver; // the screen saver made beside it first; NULL for none
    DWORD expectedExit;
    const char* otherName; // the file's other name (a hard link), in a folder of its own; NULL for none
    const char* expectedLine; // how standard error starts, around the path given
};

const char NotASettingsFile[] = "will not change \"\": only a folder or a settings file (.ini) is taken";
const char NoSaverBeside[] = "will not change \"\": a settings file is taken only beside a screen saver of its name "
                             "(Slidora.scr for Slidora.ini)";

TEST_F(PermitProgramTest, AFileIsTakenOnlyWhenItIsASettingsFileOfOneNameBesideItsScreenSaver)
{
    const FileRow rows[] = {
        {"Slidora.ini", "Slidora.scr", 0, NULL, ""},
        {"Slidora.scr", NULL, 1, NULL, NotASettingsFile},
        {"SlidoraPermit.exe", NULL, 1, NULL, NotASettingsFile},
        {"notes.txt", NULL, 1, NULL, NotASettingsFile},
        {"win.ini", NULL, 1, NULL, NoSaverBeside},
        {"Linked.ini", "Linked.scr", 1, "Service.exe",
         "cannot use the settings file \"\": it has more than one name (a hard link)"},
    };
    MakeFolder("elsewhere");
    for (const FileRow& row : rows)
    {
        std::string path = PathOf(row.name);
        if (row.saver)
            MakeFile(row.saver);
        std::string other = row.otherName ? PathOf(std::string("elsewhere\\") + row.otherName) : "";
        if (row.otherName)
        {
            MakeFile(std::string("elsewhere\\") + row.otherName);
            ASSERT_TRUE(CreateHardLinkA(path.c_str(), other.c_str(), NULL)) << row.name << ": " << GetLastError();
            ASSERT_FALSE(EveryoneCanWrite(other)) << row.name << ": Everyone could write " << other << " before";
        }
        else
            MakeFile(row.name);
        DWORD folderBefore = EveryoneRights(folder);
        PermitRunRecord run;
        ASSERT_EQ(1, RunPermitProgram("\"" + path + "\"", &run));
        EXPECT_EQ(row.expectedExit, run.exitCode) << row.name << ": stderr \"" << run.standardError << "\"";
        EXPECT_EQ("", run.standardOutput) << row.name;
        EXPECT_EQ(row.expectedExit == 0, EveryoneCanWrite(path) != 0)
            << row.name << ": got rights 0x" << std::hex << EveryoneRights(path);
        if (row.otherName)
            EXPECT_FALSE(EveryoneCanWrite(other)) << row.name << ": Everyone can write " << other << " now";
        EXPECT_EQ(folderBefore, EveryoneRights(folder)) << row.name << ": the folder's list changed";
        if (row.expectedExit == 0)
            EXPECT_EQ("", run.standardError) << row.name;
        else
        {
            // The path goes between the quotes of the expected line.
            std::string expected = row.expectedLine;
            expected.insert(expected.find('"') + 1, path);
            EXPECT_EQ(1, CountLines(run.standardError)) << row.name << ": \"" << run.standardError << "\"";
            EXPECT_EQ(0u, run.standardError.find("SlidoraPermit: " + expected))
                << row.name << ": expected \"SlidoraPermit: " << expected << "...\", got \"" << run.standardError
                << "\"";
        }
    }
}

struct WindowsFolderRow
{
    const char* kind;
    std::string path;
    DWORD expectedExit;
    const char* reason; // after the path given; NULL on success
};

// Refused with the way that works there told: the settings file itself, made
// when missing beside its screen saver.
TEST_F(PermitProgramTest, TheWindowsFolderIsRefusedAndItsSettingsFileTaken)
{
    char windows[MAX_PATH], system[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof(windows));
    ASSERT_TRUE(length > 0 && length < sizeof(windows));
    length = GetSystemDirectoryA(system, sizeof(system));
    ASSERT_TRUE(length > 0 && length < sizeof(system));
    std::string own = std::string(system) + "\\" + folder.substr(folder.rfind('\\') + 1);
    ASSERT_TRUE(CreateDirectoryA(own.c_str(), NULL)) << own << ": error " << GetLastError();
    HANDLE file = CreateFileA((own + "\\Slidora.scr").c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    const char* reason = "it is the Windows folder or inside it, where a folder's list would go down to the system's "
                         "own files; give each screen saver's settings file instead, as in SlidoraPermit "
                         "\"<folder>\\Slidora.ini\"";
    const WindowsFolderRow rows[] = {
        {"the Windows folder", windows, 1, reason},
        {"a folder of screen savers beneath the system folder", own, 1, reason},
        {"the settings file in it, missing beside its screen saver", own + "\\Slidora.ini", 0, NULL},
    };
    for (const WindowsFolderRow& row : rows)
    {
        std::vector<std::string> before = FolderListing(row.reason ? row.path : own);
        DWORD rightsBefore = EveryoneRights(row.reason ? row.path : own);
        PermitRunRecord run;
        ASSERT_EQ(1, RunPermitProgram("\"" + row.path + "\"", &run)) << row.kind;
        EXPECT_EQ(row.expectedExit, run.exitCode) << row.kind << ": stderr \"" << run.standardError << "\"";
        EXPECT_EQ("", run.standardOutput) << row.kind;
        if (row.reason)
        {
            EXPECT_EQ(1, CountLines(run.standardError)) << row.kind << ": \"" << run.standardError << "\"";
            EXPECT_EQ("SlidoraPermit: will not change \"" + row.path + "\": " + row.reason,
                      run.standardError.substr(0, run.standardError.find_last_not_of("\r\n") + 1))
                << row.kind;
            EXPECT_EQ(before, FolderListing(row.path)) << row.kind << ": the folder's files changed";
            EXPECT_EQ(rightsBefore, EveryoneRights(row.path)) << row.kind << ": the folder's list changed";
        }
        else
        {
            EXPECT_EQ("", run.standardError) << row.kind;
            EXPECT_EQ("", FileText(row.path)) << row.kind << ": the settings file was not made empty";
            EXPECT_TRUE(EveryoneCanWrite(row.path)) << row.kind << ": got rights 0x" << std::hex
                                                    << EveryoneRights(row.path);
            EXPECT_EQ(rightsBefore, EveryoneRights(own)) << row.kind << ": the folder's list changed";
        }
    }
    RemoveFolderTree(own);
}

TEST_F(PermitProgramTest, OnlyTheFirstArgumentIsChanged)
{
    std::string first = MakeFolder("first");
    std::string second = MakeFolder("second");
    MakeFile("first\\a.scr");
    MakeFile("second\\a.scr");
    std::string third = MakeFile("third.ini");
    ASSERT_EQ(1, OpenToEveryone(first));
    ASSERT_EQ(1, OpenToEveryone(second));
    PermitRunRecord run;
    ASSERT_EQ(1, RunPermitProgram("\"" + first + "\" \"" + second + "\" " + third, &run));
    EXPECT_EQ(0u, run.exitCode) << run.standardError;
    EXPECT_EQ("", run.standardError);
    EXPECT_FALSE(EveryoneCanAddToFolder(first));
    EXPECT_EQ("", FileText(first + "\\a.ini"));
    EXPECT_TRUE(EveryoneCanAddToFolder(second));
    EXPECT_EQ("(missing)", FileText(second + "\\a.ini"));
    EXPECT_FALSE(EveryoneCanWrite(third));
}

TEST_F(PermitProgramTest, NoArgumentPrintsTheUsageLineWithExitCodeTwo)
{
    PermitRunRecord run;
    ASSERT_EQ(1, RunPermitProgram("", &run));
    EXPECT_EQ(2u, run.exitCode);
    EXPECT_EQ(1, CountLines(run.standardError)) << "\"" << run.standardError << "\"";
    EXPECT_EQ(0u, run.standardError.find("usage: SlidoraPermit <path>")) << "\"" << run.standardError << "\"";
    EXPECT_EQ("", run.standardOutput);
}

TEST_F(PermitProgramTest, MissingPathFailsWithItsMessageAndCreatesNothing)
{
    const std::string rows[] = {PathOf("missing"), PathOf("missing\\deeper\\file.txt")};
    for (const std::string& path : rows)
    {
        PermitRunRecord run;
        ASSERT_EQ(1, RunPermitProgram("\"" + path + "\"", &run));
        EXPECT_EQ(1u, run.exitCode) << path;
        EXPECT_EQ(1, CountLines(run.standardError)) << path << ": \"" << run.standardError << "\"";
        EXPECT_NE(std::string::npos, run.standardError.find("\"" + path + "\"")) << run.standardError;
        // The system's own words for the failure: file or path not found.
        std::string notFound = SystemText(ERROR_FILE_NOT_FOUND), noPath = SystemText(ERROR_PATH_NOT_FOUND);
        EXPECT_TRUE(run.standardError.find(notFound) != std::string::npos ||
                    run.standardError.find(noPath) != std::string::npos)
            << path << ": expected \"" << notFound << "\" or \"" << noPath << "\", got \"" << run.standardError
            << "\"";
        EXPECT_EQ("", run.standardOutput) << path;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << path;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(PathOf("missing").c_str())) << path;
    }
}

// Paths around the 259 characters that fit: each names an existing settings
// file beside its screen saver, so that a refused path shows that nothing was
// changed.
struct LengthRow
{
    int length;
    DWORD expectedExit;
    int expectedChanged;
};

TEST_F(PermitProgramTest, PathOfTwoHundredSixtyCharactersOrMoreIsRefused)
{
    const LengthRow rows[] = {{259, 0, 1}, {260, 1, 0}, {300, 1, 0}};
    for (const LengthRow& row : rows)
    {
        std::string path = folder + "\\" + std::to_string(row.length) + "-";
        path += std::string(row.length - path.size() - 4, 'p') + ".ini";
        ASSERT_EQ((size_t)row.length, path.size());
        // The settings file and its screen saver beside it.
        for (const char* extension : {".ini", ".scr"})
        {
            std::wstring wide(path.begin(), path.end() - 4);
            wide += std::wstring(extension, extension + 4);
            HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            ASSERT_NE(INVALID_HANDLE_VALUE, file) << "could not make a file of " << row.length << " characters";
            CloseHandle(file);
        }

        PermitRunRecord run;
        ASSERT_EQ(1, RunPermitProgram("\"" + path + "\"", &run));
        EXPECT_EQ(row.expectedExit, run.exitCode)
            << row.length << " characters: expected " << row.expectedExit << ", got " << run.exitCode << " ("
            << run.standardError << ")";
        int changed = (EveryoneRights(path) & WriteForEveryone) == WriteForEveryone;
        EXPECT_EQ(row.expectedChanged, changed) << row.length << " characters";
        if (row.expectedExit != 0)
        {
            // The refusal before the path is copied anywhere: the plan and the
            // system's A functions refuse such a path too, without this detail.
            std::string expected = "SlidoraPermit: cannot use \"" + path + "\" (260 characters or more, at most 259 "
                                   "fit): " + SystemText(ERROR_FILENAME_EXCED_RANGE);
            EXPECT_EQ(1, CountLines(run.standardError)) << run.standardError;
            EXPECT_EQ(expected, run.standardError.substr(0, run.standardError.find_last_not_of("\r\n") + 1))
                << row.length << " characters";
        }
        else
            EXPECT_EQ("", run.standardError) << row.length << " characters";
    }
}

// Found while finding out what to change, so nothing has changed yet: the other
// saver's settings file is not made, the folder stays as it was, and a file
// that a settings file's or a screen saver's other name (a hard link) also is
// keeps its list.
struct UnusableFileRow
{
    const char* kind;
    const char* name; // b.ini or b.scr, in the folder
    int hardLink;     // else a folder
    const char* what;
    const char* reason;
};

TEST_F(PermitProgramTest, ASettingsFileOrScreenSaverThatCannotBeTakenFailsAndChangesNothing)
{
    const UnusableFileRow rows[] = {
        {"a folder", "b.ini", 0, "settings file", "it is a folder"},
        {"a hard link to a file outside the folder", "b.ini", 1, "settings file",
         "it has more than one name (a hard link): it may also be some file outside this folder"},
        {"a screen saver that is a hard link to a file outside the folder", "b.scr", 1, "screen saver",
         "it has more than one name (a hard link): it may also be some file outside this folder"},
    };
    int index = 0;
    for (const UnusableFileRow& row : rows)
    {
        std::string name = "unusable-" + std::to_string(index++);
        std::string target = MakeFolder(name);
        MakeFile(name + "\\a.scr");
        std::string outside = MakeFileWith(name + "-outside.exe", "a program");
        std::string unusable = target + "\\" + row.name;
        if (strcmp(row.name, "b.scr") != 0)
            MakeFile(name + "\\b.scr");
        if (row.hardLink)
            ASSERT_TRUE(CreateHardLinkA(unusable.c_str(), outside.c_str(), NULL)) << row.kind << ": " << GetLastError();
        else
            MakeFolder(name + "\\" + row.name);
        ASSERT_EQ(1, OpenToEveryone(target)) << row.kind;
        DWORD outsideBefore = EveryoneRights(outside);
        ASSERT_FALSE(EveryoneCanWrite(outside)) << row.kind << ": Everyone could write the outside file before";
        std::vector<std::string> before = FolderListing(target);
        PermitRunRecord run;
        ASSERT_EQ(1, RunPermitProgram("\"" + target + "\"", &run));
        EXPECT_EQ(1u, run.exitCode) << row.kind << ": " << run.standardError;
        EXPECT_EQ("", run.standardOutput) << row.kind;
        EXPECT_EQ(1, CountLines(run.standardError)) << row.kind << ": \"" << run.standardError << "\"";
        EXPECT_EQ("SlidoraPermit: cannot use the " + std::string(row.what) + " \"" + unusable + "\": " + row.reason,
                  run.standardError.substr(0, run.standardError.find_last_not_of("\r\n") + 1))
            << row.kind;
        EXPECT_EQ(before, FolderListing(target)) << row.kind;
        EXPECT_TRUE(EveryoneCanAddToFolder(target)) << row.kind << ": the folder's list changed";
        EXPECT_EQ(outsideBefore, EveryoneRights(outside))
            << row.kind << ": the outside file's list changed: expected 0x" << std::hex << outsideBefore << ", got 0x"
            << EveryoneRights(outside);
        EXPECT_EQ("a program", FileText(outside)) << row.kind;
    }
}

// The build makes permit-links beside the test program: the folder real and
// link, a Unix symbolic link to it.
TEST_F(PermitProgramTest, ATargetThatIsALinkIsRefusedAndWhatItLeadsToKeepsItsList)
{
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, program, sizeof(program));
    ASSERT_TRUE(length > 0 && length < sizeof(program));
    *strrchr(program, '\\') = '\0';
    std::string links = std::string(program) + "\\permit-links";
    std::string real = links + "\\real", link = links + "\\link";
    DWORD attributes = GetFileAttributesA(link.c_str());
    // Wine shows a Unix symbolic link to a folder as a folder and a reparse point (0x410).
    ASSERT_EQ((DWORD)(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
              attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        << link << ": attributes 0x" << std::hex << attributes << " are no link to a folder";
    std::string saver = real + "\\Slidora.scr", settings = real + "\\Slidora.ini";
    DeleteFileA(settings.c_str());
    HANDLE file = CreateFileA(saver.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << saver;
    CloseHandle(file);
    ASSERT_EQ(1, OpenToEveryone(real));
    ASSERT_TRUE(EveryoneCanAddToFolder(real)) << "the folder was not opened, so the check below shows nothing";

    PermitRunRecord run;
    ASSERT_EQ(1, RunPermitProgram("\"" + link + "\"", &run));
    EXPECT_EQ(1u, run.exitCode) << run.standardError;
    EXPECT_EQ("", run.standardOutput);
    EXPECT_EQ(1, CountLines(run.standardError)) << "\"" << run.standardError << "\"";
    EXPECT_EQ("SlidoraPermit: will not change \"" + link +
                  "\": it is a link (a reparse point): its list would go to what it leads to",
              run.standardError.substr(0, run.standardError.find_last_not_of("\r\n") + 1));
    EXPECT_EQ("(missing)", FileText(settings)) << "a settings file was made through the link";
    EXPECT_TRUE(EveryoneCanAddToFolder(real)) << "the list of the folder the link leads to changed";
    DeleteFileA(settings.c_str());
    DeleteFileA(saver.c_str());
}

} // namespace
