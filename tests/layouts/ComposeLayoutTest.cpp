// Frames over several monitors: one picture over the whole window, the
// preview's miniature of the layout, the clock's monitor.
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "support/DrawingSurface.h"
#include "support/EngineSupport.h"
#include "support/RigLayouts.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF Grey = RGB(128, 128, 128);       // black halfway over white
const COLORREF LightRed = RGB(255, 128, 128);   // red halfway over white

int RunsUnder(const char* name)
{
    const RigLayoutRecord* layout = CurrentRigLayout();
    return layout != NULL && strcmp(layout->name, name) == 0;
}

// Each suite is named after the layout it runs on (the programs' filters pick
// them by name); its run is ended after every test.
class DualMonitorOnePicture : public EngineRunTest
{
};
class LeftMonitorOnePicture : public EngineRunTest
{
};
class TripleMonitorOnePicture : public EngineRunTest
{
};
class DualMonitorPreview : public EngineRunTest
{
};
class LeftMonitorPreview : public EngineRunTest
{
};
class DualMonitorClock : public EngineRunTest
{
};
class TripleMonitorClock : public EngineRunTest
{
};
class DualMonitorPassOver : public EngineRunTest
{
};

// 1920 x 1080 beside 1280 x 1024: the window is 3200 x 1080, wider than any
// one monitor. A 4:3 picture fitted into it is 1440 x 1080 at x = 880, so it
// reaches past x = 1920, and the borders reach to x = 3200.
TEST_F(DualMonitorOnePicture, WholeWindowIsDrawnBeyondTheLargestMonitor)
{
    ASSERT_TRUE(RunsUnder("dual"));
    static const RunSettingRow settings[] = {{"SEPARATE_MONITOR", 0}, {"FADE_IN", 1}, {"ORG_SIZE_RETIO", 1}};
    HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 0, 0);
    ASSERT_TRUE(window);
    RECT client;
    GetClientRect(window, &client);
    ASSERT_EQ(3200, client.right - client.left);

    FillClient(window, White);
    EngineState.fadeLevel = 50;
    ComposeWindowFrame(window);
    EXPECT_GE(EngineState.backBuffer.width, 3200);
    static const ClientPixelRow fading[] = {
        {100, 540, Grey}, {3100, 540, Grey}, {3100, 1050, Grey}, {1000, 540, LightRed}, {2300, 100, LightRed},
    };
    ExpectClientPixels(window, "halfway through the fade", fading, sizeof(fading) / sizeof(fading[0]), 3);

    EngineState.fadeLevel = 100;
    ComposeWindowFrame(window);
    static const ClientPixelRow settled[] = {
        {100, 540, Black}, {3100, 540, Black}, {1000, 540, RunColours[0]}, {2300, 1000, RunColours[0]},
    };
    ExpectClientPixels(window, "settled", settled, sizeof(settled) / sizeof(settled[0]), 3);
}

TEST_F(DualMonitorOnePicture, StretchedPictureCoversTheWholeWindow)
{
    ASSERT_TRUE(RunsUnder("dual"));
    static const RunSettingRow settings[] = {{"SEPARATE_MONITOR", 0}};
    HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 0, 0);
    ASSERT_TRUE(window);
    FillClient(window, White);
    ComposeWindowFrame(window);
    static const ClientPixelRow rows[] = {
        {0, 0, RunColours[0]}, {1919, 1079, RunColours[0]}, {1920, 0, RunColours[0]}, {3199, 1079, RunColours[0]},
    };
    ExpectClientPixels(window, "stretched", rows, sizeof(rows) / sizeof(rows[0]), 3);
}

struct ClockMonitorRow
{
    int clockMonitor;
    int expectedDrawnOn;   // the monitor that shows the clock, 0 for every monitor
};

int IsRightCorner(int corner)
{
    return corner == CornerTopRight || corner == CornerBottomRight;
}

int IsBottomCorner(int corner)
{
    return corner == CornerBottomLeft || corner == CornerBottomRight;
}

struct OnePictureCaptionRow
{
    int corner;
    int expectedMonitor;   // counted from 1
};

