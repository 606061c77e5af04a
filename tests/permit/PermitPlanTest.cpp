// What the tool takes for a path, found before anything changes, and how a
// failed step undoes what the steps before it did.
#include "PermitAccess.h"
#include "PermitFixture.h"
#include "PermitPlan.h"
#include <algorithm>
#include <string.h>

namespace
{

std::vector<std::string> PlannedFiles(const PermitPlanRecord& plan, std::vector<std::string>* existed)
{
    std::vector<std::string> paths;
    for (int i = 0; i < plan.fileCount; ++i)
    {
        paths.push_back(plan.file[i].path);
        if (plan.file[i].existed)
            existed->push_back(plan.file[i].path);
    }
    std::sort(paths.begin(), paths.end());
    std::sort(existed->begin(), existed->end());
    return paths;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "\"" + name + "\" ";
    return text;
}

class PermitPlanTest : public PermitListsTest
{
};

// Wine, like Windows with short names on, gives "notes.scrap" and "long name
// here.scrn" short names ending in .SCR (NOTE~0IG.SCR under Wine), which a
// search for "*.scr" matches.
TEST_F(PermitPlanTest, SettingsFilesAreTakenForScreenSaversByTheirLongNamesOnly)
{
    const char* const savers[] = {"Slidora.scr", "NOTES.SCR", "a b.scr", "Kept.scr"};
    const char* const others[] = {"notes.scrap", "long name here.scrn", "x.scr.txt", ".scr", "readme.txt",
                                  "picture.jpg"};
    for (const char* name : savers)
        MakeFile(name);
    for (const char* name : others)
        MakeFile(name);
    MakeFolder("folder.scr");
    std::string kept = MakeFileWith("Kept.ini", "[Slidora]\r\nINTERVAL=7\r\n");
    for (const char* name : {"notes.scrap", "long name here.scrn"})
    {
        std::string shortName = ShortNameOf(PathOf(name));
        ASSERT_TRUE(shortName.size() > 4 && _stricmp(shortName.c_str() + shortName.size() - 4, ".SCR") == 0)
            << name << " has the short name \"" << shortName << "\", so this folder shows nothing";
    }
    std::vector<std::string> before = FolderListing(folder);

    PermitPlanRecord plan;
    PermitFailureRecord failure;
    ASSERT_EQ(1, MakePermitPlan(folder.c_str(), &plan, &failure)) << failure.what << " " << failure.path;
    EXPECT_EQ(1, plan.targetIsFolder);
    std::vector<std::string> existed;
    std::vector<std::string> planned = PlannedFiles(plan, &existed);
    std::vector<std::string> expected = {PathOf("a b.ini"), PathOf("Kept.ini"), PathOf("NOTES.ini"),
                                         PathOf("Slidora.ini")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, planned) << "expected " << Joined(expected) << ", got " << Joined(planned);
    EXPECT_EQ(std::vector<std::string>{kept}, existed);
    std::vector<std::string> plannedSavers;
    for (int i = 0; i < plan.saverCount; ++i)
        plannedSavers.push_back(plan.saver[i].path);
    std::sort(plannedSavers.begin(), plannedSavers.end());
    std::vector<std::string> expectedSavers;
    for (const char* name : savers)
        expectedSavers.push_back(PathOf(name));
    std::sort(expectedSavers.begin(), expectedSavers.end());
    EXPECT_EQ(expectedSavers, plannedSavers) << "expected " << Joined(expectedSavers) << ", got "
                                             << Joined(plannedSavers);
    EXPECT_EQ(before, FolderListing(folder)) << "making the plan changed the folder";

    ASSERT_EQ(1, ApplyPermitPlan(&plan, &lists, &failure)) << failure.what << " " << failure.path;
    FreePermitPlan(&plan);
    std::vector<std::string> after = before;
    for (const char* name : {"a b.ini", "NOTES.ini", "Slidora.ini"})
        after.push_back(name);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, FolderListing(folder)) << "expected " << Joined(after) << ", got "
                                            << Joined(FolderListing(folder));
    for (const char* name : {"a b.ini", "NOTES.ini", "Slidora.ini"})
        EXPECT_EQ("", FileText(PathOf(name))) << name << " was not made empty";
    EXPECT_EQ("[Slidora]\r\nINTERVAL=7\r\n", FileText(kept));
}

