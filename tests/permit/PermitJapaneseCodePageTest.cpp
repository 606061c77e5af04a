// The tool under the Japanese ANSI code page (932), where the second byte of a
// double-byte character may be a backslash's: katakana "so" (U+30BD) is
// 0x83 0x5C. Registered to run with that code page alone.
#include "PermitFixture.h"
#include <string.h>

namespace
{

std::wstring Wide(const std::string& ansi)
{
    wchar_t wide[MAX_PATH];
    int length = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide, MAX_PATH);
    return length > 0 ? wide : L"";
}

std::string Ansi(const std::wstring& wide)
{
    char ansi[MAX_PATH];
    BOOL defaultUsed = FALSE;
    int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi, sizeof(ansi), NULL, &defaultUsed);
    return length > 0 && !defaultUsed ? ansi : "";
}

int MakeWideFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(file);
    return 1;
}

class PermitJapaneseCodePageTest : public PermitTest
{
};

struct TrailByteRow
{
    const char* kind;
    const wchar_t* folderName; // made inside the test folder; NULL for the test folder itself
    const wchar_t* saverName;  // the screen saver made in that folder
    int givenFile;             // the settings file is given, else the folder
};

TEST_F(PermitJapaneseCodePageTest, ANameEndingInABackslashByteIsNoSeparator)
{
    ASSERT_EQ(932u, GetACP()) << "registered to run with the Japanese code page only";
    const TrailByteRow rows[] = {
        {"a folder whose name ends in that byte", L"\x30BD", L"Slidora.scr", 0},
        {"a settings file whose name ends in that byte before .ini", NULL, L"\x30BD.scr", 1},
    };
    std::wstring base = Wide(folder);
    for (const TrailByteRow& row : rows)
    {
        std::wstring target = base;
        if (row.folderName)
        {
            target += std::wstring(L"\\") + row.folderName;
            ASSERT_TRUE(CreateDirectoryW(target.c_str(), NULL)) << row.kind << ": error " << GetLastError();
        }
        std::wstring saver = target + L"\\" + row.saverName;
        ASSERT_EQ(1, MakeWideFile(saver)) << row.kind << ": error " << GetLastError();
        std::wstring settings = saver.substr(0, saver.size() - 4) + L".ini";
        std::string given = Ansi(row.givenFile ? settings : target);
        ASSERT_NE("", given) << row.kind << ": the code page cannot spell the name";
        std::string beforeName = Ansi(row.givenFile ? settings.substr(0, settings.size() - 4) : target);
        ASSERT_EQ('\\', beforeName.back()) << row.kind << ": the name does not end in the byte 0x5C";

        PermitRunRecord run;
        ASSERT_EQ(1, RunPermitProgram("\"" + given + "\"", &run)) << row.kind;
        EXPECT_EQ(0u, run.exitCode) << row.kind << ": stderr \"" << run.standardError << "\"";
        EXPECT_EQ("", run.standardError) << row.kind;
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(settings.c_str()))
            << row.kind << ": the settings file was not made";
        EXPECT_EQ((DWORD)FILE_GENERIC_WRITE, EveryoneRights(Ansi(settings)) & FILE_GENERIC_WRITE)
            << row.kind << ": got rights 0x" << std::hex << EveryoneRights(Ansi(settings));
    }
}

// The yen sign has no character of its own in 932, whose A functions spell it
// by the backslash's byte: "A\u00A5B.scr" would read as B.scr in a folder A.
TEST_F(PermitJapaneseCodePageTest, AScreenSaverNameSpelledOnlyByALookAlikeIsRefusedAndNothingChanges)
{
    ASSERT_EQ(932u, GetACP()) << "registered to run with the Japanese code page only";
    char lookAlike[16] = "";
    ASSERT_LT(0, WideCharToMultiByte(CP_ACP, 0, L"A\u00A5B", -1, lookAlike, sizeof(lookAlike), NULL, NULL));
    ASSERT_STREQ("A\\B", lookAlike) << "the code page spells the yen sign otherwise here";
    std::wstring base = Wide(folder);
    ASSERT_EQ(1, MakeWideFile(base + L"\\A\u00A5B.scr"));
    ASSERT_TRUE(CreateDirectoryW((base + L"\\A").c_str(), NULL));
    ASSERT_EQ(1, MakeWideFile(base + L"\\A\\B.scr"));
    DWORD folderRights = EveryoneRights(folder);
    PermitRunRecord run;
    ASSERT_EQ(1, RunPermitProgram("\"" + folder + "\"", &run));
    EXPECT_EQ(1u, run.exitCode) << "stderr \"" << run.standardError << "\"";
    EXPECT_NE(std::string::npos, run.standardError.find("cannot spell the screen saver's name"))
        << "stderr \"" << run.standardError << "\"";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((base + L"\\A\\B.ini").c_str()))
        << "a settings file was made for A\\B.scr";
    EXPECT_EQ(folderRights, EveryoneRights(folder)) << "the folder's list changed";
}

} // namespace
