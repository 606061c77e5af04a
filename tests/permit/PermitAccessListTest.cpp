// The two access lists as the tool builds them, read back entry by entry.
#include "PermitAccess.h"
#include <gtest/gtest.h>
#include <sddl.h>
#include <string.h>

namespace
{

// Compares the access lists the tool builds with a table of SIDs, masks and flags written out
// here. ListRows drives two tests at two stages: one walks the finished lists from
// BuildPermitLists, the other the EXPLICIT_ACCESS_A entries that BuildPermitEntries makes from the
// accounts of MakePermitAccounts. Both compare by position, so a change of order in the tool has
// to be made in the table too. A third test checks the form of the error texts.
struct ExpectedEntry
{
    const char* account;
    const char* sid;
    DWORD mask;
    int aceFlags;
};

// Counted here, not taken from the tool, so that a list short of an account fails.
const int ExpectedEntryCount = 5;

// The loops run to entryCount, not to the array's size, so a row with fewer entries leaves the
// rest zeroed and unread.
struct ListRow
{
    const char* kind;
    // Serves both as the index into the built lists and as the kind passed to BuildPermitEntries.
    int listKind;
    SECURITY_INFORMATION information;
    int entryCount;
    ExpectedEntry entries[ExpectedEntryCount];
};

// The protected bit keeps a parent folder's inheritable entries out of the list; the unprotected
// one lets them in again.
const SECURITY_INFORMATION Protected = DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION;
const SECURITY_INFORMATION Unprotected = DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION;

// Passes an entry on to subfolders and to files. The settings file's rows have 0 instead, since a
// file has nothing below it.
const int Inherited = CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE;

// An OWNER RIGHTS entry takes the place of the rights an owner otherwise has implicitly, reading
// and changing the permissions, so leaving it out would change what the owner can do.
const ListRow ListRows[] = {
    {"folder",
     PermitFolderList,
     Protected,
     ExpectedEntryCount,
     {{"Administrators", "S-1-5-32-544", 0x1F01FF, Inherited},
      {"SYSTEM", "S-1-5-18", 0x1F01FF, Inherited},
      {"Users", "S-1-5-32-545", 0x1200A9, Inherited},
      {"Everyone", "S-1-1-0", 0x1200A9, Inherited},
      {"OWNER RIGHTS", "S-1-3-4", 0x1200A9, Inherited}}},
    {"settings file",
     PermitSettingsFileList,
     Protected,
     ExpectedEntryCount,
     {{"Administrators", "S-1-5-32-544", 0x1F01FF, 0},
      {"SYSTEM", "S-1-5-18", 0x1F01FF, 0},
      {"Users", "S-1-5-32-545", 0x12019F, 0},
      {"Everyone", "S-1-1-0", 0x12019F, 0},
      {"OWNER RIGHTS", "S-1-3-4", 0x12019F, 0}}},
    // Emptied and inheriting again: what the folder passes down, nothing else.
    {"screen saver", PermitSaverList, Unprotected, 0, {}},
};

// Returns a std::string so that EXPECT_EQ against a const char* compares the characters and not
// two pointers. The text for a failed conversion equals no SID in the table.
std::string SidText(PSID sid)
{
    char* text = NULL;
    if (!ConvertSidToStringSidA(sid, &text))
        return "(no SID)";
    // Copied first, because the converted text is a LocalAlloc block that the next line frees.
    std::string result = text;
    LocalFree(text);
    return result;
}

TEST(PermitAccessListTest, EachListGivesItsAccountsBySidTheirRightsAndInheritanceAndIsProtectedOrNot)
{
    PermitListsRecord lists;
    // Filled with a pattern, not zeros, so that a field the tool leaves unset shows up as a wrong
    // value. The error code starts nonzero for the same reason: success has to be written.
    memset(&lists, 0xA5, sizeof(lists));
    DWORD error = 0xDEADBEEF;
    ASSERT_EQ(1, BuildPermitLists(&lists, &error)) << "error " << error;
    EXPECT_EQ((DWORD)ERROR_SUCCESS, error);
    for (const ListRow& row : ListRows)
    {
        const PermitListRecord& built = lists.list[row.listKind];
        EXPECT_EQ(row.information, built.information)
            << row.kind << ": expected 0x" << std::hex << row.information << ", got 0x" << built.information;
        // No list at all would be a list that grants everyone everything.
        ASSERT_TRUE(built.list != NULL) << row.kind;
        // Tested before the header's count and the entries are relied on.
        ASSERT_TRUE(IsValidAcl(built.list)) << row.kind;
        ASSERT_EQ(row.entryCount, (int)built.list->AceCount) << row.kind;
        for (int i = 0; i < row.entryCount; ++i)
        {
            const ExpectedEntry& expected = row.entries[i];
            ACCESS_ALLOWED_ACE* entry = NULL;
            // GetAce returns a pointer into the list, not a copy, so the entry is good only until
            // FreePermitLists.
            ASSERT_TRUE(GetAce(built.list, i, (void**)&entry)) << row.kind << " entry " << i;
            // The SID lies inside the entry itself, beginning at SidStart, so the address of that
            // field is the SID.
            EXPECT_EQ(expected.sid, SidText((PSID)&entry->SidStart))
                << row.kind << " entry " << i << " (" << expected.account << ")";
            EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, entry->Header.AceType) << row.kind << " entry " << i;
            // AceFlags is a byte, which a stream would print as a character; the cast makes it a
            // number.
            EXPECT_EQ(expected.aceFlags, (int)entry->Header.AceFlags)
                << row.kind << " entry " << i << " (" << expected.account << "): expected flags 0x" << std::hex
                << expected.aceFlags << ", got 0x" << (int)entry->Header.AceFlags;
            EXPECT_EQ(expected.mask, entry->Mask) << row.kind << " entry " << i << " (" << expected.account
                                                  << "): expected mask 0x" << std::hex << expected.mask << ", got 0x"
                                                  << entry->Mask;
        }
    }
    FreePermitLists(&lists);
    // Freeing must also clear the pointers, so that no list can be reached through the record
    // afterwards.
    EXPECT_TRUE(lists.list[PermitFolderList].list == NULL);
    EXPECT_TRUE(lists.list[PermitSettingsFileList].list == NULL);
    EXPECT_TRUE(lists.list[PermitSaverList].list == NULL);
}

