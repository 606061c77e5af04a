// Frames of a real saver window on one monitor: the date-time screen without
// pictures, pictures that no longer load, the preview's miniature, the buffer.
#include <gtest/gtest.h>
#include "engine/ComposeBackBuffer.h"
#include "engine/Engine.h"
#include "engine/OverlayLayout.h"
#include "catalogue/Playlist.h"
#include "support/DrawingSurface.h"
#include "support/EngineSupport.h"
#include "support/TestFolders.h"
#include <string.h>

namespace
{

const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);

enum FrameMode
{
    OwnPictures,   // SEPARATE_MONITOR on, DISP_SAME_PICTURE off
    SamePicture,   // SEPARATE_MONITOR on, DISP_SAME_PICTURE on
    OnePicture     // SEPARATE_MONITOR off
};

const char* ModeName(int mode)
{
    return mode == OwnPictures ? "own pictures" : mode == SamePicture ? "same picture" : "one picture";
}

void SetRunMode(EngineRunRecord* run, int mode)
{
    SetRunSetting(run, "SEPARATE_MONITOR", mode != OnePicture);
    SetRunSetting(run, "DISP_SAME_PICTURE", mode == SamePicture);
}

struct EmptyPlaylistRow
{
    int mode;
    int showClock;
    COLORREF expectedCorner; // the date-time screen is black; with the clock nothing is drawn
};

class ComposeFrame : public EngineRunTest
{
};

TEST_F(ComposeFrame, EmptyPlaylistShowsTheDateTimeAndKeepsTheIndexAtZero)
{
    static const EmptyPlaylistRow rows[] = {
        {OwnPictures, 0, Black}, {SamePicture, 0, Black}, {OnePicture, 0, Black},
        {OwnPictures, 1, White}, {SamePicture, 1, White}, {OnePicture, 1, White},
    };
    for (const EmptyPlaylistRow& row : rows)
    {
        const RunSettingRow settings[] = {
            {"SEPARATE_MONITOR", row.mode != OnePicture}, {"DISP_SAME_PICTURE", row.mode == SamePicture},
            {"SHOW_CLOCK", row.showClock}, {"SHOW_CLOCK_POS", CornerTopLeft}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 0, 0, 0);
        ASSERT_TRUE(window);
        for (int paint = 0; paint < 2; ++paint)
        {
            FillClient(window, White);
            ComposeWindowFrame(window);
            // Away from the clock's corner and from the text in the middle.
            COLORREF corner = ClientPixel(window, 10, 1000);
            EXPECT_EQ(row.expectedCorner, corner) << ModeName(row.mode) << ", SHOW_CLOCK " << row.showClock
                                                  << ", paint " << paint << ": expected "
                                                  << DescribeColour(row.expectedCorner) << ", got " << DescribeColour(corner);
            EXPECT_EQ(0, EngineState.pictureIndex[0]) << ModeName(row.mode) << ", paint " << paint;
        }
        if (!row.showClock)
        {
            // A paint the system asks for draws the date-time screen again, which the clock's ticks then go on with.
            RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            EXPECT_EQ(1, EngineState.dateTimeRectCount) << ModeName(row.mode) << ": the system's paint";
            HandleTimer(window, ClockTimer);
            EXPECT_NE(0u, (unsigned)EngineState.clockTimerId) << ModeName(row.mode) << ": the clock's ticks stopped";
        }
        EndEngineRun(&run);
    }
}

