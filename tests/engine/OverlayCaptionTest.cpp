/*
 * Checks the caption's text, the strip it is drawn on, the monitor it goes to and the pixels it
 * leaves. The text, band and nearest-monitor tests call the layout functions with literal input
 * and need no drawing surface. The drawing tests first open a scene through OpenCaptionScene,
 * which fills the global Settings, Playlist and MonitorTable, then change single settings, call
 * DrawCaption and look for pixels that are no longer the backdrop. Those globals are shared, so a
 * test's own settings must come after the scene is opened.
 */
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "engine/OverlayLayout.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include "support/CaptionTexts.h"
#include "support/DrawingPictures.h"
#include <string.h>

namespace
{

// Drawing is found as pixels that differ from this blue. The band is black and the text green, so
// untouched ground, band and text can be told apart by colour alone.
const COLORREF Backdrop = RGB(0, 0, 255);
const COLORREF CaptionColor = RGB(0, 255, 0);

// The overlay scene showing two monitors side by side, 1 at (0, 0, 960, 1080)
// and 2 at (960, 0, 1920, 1080), with a caption font 30 high; clockBox is the
// box the caption gives way to, measured as a paint measures it.
int OpenCaptionScene(OverlaySceneRecord* scene, SIZE* clockBox)
{
    // On failure the caller gets 0 and clockBox keeps its old value, so a test must assert the
    // result before using the box.
    if (!OpenOverlayScene(scene, Backdrop, 30))
        return 0;
    Settings.SHOW_FILENAME = 1;
    Settings.SHOW_FILE_PATH = 0;
    Settings.SHOW_FILE_EXT = 1;
    Settings.FILENAME_FONT_COLOR = CaptionColor;
    Settings.SHOW_CLOCK = 1;
    Settings.CLOCK_MONITOR_NO = 1;
    Playlist.count = 1;
    strcpy(Playlist.entries[0], "D:\\Pictures\\Trip\\beach.jpg");
    // Window and screen rectangles are given the same values here, so expected positions can be
    // written as surface coordinates without conversion.
    const RECT monitors[2] = {{0, 0, 960, 1080}, {960, 0, 1920, 1080}};
    MonitorTable.monitorCount = 2;
    for (int k = 0; k < 2; ++k)
    {
        MonitorTable.monitorRects[k] = monitors[k];
        MonitorTable.clientRects[k] = monitors[k];
    }
    *clockBox = MeasureClockBox(scene->surface.dc);
    // Expected values further down have the width 68 written in, such as 960 - 68 = 892 for the
    // end of a band. A clock font that measures differently makes the setup fail here instead of
    // producing misleading band errors.
    return clockBox->cx == 68;
}

class OverlayCaption : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too, when a loop has left its scene open. It also runs after
    // loops that closed their scene and after tests that never opened one, so CloseOverlayScene
    // has to accept both states.
    void TearDown() override
    {
        CloseOverlayScene(&scene);
    }

    OverlaySceneRecord scene = {};
    SIZE clockBox = {0, 0};
};

TEST_F(OverlayCaption, TextFollowsThePathAndExtensionSwitches)
{
    // Each row is a path, the show-path switch, the show-extension switch and the expected text.
    // The extension starts at the last dot of the file name, so photo.2024.png gives photo.2024. A
    // dot that opens the name starts no extension, which keeps .hidden whole. A slash, a backslash
    // or a drive's colon ends the folder part, so in D:My.Pics the name is My.Pics and it loses
    // its .Pics.
    const CaptionTextRow rows[] = {
        {"D:\\Pictures\\Trip\\beach.jpg", 0, 0, "beach"},
        {"D:\\Pictures\\Trip\\beach.jpg", 0, 1, "beach.jpg"},
        {"D:\\Pictures\\Trip\\beach.jpg", 1, 0, "D:\\Pictures\\Trip\\beach"},
        {"D:\\Pictures\\Trip\\beach.jpg", 1, 1, "D:\\Pictures\\Trip\\beach.jpg"},
        // Only the file name's own extension is cut, never at a folder's dot.
        {"D:\\My.Pics\\README", 1, 0, "D:\\My.Pics\\README"},
        {"D:\\My.Pics\\README", 0, 0, "README"},
        {"D:\\My.Pics\\beach.jpg", 1, 0, "D:\\My.Pics\\beach"},
        {"D:/My.Pics/README", 1, 0, "D:/My.Pics/README"},
        {"D:My.Pics", 1, 0, "D:My"},
        {"C:\\shots\\photo.2024.png", 0, 0, "photo.2024"},
        {"C:\\shots.2024\\photo.2024.png", 1, 0, "C:\\shots.2024\\photo.2024"},
        {"C:\\Pics\\.hidden", 1, 0, "C:\\Pics\\.hidden"},
    };
    ExpectCaptionTexts(rows, sizeof(rows) / sizeof(rows[0]));
}