// A settings file or a screen saver that could be renamed between the check of
// what it is and the change of its list would let another file take its name
// meanwhile.
TEST_F(PermitPlanTest, SettingsFilesAndScreenSaversCannotBeRenamedFromThePlanUntilItIsFreed)
{
    std::string saver = MakeFile("a.scr");
    MakeFile("b.scr");
    std::string kept = MakeFile("b.ini");
    std::string made = PathOf("a.ini");
    PermitPlanRecord plan;
    PermitFailureRecord failure;
    ASSERT_EQ(1, MakePermitPlan(folder.c_str(), &plan, &failure)) << failure.what << " " << failure.path;
    const struct
    {
        const char* when;
        const std::string& path;
        int afterApply;
    } rows[] = {{"after the plan, a file that was there", kept, 0},
                {"after the plan, a screen saver", saver, 0},
                {"after the changes, a file that was made", made, 1},
                {"after the changes, a file that was there", kept, 1},
                {"after the changes, a screen saver", saver, 1}};
    for (const auto& row : rows)
    {
        if (row.afterApply && plan.file[0].changed == 0)
            ASSERT_EQ(1, ApplyPermitPlan(&plan, &lists, &failure)) << failure.what << " " << failure.path;
        SetLastError(0xDEADBEEF);
        EXPECT_FALSE(MoveFileA(row.path.c_str(), (row.path + ".moved").c_str())) << row.when;
        EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError()) << row.when;
    }
    FreePermitPlan(&plan);
    for (const std::string& path : {kept, made, saver})
    {
        EXPECT_TRUE(MoveFileA(path.c_str(), (path + ".moved").c_str()))
            << path << " cannot be renamed once the plan is freed: error " << GetLastError();
    }
}

// A folder that could be renamed between the plan and its last step would let
// a junction take its name: the settings file would be made, and the folder's
// list set, wherever the junction leads. Under Wine the rename fails with
// ERROR_SHARING_VIOLATION, as for a settings file.
TEST_F(PermitPlanTest, TheFolderCannotBeRenamedFromThePlanUntilItIsFreed)
{
    std::string sub = MakeFolder("held");
    MakeFile("held\\a.scr");
    std::string moved = sub + "-moved";
    PermitPlanRecord plan;
    PermitFailureRecord failure;
    ASSERT_EQ(1, MakePermitPlan(sub.c_str(), &plan, &failure)) << failure.what << " " << failure.path;
    ASSERT_EQ(1, plan.fileCount);
    EXPECT_EQ(0, plan.file[0].existed);
    const struct
    {
        const char* when;
        int afterApply;
    } rows[] = {{"after the plan, with no settings file yet", 0}, {"after the changes", 1}};
    for (const auto& row : rows)
    {
        if (row.afterApply)
            ASSERT_EQ(1, ApplyPermitPlan(&plan, &lists, &failure)) << failure.what << " " << failure.path;
        SetLastError(0xDEADBEEF);
        BOOL renamed = MoveFileA(sub.c_str(), moved.c_str());
        DWORD error = GetLastError();
        EXPECT_FALSE(renamed) << row.when;
        EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, error) << row.when << ": expected error 32, got " << error;
        if (renamed)
            MoveFileA(moved.c_str(), sub.c_str());
    }
    FreePermitPlan(&plan);
    EXPECT_TRUE(MoveFileA(sub.c_str(), moved.c_str()))
        << sub << " cannot be renamed once the plan is freed: error " << GetLastError();
    EXPECT_EQ("", FileText(moved + "\\a.ini"));
    RemoveFolderTree(moved);
}