// One picture stretched over the whole window: the caption goes to the corner
// of the monitor whose corner lies nearest the layout's, on screen even where
// that monitor is lower than the window; the picture keeps off its band and
// leaves a strip of the caption's height on that side of the whole window.
void ExpectOnePictureCaptionRows(EngineRunRecord* run, const char* layoutName, const OnePictureCaptionRow* rows,
                                 int rowCount)
{
    ASSERT_TRUE(RunsUnder(layoutName));
    const RigLayoutRecord* layout = CurrentRigLayout();
    for (int r = 0; r < rowCount; ++r)
    {
        const OnePictureCaptionRow& row = rows[r];
        const RunSettingRow settings[] = {{"SEPARATE_MONITOR", 0}, {"SHOW_FILENAME", 1}, {"SHOW_FILE_POS", row.corner}};
        HWND window = StartRunWith(run, settings, sizeof(settings) / sizeof(settings[0]), 2, 0, 0);
        ASSERT_TRUE(window);
        RECT client;
        GetClientRect(window, &client);
        FillClient(window, White);
        ComposeWindowFrame(window);

        RECT monitor = RigMonitorInWindow(layout, row.expectedMonitor - 1);
        int right = IsRightCorner(row.corner);
        int bottom = IsBottomCorner(row.corner);
        int bandY = bottom ? monitor.bottom - 2 : monitor.top + 1;
        // The band's margin in the monitor's corner, and its far end across the
        // monitor, which the picture would cover were it not kept off.
        ClientPixelRow pixels[3] = {
            {right ? monitor.right - 2 : monitor.left + 1, bandY, Black},
            {right ? monitor.left + 1 : monitor.right - 2, bandY, Black},
            {(monitor.left + monitor.right) / 2, (monitor.top + monitor.bottom) / 2, RunColours[0]},
        };
        char what[96];
        snprintf(what, sizeof(what), "%s, corner %d, monitor %d", layoutName, row.corner, row.expectedMonitor);
        ExpectClientPixels(window, what, pixels, 3, 3);
        // The strip on the window's side, on every other monitor: no picture.
        for (int k = 0; k < layout->monitorCount; ++k)
        {
            if (k == row.expectedMonitor - 1)
                continue;
            RECT other = RigMonitorInWindow(layout, k);
            int y = bottom ? client.bottom - 2 : client.top + 1;
            if (y < other.top || y >= other.bottom)
                continue;
            COLORREF pixel = ClientPixel(window, (other.left + other.right) / 2, y);
            EXPECT_NE(RunColours[0], pixel) << what << ": the picture covers the strip on monitor " << k + 1;
        }
        EndEngineRun(run);
    }
}

TEST_F(DualMonitorOnePicture, CaptionGoesToTheNearestMonitorsCorner)
{
    static const OnePictureCaptionRow rows[] = {
        {CornerBottomRight, 2}, {CornerBottomLeft, 1}, {CornerTopRight, 2}, {CornerTopLeft, 1}};
    ExpectOnePictureCaptionRows(&run, "dual", rows, sizeof(rows) / sizeof(rows[0]));
}

TEST_F(LeftMonitorOnePicture, CaptionGoesToTheNearestMonitorsCorner)
{
    static const OnePictureCaptionRow rows[] = {{CornerBottomLeft, 2}, {CornerBottomRight, 1}};
    ExpectOnePictureCaptionRows(&run, "left", rows, sizeof(rows) / sizeof(rows[0]));
}

TEST_F(TripleMonitorOnePicture, CaptionGoesToTheNearestMonitorsCorner)
{
    static const OnePictureCaptionRow rows[] = {{CornerBottomRight, 3}, {CornerTopRight, 3}, {CornerBottomLeft, 1}};
    ExpectOnePictureCaptionRows(&run, "triple", rows, sizeof(rows) / sizeof(rows[0]));
}