TEST_F(OverlayCaption, TextIsCutToTheBuffer)
{
    // No scene is opened in this test, so the settings are put into a known state here before the
    // two switches are set.
    ResetSettingsToDefaults();
    Settings.SHOW_FILE_PATH = 1;
    Settings.SHOW_FILE_EXT = 1;
    char text[8];
    // The filler makes sure that the terminating zero comes from CaptionText. The expected C:\abcd
    // is 7 characters, which with the zero fill the 8 bytes exactly.
    memset(text, 'x', sizeof(text));
    CaptionText("C:\\abcdefghij.png", text, sizeof(text));
    EXPECT_STREQ("C:\\abcd", text);
}

struct BandRow
{
    const char* name;
    // Corners count 0 top left, 1 top right, 2 bottom left, 3 bottom right, for the caption and
    // the clock alike.
    int captionCorner;
    // When 0, the clock's corner must have no effect, even if it equals the caption's.
    int clockOnThisMonitor;
    int clockCorner;
    RECT expectedBand;
    // Top left corner of the caption's box, not of its first letter; the margin inside the box is
    // not counted in.
    POINT expectedText;
};

TEST_F(OverlayCaption, BandGivesWayToTheClockInTheSameRow)
{
    // A 1920x1080 monitor at (0, 0), a 200x24 caption box, a 68 wide clock box.
    const RECT monitor = {0, 0, 1920, 1080};
    // The band loses 68 pixels at the clock's end when both lie in the same row. With both top
    // right it ends at 1920 - 68 = 1852, and the 200 wide box starts at 1852 - 200 = 1652. With
    // the clock at the other end the box keeps its corner and starts at 1920 - 200 = 1720. Bottom
    // rows start at 1080 - 24 = 1056. In different rows, or with the clock on another monitor, the
    // band keeps the full width.
    const BandRow rows[] = {
        {"top left, clock top left", 0, 1, 0, {68, 0, 1920, 24}, {68, 0}},
        {"top right, clock top left", 1, 1, 0, {68, 0, 1920, 24}, {1720, 0}},
        {"top left, clock top right", 0, 1, 1, {0, 0, 1852, 24}, {0, 0}},
        {"top right, clock top right", 1, 1, 1, {0, 0, 1852, 24}, {1652, 0}},
        {"bottom left, clock bottom left", 2, 1, 2, {68, 1056, 1920, 1080}, {68, 1056}},
        {"bottom right, clock bottom left", 3, 1, 2, {68, 1056, 1920, 1080}, {1720, 1056}},
        {"bottom left, clock bottom right", 2, 1, 3, {0, 1056, 1852, 1080}, {0, 1056}},
        {"bottom right, clock bottom right", 3, 1, 3, {0, 1056, 1852, 1080}, {1652, 1056}},
        {"top left, clock bottom left", 0, 1, 2, {0, 0, 1920, 24}, {0, 0}},
        {"bottom right, clock top right", 3, 1, 1, {0, 1056, 1920, 1080}, {1720, 1056}},
        {"bottom right, clock on another monitor", 3, 0, 3, {0, 1056, 1920, 1080}, {1720, 1056}},
    };
    SIZE box = {200, 24};
    for (const BandRow& row : rows)
    {
        // No row expects a negative position, so a text point that was never written shows up as a
        // mismatch.
        POINT text = {-1, -1};
        RECT band = CaptionBandRect(&monitor, box, row.captionCorner, row.clockOnThisMonitor, row.clockCorner, 68,
                                    &text);
        EXPECT_TRUE(SameRect(&band, &row.expectedBand) && text.x == row.expectedText.x &&
                    text.y == row.expectedText.y)
            << row.name << ": expected band " << DescribeRect(&row.expectedBand) << " text at ("
            << row.expectedText.x << "," << row.expectedText.y << "), got band " << DescribeRect(&band)
            << " text at (" << text.x << "," << text.y << ")";
    }
}