// The read-only attribute refuses every write whatever the access list grants,
// so a settings file that keeps it could be saved by no one. Wine keeps the
// attribute as the Unix mode's write bits, so there the list's mode 666 clears
// it as well, and what this shows under Wine is that clearing it through the
// file's handle succeeds (the changes fail when it does not); Windows keeps
// the attribute and the list apart.
TEST_F(PermitPlanTest, AReadOnlySettingsFileIsWritableAfterTheChanges)
{
    MakeFile("a.scr");
    std::string kept = MakeFileWith("a.ini", "[Slidora]\r\n");
    ASSERT_TRUE(SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_EQ((DWORD)FILE_ATTRIBUTE_READONLY, GetFileAttributesA(kept.c_str()) & FILE_ATTRIBUTE_READONLY)
        << "a.ini did not become read-only, so this test shows nothing";
    PermitPlanRecord plan;
    PermitFailureRecord failure;
    ASSERT_EQ(1, MakePermitPlan(folder.c_str(), &plan, &failure)) << failure.what << " " << failure.path;
    ASSERT_EQ(1, ApplyPermitPlan(&plan, &lists, &failure)) << failure.what << " " << failure.path;
    FreePermitPlan(&plan);
    DWORD attributes = GetFileAttributesA(kept.c_str());
    EXPECT_EQ(0u, attributes & FILE_ATTRIBUTE_READONLY) << "got attributes 0x" << std::hex << attributes;
    EXPECT_EQ((DWORD)FILE_GENERIC_WRITE, EveryoneRights(kept) & FILE_GENERIC_WRITE)
        << "got rights 0x" << std::hex << EveryoneRights(kept);
    EXPECT_EQ("[Slidora]\r\n", FileText(kept));
}

TEST_F(PermitPlanTest, AFolderWithoutScreenSaversTakesTheFolderAlone)
{
    MakeFile("readme.txt");
    MakeFile("Slidora.ini");
    PermitPlanRecord plan;
    PermitFailureRecord failure;
    ASSERT_EQ(1, MakePermitPlan(folder.c_str(), &plan, &failure)) << failure.what << " " << failure.path;
    EXPECT_EQ(1, plan.targetIsFolder);
    EXPECT_EQ(0, plan.fileCount);
    FreePermitPlan(&plan);
}

struct FileRow
{
    const char* name;
    int byShortName;
    const char* saver; // the file made beside it first; NULL for none
    int taken;
    const char* reason; // part of the refusal's reason
};

const char NotASettingsFile[] = "settings file (.ini)";
const char NoSaverBeside[] = "only beside a screen saver of its name";

// A file is judged by its long name also when it is given by its short one:
// "backup.initial" has a short name ending in .INI. An existing settings file
// is taken only beside a screen saver of its name, as win.ini or a service's
// config.ini would otherwise become everyone's to write.
TEST_F(PermitPlanTest, OnlyASettingsFileBesideItsScreenSaverIsTakenWhenAFileIsGiven)
{
    const FileRow rows[] = {
        {"Slidora.ini", 0, "Slidora.scr", 1, NULL},
        {"SLIDORA2.INI", 0, "slidora2.scr", 1, NULL},
        {"long settings name.ini", 1, "long settings name.scr", 1, NULL},
        {"win.ini", 0, NULL, 0, NoSaverBeside},
        {"config.ini", 0, "config.exe", 0, NoSaverBeside},
        {"Other.ini", 0, "Another.scr", 0, NoSaverBeside},
        {"Slidora.scr", 0, NULL, 0, NotASettingsFile},
        {"SlidoraPermit.exe", 0, NULL, 0, NotASettingsFile},
        {"notes.txt", 0, NULL, 0, NotASettingsFile},
        {"backup.initial", 1, NULL, 0, NotASettingsFile},
        {"backup.initial", 0, NULL, 0, NotASettingsFile},
        {".ini", 0, NULL, 0, NotASettingsFile},
    };
    for (const FileRow& row : rows)
    {
        std::string path = PathOf(row.name);
        if (row.saver)
            MakeFile(row.saver);
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            MakeFile(row.name);
        if (row.byShortName)
        {
            std::string shortName = ShortNameOf(path);
            ASSERT_NE("", shortName) << row.name;
            ASSERT_STRNE(row.name, shortName.c_str()) << row.name << " has no short name of its own";
            path = PathOf(shortName);
        }
        PermitPlanRecord plan;
        PermitFailureRecord failure;
        memset(&failure, 0, sizeof(failure));
        int made = MakePermitPlan(path.c_str(), &plan, &failure);
        EXPECT_EQ(row.taken, made) << path << ": expected " << (row.taken ? "taken" : "refused");
        EXPECT_EQ(0, plan.targetIsFolder) << path;
        if (row.taken)
        {
            ASSERT_EQ(1, plan.fileCount) << path;
            EXPECT_STREQ(path.c_str(), plan.file[0].path);
            EXPECT_EQ(1, plan.file[0].existed) << path;
        }
        else
        {
            EXPECT_STREQ("will not change", failure.what) << path;
            EXPECT_STREQ(path.c_str(), failure.path);
            ASSERT_TRUE(failure.reason != NULL) << path;
            EXPECT_NE(nullptr, strstr(failure.reason, row.reason))
                << path << ": expected \"" << row.reason << "\" in \"" << failure.reason << "\"";
            EXPECT_EQ(0, plan.fileCount) << path;
        }
        FreePermitPlan(&plan);
    }
}

struct MissingFileRow
{
    const char* given; // the settings file given, which is not there
    const char* saver; // the file made beside it first; NULL for none
    int saverIsFolder;
    int taken;
};

// A missing settings file is made only for a screen saver of its very name:
// "NOTE~xxx.ini" is made of the short name of "notes.scrap", found at run time.
TEST_F(PermitPlanTest, AMissingSettingsFileIsTakenOnlyBesideAScreenSaverOfItsName)
{
    MakeFile("notes.scrap");
    std::string shortName = ShortNameOf(PathOf("notes.scrap"));
    ASSERT_TRUE(shortName.size() > 4 && _stricmp(shortName.c_str() + shortName.size() - 4, ".SCR") == 0)
        << "notes.scrap has the short name \"" << shortName << "\", so its row shows nothing";
    std::string shortSettings = shortName.substr(0, shortName.size() - 4) + ".ini";
    const MissingFileRow rows[] = {
        {"Slidora.ini", "Slidora.scr", 0, 1},      {"Capitals.INI", "capitals.scr", 0, 1},
        {"Lonely.ini", NULL, 0, 0},                {"Slidora.txt", NULL, 0, 0},
        {"Folder.ini", "Folder.scr", 1, 0},        {shortSettings.c_str(), NULL, 0, 0},
        {"Program.ini", "Program.exe", 0, 0},
    };
    for (const MissingFileRow& row : rows)
    {
        if (row.saver && row.saverIsFolder)
            MakeFolder(row.saver);
        else if (row.saver)
            MakeFile(row.saver);
        std::string path = PathOf(row.given);
        std::vector<std::string> before = FolderListing(folder);
        PermitPlanRecord plan;
        PermitFailureRecord failure;
        memset(&failure, 0, sizeof(failure));
        int made = MakePermitPlan(path.c_str(), &plan, &failure);
        EXPECT_EQ(row.taken, made) << row.given << ": expected " << (row.taken ? "taken" : "refused");
        if (made && row.taken)
        {
            EXPECT_EQ(0, plan.targetIsFolder) << row.given;
            ASSERT_EQ(1, plan.fileCount) << row.given;
            EXPECT_EQ(path, plan.file[0].path);
            EXPECT_EQ(0, plan.file[0].existed) << row.given;
            EXPECT_EQ(before, FolderListing(folder)) << row.given << ": making the plan changed the folder";
            EXPECT_EQ(1, ApplyPermitPlan(&plan, &lists, &failure)) << row.given << ": " << failure.what;
            FreePermitPlan(&plan);
            EXPECT_EQ("", FileText(path)) << row.given << " was not made empty";
            EXPECT_EQ((DWORD)FILE_GENERIC_WRITE, EveryoneRights(path) & FILE_GENERIC_WRITE)
                << row.given << ": got rights 0x" << std::hex << EveryoneRights(path);
        }
        else if (!made)
        {
            EXPECT_STREQ("cannot find", failure.what ? failure.what : "(none)") << row.given;
            EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, failure.error) << row.given;
            EXPECT_EQ(before, FolderListing(folder)) << row.given << ": the folder changed";
        }
        FreePermitPlan(&plan);
    }
}

