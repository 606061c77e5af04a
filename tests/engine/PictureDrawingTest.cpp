/*
 * Paints single pictures into offscreen surfaces, and once into a real window, and reads the
 * pixels back to check placement, black bars, overlays and the fallback for a picture that cannot
 * be drawn. A test opens a scene, then sets the global Settings, Playlist or EngineState the
 * drawing reads, calls the drawing and compares exact colours. Window and buffer start out in
 * marker colours, so untouched pixels and stale buffer content can be told from drawn ones. Tests
 * that loop over rows open and close a scene for each case, and the fixture cleans up after a
 * failed assertion.
 */
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include "support/DrawingPictures.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include "engine/PictureCache.h"
#include "platform/ImageService.h"
#include "platform/MemoryBitmap.h"
#include "platform/PictureFileStamp.h"

namespace
{

const COLORREF Red = RGB(220, 30, 40);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF WindowMarker = RGB(0, 0, 255);
const COLORREF BufferGarbage = RGB(0, 255, 0);

// Which of the two drawing paths a row runs through. A row that depends on the buffer's size, or
// needs only one path, is limited to that one.
enum BufferCases
{
    BufferOnly,      // drawn through a back buffer of the row's size
    NoBufferOnly,    // drawn straight onto the window
    BufferAndNoBuffer
};

// A picture size, an area and the rectangle the picture must fill, in window coordinates with
// right and bottom exclusive. With orgSize 1 the picture keeps its own size unless it is larger
// than the area; otherwise keepRatio chooses between fitting and stretching.
struct LayoutRow
{
    const char* name;
    RECT rect;
    int imgW;
    int imgH;
    int orgSize;
    int keepRatio;
    int buffers;      // BufferCases
    int bufferWidth;  // of the back buffer where there is one
    int bufferHeight;
    RECT expectedPicture;
};

class PictureDrawing : public PictureSceneTest
{
protected:
    // Only one test makes a window and a buffer, and it frees the buffer itself when it succeeds,
    // so both calls have to accept a zero or already freed object.
    void TearDown() override
    {
        FreeMemoryBitmap(&windowBuffer);
        DestroyDrawingWindow(window);
        PictureSceneTest::TearDown();
    }

