// The monitor's scaled copy of the picture it drew last: reused by the later
// paints of the same entry at the same size, never for a changed or deleted
// file, another size or another monitor.
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "engine/PictureCache.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include "support/DrawingPictures.h"
#include "support/EngineSupport.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

const COLORREF Red = RGB(220, 30, 40);
const COLORREF Green = RGB(20, 200, 60);
const COLORREF Black = RGB(0, 0, 0);
// The window is filled with this before a paint, so a pixel that still has exactly this colour was
// not drawn on.
const COLORREF WindowMarker = RGB(0, 0, 255);
// Old content of the back buffer. It differs from Green in each channel, so buffer pixels that
// leak onto the window are not taken for the rewritten picture.
const COLORREF BufferGarbage = RGB(0, 255, 0);

enum BetweenPaints
{
    Nothing,
    OpenedExclusively,   // no other handle on the file is possible while the second paint runs
    RewrittenGreen,      // same size in bytes, a later write time
    Deleted,
    ReplacedByText,
    SmallerMonitor,      // the second paint goes to a rectangle of another size
    OtherMonitor         // the second paint is monitor 2's
};

// One case: a first paint on monitorNumber, the change named by between, then a second paint. The
// expected values describe the second paint alone; the first must show the picture and decode once
// in each row.
struct BetweenRow
{
    const char* name;
    BetweenPaints between;
    int monitorNumber;
    int expectedDecodes;   // by the second paint
    int expectedShown;
    COLORREF expectedColour; // of the second paint's picture; WindowMarker: nothing drawn
};

// Compares the global counter before and after one paint, so earlier paints do not matter. It
// paints with DrawPlaylistPicture, which leaves the window alone when the file does not load;
// DrawMonitorPicture may draw the date-time screen instead, and the rows that expect an untouched
// window would fail.
int CountDecodes(HDC dc, int monitorNumber, const RECT* rect, int index, int* shown)
{
    int before = ::PictureCache.decodeCount;
    *shown = DrawPlaylistPicture(dc, monitorNumber, rect, index);
    return ::PictureCache.decodeCount - before;
}

// Returns once the system clock is later than the file's last write time, or after 200 attempts of
// at least 5 ms each. Running out of attempts is not reported here; the caller compares the stamps
// after its rewrite and fails there if the time did not change.
void WaitForANewWriteTime(const char* path)
{
    PictureFileStampRecord stamp;
    // A failed ASSERT returns from this helper only, so the calling test carries on to its own
    // checks.
    ASSERT_TRUE(ReadPictureFileStamp(path, &stamp));
    SYSTEMTIME now;
    FILETIME nowFile;
    // Wait until the clock has passed the file's time, so a rewrite cannot get the same one.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        GetSystemTime(&now);
        SystemTimeToFileTime(&now, &nowFile);
        // Strictly later is needed: a clock that only equals the stamp could still give the
        // rewrite the same time.
        if (CompareFileTime(&nowFile, &stamp.lastWriteTime) > 0)
            break;
        Sleep(5);
    }
    // The system clock moves in steps of up to about 16 ms, so this puts the rewrite about one
    // more step past the old time.
    Sleep(20);
}

// Fixture with the name of the global cache record. Inside a test body the plain name finds this
// class, so the tests write ::PictureCache when they mean the record. A failed ASSERT leaves the
// test body at once, so what must be released in that case is held in members and freed by
// TearDown.
class PictureCache : public PictureSceneTest
{
protected:
    void TearDown() override
    {
        if (locked != INVALID_HANDLE_VALUE)
            CloseHandle(locked);
        // Runs for tests that never started a run, and a second time after the last test's own
        // call, so EndEngineRun has to accept a zeroed record and one already ended.
        EndEngineRun(&run);
        for (DrawingSurfaceRecord& surface : drawn)
            FreeDrawingSurface(&surface);
        // The base class comes last, after this class has given back its file handle, its run and
        // its surfaces.
        PictureSceneTest::TearDown();
    }

    // One window image per paint of a row in the pixel comparison; the first is the reference
    // drawn without the cache.
    DrawingSurfaceRecord drawn[3] = {};
    EngineRunRecord run = {};
    HANDLE locked = INVALID_HANDLE_VALUE; // a picture file opened with no sharing
};

