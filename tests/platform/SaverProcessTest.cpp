#include "support/CraftedPictures.h"
#include "support/PictureFixtures.h"
#include "support/PlatformProcesses.h"
#include "support/PlatformWindows.h"
#include "support/TestFolderFixture.h"
#include "support/TestFolders.h"
#include <gtest/gtest.h>
#include <stdio.h>

namespace
{

const DWORD ExitWait = 20000;
const DWORD MinusOne = 0xFFFFFFFF;

// A private copy of Slidora.scr per test.
class SaverProcessRun : public TestFolderTest
{
protected:
    void SetUp() override
    {
        TestFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(CopySaverInto(folder, saverPath, sizeof(saverPath)));
    }

    void TearDown() override
    {
        for (SaverProcessRecord& saver : savers)
            EndSaverProcess(&saver);
        TestFolderTest::TearDown();
    }

    char saverPath[MAX_PATH];
    SaverProcessRecord savers[2] = {};
};


} // namespace

TEST_F(SaverProcessRun, BadCommandLinesAndPreviewWithoutAWindowExitMinusOne)
{
    // A handle value that names no window: made and destroyed here.
    HWND gone = MakeTestParent(10, 10);
    ASSERT_TRUE(gone != NULL);
    DestroyWindow(gone);
    ASSERT_FALSE(IsWindow(gone));
    char goneHandle[64];
    snprintf(goneHandle, sizeof(goneHandle), "/p %llu", (unsigned long long)(ULONG_PTR)gone);
    const struct
    {
        const char* arguments;
        DWORD expectedExit;
    } Rows[] = {
        {"/x", MinusOne}, {"/?", MinusOne}, {"5", MinusOne},       {"/p 0", MinusOne},
        {"/p", MinusOne}, {"/l 0", MinusOne}, {goneHandle, MinusOne}, {"/a", MinusOne},
    };
    for (const auto& row : Rows)
    {
        ASSERT_TRUE(StartSaverProcess(saverPath, row.arguments, &savers[0])) << row.arguments;
        DWORD exitCode = 0;
        int ended = WaitForSaverExit(&savers[0], ExitWait, &exitCode);
        EXPECT_TRUE(ended) << row.arguments << ": still running";
        EXPECT_EQ(row.expectedExit, exitCode) << row.arguments << ": exit code expected " << (int)row.expectedExit
                                              << ", got " << (int)exitCode;
        EndSaverProcess(&savers[0]);
    }
}

TEST_F(SaverProcessRun, SecondFullScreenStartExitsZeroAndLeavesOneWindow)
{
    ASSERT_EQ(0, CountFullScreenSavers());
    ASSERT_TRUE(StartSaverProcess(saverPath, "/s", &savers[0]));
    HWND first = WaitForWindow(NULL, "WindowsScreenSaverClass", "Screen Saver", ExitWait);
    ASSERT_TRUE(first != NULL) << "no full-screen window appeared";

    ASSERT_TRUE(StartSaverProcess(saverPath, "/S", &savers[1]));
    DWORD exitCode = MinusOne;
    EXPECT_TRUE(WaitForSaverExit(&savers[1], ExitWait, &exitCode)) << "the second start kept running";
    EXPECT_EQ(0u, exitCode);
    EXPECT_EQ(1, CountFullScreenSavers());
    EXPECT_TRUE(IsWindow(first));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(savers[0].process, 0)) << "the first saver ended";

    // A key press reaches the first saver through its own queue and ends it with 0.
    PostMessageA(first, WM_KEYDOWN, 'A', 0x001E0001);
    exitCode = MinusOne;
    EXPECT_TRUE(WaitForSaverExit(&savers[0], ExitWait, &exitCode)) << "the saver did not end on a key";
    EXPECT_EQ(0u, exitCode);
    EXPECT_EQ(0, CountFullScreenSavers());
}

// Windows starts the saver as its registered path followed by the arguments,
// without quotes, and the long path of a per-user install may hold blanks.
TEST_F(SaverProcessRun, UnquotedPathWithBlanksRunsTheModeItsArgumentsAsk)
{
    char blankFolder[MAX_PATH];
    JoinPath(blankFolder, sizeof(blankFolder), folder, "Ann Lee");
    ASSERT_TRUE(CreateDirectoryA(blankFolder, NULL));
    char blankSaver[MAX_PATH];
    ASSERT_TRUE(CopySaverInto(blankFolder, blankSaver, sizeof(blankSaver)));

    char commandLine[MAX_PATH * 2];
    snprintf(commandLine, sizeof(commandLine), "%s /s", blankSaver);
    ASSERT_TRUE(StartProcessWithCommandLine(blankSaver, commandLine, &savers[0])) << commandLine;
    HWND saver = WaitForWindow(NULL, "WindowsScreenSaverClass", "Screen Saver", ExitWait);
    ASSERT_TRUE(saver != NULL) << "no full-screen window for [" << blankSaver << " /s]";
    PostMessageA(saver, WM_KEYDOWN, 'A', 0x001E0001);
    DWORD exitCode = MinusOne;
    EXPECT_TRUE(WaitForSaverExit(&savers[0], ExitWait, &exitCode)) << "the saver did not end on a key";
    EXPECT_EQ(0u, exitCode);
    EndSaverProcess(&savers[0]);

    HWND parent = MakeTestParent(152, 112);
    ASSERT_TRUE(parent != NULL);
    snprintf(commandLine, sizeof(commandLine), "%s /p %llu", blankSaver, (unsigned long long)(ULONG_PTR)parent);
    ASSERT_TRUE(StartProcessWithCommandLine(blankSaver, commandLine, &savers[0])) << commandLine;
    HWND preview = WaitForWindow(parent, "WindowsScreenSaverClass", "Preview", ExitWait);
    EXPECT_TRUE(preview != NULL) << "no preview in the parent for [" << commandLine << "]";
    DestroyWindow(parent);
    exitCode = MinusOne;
    EXPECT_TRUE(WaitForSaverExit(&savers[0], ExitWait, &exitCode)) << "the preview outlived its parent";
    EXPECT_EQ(0u, exitCode);
}

