// Start-up with the catalogue built in the background: the window is there and
// answers input at once, monitors start as their entries become known, and
// many starts and stops leave nothing behind.
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "catalogue/Playlist.h"
#include "platform/ScreenSaverHost.h"
#include "platform/WorkerPool.h"
#include "support/EngineSupport.h"
#include "support/PictureFixtures.h"
#include "support/PlatformWindows.h"
#include "support/ProcessResources.h"
#include "support/SettingsSupport.h"
#include "support/TestFolders.h"
#include <stdio.h>

namespace
{

const COLORREF White = RGB(255, 255, 255);

// Lists count copies of one large JPEG after the run's pictures, so that
// the catalogue takes far longer than the window's start.
int AddLargeCopies(EngineRunRecord* run, int count)
{
    char first[MAX_PATH];
    JoinPath(first, sizeof(first), run->folder, "large0000.jpg");
    if (!WriteTwoColourPicture(first, "jpg", 1600, 1200, RGB(10, 20, 30), RGB(200, 100, 50)))
        return 0;
    for (int i = 0; i < count; ++i)
    {
        char path[MAX_PATH];
        char name[32];
        snprintf(name, sizeof(name), "large%04d.jpg", i);
        JoinPath(path, sizeof(path), run->folder, name);
        if (i > 0 && !CopyFileA(first, path, FALSE))
            return 0;
        if (!SetRunSource(run, run->pictureCount + i + 1, path))
            return 0;
    }
    return 1;
}

HWND CreateRunWindowAtOnce(EngineRunRecord* run)
{
    run->window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
    return run->window;
}

class LifecycleStart : public EngineRunTest
{
};

TEST_F(LifecycleStart, WindowIsThereAndAnswersAKeyBeforeTheCatalogueIsComplete)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    ASSERT_TRUE(AddLargeCopies(&run, 300));
    HWND window = CreateRunWindowAtOnce(&run);
    ASSERT_TRUE(window);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(0, EngineState.playlistComplete) << "the catalogue was built before StartSaver returned";
    ASSERT_TRUE(EngineState.workers != NULL);
    // No decode goes on while the key waits for its answer, however fast the machine.
    long long held = HoldPictureMemory(EngineState.workers, DefaultPictureMemoryBudget);
    PostMessageA(window, WM_KEYDOWN, 'A', 0x001E0001);
    int closes = PumpMessagesFor(window, 200);
    EXPECT_EQ(1, closes) << "the key was not answered by a close";
    EXPECT_LT(Playlist.count, 300) << "the key was answered only once the catalogue was complete";
    LetPictureMemoryGo(EngineState.workers, held);
    DestroyWindow(window);
    // Waits as long as the workers take: how long a decode runs is the machine's.
    EXPECT_EQ(1, FinishStopSaver(INFINITE)) << "the end left the listing or the workers running";
    EXPECT_TRUE(EngineState.workers == NULL && EngineState.catalogue == NULL) << "the end kept the run's workers";
}

TEST_F(LifecycleStart, MonitorShowsItsStartEntryWhileTheCatalogueIsBuilt)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    ASSERT_TRUE(AddRunPictures(&run, RunColours, 1));
    ASSERT_TRUE(AddLargeCopies(&run, 300));
    HWND window = CreateRunWindowAtOnce(&run);
    ASSERT_TRUE(window);
    ASSERT_TRUE(EngineState.workers != NULL);
    // Once the small start entry is known (a large copy's decode that does not
    // fit waits in line before it), room for no large copy's decode, so the
    // catalogue cannot complete before the monitor starts.
    DWORD known = GetTickCount();
    while (Playlist.count < 1 && GetTickCount() - known < 30000)
        PumpMessagesFor(window, 20);
    ASSERT_GE(Playlist.count, 1) << "the start entry never became known";
    long long held = HoldPictureMemory(EngineState.workers, DefaultPictureMemoryBudget - 1024 * 1024);
    RECT monitor = MonitorTable.clientRects[0];
    COLORREF shown = CLR_INVALID;
    int completeWhenShown = -1;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 30000)
    {
        PumpMessagesFor(window, 20);
        if (EngineState.monitorStarted[0])
        {
            completeWhenShown = EngineState.playlistComplete;
            shown = ClientPixelAtCentre(window, &monitor);
            break;
        }
    }
    EXPECT_EQ(RunColours[0], shown) << "expected the first entry " << DescribeColour(RunColours[0]) << ", got "
                                    << DescribeColour(shown);
    EXPECT_EQ(0, completeWhenShown) << "the monitor started only once the catalogue was complete";
    LetPictureMemoryGo(EngineState.workers, held);
}