TEST_F(PictureCache, SecondPaintReusesTheCopyOnlyForTheSameFileSizeAndMonitor)
{
    // A failed load counts as a decode too: the deleted and the text file expect one decode and
    // nothing shown. The exclusively opened file expects none, so the check that it is unchanged
    // must work without opening it. Monitor 33 has no entry, so it decodes again although nothing
    // changed.
    const BetweenRow rows[] = {
        {"nothing", Nothing, 1, 0, 1, Red},
        {"opened exclusively", OpenedExclusively, 1, 0, 1, Red},
        {"rewritten in green", RewrittenGreen, 1, 1, 1, Green},
        {"deleted", Deleted, 1, 1, 0, WindowMarker},
        {"replaced by text", ReplacedByText, 1, 1, 0, WindowMarker},
        {"a smaller monitor", SmallerMonitor, 1, 1, 1, Red},
        {"another monitor", OtherMonitor, 1, 1, 1, Red},
        {"monitor 33, beyond the cache", Nothing, 33, 1, 1, Red},
    };
    for (const BetweenRow& row : rows)
    {
        ASSERT_TRUE(OpenPictureScene(&scene, WindowMarker, 1920, 1080, BufferGarbage)) << row.name;
        int index = AddScenePicture(&scene, "cached.bmp", 800, 600, Red);
        ASSERT_EQ(0, index) << row.name;
        const char* path = Playlist.entries[index];
        RECT monitor = MakeRect(0, 0, 1920, 1080);
        int shown = 0;
        int decodes = CountDecodes(scene.window.dc, row.monitorNumber, &monitor, index, &shown);
        ASSERT_EQ(1, shown) << row.name << ": the first paint did not draw";
        // Each row uses the same file name and picture size. A copy left from the row before and
        // wrongly taken for this file would give 0 decodes here.
        ASSERT_EQ(1, decodes) << row.name << ": the first paint decoded " << decodes << " times";
        // Wipes the first paint off the window; otherwise its picture would pass for the second
        // paint's where that draws nothing.
        FillSurfaceRect(&scene.window, &monitor, WindowMarker);

        int secondMonitor = row.monitorNumber;
        RECT second = monitor;
        // 800 x 600 fitted into 1920 x 1080 is limited by the height: 1080 / 600 = 1.8, so it is
        // 1440 wide, and (1920 - 1440) / 2 = 240 columns stay black on each side.
        RECT expectedPicture = MakeRect(240, 0, 1680, 1080);
        switch (row.between)
        {
        case OpenedExclusively:
            // Share mode 0 refuses further opens while this handle lives, so a second paint that
            // opened the file to decode it would fail.
            locked = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
            ASSERT_NE(INVALID_HANDLE_VALUE, locked) << row.name;
            // Proves that the lock works on this file system. Without it the row could pass even
            // though the paint had opened the file.
            ASSERT_EQ(INVALID_HANDLE_VALUE,
                      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL))
                << row.name << ": the file could still be opened";
            break;
        case RewrittenGreen:
        {
            PictureFileStampRecord before;
            PictureFileStampRecord after;
            ASSERT_TRUE(ReadPictureFileStamp(path, &before));
            WaitForANewWriteTime(path);
            ASSERT_TRUE(WriteSolidPicture(path, "bmp", 800, 600, Green));
            ASSERT_TRUE(ReadPictureFileStamp(path, &after));
            // With the size in bytes unchanged, the write time is the only part of the stamp that
            // can tell the new file from the old one.
            ASSERT_EQ(before.sizeLow, after.sizeLow) << row.name << ": the rewrite changed the size";
            ASSERT_NE(0, CompareFileTime(&before.lastWriteTime, &after.lastWriteTime))
                << row.name << ": the rewrite kept the write time";
            break;
        }
        case Deleted:
            ASSERT_TRUE(DeleteFileA(path)) << row.name;
            break;
        case ReplacedByText:
            // 10 is the length of the text without its terminating zero.
            ASSERT_TRUE(WriteBinaryFile(path, "no picture", 10)) << row.name;
            break;
        case SmallerMonitor:
            // The area is 1280 x 1024, so the width limits: 1280 / 800 = 1.6 gives 1280 x 960. The
            // 64 rows left over are split 32 and 32, so the picture runs from 20 + 32 = 52 to
            // 1012.
            second = MakeRect(100, 20, 1380, 1044);
            expectedPicture = MakeRect(100, 52, 1380, 1012);
            break;
        case OtherMonitor:
            // The rectangle stays the same, so the decode expected here comes from the monitor
            // number alone.
            secondMonitor = 2;
            break;
        case Nothing:
            break;
        }

        decodes = CountDecodes(scene.window.dc, secondMonitor, &second, index, &shown);
        if (locked != INVALID_HANDLE_VALUE)
            CloseHandle(locked);
        // Tells TearDown, and the next row, that there is no handle left to close.
        locked = INVALID_HANDLE_VALUE;
        EXPECT_EQ(row.expectedDecodes, decodes)
            << row.name << ": expected " << row.expectedDecodes << " decodes, got " << decodes;
        EXPECT_EQ(row.expectedShown, shown) << row.name << ": expected shown " << row.expectedShown << ", got "
                                            << shown;
        // Tolerance 0 over the whole window: a single changed pixel fails the row. In the other
        // case CheckPictureLayout returns an empty string when picture, black bars and
        // surroundings are all as expected.
        if (row.expectedColour == WindowMarker)
            EXPECT_EQ(1920 * 1080, CountPixelsNear(&scene.window, &monitor, WindowMarker, 0))
                << row.name << ": expected nothing drawn, got " << DescribeColour(SurfacePixel(&scene.window, 960, 540))
                << " at the centre";
        else
            EXPECT_EQ("", CheckPictureLayout(&scene.window, &second, &expectedPicture, row.expectedColour, Black,
                                             WindowMarker, 0))
                << row.name;
        ClosePictureScene(&scene);
    }
}

