// The multi-monitor modes on the rig's real layouts: which picture each
// monitor shows, frame after settled frame, read back where the monitor is.
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "support/EngineSupport.h"
#include "support/RigLayouts.h"
#include "catalogue/Playlist.h"
#include "platform/ScreenSaverHost.h"
#include "support/SettingsSupport.h"
#include <stdlib.h>
#include <string.h>
#include <string>

namespace
{

enum
{
    FrameCapacity = 6,
    MonitorColumns = 3
};

enum FrameMode
{
    TakingTurns,   // own picture per monitor, SLIDE_PICTURE off
    Sliding,       // own picture per monitor, SLIDE_PICTURE on
    SamePicture,   // DISP_SAME_PICTURE on
    OnePicture     // SEPARATE_MONITOR off
};

struct ModeRow
{
    const char* layout;
    int mode;
    int pictureCount;
    int frameCount;
    int expected[FrameCapacity][MonitorColumns]; // picture per frame and monitor
};

const char* ModeName(int mode)
{
    static const char* const names[] = {"taking turns", "sliding", "same picture", "one picture"};
    return names[mode];
}

// Which run picture a pixel shows; -1 for none of them.
int PictureOfColour(COLORREF colour, int pictureCount)
{
    for (int i = 0; i < pictureCount; ++i)
        if (RunColours[i] == colour)
            return i;
    return -1;
}

std::string FrameText(const int* pictures, int count)
{
    std::string text = "(";
    for (int k = 0; k < count; ++k)
    {
        if (k)
            text += ", ";
        text += std::to_string(pictures[k]);
    }
    return text + ")";
}

void RunModeRows(EngineRunRecord* run, const char* layoutName, const ModeRow* rows, int rowCount)
{
    const RigLayoutRecord* layout = CurrentRigLayout();
    ASSERT_TRUE(layout != NULL && strcmp(layout->name, layoutName) == 0)
        << "this test runs under the " << layoutName << " layout";
    for (int r = 0; r < rowCount; ++r)
    {
        const ModeRow& row = rows[r];
        const RunSettingRow settings[] = {{"SEPARATE_MONITOR", row.mode != OnePicture},
                                          {"DISP_SAME_PICTURE", row.mode == SamePicture},
                                          {"SLIDE_PICTURE", row.mode == Sliding}};
        HWND window = StartRunWith(run, settings, sizeof(settings) / sizeof(settings[0]), row.pictureCount, 0, 0);
        ASSERT_TRUE(window) << layoutName << ", " << ModeName(row.mode);
        ASSERT_EQ(layout->monitorCount, MonitorTable.monitorCount);
        for (int frame = 0; frame < row.frameCount; ++frame)
        {
            ComposeWindowFrame(window);
            int shown[MonitorColumns] = {-1, -1, -1};
            for (int k = 0; k < layout->monitorCount && k < MonitorColumns; ++k)
            {
                RECT monitor = RigMonitorInWindow(layout, k);
                shown[k] = PictureOfColour(ClientPixelAtCentre(window, &monitor), row.pictureCount);
            }
            EXPECT_EQ(0, memcmp(shown, row.expected[frame], sizeof(int) * layout->monitorCount))
                << layoutName << ", " << ModeName(row.mode) << ", " << row.pictureCount << " pictures, frame "
                << frame << ": expected " << FrameText(row.expected[frame], layout->monitorCount) << ", got "
                << FrameText(shown, layout->monitorCount);
        }
        EndEngineRun(run);
    }
}

// Each suite is named after the layout it runs on (the program's filters pick
// them by name); its run is ended after every test.
class SingleMonitorModes : public EngineRunTest
{
};
class DualMonitorModes : public EngineRunTest
{
};
class TripleMonitorModes : public EngineRunTest
{
};
class LeftMonitorModes : public EngineRunTest
{
};

TEST_F(SingleMonitorModes, EveryModeWalksThePlaylistByOne)
{
    static const ModeRow rows[] = {
        {"single", TakingTurns, 3, 4, {{0}, {1}, {2}, {0}}},
        {"single", Sliding, 3, 4, {{0}, {1}, {2}, {0}}},
        {"single", SamePicture, 3, 4, {{0}, {1}, {2}, {0}}},
        {"single", OnePicture, 3, 4, {{0}, {1}, {2}, {0}}},
    };
    RunModeRows(&run, "single", rows, sizeof(rows) / sizeof(rows[0]));
}

TEST_F(DualMonitorModes, MonitorsTakeTurnsSlideShareOrSpanOnePicture)
{
    static const ModeRow rows[] = {
        {"dual", TakingTurns, 5, 6, {{0, 1}, {2, 3}, {4, 0}, {1, 2}, {3, 4}, {0, 1}}},
        {"dual", Sliding, 5, 6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 1}}},
        {"dual", SamePicture, 5, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"dual", OnePicture, 5, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"dual", TakingTurns, 1, 2, {{0, 0}, {0, 0}}},
    };
    RunModeRows(&run, "dual", rows, sizeof(rows) / sizeof(rows[0]));
}