// Wine shows a file's access list through its Unix mode: a new file is 644, so
// Everyone reads but cannot write it until the settings file's list (mode 666).
enum UndoBreak
{
    BreakThirdFile,  // a third settings file that cannot be made
    BreakFolderGone, // the folder is gone by its last step
    BreakFolderList, // the folder's own list is written, then its step fails
    BreakThirdSaver  // a third screen saver, missing, after the folder's list and b.scr's were set
};

struct UndoRow
{
    const char* step;
    int breaks;
    int readOnly; // b.ini, the settings file that was there, is read-only
    // The folder is open to Everyone's writes before the plan, so that its
    // list put back shows, and then holds no b.ini: under Wine a list put
    // back on a file takes on the inheritable entries its folder has then.
    int openFolder;
};

TEST_F(PermitPlanTest, AFailedStepUndoesTheChangesOfTheStepsBefore)
{
    const UndoRow rows[] = {{"folder's list, the folder gone", BreakFolderGone, 0, 0},
                            {"third settings file", BreakThirdFile, 0, 0},
                            {"folder's list, after its own was written", BreakFolderList, 0, 0},
                            {"third settings file, b.ini read-only", BreakThirdFile, 1, 0},
                            {"third screen saver, after the folder's list", BreakThirdSaver, 0, 1}};
    for (const UndoRow& row : rows)
    {
        std::string name = "step-" + std::to_string(&row - rows);
        std::string sub = MakeFolder(name);
        MakeFile(name + "\\a.scr");
        std::string saver = MakeFile(name + "\\b.scr");
        // An entry of its own that the reset takes away and the undo puts back.
        ASSERT_EQ(1, OpenToEveryone(saver)) << row.step;
        DWORD saverRights = EveryoneRights(saver);
        ASSERT_EQ((DWORD)FILE_GENERIC_WRITE, saverRights & FILE_GENERIC_WRITE) << "Everyone could not write b.scr";
        std::string kept = sub + "\\b.ini";
        DWORD keptAttributes = 0, keptRights = 0;
        if (row.openFolder)
        {
            ASSERT_EQ(1, OpenToEveryone(sub)) << row.step;
            ASSERT_TRUE(EveryoneRights(sub) & FILE_ADD_FILE) << row.step << ": the folder was not opened";
        }
        else
        {
            HANDLE file = CreateFileA(kept.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
            ASSERT_NE(INVALID_HANDLE_VALUE, file);
            DWORD written = 0;
            WriteFile(file, "[Slidora]\r\n", 11, &written, NULL);
            CloseHandle(file);
            if (row.readOnly)
                ASSERT_TRUE(SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_READONLY)) << row.step;
            keptAttributes = GetFileAttributesA(kept.c_str());
            keptRights = EveryoneRights(kept);
            ASSERT_NE((DWORD)FILE_GENERIC_WRITE, keptRights & FILE_GENERIC_WRITE) << "Everyone could write b.ini before";
        }
        DWORD folderRights = EveryoneRights(sub);
        std::vector<std::string> before = FolderListing(sub);

        PermitPlanRecord plan;
        PermitFailureRecord failure;
        memset(&failure, 0, sizeof(failure));
        ASSERT_EQ(1, MakePermitPlan(sub.c_str(), &plan, &failure)) << failure.what << " " << failure.path;
        ASSERT_EQ(2, plan.fileCount);
        std::string broken = sub;
        PermitListsRecord given = lists;
        if (row.breaks == BreakFolderGone)
        {
            // As if the folder had gone between the plan and the last step.
            broken = sub + "-gone";
            strcpy(plan.target, broken.c_str());
        }
        else if (row.breaks == BreakFolderList)
        {
            // The folder's own list changed, and then a step that the system
            // refuses (an owner asked for and none given): as when the list
            // reaches the folder but not a file in it.
            ASSERT_EQ(1, OpenToEveryone(sub));
            ASSERT_NE(folderRights, EveryoneRights(sub)) << "the folder's list did not change: this row shows nothing";
            given.list[PermitFolderList].information |= OWNER_SECURITY_INFORMATION;
        }
        else if (row.breaks == BreakThirdSaver)
        {
            broken = sub + "\\missing\\c.scr";
            PermitSaverRecord* third = &plan.saver[plan.saverCount++];
            memset(third, 0, sizeof(*third));
            strcpy(third->path, broken.c_str());
        }
        else
        {
            broken = sub + "\\missing\\c.ini";
            PermitSettingsFileRecord* third = &plan.file[plan.fileCount++];
            memset(third, 0, sizeof(*third));
            strcpy(third->path, broken.c_str());
        }
        EXPECT_EQ(0, ApplyPermitPlan(&plan, &given, &failure)) << row.step;
        FreePermitPlan(&plan);
        const char* what = row.breaks == BreakThirdFile ? "cannot make the settings file"
                                                        : "cannot change the access list of";
        EXPECT_STREQ(what, failure.what ? failure.what : "(none)") << row.step;
        EXPECT_EQ(broken, failure.path) << row.step;
        if (row.breaks == BreakFolderList)
            EXPECT_NE((DWORD)ERROR_SUCCESS, failure.error) << row.step;
        else
            EXPECT_TRUE(failure.error == ERROR_FILE_NOT_FOUND || failure.error == ERROR_PATH_NOT_FOUND)
                << row.step << ": expected error 2 or 3, got " << failure.error;
        EXPECT_TRUE(failure.undoWhat == NULL)
            << row.step << ": " << (failure.undoWhat ? failure.undoWhat : "") << " " << failure.undoPath;

        EXPECT_EQ(before, FolderListing(sub)) << row.step << ": expected " << Joined(before) << ", got "
                                              << Joined(FolderListing(sub));
        if (!row.openFolder)
        {
            EXPECT_EQ(keptRights, EveryoneRights(kept)) << row.step << ": b.ini's list was not put back: expected 0x"
                                                        << std::hex << keptRights << ", got 0x" << EveryoneRights(kept);
            EXPECT_EQ("[Slidora]\r\n", FileText(kept)) << row.step;
            EXPECT_EQ(keptAttributes, GetFileAttributesA(kept.c_str()))
                << row.step << ": b.ini's attributes were not put back: expected 0x" << std::hex << keptAttributes
                << ", got 0x" << GetFileAttributesA(kept.c_str());
        }
        EXPECT_EQ(folderRights, EveryoneRights(sub)) << row.step << ": the folder's list was not put back: expected 0x"
                                                     << std::hex << folderRights << ", got 0x" << EveryoneRights(sub);
        EXPECT_EQ(saverRights, EveryoneRights(saver)) << row.step << ": b.scr's list was not put back: expected 0x"
                                                      << std::hex << saverRights << ", got 0x" << EveryoneRights(saver);
    }
}