// A picture with detail in every pixel, so that any difference in how it is
// scaled shows: palette index (x * 7 + y * 13) % 16.
int AddPatternPicture(PictureSceneRecord* scene, const char* name, int width, int height)
{
    COLORREF palette[16];
    // Sixteen different colours whose three channels run differently: red rises by 16, green falls
    // by 15 and blue jumps by 97 modulo 256. Entry 1 is (16, 240, 97), entry 3 is (48, 210, 35).
    for (int i = 0; i < 16; ++i)
        palette[i] = RGB(i * 16, 255 - i * 15, (i * 97) & 0xFF);
    // One byte per pixel, rows from the top without padding; the cast makes the product size_t
    // before it can overflow an int.
    BYTE* indices = (BYTE*)malloc((size_t)width * height);
    if (!indices)
        return -1;
    // Steps of 7 across and 13 down modulo 16 make neighbours in a row or column differ: (0, 0) is
    // 0, (1, 0) is 7, (0, 1) is 13 and (1, 1) is 20 % 16 = 4. Sampling a source pixel one place
    // off therefore changes the colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[y * width + x] = (BYTE)((x * 7 + y * 13) % 16);
    char path[MAX_PATH];
    JoinPath(path, sizeof(path), scene->folder, name);
    int written = WriteIndexedBmp(path, 8, width, height, palette, 16, indices);
    free(indices);
    // A full playlist is refused before the entry is written, so the index below stays inside the
    // array.
    if (!written || Playlist.count >= PlaylistCapacity)
        return -1;
    int index = Playlist.count;
    snprintf(Playlist.entries[index], PathBufferSize, "%s", path);
    Playlist.count = index + 1;
    return index;
}

// One way of scaling a pattern picture, drawn three times. The settings and the fade state are
// applied to each of the three scenes, so the paints differ only in where their pixels come from.
struct SameRow
{
    const char* name;
    RECT rect;
    int imgW;
    int imgH;
    int orgSize;
    int keepRatio;
    int fadeLevel; // -1: no fade
    int withBuffer;
};