// The clock of one picture over the window stays on the monitor that
// CLOCK_MONITOR_NO names (the last one for a number beyond it, every monitor
// for 0), and the picture's paints keep off its box; the caption beside it
// gives way to it.
// One picture over the whole window and none to show: each monitor shows the
// date and time in its own middle, not one text on the seam between monitors.
void ExpectDateTimeOnEveryMonitor(EngineRunRecord* run, const char* layoutName)
{
    ASSERT_TRUE(RunsUnder(layoutName));
    const RigLayoutRecord* layout = CurrentRigLayout();
    static const RunSettingRow settings[] = {{"SEPARATE_MONITOR", 0}, {"SHOW_CLOCK", 0}};
    HWND window = StartRunWith(run, settings, sizeof(settings) / sizeof(settings[0]), 0, 0, 0);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForPlaylist(window));
    RECT client;
    GetClientRect(window, &client);
    DrawingSurfaceRecord frame = {};
    ASSERT_TRUE(MakeDrawingSurface(&frame, client.right, client.bottom, Grey));
    FillClient(window, Grey);
    ComposeWindowFrame(window);
    ASSERT_TRUE(CaptureWindow(window, &frame));
    for (int k = 0; k < layout->monitorCount; ++k)
    {
        RECT monitor = RigMonitorInWindow(layout, k);
        RECT white = BoundsOfPixels(&frame, &monitor, White);
        int centreX = (white.left + white.right) / 2;
        int centreY = (white.top + white.bottom) / 2;
        int monitorX = (monitor.left + monitor.right) / 2;
        int monitorY = (monitor.top + monitor.bottom) / 2;
        EXPECT_TRUE(white.right > white.left && abs(centreX - monitorX) <= 4 && abs(centreY - monitorY) <= 4)
            << layoutName << ", monitor " << k + 1 << ": expected the date and time about (" << monitorX << ", "
            << monitorY << "), got white in " << DescribeRect(&white);
        COLORREF corner = SurfacePixel(&frame, monitor.left + 1, monitor.top + 1);
        EXPECT_EQ(Black, corner) << layoutName << ", monitor " << k + 1 << ": expected black around the text, got "
                                 << DescribeColour(corner);
    }
    FreeDrawingSurface(&frame);
    EndEngineRun(run);
}

TEST_F(DualMonitorOnePicture, EveryMonitorShowsTheDateTimeInItsMiddle)
{
    ExpectDateTimeOnEveryMonitor(&run, "dual");
}

TEST_F(LeftMonitorOnePicture, EveryMonitorShowsTheDateTimeInItsMiddle)
{
    ExpectDateTimeOnEveryMonitor(&run, "left");
}

TEST_F(DualMonitorOnePicture, ClockStaysOnItsMonitorAndThePictureKeepsOffIt)
{
    ASSERT_TRUE(RunsUnder("dual"));
    const RigLayoutRecord* layout = CurrentRigLayout();
    static const ClockMonitorRow rows[] = {{2, 2}, {3, 2}, {1, 1}, {0, 0}};
    for (const ClockMonitorRow& row : rows)
    {
        const RunSettingRow settings[] = {
            {"SEPARATE_MONITOR", 0},        {"FADE_IN", 1},    {"SHOW_FILENAME", 1},
            {"SHOW_FILE_POS", CornerBottomRight}, {"SHOW_CLOCK", 1}, {"SHOW_CLOCK_POS", CornerBottomRight},
            {"CLOCK_MONITOR_NO", row.clockMonitor}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 0, 0);
        ASSERT_TRUE(window);
        FillClient(window, White);
        HandleTimer(window, ClockTimer);
        for (int paint = 0; paint < 3; ++paint)
        {
            EngineState.fadeLevel = 40 * paint;
            ComposeWindowFrame(window);
        }
        SIZE clock = MeasureWindowClockBox(window);
        int w = clock.cx;
        int h = clock.cy;
        ASSERT_GT(w, 8);
        for (int k = 0; k < 2; ++k)
        {
            if (row.expectedDrawnOn != 0 && row.expectedDrawnOn != k + 1)
                continue;
            RECT monitor = RigMonitorInWindow(layout, k);
            char what[64];
            snprintf(what, sizeof(what), "CLOCK_MONITOR_NO %d, monitor %d", row.clockMonitor, k + 1);
            // The clock box's margin after the paints, and the caption's band
            // just left of it on the caption's monitor 2.
            ClientPixelRow pixels[2] = {{monitor.right - w + 1, monitor.bottom - h + 1, Black},
                                        {monitor.right - w - 2, monitor.bottom - 2, Black}};
            ExpectClientPixels(window, what, pixels, k == 1 ? 2 : 1, 3);
        }
        EndEngineRun(&run);
    }
}

