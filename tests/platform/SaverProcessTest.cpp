#include "support/CraftedPictures.h"
#include "support/PictureFixtures.h"
#include "support/PlatformProcesses.h"
#include "support/PlatformWindows.h"
#include "support/TestFolderFixture.h"
#include "support/TestFolders.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <tlhelp32.h>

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


// The user time a thread has run so far, in 100 ns units; 0 when it cannot be read.
ULONGLONG ThreadUserTime(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user))
        return 0;
    return ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
}

const int ThreadCapacity = 128;

struct ThreadTimesRecord
{
    DWORD threadIds[ThreadCapacity];
    ULONGLONG userTimes[ThreadCapacity];
    int count;
};

// Every thread of the process but its first, with the user time it has run.
void ReadWorkerThreadTimes(const SaverProcessRecord* saver, ThreadTimesRecord* times)
{
    times->count = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    THREADENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more && times->count < ThreadCapacity;
         more = Thread32Next(snapshot, &entry))
    {
        if (entry.th32OwnerProcessID != saver->processId || entry.th32ThreadID == saver->threadId)
            continue;
        HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        if (!thread)
            continue;
        times->threadIds[times->count] = entry.th32ThreadID;
        times->userTimes[times->count] = ThreadUserTime(thread);
        ++times->count;
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
}

// The thread other than the first that ran most between two looks at the
// process, while this thread's messages are dispatched; 0 when the process
// ends or none ran in time.
DWORD FindBusyWorkerThread(SaverProcessRecord* saver, DWORD milliseconds)
{
    const DWORD Look = 100;
    ThreadTimesRecord before, after;
    ReadWorkerThreadTimes(saver, &before);
    for (DWORD waited = 0; waited < milliseconds; waited += Look)
    {
        DWORD exitCode = 0;
        if (WaitForSaverExit(saver, Look, &exitCode))
            return 0;
        ReadWorkerThreadTimes(saver, &after);
        DWORD busiest = 0;
        ULONGLONG most = 0;
        for (int a = 0; a < after.count; ++a)
            for (int b = 0; b < before.count; ++b)
                if (after.threadIds[a] == before.threadIds[b] && after.userTimes[a] > before.userTimes[b] &&
                    after.userTimes[a] - before.userTimes[b] > most)
                {
                    busiest = after.threadIds[a];
                    most = after.userTimes[a] - before.userTimes[b];
                }
        if (busiest)
            return busiest;
        before = after;
    }
    return 0;
}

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
    // The trial decode of the slow picture is the one worker that runs.
    DWORD decoderId = FindBusyWorkerThread(&savers[0], ExitWait);
    ASSERT_NE(0u, decoderId) << "no worker of the preview was seen decoding";
    HANDLE decoder = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, decoderId);
    ASSERT_TRUE(decoder != NULL);

    DestroyWindow(parent);
    int aliveOnReturn = WaitForSingleObject(savers[0].process, 0) == WAIT_TIMEOUT;
    DWORD decoderExit = 0;
    GetExitCodeThread(decoder, &decoderExit);
    EXPECT_TRUE(aliveOnReturn) << "the saver had ended when destroying its parent returned";
    EXPECT_EQ((DWORD)STILL_ACTIVE, decoderExit) << "the decode had ended when destroying its parent returned";
    // Held by the decode, the parent would be let go only as the saver ends.
    ULONGLONG ranOnReturn = ThreadUserTime(decoder);
    int decodedOnAfter = 0;
    for (int look = 0; look < 100 && !decodedOnAfter; ++look)
    {
        DWORD exitCode = 0;
        if (WaitForSaverExit(&savers[0], 50, &exitCode))
            break;
        decodedOnAfter =
            ThreadUserTime(decoder) > ranOnReturn && WaitForSingleObject(savers[0].process, 0) == WAIT_TIMEOUT;
    }
    EXPECT_TRUE(decodedOnAfter) << "the decode did not run on after the parent was let go";
    CloseHandle(decoder);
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