// Monitor 33 has no cache entry and stretches from the decoded picture as the
// drawing always did; monitor 1's first paint fills its entry and its second
// draws from it. All three must leave the very same pixels.
TEST_F(PictureCache, CopyDrawsTheSamePixelsAsTheDecodedPicture)
{
    // Most sizes are chosen so that the scale is not a whole number: 333 x 251 fitted to 1080 rows
    // is enlarged by about 4.3. A copy scaled with other rounding or from another origin then
    // shows up as differing pixels.
    const SameRow rows[] = {
        {"enlarged and fitted", {0, 0, 1920, 1080}, 333, 251, 0, 1, -1, 1},
        {"shrunk and fitted", {100, 20, 1380, 1044}, 2500, 1700, 0, 1, -1, 1},
        {"shrunk and stretched", {0, 0, 1920, 1080}, 2100, 1300, 0, 0, -1, 1},
        {"own size, centred", {0, 0, 1920, 1080}, 701, 433, 1, 0, -1, 1},
        {"own size, scaled down", {300, 200, 900, 600}, 1000, 301, 1, 0, -1, 1},
        {"fitted, fading at 40", {0, 0, 1920, 1080}, 333, 251, 0, 1, 40, 1},
        {"enlarged and fitted, no buffer", {0, 0, 1920, 1080}, 333, 251, 0, 1, -1, 0},
        {"shrunk and fitted, no buffer", {100, 20, 1380, 1044}, 2500, 1700, 0, 1, -1, 0},
    };
    for (const SameRow& row : rows)
    {
        // Paint 0 is the reference without an entry, paint 1 fills monitor 1's entry, and paint 2
        // draws from it.
        const int monitors[3] = {33, 1, 1};
        for (int paint = 0; paint < 3; ++paint)
        {
            ASSERT_TRUE(OpenPictureScene(&scene, WindowMarker, row.withBuffer ? 1920 : 0, 1080, BufferGarbage))
                << row.name;
            Settings.ORG_SIZE = row.orgSize;
            Settings.ORG_SIZE_RETIO = row.keepRatio;
            // A fade in progress needs the setting, the level and a running timer together; the
            // rows without a fade clear all three.
            Settings.FADE_IN = row.fadeLevel >= 0;
            EngineState.fadeLevel = row.fadeLevel >= 0 ? row.fadeLevel : 0;
            EngineState.fadeTimerId = row.fadeLevel >= 0 ? FadeTimer : 0;
            int index = AddPatternPicture(&scene, "pattern.bmp", row.imgW, row.imgH);
            ASSERT_EQ(0, index) << row.name;
            if (paint == 2)
            {
                // The cache's entry comes from this scene's first paint: the second paints over a fresh window.
                EXPECT_EQ(1, DrawMonitorPicture(scene.window.dc, 1, &row.rect, index)) << row.name;
                RECT all = MakeRect(0, 0, 1920, 1080);
                FillSurfaceRect(&scene.window, &all, WindowMarker);
                // The first draw also left its result in the buffer. Refilling it gives the cached
                // paint the same starting pixels as the two paints it is compared with.
                if (row.withBuffer)
                    FillSurfaceRect(&scene.buffer, &all, BufferGarbage);
            }
            int before = ::PictureCache.decodeCount;
            EXPECT_EQ(1, DrawMonitorPicture(scene.window.dc, monitors[paint], &row.rect, index)) << row.name;
            int decodes = ::PictureCache.decodeCount - before;
            // Without this check the pixel comparison would prove nothing: a paint 2 that decoded
            // again would match as well.
            EXPECT_EQ(paint == 2 ? 0 : 1, decodes)
                << row.name << ", paint " << paint << ": expected " << (paint == 2 ? 0 : 1) << " decodes, got "
                << decodes;
            ASSERT_TRUE(MakeDrawingSurface(&drawn[paint], 1920, 1080, 0)) << row.name;
            // Saved before the scene is closed, because the comparison needs all three images at
            // once. Both surfaces are 1920 x 1080 with one DWORD per pixel.
            memcpy(drawn[paint].pixels, scene.window.pixels, (size_t)1920 * 1080 * sizeof(DWORD));
            ClosePictureScene(&scene);
        }
        for (int paint = 1; paint < 3; ++paint)
        {
            int differing = 0;
            int firstX = -1;
            int firstY = -1;
            // Surface pixels are stored row after row, so index 1925 is column 5 of row 1. Only
            // the first difference is located; the rest are counted.
            for (int i = 0; i < 1920 * 1080; ++i)
                if (drawn[paint].pixels[i] != drawn[0].pixels[i])
                {
                    if (differing == 0)
                    {
                        firstX = i % 1920;
                        firstY = i / 1920;
                    }
                    ++differing;
                }
            EXPECT_EQ(0, differing) << row.name << ", " << (paint == 1 ? "first" : "cached") << " paint: expected "
                                    << "no pixel other than without the cache, got " << differing
                                    << ", the first at (" << firstX << ", " << firstY << ")";
        }
        // The next row makes these surfaces anew. TearDown goes over them again, so
        // FreeDrawingSurface has to accept one that is already freed.
        for (int paint = 0; paint < 3; ++paint)
            FreeDrawingSurface(&drawn[paint]);
    }
}

