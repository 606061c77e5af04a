// The access list as the tool builds it, read back entry by entry, and applied
// in-process to a folder and a file.
#include "PermitAccess.h"
#include "PermitFixture.h"
#include <sddl.h>
#include <string.h>

namespace
{

struct ExpectedEntry
{
    const char* trustee;
    const char* sid;
};

const ExpectedEntry ExpectedEntries[PermitEntryCount] = {
    {"Administrators", "S-1-5-32-544"},
    {"SYSTEM", "S-1-5-18"},
    {"USERS", "S-1-5-32-545"},
    {"Everyone", "S-1-1-0"},
};

TEST(PermitAccessListTest, HoldsFourFullAccessGrantsInheritedBySubfoldersAndFilesInOrder)
{
    EXPLICIT_ACCESS_A entries[PermitEntryCount];
    BuildPermitEntries(entries, PermitTrustees);
    PACL list = NULL;
    DWORD error = 0xDEADBEEF;
    ASSERT_EQ(1, MakePermitAccessList(entries, &list, &error)) << "error " << error;
    EXPECT_EQ((DWORD)ERROR_SUCCESS, error);
    ASSERT_TRUE(list != NULL);
    ASSERT_TRUE(IsValidAcl(list));
    ASSERT_EQ(PermitEntryCount, (int)list->AceCount);
    for (int i = 0; i < PermitEntryCount; ++i)
    {
        ACCESS_ALLOWED_ACE* entry = NULL;
        ASSERT_TRUE(GetAce(list, i, (void**)&entry)) << "entry " << i;
        char* sid = NULL;
        ASSERT_TRUE(ConvertSidToStringSidA((PSID)&entry->SidStart, &sid)) << "entry " << i;
        EXPECT_STREQ(ExpectedEntries[i].sid, sid)
            << "entry " << i << " (" << ExpectedEntries[i].trustee << "): expected " << ExpectedEntries[i].sid
            << ", got " << sid;
        LocalFree(sid);
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, entry->Header.AceType) << "entry " << i;
        EXPECT_EQ(CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE, (int)entry->Header.AceFlags)
            << "entry " << i << ": expected inheritance by subfolders and files, got flags 0x" << std::hex
            << (int)entry->Header.AceFlags;
        EXPECT_EQ((DWORD)0x1F01FF, entry->Mask) << "entry " << i << ": got mask 0x" << std::hex << entry->Mask;
    }
    LocalFree(list);
}

TEST(PermitAccessListTest, EntriesGiveTheirTrusteesByName)
{
    EXPLICIT_ACCESS_A entries[PermitEntryCount];
    memset(entries, 0xA5, sizeof(entries));
    BuildPermitEntries(entries, PermitTrustees);
    for (int i = 0; i < PermitEntryCount; ++i)
    {
        EXPECT_EQ(TRUSTEE_IS_NAME, entries[i].Trustee.TrusteeForm) << "entry " << i;
        EXPECT_STREQ(ExpectedEntries[i].trustee, entries[i].Trustee.ptstrName) << "entry " << i;
        EXPECT_EQ(SET_ACCESS, entries[i].grfAccessMode) << "entry " << i;
        EXPECT_EQ((DWORD)SUB_CONTAINERS_AND_OBJECTS_INHERIT, entries[i].grfInheritance) << "entry " << i;
        EXPECT_EQ((DWORD)FILE_ALL_ACCESS, entries[i].grfAccessPermissions) << "entry " << i;
    }
}

TEST(PermitAccessListTest, NameWithoutAnAccountGivesNoListAndTheSystemsError)
{
    const char* const trustees[PermitEntryCount] = {"Administrators", "SYSTEM", "NoSuchSlidoraAccount",
                                                    "Everyone"};
    EXPLICIT_ACCESS_A entries[PermitEntryCount];
    BuildPermitEntries(entries, trustees);
    PACL list = (PACL)(ULONG_PTR)0x1234;
    DWORD error = ERROR_SUCCESS;
    EXPECT_EQ(0, MakePermitAccessList(entries, &list, &error));
    EXPECT_NE((DWORD)ERROR_SUCCESS, error);
    EXPECT_TRUE(list == NULL);
    char text[PermitErrorTextSize];
    memset(text, 'x', sizeof(text));
    PermitErrorText(error, text, sizeof(text));
    EXPECT_GT(strlen(text), 0u);
    EXPECT_EQ(nullptr, strpbrk(text, "\r\n")) << "error text \"" << text << "\" is more than one line";
}

// Wine keeps a file's access list as Unix permission bits and reads back a
// list made from them, not the entries that were set; what it shows of the
// four grants is the write access that Everyone gains. On Windows the read-back
// list holds the four entries themselves, which grant it too.
struct ApplyRow
{
    const char* kind;
    int isFolder;
};

class PermitApplyTest : public PermitTest
{
};

TEST_F(PermitApplyTest, ApplyingToAFolderOrAFileGivesEveryoneWriteAccess)
{
    const ApplyRow rows[] = {{"folder", 1}, {"file", 0}};
    for (const ApplyRow& row : rows)
    {
        std::string path = row.isFolder ? MakeFolder("target-folder") : MakeFile("target-file.txt");
        EXPECT_NE((DWORD)FILE_GENERIC_WRITE, EveryoneRights(path) & FILE_GENERIC_WRITE)
            << row.kind << ": Everyone could write before the change, so the check below shows nothing";

        EXPLICIT_ACCESS_A entries[PermitEntryCount];
        BuildPermitEntries(entries, PermitTrustees);
        PACL list = NULL;
        DWORD error = 0;
        ASSERT_EQ(1, MakePermitAccessList(entries, &list, &error));
        error = 0xDEADBEEF;
        EXPECT_EQ(1, ApplyPermitAccessList(path.c_str(), list, &error)) << row.kind << ": error " << error;
        EXPECT_EQ((DWORD)ERROR_SUCCESS, error) << row.kind;
        LocalFree(list);

        DWORD rights = EveryoneRights(path);
        const DWORD wanted = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE;
        EXPECT_EQ(wanted, rights & wanted) << row.kind << ": expected Everyone to have 0x" << std::hex << wanted
                                           << ", got 0x" << rights;
    }
}

TEST_F(PermitApplyTest, ApplyingToAMissingPathFailsAndCreatesNothing)
{
    EXPLICIT_ACCESS_A entries[PermitEntryCount];
    BuildPermitEntries(entries, PermitTrustees);
    PACL list = NULL;
    DWORD error = 0;
    ASSERT_EQ(1, MakePermitAccessList(entries, &list, &error));
    const std::string rows[] = {PathOf("missing"), PathOf("missing\\deeper\\file.txt")};
    for (const std::string& path : rows)
    {
        error = ERROR_SUCCESS;
        EXPECT_EQ(0, ApplyPermitAccessList(path.c_str(), list, &error)) << path;
        EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            << path << ": expected error 2 or 3, got " << error;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << path;
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(PathOf("missing").c_str()));
    LocalFree(list);
}

} // namespace