// A settings file that is a folder, and a screen saver whose name the ANSI code
// page cannot spell (under Wine, code page 1252 here, a name in Japanese).
TEST_F(PermitPlanTest, ASettingsFileThatCannotBeTakenFailsThePlan)
{
    std::string asFolder = MakeFolder("folder-ini");
    MakeFile("folder-ini\\a.scr");
    MakeFile("folder-ini\\b.scr");
    MakeFolder("folder-ini\\b.ini");
    PermitPlanRecord plan;
    PermitFailureRecord failure;
    memset(&failure, 0, sizeof(failure));
    EXPECT_EQ(0, MakePermitPlan(asFolder.c_str(), &plan, &failure));
    FreePermitPlan(&plan);
    EXPECT_STREQ("cannot use the settings file", failure.what);
    EXPECT_EQ(asFolder + "\\b.ini", failure.path);
    EXPECT_STREQ("it is a folder", failure.reason ? failure.reason : "(none)");

    std::string unspellable = MakeFolder("unspellable");
    const wchar_t name[] = L"\x65E5\x672C.scr";
    std::wstring wide = std::wstring(unspellable.begin(), unspellable.end()) + L"\\" + name;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    BOOL defaultUsed = FALSE;
    char ansi[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, sizeof(ansi), NULL, &defaultUsed);
    memset(&failure, 0, sizeof(failure));
    int made = MakePermitPlan(unspellable.c_str(), &plan, &failure);
    if (defaultUsed)
    {
        EXPECT_EQ(0, made);
        EXPECT_STREQ("cannot name the settings file of", failure.what);
        EXPECT_NE(nullptr, strstr(failure.path, ".scr")) << failure.path;
        EXPECT_NE(nullptr, failure.reason);
    }
    else
    {
        EXPECT_EQ(1, made) << failure.what;
        EXPECT_EQ(1, plan.fileCount);
    }
    FreePermitPlan(&plan);
}