// Without the back buffer (it could not be made, or the area is larger than
// it) the paints of a fade draw straight onto the window, from the copy too.
TEST_F(PictureCache, FadeStraightOntoTheWindowDecodesOnce)
{
    const struct
    {
        const char* name;
        int bufferWidth; // 0: no back buffer
        int bufferHeight;
    } rows[] = {
        {"no back buffer", 0, 0},
        {"area larger than the back buffer", 640, 480},
    };
    // The three channels are equal, so following red alone follows the whole fade.
    const COLORREF Grey = RGB(200, 200, 200);
    for (const auto& row : rows)
    {
        // The window starts black, which makes 0 the right start value for expectedRed.
        ASSERT_TRUE(OpenPictureScene(&scene, Black, row.bufferWidth, row.bufferHeight, BufferGarbage)) << row.name;
        int index = AddScenePicture(&scene, "straight.bmp", 800, 600, Grey);
        ASSERT_EQ(0, index) << row.name;
        Settings.FADE_IN = 1;
        EngineState.fadeTimerId = FadeTimer;
        RECT monitor = MakeRect(0, 0, 1920, 1080);
        int expectedRed = 0;
        for (int level = 0; level <= 100; level += 20)
        {
            EngineState.fadeLevel = level;
            if (level == 100)
                EngineState.fadeTimerId = 0; // the last step stops the timer
            int shown = 0;
            int decodes = CountDecodes(scene.window.dc, 1, &monitor, index, &shown);
            EXPECT_EQ(1, shown) << row.name << ", level " << level;
            EXPECT_EQ(level == 0 ? 1 : 0, decodes)
                << row.name << ", level " << level << ": expected " << (level == 0 ? 1 : 0) << " decodes, got "
                << decodes;
            int alpha = level * 255 / 100;
            // Each step blends over what the step before left on the window, so the expected value
            // accumulates: levels 0, 20, 40, 60 and 80 give 0, 40, 104, 161 and 192. At level 40
            // that is (200 * 102 + 40 * 153) / 255 = 104. The last step is opaque and gives 200
            // whatever was there.
            expectedRed = level == 100 ? 200 : (200 * alpha + expectedRed * (255 - alpha)) / 255;
            int red = GetRValue(SurfacePixel(&scene.window, 960, 540));
            // Two levels of slack for rounding that adds up over the blended steps; the finished
            // picture is checked exactly after the loop.
            EXPECT_NEAR(expectedRed, red, 2) << row.name << ", level " << level << ": expected red " << expectedRed
                                             << ", got " << red;
        }
        RECT placed = MakeRect(240, 0, 1680, 1080);
        EXPECT_EQ("", CheckPictureLayout(&scene.window, &monitor, &placed, Grey, Black, Black, 0)) << row.name;
        // The next row expects its level 0 to decode, so it must not find this row's copy.
        ReleasePictureCache();
        ClosePictureScene(&scene);
    }
}