TEST_F(SaverProcessRun, PreviewFillsTheParentIgnoresInputAndEndsWithIt)
{
    HWND parent = MakeTestParent(152, 112);
    ASSERT_TRUE(parent != NULL);
    char arguments[64];
    snprintf(arguments, sizeof(arguments), "/p %llu", (unsigned long long)(ULONG_PTR)parent);
    ASSERT_TRUE(StartSaverProcess(saverPath, arguments, &savers[0]));
    HWND preview = WaitForWindow(parent, "WindowsScreenSaverClass", "Preview", ExitWait);
    ASSERT_TRUE(preview != NULL) << "no preview appeared in the parent";
    // Found as soon as it exists: WS_VISIBLE may come a moment later.
    RECT parentClient = {0, 0, 152, 112};
    ExpectSaverWindow(preview, "Preview", WS_CHILD | WS_CLIPCHILDREN, parent, parentClient);

    PostMessageA(preview, WM_KEYDOWN, 'A', 0x001E0001);
    PostMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(preview, WM_MOUSEMOVE, 0, MAKELPARAM(150, 110));
    DWORD exitCode = 0;
    EXPECT_FALSE(WaitForSaverExit(&savers[0], 1000, &exitCode)) << "the preview ended on input";
    EXPECT_TRUE(IsWindow(preview));

    DestroyWindow(parent);
    exitCode = MinusOne;
    EXPECT_TRUE(WaitForSaverExit(&savers[0], ExitWait, &exitCode)) << "the preview outlived its parent";
    EXPECT_EQ(0u, exitCode);
}

// The display settings end a preview by destroying its parent, and that
// waits for the preview's thread to take its window down. A decode of seconds
// running then must not hold the display settings: the preview's workers end
// after its window is gone.
TEST_F(SaverProcessRun, APreviewEndingDuringALongDecodeLetsItsParentGoAtOnce)
{
    // Rows of zeros compressed a thousand times: 1 MB of file, about 4 s of decoding here.
    std::string slow = CraftedPng(16384, 16384, 8, 6);
    char picture[MAX_PATH];
    char settings[MAX_PATH];
    JoinPath(picture, sizeof(picture), folder, "slow.png");
    JoinPath(settings, sizeof(settings), folder, "Slidora.ini");
    ASSERT_TRUE(WriteBinaryFile(picture, slow.data(), (DWORD)slow.size()));
    ASSERT_TRUE(WritePrivateProfileStringA("Setting", "PICTURE_FILE_001", picture, settings));
    // Hidden: under Wine without a window manager, destroying a visible
    // top-level window takes about 2 s of its own.
    HWND parent = MakeTestParent(152, 112);
    ASSERT_TRUE(parent != NULL);
    ShowWindow(parent, SW_HIDE);
    char arguments[64];
    snprintf(arguments, sizeof(arguments), "/p %llu", (unsigned long long)(ULONG_PTR)parent);
    ASSERT_TRUE(StartSaverProcess(saverPath, arguments, &savers[0]));
    HWND preview = WaitForWindow(parent, "WindowsScreenSaverClass", "Preview", ExitWait);
    ASSERT_TRUE(preview != NULL) << "no preview appeared in the parent";
    Sleep(500); // the trial decode of the slow picture is under way

    DWORD before = GetTickCount();
    DestroyWindow(parent);
    DWORD took = GetTickCount() - before;
    EXPECT_GT(1000u, took) << "destroying the preview's parent took " << took << " ms";
    DWORD exitCode = MinusOne;
    EXPECT_TRUE(WaitForSaverExit(&savers[0], ExitWait, &exitCode)) << "the preview outlived its parent";
    EXPECT_EQ(0u, exitCode);
}

TEST_F(SaverProcessRun, ConfigurationEndsWithMinusOne)
{
    for (const char* arguments : {"", "/c", "/C:0"})
    {
        SCOPED_TRACE(arguments);
        ASSERT_TRUE(StartSaverProcess(saverPath, arguments, &savers[0]));
        // The settings dialog waits for a person; the test cancels it.
        DWORD exitCode = 0;
        int ended = 0;
        for (int wait = 0; wait < 200 && !ended; ++wait)
        {
            ended = WaitForSaverExit(&savers[0], 100, &exitCode);
            HWND dialog = ended ? NULL : FindProcessWindow(savers[0].processId, "#32770");
            if (dialog)
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        EXPECT_TRUE(ended) << "configuration did not end";
        EXPECT_EQ(MinusOne, exitCode) << "exit code expected -1, got " << (int)exitCode;
        EndSaverProcess(&savers[0]);
    }
}