// Which run picture each monitor shows, a JPEG's colours within a few steps.
void ReadShownPictures(HWND window, const RigLayoutRecord* layout, int pictureCount, int* shown)
{
    for (int k = 0; k < layout->monitorCount && k < MonitorColumns; ++k)
    {
        RECT monitor = RigMonitorInWindow(layout, k);
        COLORREF colour = ClientPixelAtCentre(window, &monitor);
        shown[k] = -1;
        for (int i = 0; i < pictureCount; ++i)
            if (abs(GetRValue(colour) - GetRValue(RunColours[i])) <= 8 &&
                abs(GetGValue(colour) - GetGValue(RunColours[i])) <= 8 &&
                abs(GetBValue(colour) - GetBValue(RunColours[i])) <= 8)
                shown[k] = i;
    }
}

// Composes a frame and expects the two monitors to show the pictures of expected.
void ExpectTwoMonitorFrame(HWND window, const RigLayoutRecord* layout, int pictureCount, const int* expected,
                           int frame)
{
    ComposeWindowFrame(window);
    int shown[MonitorColumns] = {-1, -1, -1};
    ReadShownPictures(window, layout, pictureCount, shown);
    EXPECT_EQ(0, memcmp(shown, expected, sizeof(int) * 2))
        << "frame " << frame << ": expected " << FrameText(expected, 2) << ", got " << FrameText(shown, 2);
}

// Starts a sliding run over pictureCount run pictures whose entry slow is a
// large JPEG in that picture's colour, decoded long after the others; the
// window, or 0 when a step failed.
HWND StartSlidingRunWithSlowEntry(EngineRunRecord* run, int pictureCount, int slow, int fade)
{
    if (!BeginEngineRun(run) || !SetRunSetting(run, "SLIDE_PICTURE", 1) || !SetRunSetting(run, "FADE_IN", fade) ||
        !AddRunPictures(run, RunColours, pictureCount) || !ListLargeRunPicture(run, slow + 1, RunColours[slow]))
        return 0;
    run->window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
    return run->window;
}

// A tick that comes before the entry the second monitor slides on to is known
// leaves both monitors as they are until the next tick, also when the entry
// comes before a later paint of the same tick; they slide on together then.
TEST_F(DualMonitorModes, SlidingMonitorsWaitTogetherForAnEntryStillBeingDecoded)
{
    const RigLayoutRecord* layout = CurrentRigLayout();
    ASSERT_TRUE(layout != NULL && strcmp(layout->name, "dual") == 0) << "this test runs under the dual layout";
    HWND window = StartSlidingRunWithSlowEntry(&run, 4, 2, 0);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForEntries(window, 2));
    ASSERT_EQ(2, MonitorTable.monitorCount);
    static const struct
    {
        int tick; // the picture tick comes before the frame
        int expected[2];
    } Frames[] = {{0, {0, 1}}, {1, {0, 1}}, {0, {0, 1}}, {1, {1, 2}}, {1, {2, 3}}};
    for (int frame = 0; frame < (int)(sizeof(Frames) / sizeof(Frames[0])); ++frame)
    {
        if (frame == 1)
            ASSERT_EQ(2, Playlist.count) << "the third entry was known before the tick; it should decode for longer";
        if (frame == 2)
            ASSERT_TRUE(WaitForPlaylist(window));
        if (Frames[frame].tick)
            HandleTimer(window, PictureTimer);
        else if (frame > 0)
            EngineState.pendingPaint = PaintWholeFrame; // as a fade step or an erase asks it
        ExpectTwoMonitorFrame(window, layout, 4, Frames[frame].expected, frame);
    }
}