TEST_F(OverlayCaption, WideCaptionInARightCornerStartsLeftOfTheRectangle)
{
    // The monitor is 1000 wide and starts at 100, the box is 1300 wide. Kept flush with the right
    // edge, the box starts at 1100 - 1300 = -200, so the end of the caption stays visible and its
    // start is lost. The band itself must not leave the monitor, and the clock's 68 is ignored
    // because the clock is not on it.
    const RECT monitor = {100, 0, 1100, 600};
    SIZE box = {1300, 30};
    POINT text;
    RECT band = CaptionBandRect(&monitor, box, CornerTopRight, 0, CornerTopLeft, 68, &text);
    EXPECT_EQ(-200, text.x);
    EXPECT_EQ(100, band.left);
    EXPECT_EQ(1100, band.right);
}

// One picture over several monitors: the caption's monitor is the one whose
// corner lies nearest the same corner of the whole layout (window coordinates).
TEST_F(OverlayCaption, OnePicturesCaptionGoesToTheMonitorNearestTheLayoutsCorner)
{
    const RECT dual[] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    const RECT left[] = {{1280, 0, 3200, 1080}, {0, 0, 1280, 1024}};
    // For the bottom right the layout's corner is (4224, 1080). The third monitor's own corner
    // (4224, 768) is 312 away, while the second's (3200, 1024) is 1024 columns and 56 rows away,
    // so index 2 wins although it is the shortest monitor.
    const RECT triple[] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}, {3200, 0, 4224, 768}};
    // Identical rectangles tie at every corner, and the lower index has to win.
    const RECT preview[] = {{0, 0, 320, 240}, {0, 0, 320, 240}};
    const RECT stacked[] = {{0, 0, 1920, 1080}, {0, 1080, 1280, 2104}};
    const struct
    {
        const char* name;
        const RECT* rects;
        int count;
        int corner;
        // Index into rects counted from 0, unlike the monitor numbers given to DrawCaption, which
        // start at 1. It is -1 when there are no rectangles.
        int expected;
    } rows[] = {
        {"dual, bottom right", dual, 2, CornerBottomRight, 1},
        {"dual, bottom left", dual, 2, CornerBottomLeft, 0},
        {"dual, top right", dual, 2, CornerTopRight, 1},
        {"dual, top left", dual, 2, CornerTopLeft, 0},
        {"left, bottom left", left, 2, CornerBottomLeft, 1},
        {"left, bottom right", left, 2, CornerBottomRight, 0},
        {"triple, bottom right: 312 rows up beats 1024 columns left", triple, 3, CornerBottomRight, 2},
        {"triple, top right", triple, 3, CornerTopRight, 2},
        {"stacked, bottom right: 640 columns left beats 1024 rows up", stacked, 2, CornerBottomRight, 1},
        {"stacked, top right", stacked, 2, CornerTopRight, 0},
        {"the preview's monitors all over it: the first", preview, 2, CornerBottomRight, 0},
        {"one monitor", dual, 1, CornerBottomRight, 0},
        {"none", dual, 0, CornerBottomRight, -1},
    };
    for (const auto& row : rows)
    {
        int got = NearestCornerMonitor(row.rects, row.count, row.corner);
        EXPECT_EQ(row.expected, got) << row.name << ": expected " << row.expected << ", got " << got;
    }
}