// A list that cannot be put back (a saved descriptor of an unknown revision
// stands in for it) is told as the undo's own failure; the rest is still undone.
TEST_F(PermitPlanTest, AListThatCannotBePutBackIsToldAndTheRestIsStillUndone)
{
    MakeFile("a.scr");
    std::string kept = MakeFile("b.ini");
    MakeFile("b.scr");
    PermitPlanRecord plan;
    PermitFailureRecord failure;
    ASSERT_EQ(1, MakePermitPlan(folder.c_str(), &plan, &failure)) << failure.what << " " << failure.path;
    ASSERT_EQ(2, plan.fileCount);
    PermitSettingsFileRecord* existing = plan.file[0].existed ? &plan.file[0] : &plan.file[1];
    ASSERT_EQ(kept, existing->path);
    LocalFree(existing->previous);
    const DWORD listOffset = 20; // after the self-relative descriptor's header
    BYTE* bad = (BYTE*)LocalAlloc(LPTR, listOffset + sizeof(ACL));
    ASSERT_TRUE(bad != NULL);
    bad[0] = 99;
    *(WORD*)(bad + 2) = SE_SELF_RELATIVE | SE_DACL_PRESENT;
    *(DWORD*)(bad + 16) = listOffset;
    ACL* list = (ACL*)(bad + listOffset);
    list->AclRevision = ACL_REVISION;
    list->AclSize = sizeof(ACL);
    existing->previous = bad;
    std::string gone = folder + "-gone";
    strcpy(plan.target, gone.c_str());

    EXPECT_EQ(0, ApplyPermitPlan(&plan, &lists, &failure));
    FreePermitPlan(&plan);
    EXPECT_STREQ("cannot change the access list of", failure.what);
    EXPECT_EQ(gone, failure.path);
    ASSERT_TRUE(failure.undoWhat != NULL) << "the failed undo was not told";
    EXPECT_STREQ("cannot put back the access list of", failure.undoWhat);
    EXPECT_EQ(kept, failure.undoPath);
    EXPECT_NE((DWORD)ERROR_SUCCESS, failure.undoError);
    EXPECT_EQ("(missing)", FileText(PathOf("a.ini"))) << "the settings file made was not removed";
}