    HWND window = 0;                       // a real window, for the test that draws into one
    MemoryBitmapRecord windowBuffer = {};  // its back buffer
};

// Opens the scene through a 1920 x 1080 back buffer with one red picture file
// of the given size and a white upright caption in corner, its font and the
// clock's DejaVu Sans of the given heights (0: none); the picture's index,
// -1 when the scene could not be set up.
int OpenCaptionedScene(PictureSceneRecord* scene, const char* name, int width, int height, int captionHeight,
                       int clockHeight, int corner)
{
    if (!OpenPictureScene(scene, WindowMarker, 1920, 1080, BufferGarbage))
        return -1;
    int index = AddScenePicture(scene, name, width, height, Red);
    // A failed AddScenePicture is not tested here: its -1 is handed back at the end, and the
    // callers assert index 0.
    if (!LendSceneFonts(scene, captionHeight, clockHeight))
        return -1;
    Settings.SHOW_FILENAME = 1;
    Settings.SHOW_FILE_POS = corner;
    Settings.FILENAME_FONT_COLOR = RGB(255, 255, 255);
    Settings.filenameFont.lfItalic = 0;
    return index;
}

TEST_F(PictureDrawing, PlacesAndLetterboxesWithAndWithoutTheBackBuffer)
{
    // Scaled sizes are cut to whole pixels and an odd leftover puts the extra pixel right or
    // below. 800 x 600 in a 600 x 400 area becomes 533 x 400; 67 columns remain, 33 go left, so it
    // spans 333 to 866. In the one-short rows the size ends a pixel before the area does, and that
    // last row or column must be black. The last two rows have areas the buffer cannot hold, one
    // in both directions and one in width only.
    const LayoutRow rows[] = {
        {"fit 800x600", {0, 0, 1920, 1080}, 800, 600, 0, 1, BufferAndNoBuffer, 1920, 1080, {240, 0, 1680, 1080}},
        {"fit 1920x1080 on 1280x1024", {100, 20, 1380, 1044}, 1920, 1080, 0, 1, BufferAndNoBuffer, 1920, 1080,
         {100, 172, 1380, 892}},
        {"fit 149x50 one pixel short", {0, 0, 1920, 1080}, 149, 50, 0, 1, BufferAndNoBuffer, 1920, 1080,
         {0, 218, 1919, 862}},
        {"fit 121x68 one row short", {0, 0, 1920, 1080}, 121, 68, 0, 1, BufferAndNoBuffer, 1920, 1080,
         {0, 0, 1920, 1079}},
        {"fit 176x99 one column short", {0, 0, 1920, 1080}, 176, 99, 0, 1, BufferOnly, 1920, 1080,
         {0, 0, 1919, 1080}},
        {"fit with an odd leftover", {0, 0, 1919, 1080}, 800, 600, 0, 1, NoBufferOnly, 0, 0, {239, 0, 1679, 1080}},
        {"own size 1000x3000 scaled down", {0, 0, 1920, 1080}, 1000, 3000, 1, 0, BufferAndNoBuffer, 1920, 1080,
         {780, 0, 1140, 1080}},
        {"own size larger both ways", {300, 200, 900, 600}, 800, 600, 1, 0, BufferAndNoBuffer, 1920, 1080,
         {333, 200, 866, 600}},
        {"own size smaller", {300, 200, 900, 600}, 101, 51, 1, 0, BufferOnly, 1920, 1080, {549, 374, 650, 425}},
        {"stretched", {300, 200, 900, 600}, 40, 300, 0, 0, BufferOnly, 1920, 1080, {300, 200, 900, 600}},
        {"area larger than the buffer", {0, 0, 1920, 1080}, 800, 600, 0, 1, BufferOnly, 640, 480,
         {240, 0, 1680, 1080}},
        {"area wider than the buffer", {0, 0, 1920, 1080}, 600, 800, 0, 1, BufferOnly, 1280, 1080,
         {555, 0, 1365, 1080}},
    };
    for (const LayoutRow& row : rows)
        for (int withBuffer = 1; withBuffer >= 0; --withBuffer)
        {
            // BufferOnly compares as 1 and NoBufferOnly as 0, so a limited row skips the pass
            // whose withBuffer differs.
            if (row.buffers != BufferAndNoBuffer && withBuffer != (row.buffers == BufferOnly))
                continue;
            std::string name = std::string(row.name) + (withBuffer ? ", buffer" : ", no buffer");
            // Width and height 0 open the scene without a back buffer, which sends the same row
            // straight onto the window.
            ASSERT_TRUE(OpenPictureScene(&scene, WindowMarker, withBuffer ? row.bufferWidth : 0,
                                         withBuffer ? row.bufferHeight : 0, BufferGarbage))
                << name;
            Settings.ORG_SIZE = row.orgSize;
            Settings.ORG_SIZE_RETIO = row.keepRatio;
            int index = AddScenePicture(&scene, "picture.bmp", row.imgW, row.imgH, Red);
            ASSERT_EQ(0, index) << name;
            int shown = DrawMonitorPicture(scene.window.dc, 1, &row.rect, index);
            EXPECT_EQ(1, shown) << name << ": expected 1, got " << shown;
            // The buffer's garbage colour is none of the three allowed here, so a bar left
            // unpainted in the buffer fails the row.
            std::string problems =
                CheckPictureLayout(&scene.window, &row.rect, &row.expectedPicture, Red, Black, WindowMarker, 0);
            EXPECT_EQ("", problems) << name;
            ClosePictureScene(&scene);
        }
}

TEST_F(PictureDrawing, SecondMonitorDoesNotShowTheFirstOnesPictureFromTheBuffer)
{
    // Both monitors go through the one buffer; the second, not letterboxed,
    // overwrites all of its area.
    ASSERT_TRUE(OpenPictureScene(&scene, WindowMarker, 960, 1080, BufferGarbage));
    int first = AddScenePicture(&scene, "first.bmp", 300, 600, Red);
    // 96 x 108 enlarged ten times fills 960 x 1080 exactly. Without black bars, whatever remained
    // of the first picture could only be covered by the second one itself.
    int second = AddScenePicture(&scene, "second.png", 96, 108, RGB(250, 250, 0));
    ASSERT_TRUE(first == 0 && second == 1);
    RECT left = MakeRect(0, 0, 960, 1080);
    RECT right = MakeRect(960, 0, 1920, 1080);
    EXPECT_EQ(1, DrawMonitorPicture(scene.window.dc, 1, &left, first));
    EXPECT_EQ(1, DrawMonitorPicture(scene.window.dc, 2, &right, second));
    // 300 x 600 is enlarged by 1080 / 600 = 1.8 to 540 columns, which leaves 210 on each side.
    RECT leftPicture = MakeRect(210, 0, 750, 1080);
    // The right half is already painted when this runs, so the colour expected outside the left
    // area is the second picture's and not the marker.
    EXPECT_EQ("", CheckPictureLayout(&scene.window, &left, &leftPicture, Red, Black, RGB(250, 250, 0), 0));
    EXPECT_EQ(960 * 1080, CountPixelsNear(&scene.window, &right, RGB(250, 250, 0), 0));
}

TEST_F(PictureDrawing, KeepsThePictureOutOfTheCaptionBandAndClockBox)
{
    // A caption font 16 high makes a 24-high band, a clock font 22 high a 30-high box.
    int index = OpenCaptionedScene(&scene, "trip.bmp", 800, 600, 16, 22, CornerBottomLeft);
    ASSERT_EQ(0, index);
    // The expected rectangles rest on these exact text heights; another font would shift them, so
    // it is ruled out first.
    ASSERT_EQ(16, MeasureTextIn(scene.window.dc, scene.captionFont, "trip").cy);
    ASSERT_EQ(22, MeasureTextIn(scene.window.dc, scene.clockFont, "88:88:88").cy);
    Settings.SHOW_CLOCK = 1;
    Settings.SHOW_CLOCK_POS = CornerBottomRight;
    Settings.CLOCK_MONITOR_NO = 1;
    Settings.clockFont.lfItalic = 0;
    RECT monitor = MakeRect(0, 0, 1920, 1080);
    // The width depends on the font, so it is measured rather than written down; the caption band
    // has to end where the clock box begins.
    int clockWidth = MeasureClockBox(scene.window.dc).cx;

    EXPECT_EQ(1, DrawMonitorPicture(scene.window.dc, 1, &monitor, index));
    // The higher of the two overlays sets the limit: 1080 - 30 = 1050 rows remain. 800 x 600 is
    // enlarged by 1.75 to 1400 x 1050, with 260 black columns on each side.
    RECT area = MakeRect(0, 0, 1920, 1050);
    RECT picture = MakeRect(260, 0, 1660, 1050);
    RECT below = MakeRect(0, 1050, 1920, 1080);
    // Below the area only the caption band is drawn; the clock box waits for the clock tick.
    RECT band = MakeRect(0, 1056, 1920 - clockWidth, 1080);
    // The band is 24 high and starts at 1056, so the six rows from 1050 keep the marker, as does
    // the clock's corner.
    RECT drawnBelow = BoundsOfPixelsOtherThan(&scene.window, &below, WindowMarker);
    EXPECT_TRUE(SameRect(&band, &drawnBelow)) << "expected the band at " << DescribeRect(&band) << ", got "
                                              << DescribeRect(&drawnBelow);
    // CheckPictureLayout counts the band as outside; check the area's part of the window alone.
    RECT above = MakeRect(0, 0, 1920, 1050);
    // Equal counts for the whole strip and for the picture's rectangle mean that the rectangle is
    // solid red and no red lies beside it.
    EXPECT_EQ(1400 * 1050, CountPixelsNear(&scene.window, &above, Red, 0));
    EXPECT_EQ(1400 * 1050, CountPixelsNear(&scene.window, &picture, Red, 0));
    EXPECT_EQ(520 * 1050, CountPixelsNear(&scene.window, &area, Black, 0));
}

// A font 40 high makes a band of 48. An area of 30 or 48 rows has nothing left for a picture, yet
// the call must return 1 and draw the caption.
TEST_F(PictureDrawing, AreaLeftEmptyByTheOverlaysDrawsOnlyTheCaption)
{
    const struct
    {
        const char* name;
        RECT rect;
        int corner;
    } rows[] = {
        {"band higher than the window", {100, 100, 500, 130}, CornerBottomRight},
        {"band exactly the window's height", {100, 100, 500, 148}, CornerTopLeft},
    };
    for (const auto& row : rows)
    {
        int index = OpenCaptionedScene(&scene, "big.bmp", 64, 48, 40, 0, row.corner);
        ASSERT_EQ(0, index) << row.name;
        ASSERT_EQ(40, MeasureTextIn(scene.window.dc, scene.captionFont, "big").cy) << row.name;

        int shown = DrawMonitorPicture(scene.window.dc, 1, &row.rect, index);
        EXPECT_EQ(1, shown) << row.name << ": the picture counts as shown so the show moves on";
        RECT all = MakeRect(0, 0, 1920, 1080);
        EXPECT_EQ(0, CountPixelsNear(&scene.window, &all, Red, 0)) << row.name << ": no picture pixel expected";
        RECT drawn = BoundsOfPixelsOtherThan(&scene.window, &all, WindowMarker);
        // For the area 100 to 130 the bottom band would start at 130 - 48 = 82, above the area's
        // top.
        int bandTop = row.corner == CornerTopLeft ? row.rect.top : row.rect.bottom - 48;
        RECT band = MakeRect(row.rect.left, bandTop, row.rect.right, bandTop + 48);
        // The band higher than the window is cut at the window's edge.
        IntersectRect(&band, &band, &row.rect);
        EXPECT_TRUE(SameRect(&band, &drawn)) << row.name << ": expected only the band " << DescribeRect(&band)
                                             << ", got drawing in " << DescribeRect(&drawn);
        ClosePictureScene(&scene);
    }
}

// Compares the two entry points for a file that was fine when listed but does not load.
// DrawPlaylistPicture returns 0 and leaves the window alone; DrawMonitorPicture also returns 0 but
// fills the area with the date-time screen when the clock is off.
TEST_F(PictureDrawing, FileThatNoLongerLoadsIsNotShown)
{
    const struct
    {
        const char* name;
        int showClock;
        int delete_;
    } rows[] = {
        {"deleted, clock off", 0, 1},
        {"not a picture, clock off", 0, 0},
        {"deleted, clock on", 1, 1},
        {"not a picture, clock on", 1, 0},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(OpenPictureScene(&scene, WindowMarker, 1920, 1080, BufferGarbage));
        int index = AddScenePicture(&scene, "gone.bmp", 64, 48, Red);
        ASSERT_EQ(0, index);
        // Done before the first paint, so there is no scaled copy of this file that could be drawn
        // instead.
        if (row.delete_)
            DeleteFileA(Playlist.entries[index]);
        else
            WriteTextFile(Playlist.entries[index], "this is no picture");
        Settings.SHOW_CLOCK = row.showClock;
        RECT rect = MakeRect(200, 100, 1000, 700);

        EXPECT_EQ(0, DrawPlaylistPicture(scene.window.dc, 1, &rect, index)) << row.name;
        RECT all = MakeRect(0, 0, 1920, 1080);
        EXPECT_EQ(1920 * 1080, CountPixelsNear(&scene.window, &all, WindowMarker, 0))
            << row.name << ": the pass-over form draws nothing";

        // The window is still all marker after the call above, so what is found now comes from
        // this call.
        EXPECT_EQ(0, DrawMonitorPicture(scene.window.dc, 1, &rect, index)) << row.name;
        RECT drawn = BoundsOfPixelsOtherThan(&scene.window, &all, WindowMarker);
        // An empty bounding rectangle means no pixel changed: with the clock on, the date-time
        // screen is left out.
        if (row.showClock)
            EXPECT_EQ(0, drawn.right - drawn.left) << row.name << ": expected nothing drawn, got "
                                                   << DescribeRect(&drawn);
        else
            EXPECT_TRUE(SameRect(&rect, &drawn)) << row.name << ": expected the date-time screen over "
                                                 << DescribeRect(&rect) << ", got " << DescribeRect(&drawn);
        ClosePictureScene(&scene);
    }
}

// Covers the case where the decode exists but GDI refuses to select it. The paint must then act as
// for a file that does not load, without leaving part of a picture.
TEST_F(PictureDrawing, PictureThatCannotBeSelectedForDrawingIsNotShown)
{
    ASSERT_TRUE(OpenPictureScene(&scene, WindowMarker, 1920, 1080, BufferGarbage));
    int index = AddScenePicture(&scene, "held.bmp", 64, 48, Red);
    ASSERT_EQ(0, index);
    const char* path = Playlist.entries[index];
    ImageService decoded;
    ASSERT_EQ(S_OK, decoded.Load(path));
    // Takes the bitmap out of the decoder, so that it can be handed to the store below.
    HBITMAP bitmap = decoded.Detach();
    PictureFileStampRecord stamp;
    // Stored with the decode, so it has to describe the file as the paint will find it.
    ASSERT_TRUE(ReadPictureFileStamp(path, &stamp));
    // A bitmap selected into one DC cannot be selected into another, the one
    // the drawing would be lent; the kept decode is what the paint draws from.
    HDC holder = CreateCompatibleDC(NULL);
    ASSERT_TRUE(holder != NULL);
    HGDIOBJ previous = SelectObject(holder, bitmap);
    ASSERT_TRUE(previous != NULL);
    StoreStartPicture(path, &stamp, bitmap);
    // With the clock off the failure is visible as the date-time screen over the area.
    Settings.SHOW_CLOCK = 0;
    RECT rect = MakeRect(200, 100, 1000, 700);

    EXPECT_EQ(0, DrawMonitorPicture(scene.window.dc, 1, &rect, index));
    RECT all = MakeRect(0, 0, 1920, 1080);
    RECT drawn = BoundsOfPixelsOtherThan(&scene.window, &all, WindowMarker);
    EXPECT_TRUE(SameRect(&rect, &drawn)) << "expected the date-time screen over " << DescribeRect(&rect) << ", got "
                                         << DescribeRect(&drawn);
    EXPECT_EQ(0, CountPixelsNear(&scene.window, &all, Red, 0)) << "no part of the picture is drawn";

    // The order matters: GDI does not delete a bitmap while it is selected into a DC, so it is
    // deselected before the store lets go of it.
    SelectObject(holder, previous);
    DeleteDC(holder);
    ReleaseStartPictures(0);
    ClosePictureScene(&scene);
}

TEST_F(PictureDrawing, LeavesTheWindowDCAsItFound)
{
    ASSERT_TRUE(OpenPictureScene(&scene, WindowMarker, 1920, 1080, BufferGarbage));
    int index = AddScenePicture(&scene, "state.bmp", 800, 600, Red);
    ASSERT_TRUE(LendSceneFonts(&scene, 20, 24));
    Settings.SHOW_FILENAME = 1;
    Settings.SHOW_CLOCK = 1;
    Settings.SHOW_FILE_POS = CornerTopLeft;
    Settings.SHOW_CLOCK_POS = CornerTopLeft;
    HDC dcs[] = {scene.window.dc, scene.buffer.dc};
    // Gives both DCs a text colour and background mode of the test's own before the snapshot.
    // Overlay drawing that changes either without putting it back then shows in the comparison.
    for (HDC dc : dcs)
    {
        SetTextColor(dc, RGB(5, 6, 7));
        SetBkMode(dc, OPAQUE);
    }
    DCAttributesRecord windowBefore = ReadDCAttributes(scene.window.dc);
    DCAttributesRecord bufferBefore = ReadDCAttributes(scene.buffer.dc);
    RECT monitor = MakeRect(0, 0, 1920, 1080);
    EXPECT_EQ(1, DrawMonitorPicture(scene.window.dc, 1, &monitor, index));
    DCAttributesRecord windowAfter = ReadDCAttributes(scene.window.dc);
    DCAttributesRecord bufferAfter = ReadDCAttributes(scene.buffer.dc);
    EXPECT_EQ("", CompareDCAttributes(&windowBefore, &windowAfter)) << "window DC after a picture";
    EXPECT_EQ("", CompareDCAttributes(&bufferBefore, &bufferAfter)) << "buffer DC after a picture";

    // An empty playlist makes index 0 invalid, and with the clock off the call takes the date-time
    // path. That path is held to the same snapshot as the picture.
    Playlist.count = 0;
    Settings.SHOW_CLOCK = 0;
    EXPECT_EQ(0, DrawMonitorPicture(scene.window.dc, 1, &monitor, 0));
    windowAfter = ReadDCAttributes(scene.window.dc);
    EXPECT_EQ("", CompareDCAttributes(&windowBefore, &windowAfter)) << "window DC after the date-time screen";
}

TEST_F(PictureDrawing, DrawsIntoARealWindowThroughItsOwnBackBuffer)
{
    window = MakeDrawingWindow(0, 0, 1920, 1080);
    ASSERT_TRUE(window != 0);
    // Opened without a buffer, because the test supplies its own; the scene's window surface only
    // receives the captured pixels later.
    ASSERT_TRUE(OpenPictureScene(&scene, WindowMarker, 0, 0, 0));
    int index = AddScenePicture(&scene, "real.png", 800, 600, Red);
    ASSERT_EQ(0, index);
    HDC windowDC = GetDC(window);
    ASSERT_TRUE(windowDC != 0);
    // A DC starts with the stretch mode BLACKONWHITE, which combines pixels when shrinking. The
    // window's DC and the buffer's each need their own setting.
    SetStretchBltMode(windowDC, COLORONCOLOR);
    // The engine's own kind of buffer: compatible with the window.
    int made = MakeMemoryBitmap(&windowBuffer, windowDC, 1920, 1080);
    // No member holds this DC, so it is released before the assertion below can leave the test.
    if (!made)
        ReleaseDC(window, windowDC);
    ASSERT_TRUE(made);
    SetStretchBltMode(windowBuffer.dc, COLORONCOLOR);
    // The engine only borrows the DC; windowBuffer stays the owner.
    EngineState.backBuffer.dc = windowBuffer.dc;
    EngineState.backBuffer.width = 1920;
    EngineState.backBuffer.height = 1080;
    HBRUSH marker = CreateSolidBrush(WindowMarker);
    RECT client = MakeRect(0, 0, 1920, 1080);
    FillRect(windowDC, &client, marker);
    DeleteObject(marker);

    RECT monitor = MakeRect(0, 0, 960, 1080);
    EXPECT_EQ(1, DrawMonitorPicture(windowDC, 1, &monitor, index));
    ReleaseDC(window, windowDC);
    // The engine drops its record of the buffer before the bitmap behind it is freed, so
    // EngineState is not left with a dead DC.
    DropBackBuffer();
    FreeMemoryBitmap(&windowBuffer);

    // Copies the real window into the scene's surface, so the same pixel checks apply. The monitor
    // is the left half: 800 x 600 is enlarged by 1.2 to 960 x 720 with 180 black rows above and
    // below, and the right half must still be marker.
    ASSERT_TRUE(CaptureWindow(window, &scene.window));
    RECT picture = MakeRect(0, 180, 960, 900);
    EXPECT_EQ("", CheckPictureLayout(&scene.window, &monitor, &picture, Red, Black, WindowMarker, 0));
}

} // namespace