struct MiniatureRow
{
    const char* layout;
    int samePicture;
    RECT expectedRects[2];     // monitors 1 and 2 in the 320 x 240 preview
    int expectedPictures[2];
};

// The layout (3200 x 1080 wide in both) scaled by a tenth into the preview,
// centred from top to bottom; left of the primary stays left of it.
void ExpectMiniature(EngineRunRecord* run, const MiniatureRow& row)
{
    const RunSettingRow settings[] = {{"DISP_SAME_PICTURE", row.samePicture}};
    HWND window = StartRunWith(run, settings, sizeof(settings) / sizeof(settings[0]), 3, 320, 240);
    ASSERT_TRUE(window) << row.layout;
    FillClient(window, White);
    ComposeWindowFrame(window);
    for (int k = 0; k < 2; ++k)
    {
        RECT placed = {0, 0, 0, 0};
        ASSERT_TRUE(MonitorRectInWindow(k + 1, &placed));
        EXPECT_TRUE(EqualRect(&row.expectedRects[k], &placed))
            << row.layout << ", monitor " << k + 1 << ": expected " << DescribeRect(&row.expectedRects[k]) << ", got "
            << DescribeRect(&placed);
        COLORREF expected = RunColours[row.expectedPictures[k]];
        COLORREF shown = ClientPixelAtCentre(window, &row.expectedRects[k]);
        EXPECT_EQ(expected, shown) << row.layout << ", monitor " << k + 1 << ": expected " << DescribeColour(expected)
                                   << ", got " << DescribeColour(shown);
    }
    // Above the miniature, and below the shorter monitor: no monitor's.
    static const ClientPixelRow outside[] = {{160, 20, Black}, {160, 220, Black}};
    ExpectClientPixels(window, row.layout, outside, 2, 3);
    EndEngineRun(run);
}

TEST_F(DualMonitorPreview, ShowsTheLayoutInMiniatureEachMonitorWithItsPicture)
{
    ASSERT_TRUE(RunsUnder("dual"));
    static const MiniatureRow rows[] = {
        {"dual, own pictures", 0, {{0, 66, 192, 174}, {192, 66, 320, 168}}, {0, 1}},
        {"dual, the same picture", 1, {{0, 66, 192, 174}, {192, 66, 320, 168}}, {0, 0}},
    };
    for (const MiniatureRow& row : rows)
        ASSERT_NO_FATAL_FAILURE(ExpectMiniature(&run, row));
}

TEST_F(LeftMonitorPreview, ShowsTheLeftMonitorLeftOfThePrimary)
{
    ASSERT_TRUE(RunsUnder("left"));
    static const MiniatureRow own = {"left", 0, {{128, 66, 320, 174}, {0, 66, 128, 168}}, {0, 1}};
    ExpectMiniature(&run, own);
}

// One picture over the whole 320 x 240 preview of two monitors with the clock
// in the bottom right corner, and a caption in the bottom left one or none:
// for the clock on monitor 1, on 2 and on every monitor, its first frame over
// white, then the clock's tick when ticked, and check with the clock box as a
// frame measures it.
void ExpectOnePicturePreviews(EngineRunRecord* run, int showCaption, int ticked,
                              void (*check)(HWND window, SIZE clock, const char* what))
{
    static const int clockMonitors[] = {1, 2, 0};
    for (int clockMonitor : clockMonitors)
    {
        const RunSettingRow settings[] = {
            {"SEPARATE_MONITOR", 0}, {"SHOW_FILENAME", showCaption},         {"SHOW_FILE_POS", CornerBottomLeft},
            {"SHOW_CLOCK", 1},       {"SHOW_CLOCK_POS", CornerBottomRight}, {"CLOCK_MONITOR_NO", clockMonitor}};
        HWND window = StartRunWith(run, settings, sizeof(settings) / sizeof(settings[0]), 2, 320, 240);
        ASSERT_TRUE(window);
        FillClient(window, White);
        ComposeWindowFrame(window);
        if (ticked)
            HandleTimer(window, ClockTimer);
        char what[64];
        snprintf(what, sizeof(what), "CLOCK_MONITOR_NO %d", clockMonitor);
        check(window, MeasureWindowClockBox(window), what);
        if (::testing::Test::HasFatalFailure())
            return;
        EndEngineRun(run);
    }
}