// With the fade on, the first monitor fades its start entry in fully while
// the second one's start entry is still being decoded.
TEST_F(DualMonitorModes, SlidingMonitorFadesInFullyWhileItsNeighbourWaits)
{
    const RigLayoutRecord* layout = CurrentRigLayout();
    ASSERT_TRUE(layout != NULL && strcmp(layout->name, "dual") == 0) << "this test runs under the dual layout";
    HWND window = StartSlidingRunWithSlowEntry(&run, 2, 1, 1);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForEntries(window, 1));
    ComposeWindowFrame(window);
    RunFadeToItsEnd(window);
    ASSERT_FALSE(IsFadeRunning());
    ASSERT_EQ(1, Playlist.count) << "the second entry was known before the fade ended; it should decode for longer";
    int shown[MonitorColumns] = {-1, -1, -1};
    ReadShownPictures(window, layout, 1, shown);
    EXPECT_EQ(0, shown[0]) << "expected the first picture at full strength on the first monitor";
}

// A file that goes missing while the sliding monitors show the pictures
// around it: the one that passes over it and its neighbour stay neighbours.
TEST_F(DualMonitorModes, SlidingMonitorsStayNeighboursWhenAFileGoesMissing)
{
    const RigLayoutRecord* layout = CurrentRigLayout();
    ASSERT_TRUE(layout != NULL && strcmp(layout->name, "dual") == 0) << "this test runs under the dual layout";
    const RunSettingRow settings[] = {{"SLIDE_PICTURE", 1}};
    HWND window = StartRunWith(&run, settings, 1, 4, 0, 0);
    ASSERT_TRUE(window);
    ASSERT_EQ(2, MonitorTable.monitorCount);
    static const int expected[5][2] = {{0, 1}, {2, 3}, {3, 0}, {0, 2}, {2, 3}};
    for (int frame = 0; frame < 5; ++frame)
    {
        if (frame == 1)
        {
            // The first monitor's decode ahead of it is done, so its stamp finds the file gone.
            ASSERT_TRUE(WaitForPicturesAhead(window));
            ASSERT_TRUE(DeleteFileA(run.picturePaths[1]));
        }
        ExpectTwoMonitorFrame(window, layout, 4, expected[frame], frame);
    }
}