TEST_F(PermitPlanTest, AFolderWithMoreScreenSaversThanTheLimitFailsThePlan)
{
    const int rows[] = {PermitSaverLimit, PermitSaverLimit + 1};
    for (int count : rows)
    {
        std::string sub = MakeFolder("savers-" + std::to_string(count));
        for (int i = 0; i < count; ++i)
            MakeFile("savers-" + std::to_string(count) + "\\s" + std::to_string(i) + ".scr");
        PermitPlanRecord plan;
        PermitFailureRecord failure;
        memset(&failure, 0, sizeof(failure));
        int made = MakePermitPlan(sub.c_str(), &plan, &failure);
        FreePermitPlan(&plan);
        EXPECT_EQ(count <= PermitSaverLimit, made) << count << " screen savers";
        if (!made)
        {
            EXPECT_STREQ("will not change", failure.what);
            EXPECT_EQ(sub, failure.path);
            EXPECT_NE(nullptr, failure.reason ? strstr(failure.reason, "128") : nullptr);
        }
    }
}

} // namespace

// The code page of the names the tool takes: exact spellings only, and UTF-8
// spells all. Windows refuses the no-best-fit flag and a default character with
// UTF-8; Wine takes them, so the UTF-8 rows hold here either way.
TEST(PermitExactAnsiName, ANameIsTakenOnlyWhenTheCodePageSpellsItExactly)
{
    const struct
    {
        UINT codePage;
        const wchar_t* name;
        const char* expected; // NULL: refused
    } rows[] = {
        {1252, L"Slidora.scr", "Slidora.scr"},
        {1252, L"caf\u00E9.scr", "caf\xE9.scr"},
        {1252, L"\u30BD.scr", NULL},
        {932, L"\u30BD.scr", "\x83\x5C.scr"},
        {932, L"A\u00A5B.scr", NULL}, // spelled "A\B.scr" by best fit
        {CP_UTF8, L"Slidora.scr", "Slidora.scr"},
        {CP_UTF8, L"\u30BD.scr", "\xE3\x82\xBD.scr"},
        {CP_UTF8, L"A\u00A5B.scr", "A\xC2\xA5" "B.scr"},
    };
    for (const auto& row : rows)
    {
        char ansi[MAX_PATH] = "";
        int taken = PermitExactAnsiName(row.codePage, row.name, ansi, sizeof(ansi));
        EXPECT_EQ(row.expected != NULL, taken) << "code page " << row.codePage << ", row " << (&row - rows);
        if (row.expected && taken)
            EXPECT_STREQ(row.expected, ansi) << "code page " << row.codePage << ", row " << (&row - rows);
    }
}