void ExpectClockInThePreviewsCorner(HWND window, SIZE clock, const char* what)
{
    int w = clock.cx;
    int h = clock.cy;
    ASSERT_GT(w, 8);
    ASSERT_GT(h, 8);
    // Just inside each box's top-left corner: its margin, never text.
    const ClientPixelRow rows[] = {
        {320 - w + 1, 240 - h + 1, Black},         // the preview's corner
        {192 - w + 1, 174 - h + 1, RunColours[0]}, // monitor 1's miniature corner
        {320 - w + 1, 168 - h + 1, RunColours[0]}, // monitor 2's
    };
    ExpectClientPixels(window, what, rows, sizeof(rows) / sizeof(rows[0]), 3);
}

// One picture over the whole preview: the picture keeps the preview's clock
// corner clear, and that is where the clock goes, whichever monitor it is on,
// not to a corner of the monitor's miniature in the middle of the picture.
TEST_F(DualMonitorPreview, OnePictureHasItsClockInThePreviewsCorner)
{
    ASSERT_TRUE(RunsUnder("dual"));
    ExpectOnePicturePreviews(&run, 0, 1, ExpectClockInThePreviewsCorner);
}

void ExpectBandBeforeTheClocksPlace(HWND window, SIZE clock, const char* what)
{
    int w = clock.cx;
    ASSERT_GT(w, 8);
    // The bottom row before the first clock tick: band, then the clock's place.
    const ClientPixelRow rows[] = {{320 - w - 2, 239, Black}, {320 - w + 1, 239, White}};
    ExpectClientPixels(window, what, rows, sizeof(rows) / sizeof(rows[0]), 3);
}

// The same in the caption's row: the band gives way to the clock in the
// preview's corner, whichever monitor the clock is on.
TEST_F(DualMonitorPreview, OnePicturesCaptionGivesWayToTheClock)
{
    ASSERT_TRUE(RunsUnder("dual"));
    ExpectOnePicturePreviews(&run, 1, 0, ExpectBandBeforeTheClocksPlace);
}

// Captions and clocks far taller than a monitor of the miniature (monitor 2 is
// 102 rows there) stay on their monitors, off the black above and below them.
TEST_F(DualMonitorPreview, CaptionsAndClocksStayOnTheirMonitors)
{
    ASSERT_TRUE(RunsUnder("dual"));
    static const struct
    {
        const char* name;
        int showCaption;
        int corner;
    } rows[] = {
        {"caption, bottom right", 1, CornerBottomRight},
        {"caption, top left", 1, CornerTopLeft},
        {"clock, bottom right", 0, CornerBottomRight},
        {"clock, top left", 0, CornerTopLeft},
    };
    for (const auto& row : rows)
    {
        const RunSettingRow settings[] = {
            {"SHOW_FILENAME", row.showCaption}, {"SHOW_FILE_POS", row.corner},  {"FILENAME_FONT_SIZE", 150},
            {"SHOW_CLOCK", !row.showCaption},   {"SHOW_CLOCK_POS", row.corner}, {"CLOCK_FONT_SIZE", 150}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 320, 240);
        ASSERT_TRUE(window) << row.name;
        FillClient(window, White);
        ComposeWindowFrame(window);
        HandleTimer(window, ClockTimer);
        RECT monitors[2];
        ASSERT_TRUE(MonitorRectInWindow(1, &monitors[0]) && MonitorRectInWindow(2, &monitors[1]));
        int outside = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = 0; y < 240; y += 2)
            for (int x = 0; x < 320; x += 2)
            {
                POINT point = {x, y};
                if (PtInRect(&monitors[0], point) || PtInRect(&monitors[1], point))
                    continue;
                if (ClientPixel(window, x, y) != Black && outside++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
        EXPECT_EQ(0, outside) << row.name << ": expected every pixel around the monitors black, got " << outside
                              << " that are not, the first at (" << firstX << ", " << firstY << ")";
        EndEngineRun(&run);
    }
}

// Nothing to show: each monitor of the miniature gets its date-time screen,
// whose text, far wider and taller than the monitor there, stays on its own
// monitor instead of running over the other monitor and the black around them.
TEST_F(DualMonitorPreview, DateTimeScreensStayOnTheirMonitors)
{
    ASSERT_TRUE(RunsUnder("dual"));
    static const RunSettingRow settings[] = {{"FONTSIZE", 100}};
    HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 0, 152, 112);
    ASSERT_TRUE(window);
    FillClient(window, White);
    ComposeWindowFrame(window);
    RECT monitor1 = {0, 0, 0, 0};
    ASSERT_TRUE(MonitorRectInWindow(1, &monitor1));
    int outside = 0;
    for (int y = 0; y < monitor1.top; ++y)
        for (int x = 0; x < 152; ++x)
            if (ClientPixel(window, x, y) != Black)
                ++outside;
    EXPECT_EQ(0, outside) << "pixels above the miniature (y < " << monitor1.top << "): expected 0 not black, got "
                          << outside;
}

