// The folders whose list the tool never replaces, refused while the plan is
// made, and folders beside or beneath them that it takes as any other.
#include "PermitAccess.h"
#include "PermitFixture.h"
#include "PermitPlan.h"
#include <knownfolders.h>
#include <shlobj.h>
#include <string.h>

namespace
{

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    // Starts as NULL so that CoTaskMemFree below has a valid argument even if the lookup writes
    // nothing. The function returns "" both when the folder is unknown and when its name cannot be
    // converted, and the test asserts on that.
    PWSTR wide = NULL;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, NULL, &wide)))
    {
        char ansi[MAX_PATH];
        // With a length of -1 the NUL is converted too, so path can be assigned as a C string. A
        // name that does not fit in MAX_PATH bytes makes the call return 0 and path stays empty.
        if (WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, sizeof(ansi), NULL, NULL) > 0)
            path = ansi;
    }
    // The caller owns this memory whether or not the lookup succeeded, and freeing NULL does
    // nothing.
    CoTaskMemFree(wide);
    return path;
}

// Takes either GetWindowsDirectoryA or GetSystemDirectoryA, which share this signature.
std::string SystemName(UINT(WINAPI* name)(LPSTR, UINT))
{
    char path[MAX_PATH];
    UINT length = name(path, sizeof(path));
    // On success these functions return the length without the NUL; for a short buffer they return
    // the size needed, which is at least sizeof(path). A length below 260 therefore proves that
    // path was filled, and anything else becomes "".
    return length > 0 && length < sizeof(path) ? path : "";
}

// Changes ASCII letters alone, on its own copy of the text. Bytes of accented letters stay as they
// are, so the result still names the same folder.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return text;
}