// A SID trustee is what makes the tool work on a system whose accounts have
// names in another language: no name is looked up anywhere.
TEST(PermitAccessListTest, EntriesGiveTheirAccountsAsSidsNeverByName)
{
    // The table's five entries per row are read next to an array of PermitEntryCount, so the two
    // counts have to agree before the loop.
    ASSERT_EQ(ExpectedEntryCount, (int)PermitEntryCount);
    PermitAccountsRecord accounts;
    memset(&accounts, 0, sizeof(accounts));
    DWORD error = 0xDEADBEEF;
    ASSERT_EQ(1, MakePermitAccounts(&accounts, &error)) << "error " << error;
    for (const ListRow& row : ListRows)
    {
        EXPLICIT_ACCESS_A entries[PermitEntryCount];
        memset(entries, 0xA5, sizeof(entries));
        EXPECT_EQ(row.entryCount, BuildPermitEntries(entries, &accounts, row.listKind)) << row.kind;
        for (int i = 0; i < row.entryCount; ++i)
        {
            EXPECT_EQ(TRUSTEE_IS_SID, entries[i].Trustee.TrusteeForm) << row.kind << " entry " << i;
            EXPECT_EQ(NO_MULTIPLE_TRUSTEE, entries[i].Trustee.MultipleTrusteeOperation) << row.kind << " entry " << i;
            // For a SID trustee ptstrName holds a SID pointer in spite of its string type.
            EXPECT_EQ(row.entries[i].sid, SidText((PSID)entries[i].Trustee.ptstrName)) << row.kind << " entry " << i;
            EXPECT_EQ(SET_ACCESS, entries[i].grfAccessMode) << row.kind << " entry " << i;
            EXPECT_EQ(row.entries[i].mask, entries[i].grfAccessPermissions) << row.kind << " entry " << i;
            // The entry is built with one inheritance value where the finished list has flag bits:
            // 0 becomes NO_INHERITANCE, and the folder's 2 | 1 = 3 becomes
            // SUB_CONTAINERS_AND_OBJECTS_INHERIT.
            DWORD inheritance = row.entries[i].aceFlags ? SUB_CONTAINERS_AND_OBJECTS_INHERIT : NO_INHERITANCE;
            EXPECT_EQ(inheritance, entries[i].grfInheritance) << row.kind << " entry " << i;
        }
    }
}

TEST(PermitAccessListTest, ErrorTextIsOneLine)
{
    const DWORD rows[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NONE_MAPPED, 0xE0001234};
    for (DWORD error : rows)
    {
        char text[PermitErrorTextSize];
        // Leaves no zero byte in the buffer, so the one memchr finds was written by
        // PermitErrorText.
        memset(text, 'x', sizeof(text));
        PermitErrorText(error, text, sizeof(text));
        EXPECT_NE(nullptr, memchr(text, '\0', sizeof(text))) << "error " << error << ": text not ended";
        // Ends the test on an empty text, for which the index strlen(text) - 1 below would wrap
        // round.
        ASSERT_GT(strlen(text), 0u) << "error " << error;
        // System message texts normally end in a line break, which has to be cut off, along with
        // any space left before it.
        EXPECT_EQ(nullptr, strpbrk(text, "\r\n")) << "error " << error << ": \"" << text << "\" is more than one line";
        EXPECT_NE(' ', text[strlen(text) - 1]) << "error " << error << ": \"" << text << "\"";
    }
}

} // namespace