// A CLOCK_MONITOR_NO beyond the last monitor (the run of an undocked laptop)
// shows the clock on the last monitor, and the person's choice stays: in
// Settings and in the file the run saves at its end.
void ExpectClockMonitorRows(EngineRunRecord* run, const char* layoutName, const ClockMonitorRow* rows, int rowCount)
{
    ASSERT_TRUE(RunsUnder(layoutName));
    const RigLayoutRecord* layout = CurrentRigLayout();
    for (int r = 0; r < rowCount; ++r)
    {
        const ClockMonitorRow& row = rows[r];
        const RunSettingRow settings[] = {
            {"SHOW_CLOCK", 1}, {"SHOW_CLOCK_POS", CornerTopLeft}, {"CLOCK_MONITOR_NO", row.clockMonitor}};
        HWND window = StartRunWith(run, settings, sizeof(settings) / sizeof(settings[0]), 0, 0, 0);
        ASSERT_TRUE(window);
        ASSERT_EQ(layout->monitorCount, MonitorTable.monitorCount);
        FillClient(window, White);
        HandleTimer(window, ClockTimer);
        HandleTimer(window, ClockTimer);
        EXPECT_EQ(row.clockMonitor, Settings.CLOCK_MONITOR_NO)
            << "CLOCK_MONITOR_NO " << row.clockMonitor << ": expected the setting to stay, got "
            << Settings.CLOCK_MONITOR_NO;
        for (int k = 0; k < layout->monitorCount; ++k)
        {
            RECT monitor = RigMonitorInWindow(layout, k);
            int drawn = row.expectedDrawnOn == 0 || row.expectedDrawnOn == k + 1;
            COLORREF expected = drawn ? Black : White;
            COLORREF pixel = ClientPixel(window, monitor.left + 1, monitor.top + 1);
            EXPECT_EQ(expected, pixel) << "CLOCK_MONITOR_NO " << row.clockMonitor << ", monitor " << k + 1
                                       << ": expected " << DescribeColour(expected) << ", got " << DescribeColour(pixel);
        }
        DestroyWindow(window);
        run->window = 0;
        char path[MAX_PATH];
        ASSERT_TRUE(SettingsFilePath(path, sizeof(path)));
        int saved = (int)GetPrivateProfileIntA("Setting", "CLOCK_MONITOR_NO", -1, path);
        EXPECT_EQ(row.clockMonitor, saved) << "CLOCK_MONITOR_NO " << row.clockMonitor
                                           << ": expected the file to hold " << row.clockMonitor << ", got " << saved;
        EndEngineRun(run);
    }
}

TEST_F(DualMonitorClock, ClockMonitorBeyondTheLastShowsOnTheLastAndStaysSaved)
{
    static const ClockMonitorRow rows[] = {{3, 2}, {2, 2}, {1, 1}, {0, 0}};
    ExpectClockMonitorRows(&run, "dual", rows, sizeof(rows) / sizeof(rows[0]));
}

TEST_F(TripleMonitorClock, ClockMonitorBeyondTheLastShowsOnTheLastAndStaysSaved)
{
    static const ClockMonitorRow rows[] = {{5, 3}, {3, 3}, {2, 2}};
    ExpectClockMonitorRows(&run, "triple", rows, sizeof(rows) / sizeof(rows[0]));
}