// Without the clock, the date-time screen's seconds go on as a clock's would:
// each clock tick draws the screen a frame would draw at that moment.
TEST_F(ComposeFrame, TheDateTimeScreenShowsTheSecondsGoingOn)
{
    for (int mode : {OwnPictures, OnePicture})
    {
        const RunSettingRow settings[] = {{"SEPARATE_MONITOR", mode != OnePicture}, {"DISP_SAME_PICTURE", 0},
                                          {"SHOW_CLOCK", 0}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 0, 0, 0);
        ASSERT_TRUE(window);
        ASSERT_TRUE(WaitForPlaylist(window));
        RECT client;
        GetClientRect(window, &client);
        DrawingSurfaceRecord shown = {}, ticked = {}, composed = {};
        ASSERT_TRUE(MakeDrawingSurface(&shown, client.right, client.bottom, White));
        ASSERT_TRUE(MakeDrawingSurface(&ticked, client.right, client.bottom, White));
        ASSERT_TRUE(MakeDrawingSurface(&composed, client.right, client.bottom, White));
        int changed = -1;
        int sameAsAFrame = -1;
        for (int attempt = 0; attempt < 3 && (changed <= 0 || sameAsAFrame != 0); ++attempt)
        {
            struct tm before, after;
            ReadLocalTime(&before);
            ComposeWindowFrame(window);
            CaptureWindow(window, &shown);
            while (ReadLocalTime(&after) && after.tm_sec == before.tm_sec)
                Sleep(20);
            HandleTimer(window, ClockTimer);
            CaptureWindow(window, &ticked);
            ComposeWindowFrame(window);
            CaptureWindow(window, &composed);
            struct tm end;
            ReadLocalTime(&end);
            if (end.tm_sec != after.tm_sec)
                continue; // a second turned again: the frame shows another time than the tick
            changed = CountDifferentPixels(&shown, &ticked);
            sameAsAFrame = CountDifferentPixels(&ticked, &composed);
        }
        EXPECT_GT(changed, 0) << ModeName(mode) << ": a clock tick a second later must show the new time";
        EXPECT_EQ(0, sameAsAFrame) << ModeName(mode) << ": the tick must draw the date-time screen a frame draws";
        EXPECT_NE(0u, EngineState.clockTimerId) << ModeName(mode) << ": a timer must run for the seconds";
        FreeDrawingSurface(&shown);
        FreeDrawingSurface(&ticked);
        FreeDrawingSurface(&composed);
        EndEngineRun(&run);
    }
}

// How a picture is made unusable after the playlist was built.
enum Breakage
{
    Deleted,
    NotAPicture
};

struct PassOverRow
{
    int mode;
    int startIndex;
    int broken[3];        // 1 for the pictures made unusable
    int breakage;
    int fadeLevel;        // -1: no fade
    int expectedShown;    // colour index on the monitor, -1: the date-time screen
    int expectedIndex;    // pictureIndex slot 0 after the paint
};

void BreakPicture(const char* path, int breakage)
{
    if (breakage == Deleted)
        DeleteFileA(path);
    else
        WriteTextFile(path, "this is no longer a picture");
}

TEST_F(ComposeFrame, PictureThatNoLongerLoadsIsPassedOverInTheSamePaint)
{
    static const PassOverRow rows[] = {
        {OwnPictures, 0, {1, 0, 0}, Deleted, -1, 1, 2},
        {OwnPictures, 0, {1, 1, 0}, Deleted, -1, 2, 0},
        {OwnPictures, 0, {1, 0, 0}, NotAPicture, -1, 1, 2},
        {OwnPictures, 2, {0, 0, 1}, Deleted, -1, 0, 1},
        {OnePicture, 0, {1, 0, 0}, Deleted, -1, 1, 2},
        {OnePicture, 1, {0, 1, 1}, NotAPicture, -1, 0, 1},
        // During a fade the picture found becomes the current one; it moves on
        // only in the settled paint.
        {OwnPictures, 0, {1, 0, 0}, Deleted, 50, 1, 1},
        {OwnPictures, 0, {1, 1, 1}, Deleted, -1, -1, 0},
        {OnePicture, 2, {1, 1, 1}, NotAPicture, -1, -1, 2},
        // The same picture everywhere is not searched for: the index moves on.
        {SamePicture, 0, {1, 0, 0}, Deleted, -1, -1, 1},
    };
    for (size_t r = 0; r < sizeof(rows) / sizeof(rows[0]); ++r)
    {
        const PassOverRow& row = rows[r];
        const RunSettingRow settings[] = {
            {"SEPARATE_MONITOR", row.mode != OnePicture}, {"DISP_SAME_PICTURE", row.mode == SamePicture},
            {"FADE_IN", row.fadeLevel >= 0}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 3, 0, 0);
        ASSERT_TRUE(window);
        ASSERT_EQ(3, Playlist.count);
        for (int i = 0; i < 3; ++i)
            if (row.broken[i])
                BreakPicture(run.picturePaths[i], row.breakage);
        EngineState.pictureIndex[0] = row.startIndex;
        if (row.fadeLevel >= 0)
            EngineState.fadeLevel = row.fadeLevel;
        FillClient(window, White);
        ComposeWindowFrame(window);

        COLORREF shown = ClientPixel(window, 960, 300);
        COLORREF corner = ClientPixel(window, 10, 1000);
        if (row.expectedShown < 0)
            EXPECT_EQ(Black, corner) << "row " << r << ": expected the date-time screen, got " << DescribeColour(corner);
        else if (row.fadeLevel < 0)
            EXPECT_EQ(RunColours[row.expectedShown], shown)
                << "row " << r << ": expected picture " << row.expectedShown << " "
                << DescribeColour(RunColours[row.expectedShown]) << ", got " << DescribeColour(shown);
        else
        {
            // Half of the picture's colour over white.
            COLORREF expected = RGB(255 - (255 - GetRValue(RunColours[row.expectedShown])) * 127 / 255,
                                    255 - (255 - GetGValue(RunColours[row.expectedShown])) * 127 / 255,
                                    255 - (255 - GetBValue(RunColours[row.expectedShown])) * 127 / 255);
            EXPECT_TRUE(ColoursNear(expected, shown, 3))
                << "row " << r << ": expected " << DescribeColour(expected) << ", got " << DescribeColour(shown);
        }
        EXPECT_EQ(row.expectedIndex, EngineState.pictureIndex[0])
            << "row " << r << ": expected index " << row.expectedIndex << ", got " << EngineState.pictureIndex[0];
        EndEngineRun(&run);
    }
}