// Checks that band is black but for caption-coloured text inside textArea,
// and that nothing outside band was touched.
void ExpectCaptionDrawn(const OverlaySceneRecord* scene, const RECT* band, const RECT* textArea, const char* name)
{
    RECT all = MakeRect(0, 0, 1920, 1080);
    // The bounds must equal the band exactly: a stray pixel outside makes them larger, and a band
    // not filled up to its edges makes them smaller.
    RECT touched = BoundsOfPixelsOtherThan(&scene->surface, &all, Backdrop);
    EXPECT_TRUE(SameRect(&touched, band)) << name << ": expected drawing in " << DescribeRect(band) << ", got "
                                          << DescribeRect(&touched);
    // Anything not black counts as text here, so a patch of backdrop left in the band outside
    // textArea fails the next check as well.
    RECT text = BoundsOfPixelsOtherThan(&scene->surface, band, RGB(0, 0, 0));
    EXPECT_TRUE(text.left >= textArea->left && text.top >= textArea->top && text.right <= textArea->right &&
                text.bottom <= textArea->bottom && text.right > text.left)
        << name << ": expected text within " << DescribeRect(textArea) << ", got " << DescribeRect(&text);
    // The tolerance of 60 admits pixels close to the caption colour. Asking for more than 30 of
    // them rules out text drawn in some other colour, which the bounds alone would accept.
    EXPECT_GT(CountPixelsNear(&scene->surface, band, CaptionColor, 60), 30) << name << ": no caption-coloured text";
}

struct CornerShareRow
{
    const char* name;
    int captionCorner;
    int clockCorner;
    // With 0, as in the third row, the clock also takes its place on monitor 2.
    int clockMonitor;      // CLOCK_MONITOR_NO
    int showExtension;
    const char* shownText; // what the caption says, measured for the expected box
    int monitorNumber;     // 1: (0, 0, 960, 1080), 2: (960, 0, 1920, 1080)
    int bandLeft;
    int bandRight;
    // Lies at the clock's left edge when the clock shares that corner, as in the first row: 960 -
    // 68 = 892.
    int textRight;         // the text box's right edge in a right corner, 0 in a left one
};

// On its monitor the clock box (68 wide) takes the end of the caption's row;
// elsewhere the band runs the monitor's full width.
TEST_F(OverlayCaption, BandSharesItsRowOnlyWithTheClockOnItsMonitor)
{
    static const CornerShareRow rows[] = {
        {"clock's monitor", CornerBottomRight, CornerBottomRight, 1, 1, "beach.jpg", 1, 0, 960 - 68, 960 - 68},
        {"other monitor", CornerBottomRight, CornerBottomRight, 1, 1, "beach.jpg", 2, 960, 1920, 1920},
        {"corner 0 with clock in 1", CornerTopLeft, CornerTopRight, 0, 0, "beach", 2, 960, 1920 - 68, 0},
    };
    for (const CornerShareRow& row : rows)
    {
        ASSERT_TRUE(OpenCaptionScene(&scene, &clockBox)) << row.name;
        // These have to follow OpenCaptionScene, which sets the clock monitor and the extension
        // switch to its own values.
        Settings.SHOW_FILE_POS = row.captionCorner;
        Settings.SHOW_CLOCK_POS = row.clockCorner;
        Settings.CLOCK_MONITOR_NO = row.clockMonitor;
        Settings.SHOW_FILE_EXT = row.showExtension;
        SIZE extent = MeasureTextIn(scene.surface.dc, scene.captionFont, row.shownText);
        // The box is the measured text plus a margin of 4 pixels on each side.
        int bw = extent.cx + 8;
        int bh = extent.cy + 8;
        int top = row.captionCorner == CornerTopLeft || row.captionCorner == CornerTopRight ? 0 : 1080 - bh;

        RECT monitor = row.monitorNumber == 1 ? MakeRect(0, 0, 960, 1080) : MakeRect(960, 0, 1920, 1080);
        RECT band = DrawCaption(scene.surface.dc, row.monitorNumber, &monitor, 0, clockBox);
        RECT expected = MakeRect(row.bandLeft, top, row.bandRight, top + bh);
        EXPECT_TRUE(SameRect(&expected, &band))
            << row.name << ": expected " << DescribeRect(&expected) << ", got " << DescribeRect(&band);
        // The text's area is the box without its margins, measured back from textRight in a right
        // corner and forward from bandLeft in a left one. In the first row it runs from 892 - bw +
        // 4 to 888.
        RECT textArea = row.textRight ? MakeRect(row.textRight - bw + 4, top + 4, row.textRight - 4, top + bh - 4)
                                      : MakeRect(row.bandLeft + 4, top + 4, row.bandLeft + bw - 4, top + bh - 4);
        ExpectCaptionDrawn(&scene, &expected, &textArea, row.name);
        // The next row opens the same record again, so it is closed here; TearDown would release
        // just the last one.
        CloseOverlayScene(&scene);
    }
}