// The caption gives way to the clock on the monitor that shows it, also when
// that is the last monitor standing in for one that is not there, and from
// the first paint on, before any clock tick.
TEST_F(DualMonitorClock, CaptionGivesWayToTheClockOnTheLastMonitor)
{
    ASSERT_TRUE(RunsUnder("dual"));
    const RigLayoutRecord* layout = CurrentRigLayout();
    static const ClockMonitorRow rows[] = {{3, 2}, {1, 1}};
    for (const ClockMonitorRow& row : rows)
    {
        const RunSettingRow settings[] = {{"SHOW_FILENAME", 1},
                                          {"SHOW_FILE_POS", CornerBottomRight},
                                          {"SHOW_CLOCK", 1},
                                          {"SHOW_CLOCK_POS", CornerBottomRight},
                                          {"CLOCK_MONITOR_NO", row.clockMonitor}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 0, 0);
        ASSERT_TRUE(window);
        FillClient(window, White);
        ComposeWindowFrame(window);
        int w = MeasureWindowClockBox(window).cx;
        ASSERT_GT(w, 8);
        for (int k = 0; k < 2; ++k)
        {
            RECT monitor = RigMonitorInWindow(layout, k);
            // The clock's place is left to the clock (white until it ticks);
            // elsewhere the band runs into the corner.
            COLORREF expected = row.expectedDrawnOn == k + 1 ? White : Black;
            COLORREF pixel = ClientPixel(window, monitor.right - w + 1, monitor.bottom - 2);
            EXPECT_EQ(expected, pixel) << "CLOCK_MONITOR_NO " << row.clockMonitor << ", monitor " << k + 1
                                       << ": expected " << DescribeColour(expected) << ", got " << DescribeColour(pixel);
        }
        EndEngineRun(&run);
    }
}

struct TurnsPassOverRow
{
    int pictureCount;
    int deleted[5];
    int expected[2];           // pictures shown on monitors 1 and 2 in the second frame
    int expectedIndices[2];    // after it
};

// Taking turns steps by the monitor count; a monitor passes over a lost
// picture by that step, and when the step comes round again (4 pictures, two
// monitors: 2, 0, 2) it goes on from the next entry.
TEST_F(DualMonitorPassOver, MonitorPassesOverByItsOwnStep)
{
    ASSERT_TRUE(RunsUnder("dual"));
    static const TurnsPassOverRow rows[] = {
        {5, {0, 0, 1, 0, 0}, {4, 3}, {1, 0}},
        {4, {0, 0, 1, 0}, {0, 3}, {2, 1}},
        {4, {1, 0, 1, 0}, {3, 3}, {1, 1}},
        {4, {0, 0, 1, 1}, {0, 1}, {2, 3}},
    };
    for (const TurnsPassOverRow& row : rows)
    {
        HWND window = StartRunWith(&run, NULL, 0, row.pictureCount, 0, 0);
        ASSERT_TRUE(window);
        ComposeWindowFrame(window); // shows (0, 1), moves on to (2, 3)
        ASSERT_TRUE(WaitForPicturesAhead(window));
        for (int i = 0; i < row.pictureCount; ++i)
            if (row.deleted[i])
                DeleteFileA(run.picturePaths[i]);
        ComposeWindowFrame(window);
        static const RECT monitors[2] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
        for (int k = 0; k < 2; ++k)
        {
            COLORREF expected = RunColours[row.expected[k]];
            COLORREF shown = ClientPixelAtCentre(window, &monitors[k]);
            EXPECT_EQ(expected, shown) << row.pictureCount << " pictures, monitor " << k + 1 << ": expected picture "
                                       << row.expected[k] << " " << DescribeColour(expected) << ", got "
                                       << DescribeColour(shown);
            EXPECT_EQ(row.expectedIndices[k], EngineState.pictureIndex[k])
                << row.pictureCount << " pictures, monitor " << k + 1 << ": expected index "
                << row.expectedIndices[k] << ", got " << EngineState.pictureIndex[k];
        }
        EndEngineRun(&run);
    }
}

} // namespace
