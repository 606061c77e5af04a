// The resources of the real Slidora.scr in both languages: the three templates,
// the strings, and the position boxes' initial items, whose ANSI bytes are
// written by hand and must match the string table's corner names.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <string>
#include <vector>
#include "support/SettingsSupport.h"
#include "support/TestFolders.h"
#include "dialogs/resource.h"

struct LanguageRow
{
    const char* name;
    WORD language;
    UINT codePage;  // the ANSI code page of the initial items
};

static const LanguageRow Languages[] =
{
    { "English", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 1252 },
    { "Japanese", MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), 932 },
};

class SettingsDialogResources : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, MakeTestFolder(folder, sizeof(folder)));
        ASSERT_EQ(1, UseSettingsModule(folder, "Slidora"));
        module = SettingsModule();
    }
    void TearDown() override
    {
        ReleaseSettingsModule();
        RemoveTestFolder(folder);
    }

    // The bytes of one resource in one language; empty when it is missing.
    std::string ResourceBytes(LPCSTR type, int id, WORD language)
    {
        HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), language);
        if (found == NULL)
            return std::string();
        HGLOBAL loaded = LoadResource(module, found);
        const char* bytes = (const char*)LockResource(loaded);
        return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
    }

    // String id of the string table in one language, in that language's ANSI
    // code page: 1 when it is there and spelled whole, 0 when the table holds
    // no text for it, -1 when the code page cannot spell it.
    int StringInLanguage(int id, const LanguageRow& row, std::string* text)
    {
        *text = "<missing>";
        std::string block = ResourceBytes(RT_STRING, id / 16 + 1, row.language);
        const WCHAR* entry = (const WCHAR*)block.data();
        const WCHAR* end = (const WCHAR*)(block.data() + block.size());
        for (int index = 0; index < 16 && entry < end; index++)
        {
            int length = *entry++;
            if (index != id % 16)
            {
                entry += length;
                continue;
            }
            if (length == 0 || entry + length > end)
                return 0;
            BOOL defaulted = FALSE;
            int size = WideCharToMultiByte(row.codePage, 0, entry, length, NULL, 0, NULL, &defaulted);
            std::string spelled(size > 0 ? size : 1, '\0');
            if (size <= 0 || defaulted ||
                WideCharToMultiByte(row.codePage, 0, entry, length, &spelled[0], size, NULL, NULL) != size)
            {
                *text = "<not in code page " + std::to_string(row.codePage) + ">";
                return -1;
            }
            *text = spelled;
            return 1;
        }
        return 0;
    }

    char folder[MAX_PATH];
    HMODULE module;
};

TEST_F(SettingsDialogResources, TemplatesAndStringsInBothLanguages)
{
    const int templates[] = { IDD_SETTINGS, IDD_EDIT_ENTRY, IDD_FOLDER_CONDITION };
    for (const LanguageRow& row : Languages)
    {
        for (int id : templates)
        {
            std::string bytes = ResourceBytes(RT_DIALOG, id, row.language);
            ASSERT_GE(bytes.size(), 4u) << row.name << " template " << id;
            // An extended template starts with version 1 and signature 0xFFFF.
            EXPECT_EQ(1, *(const WORD*)bytes.data()) << row.name << " template " << id;
            EXPECT_EQ(0xFFFF, *(const WORD*)(bytes.data() + 2)) << row.name << " template " << id;
        }
        for (int id = IDS_SETTINGS_FILE_NAME; id <= IDS_READ_FAILED; id++)
        {
            std::string text;
            EXPECT_EQ(1, StringInLanguage(id, row, &text)) << row.name << " string " << id << ": got " << text;
        }
    }
}

TEST_F(SettingsDialogResources, PositionBoxItemsMatchTheCornerNames)
{
    const int cornerIds[] = { IDS_TOP_LEFT, IDS_TOP_RIGHT, IDS_BOTTOM_LEFT, IDS_BOTTOM_RIGHT };
    const int boxes[] = { IDC_CAPTION_POSITION, IDC_CLOCK_POSITION };
    for (const LanguageRow& row : Languages)
    {
        std::string data = ResourceBytes(MAKEINTRESOURCEA(240), IDD_SETTINGS, row.language);
        ASSERT_FALSE(data.empty()) << row.name << ": no initial data for template 3001";
        size_t at = 0;
        for (int box : boxes)
            for (int corner : cornerIds)
            {
                std::string where = std::string(row.name) + " box " + std::to_string(box) + " corner " + std::to_string(corner);
                ASSERT_LE(at + 8, data.size()) << where;
                WORD control, message;
                DWORD length;
                memcpy(&control, data.data() + at, 2);
                memcpy(&message, data.data() + at + 2, 2);
                memcpy(&length, data.data() + at + 4, 4);
                at += 8;
                EXPECT_EQ(box, control) << where;
                EXPECT_EQ(0x0403, message) << where << ": CB_ADDSTRING in its 16-bit number";
                ASSERT_LE(at + length, data.size()) << where;
                std::string text(data.data() + at, length);
                at += length;
                std::string expected;
                EXPECT_EQ(1, StringInLanguage(corner, row, &expected)) << where << ": got " << expected;
                EXPECT_EQ(expected + '\0', text) << where << ": expected \"" << expected << "\" with its NUL";
            }
        ASSERT_LE(at + 2, data.size()) << row.name;
        WORD last;
        memcpy(&last, data.data() + at, 2);
        EXPECT_EQ(0, last) << row.name << ": the items end with a 0";
    }
}