// A caption wider than its monitor, or taller than a monitor of the
// preview's miniature, is clipped to it: nothing reaches the neighbour.
TEST_F(OverlayCaption, BoxAndTextStayInTheirRectangle)
{
    const struct
    {
        const char* name;
        int monitorNumber;
        // The last rectangle is 20 high, less than the 30 high font, so the caption has to be
        // clipped vertically as well.
        RECT rect;
        int corner;
    } rows[] = {
        {"monitor 2, top right", 2, {960, 0, 1920, 1080}, CornerTopRight},
        {"monitor 2, bottom right", 2, {960, 0, 1920, 1080}, CornerBottomRight},
        {"monitor 1, top left", 1, {0, 0, 960, 1080}, CornerTopLeft},
        {"a miniature monitor lower than the box", 1, {700, 500, 900, 520}, CornerBottomLeft},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(OpenCaptionScene(&scene, &clockBox));
        // Without the clock the band may use the monitor's full width, although clockBox is still
        // passed in.
        Settings.SHOW_CLOCK = 0;
        Settings.SHOW_FILE_PATH = 1;
        Settings.SHOW_FILE_POS = row.corner;
        strcpy(Playlist.entries[0], "D:\\Pictures\\A folder with a long name\\Another folder with a long name\\"
                                    "Holidays by the sea in the summer of the year\\beach.jpg");
        DrawCaption(scene.surface.dc, row.monitorNumber, &row.rect, 0, clockBox);
        RECT all = MakeRect(0, 0, 1920, 1080);
        RECT touched = BoundsOfPixelsOtherThan(&scene.surface, &all, Backdrop);
        // Nothing may leave the rectangle, but drawing too little would pass this check, hence the
        // count of text pixels after it.
        EXPECT_TRUE(touched.left >= row.rect.left && touched.top >= row.rect.top &&
                    touched.right <= row.rect.right && touched.bottom <= row.rect.bottom)
            << row.name << ": expected drawing within " << DescribeRect(&row.rect) << ", got "
            << DescribeRect(&touched);
        EXPECT_GT(CountPixelsNear(&scene.surface, &row.rect, CaptionColor, 60), 20)
            << row.name << ": no caption-coloured text";
        CloseOverlayScene(&scene);
    }
}

TEST_F(OverlayCaption, ItalicWidensTheBoxAndTheDCIsLeftAsFound)
{
    ASSERT_TRUE(OpenCaptionScene(&scene, &clockBox));
    Settings.SHOW_CLOCK = 0;
    Settings.SHOW_FILE_POS = CornerTopRight;
    // Only the setting changes; the scene's font already exists and keeps its shape. The box is
    // expected to grow by a quarter of the text height, for example 30 / 4 = 7 pixels.
    Settings.filenameFont.lfItalic = 1;
    SIZE extent = MeasureTextIn(scene.surface.dc, scene.captionFont, "beach.jpg");
    int bw = extent.cx + 8 + extent.cy / 4;

    // Unusual values, so that a DrawCaption which put back defaults instead of what it found would
    // be noticed.
    SetTextColor(scene.surface.dc, RGB(9, 8, 7));
    SetBkMode(scene.surface.dc, OPAQUE);
    DCAttributesRecord before = ReadDCAttributes(scene.surface.dc);
    RECT monitor = MakeRect(0, 0, 960, 1080);
    DrawCaption(scene.surface.dc, 1, &monitor, 0, clockBox);
    DCAttributesRecord after = ReadDCAttributes(scene.surface.dc);
    EXPECT_EQ("", CompareDCAttributes(&before, &after));

    RECT band = MakeRect(0, 0, 960, extent.cy + 8);
    RECT text = BoundsOfPixelsOtherThan(&scene.surface, &band, RGB(0, 0, 0));
    // The first letter may start up to 5 pixels inside the box's margin, room for its own blank
    // left edge. Without the italic addition, a 30 high text would start 7 pixels further right
    // and fail the upper limit.
    EXPECT_GE(text.left, 960 - bw + 4) << "text box " << bw << " wide";
    EXPECT_LT(text.left, 960 - bw + 4 + 6) << "text box " << bw << " wide";
}

} // namespace