TEST_F(PictureCache, ReleaseFreesEveryEntry)
{
    ASSERT_TRUE(OpenPictureScene(&scene, WindowMarker, 1920, 1080, BufferGarbage));
    int index = AddScenePicture(&scene, "kept.png", 64, 48, Red);
    ASSERT_EQ(0, index);
    RECT left = MakeRect(0, 0, 960, 1080);
    RECT right = MakeRect(960, 0, 1920, 1080);
    ASSERT_EQ(1, DrawMonitorPicture(scene.window.dc, 1, &left, index));
    // Monitor n keeps its copy in entry n - 1. Using the first and the last monitor number catches
    // a release that stops short at either end.
    ASSERT_EQ(1, DrawMonitorPicture(scene.window.dc, PictureCacheCapacity, &right, index));
    EXPECT_TRUE(::PictureCache.entries[0].copy.dc != 0 && ::PictureCache.entries[PictureCacheCapacity - 1].copy.dc != 0)
        << "the paints kept no copy";
    ReleasePictureCache();
    // An emptied entry has no DC, no bitmap and an empty path; a path left behind could still
    // match a later paint.
    for (int k = 0; k < PictureCacheCapacity; ++k)
        EXPECT_TRUE(::PictureCache.entries[k].copy.dc == 0 && ::PictureCache.entries[k].copy.bitmap == 0 &&
                    ::PictureCache.entries[k].path[0] == 0)
            << "entry " << k << " still holds " << ::PictureCache.entries[k].path;
    // With the copies gone the next paint decodes again.
    int before = ::PictureCache.decodeCount;
    EXPECT_EQ(1, DrawMonitorPicture(scene.window.dc, 1, &left, index));
    EXPECT_EQ(1, ::PictureCache.decodeCount - before);
    ReleasePictureCache();
}

// A real run: the paints of the first fade and its settled paint draw from the
// catalogue's trial decode, the next picture is decoded once, and the run's end
// frees the copies.
TEST_F(PictureCache, FadeOfARunDecodesEachPictureOnceAndTheEndFreesTheCopies)
{
    // Switches the fade on, so that the timer steps below have one to advance.
    const RunSettingRow settings[] = {{"FADE_IN", 1}, {"INTERVAL", 10}};
    HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 0, 0);
    ASSERT_TRUE(window);
    int monitors = MonitorTable.monitorCount;
    // A monitor beyond the cache would decode at each paint and break the counts below.
    ASSERT_TRUE(monitors >= 1 && monitors <= PictureCacheCapacity);
    // The rows are steps of one run and not independent cases: each continues from the timers,
    // level and picture the row before left, so their order matters.
    const struct
    {
        const char* name;
        WPARAM tickBefore; // 0: none
        int ticks;         // -1: until the fade ends
        int expectedDecodes;
    } rows[] = {
        // The catalogue's trial decode of each start entry serves its first paint.
        {"first fade paint", 0, 0, 0},
        {"fade paint after a step", FadeTimer, 1, 0},
        {"fade paint after ten steps", FadeTimer, 10, 0},
        {"settled paint", FadeTimer, -1, 0},
        {"first paint of the next picture", PictureTimer, 1, monitors},
        {"its next fade step", FadeTimer, 1, 0},
    };
    for (const auto& row : rows)
    {
        for (int tick = 0; tick < row.ticks; ++tick)
            HandleTimer(window, row.tickBefore);
        // A fade tick after the fade's end would count as a picture tick.
        while (row.ticks < 0 && EngineState.fadeTimerId != 0)
            HandleTimer(window, FadeTimer);
        // Read after the ticks, so only the decodes of the frame itself are counted. One frame
        // paints each monitor, hence the expected count of monitors for a new picture.
        int before = ::PictureCache.decodeCount;
        ComposeWindowFrame(window);
        int decodes = ::PictureCache.decodeCount - before;
        EXPECT_EQ(row.expectedDecodes, decodes)
            << row.name << " (level " << EngineState.fadeLevel << "): expected " << row.expectedDecodes
            << " decodes, got " << decodes;
        if (row.ticks < 0)
        {
            EXPECT_EQ(1, EngineState.pictureIndex[0]) << "the settled paint did not move on";
        }
    }
    EXPECT_TRUE(::PictureCache.entries[0].copy.dc != 0) << "the run kept no copy";
    // Ended here and not left to TearDown, so that the entries can still be checked afterwards.
    EndEngineRun(&run);
    for (int k = 0; k < PictureCacheCapacity; ++k)
        EXPECT_TRUE(::PictureCache.entries[k].copy.dc == 0 && ::PictureCache.entries[k].copy.bitmap == 0)
            << "entry " << k << " outlived the run: " << ::PictureCache.entries[k].path;
}

} // namespace