// The show over a catalogue that is still incomplete, entries made known by hand.
TEST_F(LifecycleStart, MonitorWaitsForItsNextEntryWhileTheCatalogueIsIncomplete)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    SetRunSetting(&run, "SEPARATE_MONITOR", 0); // one picture over the window: one slot, step 1
    ASSERT_TRUE(AddRunPictures(&run, RunColours, 3));
    HWND window = StartRunWindow(&run, 0, 0);
    ASSERT_TRUE(window);
    ASSERT_EQ(3, Playlist.count);
    RECT client;
    GetClientRect(window, &client);
    EngineState.playlistComplete = 0;
    EngineState.monitorStarted[0] = 0;
    EngineState.pictureIndex[0] = 0;
    enum
    {
        EntriesCame, // a paint for entries from the catalogue
        Tick,        // the picture tick's paint
        LaterPaint   // a whole frame of the same tick: a fade step, or the system's paint after an erase
    };
    static const struct
    {
        const char* step;
        int known;            // Playlist entries known before the paint
        int paint;
        int complete;         // the catalogue completes before the paint
        int expectedShown;    // colour index, -1: nothing drawn
        int expectedIndex;
    } Rows[] = {
        {"no entry known yet", 0, EntriesCame, 0, -1, 0},
        {"start entry known", 1, EntriesCame, 0, 0, 1},
        {"tick with the next entry unknown: its picture drawn again", 1, Tick, 0, 0, 1},
        {"next entry known, the monitor shows already", 2, EntriesCame, 0, -1, 1},
        {"a later paint of the tick that waited: the picture kept", 2, LaterPaint, 0, 0, 1},
        {"tick with the next entry known", 2, Tick, 0, 1, 2},
        {"tick with the next entry unknown again", 2, Tick, 0, 1, 2},
        {"catalogue complete during that tick: the picture kept", 2, LaterPaint, 1, 1, 0},
        {"catalogue complete with two: the index wraps", 2, Tick, 1, 0, 1},
    };
    for (const auto& row : Rows)
    {
        Playlist.count = row.known;
        if (row.complete && !EngineState.playlistComplete)
        {
            EngineState.playlistComplete = 1;
            WrapPictureIndices();
        }
        if (row.paint == Tick)
            HandleTimer(window, PictureTimer);
        else
            EngineState.pendingPaint = row.paint == EntriesCame ? PaintNewMonitors : PaintWholeFrame;
        FillClient(window, White);
        ComposeWindowFrame(window);
        COLORREF shown = ClientPixelAtCentre(window, &client);
        COLORREF expected = row.expectedShown < 0 ? White : RunColours[row.expectedShown];
        EXPECT_EQ(expected, shown) << row.step << ": expected " << DescribeColour(expected) << ", got "
                                   << DescribeColour(shown);
        EXPECT_EQ(row.expectedIndex, EngineState.pictureIndex[0]) << row.step;
    }
}

TEST_F(LifecycleStart, ManyStartsAndStopsLeaveNoHandlesAndNoGdiObjects)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    ASSERT_TRUE(AddRunPictures(&run, RunColours, 4));
    ASSERT_TRUE(AddLargeCopies(&run, 40));
    // Stopped at different points of the build: at once, after some results, complete.
    const DWORD pumpRows[] = {0, 50, 300, 0, 100, 2000};
    const int Rounds = 18;
    int handlesBefore = -1;
    int gdiBefore = -1;
    for (int round = -1; round < Rounds; ++round)
    {
        if (round == 0)
        {
            handlesBefore = CountProcessHandles();
            gdiBefore = CountGdiObjects();
        }
        HWND window = CreateRunWindowAtOnce(&run);
        ASSERT_TRUE(window);
        PumpMessagesFor(window, round < 0 ? 3000 : pumpRows[round % 6]);
        DestroyWindow(window);
        EXPECT_EQ(1, FinishStopSaver(INFINITE))
            << "round " << round << ": the end left the listing or the workers running";
        run.window = 0;
        PumpMessagesFor(NULL, 10);
        TakeQuitMessage();
    }
    int handlesAfter = CountProcessHandles();
    int gdiAfter = CountGdiObjects();
    ASSERT_GT(handlesBefore, 0);
    ASSERT_GT(gdiBefore, 0);
    // A run that leaked anything would leave one of it per round: Rounds or more.
    // Wine's own services now and then hold a handle of the process more or less.
    const int Slack = 2;
    EXPECT_LE(handlesAfter, handlesBefore + Slack)
        << "handles: expected at most " << handlesBefore + Slack << ", got " << handlesAfter;
    EXPECT_LE(gdiAfter, gdiBefore + Slack) << "GDI objects: expected at most " << gdiBefore + Slack << ", got "
                                           << gdiAfter;
}

} // namespace