// A refused fade timer leaves FADE_IN on, the level at 0 and no timer: no
// step will ever come, so the frame is a settled one, at full strength.
TEST_F(ComposeFrame, FadeWithoutItsTimerShowsThePictureAndMovesOn)
{
    static const int modes[] = {OwnPictures, SamePicture, OnePicture};
    for (int mode : modes)
    {
        const RunSettingRow settings[] = {
            {"SEPARATE_MONITOR", mode != OnePicture}, {"DISP_SAME_PICTURE", mode == SamePicture}, {"FADE_IN", 1}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 0, 0);
        ASSERT_TRUE(window);
        ASSERT_NE(0u, EngineState.fadeTimerId);
        KillTimer(window, EngineState.fadeTimerId);
        EngineState.fadeTimerId = 0;
        ASSERT_EQ(0, EngineState.fadeLevel);
        for (int frame = 0; frame < 2; ++frame)
        {
            FillClient(window, White);
            ComposeWindowFrame(window);
            COLORREF shown = ClientPixel(window, 960, 540);
            EXPECT_EQ(RunColours[frame], shown) << ModeName(mode) << ", frame " << frame << ": expected "
                                                << DescribeColour(RunColours[frame]) << ", got " << DescribeColour(shown);
            int expectedIndex = (frame + 1) % 2;
            EXPECT_EQ(expectedIndex, EngineState.pictureIndex[0])
                << ModeName(mode) << ", frame " << frame << ": expected index " << expectedIndex << ", got "
                << EngineState.pictureIndex[0];
        }
        EndEngineRun(&run);
    }
}

struct PreviewRow
{
    int separate;
    RECT expectedMonitor;     // monitor 1 in the preview's client area
    POINT outside;            // a point outside the miniature, or inside the one picture
    COLORREF expectedOutside;
};

// The preview is a child window of 200 x 150; one 1920 x 1080 monitor keeps
// its proportions as 200 x 113 (112.5 rounded) in the middle.
TEST_F(ComposeFrame, PreviewShowsTheMonitorLayoutInMiniature)
{
    static const PreviewRow rows[] = {
        {1, {0, 18, 200, 131}, {100, 5}, Black},
        {0, {0, 0, 200, 150}, {100, 5}, RunColours[0]}, // one picture over the preview: no miniature
    };
    for (const PreviewRow& row : rows)
    {
        const RunSettingRow settings[] = {{"SEPARATE_MONITOR", row.separate}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 200, 150);
        ASSERT_TRUE(window);
        ASSERT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CHILD);
        FillClient(window, White);
        ComposeWindowFrame(window);
        RECT placed = {0, 0, 0, 0};
        ASSERT_TRUE(MonitorRectInWindow(1, &placed));
        EXPECT_TRUE(EqualRect(&row.expectedMonitor, &placed))
            << "SEPARATE_MONITOR " << row.separate << ": expected " << DescribeRect(&row.expectedMonitor) << ", got "
            << DescribeRect(&placed);
        COLORREF inside = ClientPixelAtCentre(window, &row.expectedMonitor);
        EXPECT_EQ(RunColours[0], inside) << "SEPARATE_MONITOR " << row.separate << ": expected "
                                         << DescribeColour(RunColours[0]) << ", got " << DescribeColour(inside);
        COLORREF outside = ClientPixel(window, row.outside.x, row.outside.y);
        EXPECT_EQ(row.expectedOutside, outside)
            << "SEPARATE_MONITOR " << row.separate << " at (" << row.outside.x << ", " << row.outside.y
            << "): expected " << DescribeColour(row.expectedOutside) << ", got " << DescribeColour(outside);
        EndEngineRun(&run);
    }
}

