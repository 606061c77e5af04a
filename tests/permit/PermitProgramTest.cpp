// The real SlidoraPermit.exe run as a process: exit codes, the one-line
// messages on standard error, silence on success, and nothing changed on failure.
#include "PermitAccess.h"
#include "PermitFixture.h"
#include <string.h>

namespace
{

const DWORD WriteForEveryone = FILE_GENERIC_WRITE;

int EveryoneCanWrite(const std::string& path)
{
    return (EveryoneRights(path) & WriteForEveryone) == WriteForEveryone;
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

TEST_F(PermitProgramTest, SuccessIsSilentWithExitCodeZero)
{
    const std::string rows[] = {"target", "with blanks in it"};
    for (const std::string& name : rows)
    {
        std::string path = MakeFolder(name);
        ASSERT_FALSE(EveryoneCanWrite(path)) << path << ": Everyone could write before";
        PermitRun run;
        ASSERT_EQ(1, RunPermitProgram("\"" + path + "\"", &run));
        EXPECT_EQ(0u, run.exitCode) << name << ": stderr \"" << run.standardError << "\"";
        EXPECT_EQ("", run.standardOutput) << name;
        EXPECT_EQ("", run.standardError) << name;
        EXPECT_TRUE(EveryoneCanWrite(path)) << name << ": got rights 0x" << std::hex << EveryoneRights(path);
    }
}

TEST_F(PermitProgramTest, OnlyTheFirstArgumentIsChanged)
{
    std::string first = MakeFolder("first");
    std::string second = MakeFolder("second");
    std::string third = MakeFile("third.txt");
    PermitRun run;
    ASSERT_EQ(1, RunPermitProgram("\"" + first + "\" \"" + second + "\" " + third, &run));
    EXPECT_EQ(0u, run.exitCode) << run.standardError;
    EXPECT_EQ("", run.standardError);
    EXPECT_TRUE(EveryoneCanWrite(first));
    EXPECT_FALSE(EveryoneCanWrite(second));
    EXPECT_FALSE(EveryoneCanWrite(third));
}

TEST_F(PermitProgramTest, NoArgumentPrintsTheUsageLineWithExitCodeTwo)
{
    PermitRun run;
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
        PermitRun run;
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

// Paths around the 259 characters that fit: each names an existing file, so
// that a refused path shows that nothing was changed.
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
        path += std::string(row.length - path.size() - 4, 'p') + ".txt";
        ASSERT_EQ((size_t)row.length, path.size());
        std::wstring wide(path.begin(), path.end());
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << "could not make a file of " << row.length << " characters";
        CloseHandle(file);

        PermitRun run;
        ASSERT_EQ(1, RunPermitProgram("\"" + path + "\"", &run));
        EXPECT_EQ(row.expectedExit, run.exitCode)
            << row.length << " characters: expected " << row.expectedExit << ", got " << run.exitCode << " ("
            << run.standardError << ")";
        int changed = (EveryoneRights(path) & WriteForEveryone) == WriteForEveryone;
        EXPECT_EQ(row.expectedChanged, changed) << row.length << " characters";
        if (row.expectedExit != 0)
        {
            EXPECT_EQ(1, CountLines(run.standardError)) << run.standardError;
            EXPECT_NE(std::string::npos, run.standardError.find(SystemText(ERROR_FILENAME_EXCED_RANGE)))
                << row.length << " characters: \"" << run.standardError << "\"";
        }
        else
            EXPECT_EQ("", run.standardError) << row.length << " characters";
    }
}

} // namespace