class PermitSystemFolderTest : public PermitListsTest
{
protected:
    void SetUp() override
    {
        PermitListsTest::SetUp();
        // Takes the last component of the test's folder, so C:\Temp\abc gives abc. With no
        // backslash rfind returns npos, npos + 1 is 0, and the whole text is used.
        suffix = folder.substr(folder.rfind('\\') + 1);
    }
    void TearDown() override
    {
        // These folders lie outside the test's own, so they have to be removed here by name.
        // Google Test runs TearDown after a failed ASSERT as well, so a test that stops halfway
        // still cleans up.
        for (const std::string& path : outside)
            RemoveFolderTree(path);
        PermitListsTest::TearDown();
    }
    // A folder of the test's own outside its folder, holding a screen saver,
    // removed at the test's end.
    std::string MakeOutsideFolder(const std::string& parent, const std::string& name)
    {
        std::string path = parent + "\\" + name;
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(CreateDirectoryA(path.c_str(), NULL)) << path << ": error " << GetLastError();
        outside.push_back(path);
        HANDLE file = CreateFileA((path + "\\Slidora.scr").c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        EXPECT_NE(INVALID_HANDLE_VALUE, file) << path;
        // The file was opened without sharing, so an open handle would block both the later reads
        // and the removal of the folder.
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        return path;
    }
    std::string suffix;                // names the folders made outside unique to this test
    std::vector<std::string> outside; // folders made outside the test folder
};

// One folder to plan for. The path is a std::string because the rows are put together at run time
// from what the system reports.
struct SystemFolderRow
{
    const char* kind;
    std::string path;
    const char* reason; // a part of the reason; NULL when the folder is taken
};

// Pieces of the refusal text, looked for with strstr, so the full reason may say more before or
// after them.
const char WindowsReason[] = "it is the Windows folder or inside it";
const char VolumeReason[] = "it is the root of a volume";
const char SharedReason[] = "it is a folder the system shares among programs or users";

// Only the plan is made for a refused row, never applied: a plan made without
// the refusal would change the system's own folders.
TEST_F(PermitSystemFolderTest, SystemFoldersAreRefusedAndTheFoldersBesideThemTaken)
{
    std::string windows = SystemName(GetWindowsDirectoryA), system = SystemName(GetSystemDirectoryA);
    std::string programFiles = KnownFolder(FOLDERID_ProgramFiles), profiles = KnownFolder(FOLDERID_UserProfiles);
    std::string profile = KnownFolder(FOLDERID_Profile);
    // An empty name would turn MakeOutsideFolder("", suffix) into a path at the root of the
    // current drive, so the test stops before it makes anything.
    for (const std::string& path : {windows, system, programFiles, profiles, profile})
        ASSERT_NE("", path) << "a system folder has no name here";
    char shortProgramFiles[MAX_PATH];
    DWORD shortLength = GetShortPathNameA(programFiles.c_str(), shortProgramFiles, sizeof(shortProgramFiles));
    ASSERT_TRUE(shortLength > 0 && shortLength < sizeof(shortProgramFiles));
    // Where a volume keeps no short names the call gives back the long one, and the short-name row
    // would merely repeat the row before it.
    ASSERT_STRCASENE(programFiles.c_str(), shortProgramFiles) << "Program Files has no short name of its own";
    // The drive part of the test folder, such as C:\. The next line rejects a folder that does not
    // begin with a drive letter, for instance a network path.
    std::string volume = folder.substr(0, 3);
    ASSERT_EQ(":\\", volume.substr(1)) << folder;
    std::string install = MakeFolder("Slidora");
    MakeFile("Slidora\\Slidora.scr");
    // The backslash is part of the comparison, so C:\Users\Annex does not count as beneath
    // C:\Users\Ann. The row for this folder shows that refusing the profile itself does not refuse
    // what lies inside it.
    ASSERT_EQ(0, _strnicmp(install.c_str(), (profile + "\\").c_str(), profile.size() + 1))
        << install << " is not beneath the profile " << profile;

    // C:\Windows gives a name like WindowsApps-abc. It begins with the same letters as the Windows
    // folder, so a check that compared a bare prefix without a separator would wrongly refuse it.
    std::string sibling = MakeOutsideFolder(volume, windows.substr(3) + "Apps-" + suffix);
    // Under Wine drive Z: is the Unix root, so the prefix's own folders have a
    // second name there, as a subst drive or a junction gives them on Windows.
    char prefix[MAX_PATH] = "";
    DWORD prefixLength = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof(prefix));
    ASSERT_TRUE(prefixLength > 0 && prefixLength < sizeof(prefix) && prefix[0] == '/') << "no WINEPREFIX here";
    std::string otherName = std::string("Z:") + prefix + "/drive_c/" + windows.substr(3);
    for (char& c : otherName)
        if (c == '/')
            c = '\\';
    // The initialisers run from top to bottom, and MakeOutsideFolder creates its folder while the
    // table is being built. The folder beneath the system folder therefore exists before the ".."
    // row passes through it.
    const SystemFolderRow rows[] = {
        {"the Windows folder", windows, WindowsReason},
        {"the Windows folder in capitals with a trailing backslash", Upper(windows) + "\\", WindowsReason},
        {"the Windows folder by \\\\?\\", "\\\\?\\" + windows, WindowsReason},
        {"the Windows folder by another drive's name for it", otherName, WindowsReason},
        {"the system folder", system, WindowsReason},
        {"a folder beneath the system folder", MakeOutsideFolder(system, suffix), WindowsReason},
        {"the system folder by way of \"..\"", system + "\\" + suffix + "\\..", WindowsReason},
        {"the root of the volume", volume, VolumeReason},
        {"the root of the volume with a forward slash", volume.substr(0, 2) + "/", VolumeReason},
        {"Program Files", programFiles, SharedReason},
        {"Program Files by its short name", shortProgramFiles, SharedReason},
        {"Program Files (x86)", KnownFolder(FOLDERID_ProgramFilesX86), SharedReason},
        {"ProgramData", KnownFolder(FOLDERID_ProgramData), SharedReason},
        {"the profiles' root", profiles, SharedReason},
        {"the user's profile", profile, SharedReason},
        {"another user's profile", MakeOutsideFolder(profiles, suffix), SharedReason},
        {"a folder under Program Files", MakeOutsideFolder(programFiles, suffix), NULL},
        {"a per-user install under the profile", install, NULL},
        {"a sibling named to start like the Windows folder", sibling, NULL},
    };
    for (const SystemFolderRow& row : rows)
    {
        ASSERT_NE("", row.path) << row.kind << " has no name here";
        DWORD attributes = GetFileAttributesA(row.path.c_str());
        // Makes sure that a refusal cannot come merely from a path that does not exist.
        ASSERT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << row.kind << ": " << row.path << " is no folder here";
        // Taken before the plan is made, so that the refused rows can show that planning by itself
        // changes neither the files nor the rights.
        std::vector<std::string> before = FolderListing(row.path);
        DWORD rightsBefore = EveryoneRights(row.path);
        PermitPlanRecord plan;
        PermitFailureRecord failure;
        // Clears what and reason, so the messages below can tell "nothing reported" from a text.
        memset(&failure, 0, sizeof(failure));
        int made = MakePermitPlan(row.path.c_str(), &plan, &failure);
        if (row.reason)
        {
            // Freed before the checks whatever was returned, so a wrongly accepted row does not
            // leak its plan. This relies on MakePermitPlan leaving the plan fit to be freed after
            // a refusal, as nothing here initialises it.
            FreePermitPlan(&plan);
            EXPECT_EQ(0, made) << row.kind << " (" << row.path << "): expected refused, got taken";
            EXPECT_STREQ("will not change", failure.what ? failure.what : "(none)") << row.kind;
            EXPECT_EQ(row.path, failure.path) << row.kind;
            EXPECT_NE(nullptr, failure.reason ? strstr(failure.reason, row.reason) : nullptr)
                << row.kind << ": expected \"" << row.reason << "...\", got \""
                << (failure.reason ? failure.reason : "(none)") << "\"";
            EXPECT_EQ(before, FolderListing(row.path)) << row.kind << ": the folder's files changed";
            EXPECT_EQ(rightsBefore, EveryoneRights(row.path)) << row.kind << ": the folder's list changed";
            continue;
        }
        // From here on the row's folder was made by the test itself, so the plan may also be
        // applied.
        ASSERT_EQ(1, made) << row.kind << " (" << row.path << "): expected taken, got \"" << failure.what << "\": "
                           << (failure.reason ? failure.reason : "");
        EXPECT_EQ(1, plan.targetIsFolder) << row.kind;
        // Fatal, because the next line reads file[0].
        ASSERT_EQ(1, plan.fileCount) << row.kind;
        EXPECT_EQ(row.path + "\\Slidora.ini", plan.file[0].path) << row.kind;
        EXPECT_EQ(1, ApplyPermitPlan(&plan, &lists, &failure)) << row.kind << ": " << failure.what;
        FreePermitPlan(&plan);
        // The folder held just the screen saver before, so the empty Slidora.ini comes from
        // applying the plan.
        EXPECT_EQ("", FileText(row.path + "\\Slidora.ini")) << row.kind << ": the settings file was not made";
    }
}

} // namespace