// A paint the system asks for (a display change, a window over the saver
// gone) draws what each monitor shows again; only the next tick moves on.
TEST_F(DualMonitorModes, ASystemPaintDrawsTheShownPicturesAgainWithoutMovingOn)
{
    static const ModeRow rows[] = {
        {"dual", TakingTurns, 5, 2, {{0, 1}, {2, 3}}},
        {"dual", Sliding, 5, 2, {{0, 1}, {1, 2}}},
        {"dual", SamePicture, 5, 2, {{0, 0}, {1, 1}}},
        {"dual", OnePicture, 5, 2, {{0, 0}, {1, 1}}},
    };
    const RigLayoutRecord* layout = CurrentRigLayout();
    ASSERT_TRUE(layout != NULL && strcmp(layout->name, "dual") == 0) << "this test runs under the dual layout";
    for (const ModeRow& row : rows)
    {
        SCOPED_TRACE(ModeName(row.mode));
        const RunSettingRow settings[] = {{"SEPARATE_MONITOR", row.mode != OnePicture},
                                          {"DISP_SAME_PICTURE", row.mode == SamePicture},
                                          {"SLIDE_PICTURE", row.mode == Sliding}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), row.pictureCount, 0, 0);
        ASSERT_TRUE(window);
        ASSERT_EQ(2, MonitorTable.monitorCount);
        ExpectTwoMonitorFrame(window, layout, row.pictureCount, row.expected[0], 0);
        int indices[2] = {EngineState.pictureIndex[0], EngineState.pictureIndex[1]};

        for (int erase = 0; erase < 2; ++erase)
        {
            RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            int shown[MonitorColumns] = {-1, -1, -1};
            ReadShownPictures(window, layout, row.pictureCount, shown);
            EXPECT_EQ(0, memcmp(shown, row.expected[0], sizeof(int) * 2))
                << "after erase " << erase << ": expected " << FrameText(row.expected[0], 2) << ", got "
                << FrameText(shown, 2);
            EXPECT_EQ(indices[0], EngineState.pictureIndex[0]) << "the system's paint moved the show on";
            EXPECT_EQ(indices[1], EngineState.pictureIndex[1]) << "the system's paint moved the show on";
        }

        HandleTimer(window, PictureTimer);
        UpdateWindow(window);
        int shown[MonitorColumns] = {-1, -1, -1};
        ReadShownPictures(window, layout, row.pictureCount, shown);
        EXPECT_EQ(0, memcmp(shown, row.expected[1], sizeof(int) * 2))
            << "after the tick: expected " << FrameText(row.expected[1], 2) << ", got " << FrameText(shown, 2);
        EndEngineRun(&run);
    }
}

TEST_F(TripleMonitorModes, TwoPicturesOnThreeMonitors)
{
    static const ModeRow rows[] = {
        {"triple", TakingTurns, 2, 3, {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}}},
        {"triple", Sliding, 2, 3, {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}}},
        {"triple", TakingTurns, 5, 3, {{0, 1, 2}, {3, 4, 0}, {1, 2, 3}}},
        {"triple", SamePicture, 2, 2, {{0, 0, 0}, {1, 1, 1}}},
    };
    RunModeRows(&run, "triple", rows, sizeof(rows) / sizeof(rows[0]));
}

// The second monitor lies left of the primary: the window starts at -1280,
// and each monitor's picture still lands on that monitor.
TEST_F(LeftMonitorModes, MonitorLeftOfThePrimaryShowsItsOwnPicture)
{
    static const ModeRow rows[] = {
        {"left", TakingTurns, 5, 3, {{0, 1}, {2, 3}, {4, 0}}},
        {"left", Sliding, 3, 3, {{0, 1}, {1, 2}, {2, 0}}},
        {"left", OnePicture, 3, 2, {{0, 0}, {1, 1}}},
    };
    RunModeRows(&run, "left", rows, sizeof(rows) / sizeof(rows[0]));
}

TEST_F(LeftMonitorModes, MonitorRectanglesInTheWindowStartAtItsOrigin)
{
    const RigLayoutRecord* layout = CurrentRigLayout();
    ASSERT_TRUE(layout != NULL && strcmp(layout->name, "left") == 0);
    HWND window = StartRunWith(&run, NULL, 0, 0, 0, 0);
    ASSERT_TRUE(window);
    static const RECT expected[2] = {{1280, 0, 3200, 1080}, {0, 0, 1280, 1024}};
    ASSERT_EQ(2, MonitorTable.monitorCount);
    for (int k = 0; k < 2; ++k)
    {
        RECT placed = {0, 0, 0, 0};
        ASSERT_TRUE(MonitorRectInWindow(k + 1, &placed));
        EXPECT_TRUE(EqualRect(&expected[k], &placed)) << "monitor " << k + 1 << ": expected "
                                                      << DescribeRect(&expected[k]) << ", got " << DescribeRect(&placed);
        EXPECT_TRUE(EqualRect(&layout->monitorRects[k], &MonitorTable.monitorRects[k]))
            << "monitor " << k + 1 << " in virtual-screen coordinates: expected "
            << DescribeRect(&layout->monitorRects[k]) << ", got " << DescribeRect(&MonitorTable.monitorRects[k]);
    }
}

} // namespace