// The buffer of a first paint with a smaller monitor (640 x 480) grows when a
// 1920 x 1080 monitor is there, so the whole letterboxed area fades through it:
// the black borders fade in as well, grey halfway over white.
TEST_F(ComposeFrame, LargerMonitorGetsALargerBuffer)
{
    const RunSettingRow settings[] = {{"FADE_IN", 1}, {"ORG_SIZE_RETIO", 1}};
    HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 1, 0, 0);
    ASSERT_TRUE(window);
    HDC dc = GetDC(window);
    ASSERT_TRUE(EnsureBackBuffer(dc, 640, 480));
    ReleaseDC(window, dc);
    HDC smallBuffer = EngineState.backBuffer.dc;
    HBITMAP smallBitmap = EngineState.backBuffer.bitmap;

    EngineState.fadeLevel = 50;
    FillClient(window, White);
    ComposeWindowFrame(window);
    EXPECT_GE(EngineState.backBuffer.width, 1920);
    EXPECT_GE(EngineState.backBuffer.height, 1080);
    EXPECT_EQ(0u, GetObjectType(smallBuffer)) << "the small buffer's DC was not deleted";
    EXPECT_EQ(0u, GetObjectType(smallBitmap)) << "the small buffer's bitmap was not deleted";

    // 64 x 48 fitted into 1920 x 1080: 1440 x 1080 at x = 240.
    static const struct
    {
        int x, y;
        COLORREF expected;
    } points[] = {
        {100, 540, RGB(128, 128, 128)},
        {1850, 1070, RGB(128, 128, 128)},
        {960, 540, RGB(255, 128, 128)},
        {1600, 1000, RGB(255, 128, 128)},
    };
    for (const auto& point : points)
    {
        COLORREF pixel = ClientPixel(window, point.x, point.y);
        EXPECT_TRUE(ColoursNear(point.expected, pixel, 3)) << "(" << point.x << ", " << point.y << "): expected "
                                                            << DescribeColour(point.expected) << ", got "
                                                            << DescribeColour(pixel);
    }
}

// A paint message draws the whole frame, even when only a corner of the window
// was invalid, leaves nothing to paint, and leaves the window's own DC as it found it.
TEST_F(ComposeFrame, PaintMessageDrawsTheWholeFrameAndLeavesTheDCAsFound)
{
    HWND window = StartRunWith(&run, NULL, 0, 2, 0, 0);
    ASSERT_TRUE(window);
    FillClient(window, White);
    HDC dc = GetDC(window);
    ASSERT_TRUE(dc);
    DCAttributesRecord before = ReadDCAttributes(dc);
    int stretchModeBefore = GetStretchBltMode(dc);
    ReleaseDC(window, dc);

    ValidateRect(window, NULL);
    RECT corner = MakeRect(0, 0, 100, 100);
    InvalidateRect(window, &corner, FALSE);
    UpdateWindow(window);

    RECT update = MakeRect(0, 0, 0, 0);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "still to paint: " << DescribeRect(&update);
    COLORREF shown = ClientPixel(window, 960, 540);
    EXPECT_EQ(RunColours[0], shown) << "expected the picture beyond the invalid corner, "
                                    << DescribeColour(RunColours[0]) << ", got " << DescribeColour(shown);
    dc = GetDC(window);
    ASSERT_TRUE(dc);
    DCAttributesRecord after = ReadDCAttributes(dc);
    EXPECT_EQ("", CompareDCAttributes(&before, &after));
    EXPECT_EQ(stretchModeBefore, GetStretchBltMode(dc));
    ReleaseDC(window, dc);
}

} // namespace
