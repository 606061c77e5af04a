/*
 * Checks the size, place and pixels of the clock. Measuring and placing are tested against extents
 * taken from the text 88:88:88, and drawing against the backdrop or a second surface painted by
 * hand. The code under test reads its font from EngineState, its look and corner from Settings
 * and, for drawing by monitor number, its rectangle from MonitorTable. These globals outlive a
 * test, so each test sets the ones it depends on before it measures or draws.
 */
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "engine/OverlayLayout.h"
#include "settings/Settings.h"
#include "support/DrawingPictures.h"
#include <string.h>

namespace
{

const COLORREF Backdrop = RGB(0, 0, 255);
const COLORREF ClockColor = RGB(255, 255, 0);

// The overlay scene with the clock on in corner, without a caption font.
int OpenClockScene(OverlaySceneRecord* scene, int corner)
{
    // The 0 stands where the caption tests pass their font height; the clock does not need that
    // font.
    if (!OpenOverlayScene(scene, Backdrop, 0))
        return 0;
    Settings.SHOW_CLOCK = 1;
    Settings.SHOW_CLOCK_POS = corner;
    Settings.CLOCK_FONT_COLOR = ClockColor;
    return 1;
}

class OverlayClock : public ::testing::Test
{
protected:
    // Releases whatever a failed ASSERT left behind. Many tests use only some of the three
    // records, so freeing one that is still zeroed must do no harm.
    void TearDown() override
    {
        FreeDrawingSurface(&expected);
        FreeDrawingSurface(&surface);
        CloseOverlayScene(&scene);
    }

    OverlaySceneRecord scene = {};
    DrawingSurfaceRecord surface = {};
    DrawingSurfaceRecord expected = {};
};

TEST_F(OverlayClock, WorkedExampleBoxInTheBottomRightCorner)
{
    ASSERT_TRUE(OpenClockScene(&scene, CornerBottomRight));
    // The literal rectangles below hold only for a 60x16 text, so the font is checked first. The
    // box is 60 + 8 = 68 wide and 16 + 8 = 24 high, which puts its corner at 1920 - 68 = 1852 and
    // 1080 - 24 = 1056.
    SIZE extent = MeasureTextIn(scene.surface.dc, scene.clockFont, "88:88:88");
    ASSERT_TRUE(extent.cx == 60 && extent.cy == 16)
        << "the example font must measure 60x16 here, got " << extent.cx << "x" << extent.cy;

    RECT monitor = MakeRect(0, 0, 1920, 1080);
    RECT box = PlaceClockBox(scene.surface.dc, &monitor);
    RECT expected = MakeRect(1852, 1056, 1920, 1080);
    EXPECT_TRUE(SameRect(&expected, &box)) << "expected " << DescribeRect(&expected) << ", got " << DescribeRect(&box);
    SIZE size = MeasureClockBox(scene.surface.dc);
    EXPECT_EQ(68, size.cx);
    EXPECT_EQ(24, size.cy);

    // Italic adds a quarter of the text height, 16 / 4 = 4. The box becomes 72 wide and, held at
    // the right edge, starts at 1848. The font handle stays the same, so the addition comes from
    // the setting.
    Settings.clockFont.lfItalic = 1;
    box = PlaceClockBox(scene.surface.dc, &monitor);
    expected = MakeRect(1848, 1056, 1920, 1080);
    EXPECT_TRUE(SameRect(&expected, &box)) << "italic: expected " << DescribeRect(&expected) << ", got "
                                           << DescribeRect(&box);
    EXPECT_EQ(72, MeasureClockBox(scene.surface.dc).cx);
}

TEST_F(OverlayClock, BoxFollowsTheMeasuredTextInEveryFont)
{
    const struct
    {
        const char* face;
        int height;
        // The expected size is measured with the very font in use, so the rows hold even where GDI
        // substitutes another face for a missing one.
        int italic;
    } rows[] = {{"DejaVu Sans", 40, 0}, {"DejaVu Sans", 40, 1}, {"DejaVu Sans Mono", 13, 1}, {"IPAGothic", 27, 0}};
    ASSERT_TRUE(MakeDrawingSurface(&surface, 64, 64, Backdrop));
    for (const auto& row : rows)
    {
        ResetSettingsToDefaults();
        // The setting must agree with the font made below, because the extra width follows the
        // setting and not the font handle.
        Settings.clockFont.lfItalic = (BYTE)row.italic;
        HFONT font = CreateFontA(row.height, 0, 0, 0, FW_NORMAL, (DWORD)row.italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                 row.face);
        ASSERT_TRUE(font != 0);
        EngineState.clockFont = font;
        SIZE extent = MeasureTextIn(surface.dc, font, "88:88:88");
        SIZE size = MeasureClockBox(surface.dc);
        int expectedWidth = extent.cx + 8 + (row.italic ? extent.cy / 4 : 0);
        int expectedHeight = extent.cy + 8;
        EXPECT_TRUE(size.cx == expectedWidth && size.cy == expectedHeight)
            << row.face << " " << row.height << (row.italic ? " italic" : "") << ": expected " << expectedWidth
            << "x" << expectedHeight << ", got " << size.cx << "x" << size.cy;
        // The global handle is cleared before the font is deleted, so that no later measurement
        // can pick up a dead handle.
        EngineState.clockFont = 0;
        DeleteObject(font);
    }
}

TEST_F(OverlayClock, NullFontMeasuresWithTheDCsFont)
{
    ResetSettingsToDefaults();
    EngineState.clockFont = 0;
    ASSERT_TRUE(MakeDrawingSurface(&surface, 64, 64, Backdrop));
    HFONT font = CreateFontA(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    // With no clock font set, the font selected here must decide the size, and it must still be
    // selected after measuring.
    HGDIOBJ previous = SelectObject(surface.dc, font);
    SIZE extent = MeasureTextIn(surface.dc, 0, "88:88:88");
    SIZE size = MeasureClockBox(surface.dc);
    EXPECT_EQ(extent.cx + 8, size.cx);
    EXPECT_EQ(extent.cy + 8, size.cy);
    EXPECT_EQ((HGDIOBJ)font, GetCurrentObject(surface.dc, OBJ_FONT));
    // A font must not be deleted while it is selected into a device context, so the previous one
    // goes back first.
    SelectObject(surface.dc, previous);
    DeleteObject(font);
}

// A monitor of the preview's miniature can be smaller than the clock box:
// box and time are clipped to it, in every corner.
TEST_F(OverlayClock, BoxAndTimeStayInTheirRectangle)
{
    // Only 40 x 16, smaller than the box in both directions. Whatever corner the box is held to,
    // its clipped part covers the whole rectangle, which is why the bounds are compared for
    // equality.
    const RECT monitor = MakeRect(700, 500, 740, 516); // the box is 68 x 24
    // Relies on the four corner constants being consecutive, from top left to bottom right.
    for (int corner = CornerTopLeft; corner <= CornerBottomRight; ++corner)
    {
        ASSERT_TRUE(OpenClockScene(&scene, corner));
        DrawClock(scene.surface.dc, &monitor);
        RECT all = MakeRect(0, 0, 1920, 1080);
        RECT touched = BoundsOfPixelsOtherThan(&scene.surface, &all, Backdrop);
        EXPECT_TRUE(SameRect(&touched, &monitor))
            << "corner " << corner << ": expected drawing in " << DescribeRect(&monitor) << ", got "
            << DescribeRect(&touched);
        EXPECT_GT(CountPixelsNear(&scene.surface, &monitor, ClockColor, 60), 5)
            << "corner " << corner << ": no clock-coloured text";
        CloseOverlayScene(&scene);
    }
}

TEST_F(OverlayClock, PlacesTheBoxInEachCorner)
{
    const struct
    {
        int corner;
        RECT expected;
    } rows[] = {
        {CornerTopLeft, {100, 200, 168, 224}},
        {CornerTopRight, {832, 200, 900, 224}},
        {CornerBottomLeft, {100, 776, 168, 800}},
        {CornerBottomRight, {832, 776, 900, 800}},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(OpenClockScene(&scene, row.corner));
        RECT rect = MakeRect(100, 200, 900, 800);
        RECT box = PlaceClockBox(scene.surface.dc, &rect);
        EXPECT_TRUE(SameRect(&row.expected, &box))
            << "corner " << row.corner << ": expected " << DescribeRect(&row.expected) << ", got " << DescribeRect(&box);
        CloseOverlayScene(&scene);
    }
}

// Draws what the clock should look like at the time in text, independently.
void DrawExpectedClock(DrawingSurfaceRecord* surface, HFONT font, const RECT* box, const char* text)
{
    HGDIOBJ previousFont = SelectObject(surface->dc, font);
    // The device context's default pen is black too, so Rectangle leaves outline and filling in
    // one colour.
    HGDIOBJ previousBrush = SelectObject(surface->dc, GetStockObject(BLACK_BRUSH));
    Rectangle(surface->dc, box->left, box->top, box->right, box->bottom);
    SetBkMode(surface->dc, TRANSPARENT);
    SetTextColor(surface->dc, ClockColor);
    TextOutA(surface->dc, box->left + 4, box->top + 4, text, (int)strlen(text));
    // Deselecting the font lets its owner delete it later.
    SelectObject(surface->dc, previousBrush);
    SelectObject(surface->dc, previousFont);
    // GDI may batch drawing calls; flushing completes them before the pixels are compared.
    GdiFlush();
}

TEST_F(OverlayClock, DrawsTheTimeOnABlackBoxAndRestoresTheDC)
{
    ASSERT_TRUE(OpenClockScene(&scene, CornerBottomRight));
    ASSERT_TRUE(MakeDrawingSurface(&expected, 1920, 1080, Backdrop));
    // The reference needs the same character spacing as the scene, or its digits would land on
    // other pixels.
    SetTextCharacterExtra(expected.dc, ClockExampleCharacterExtra);
    RECT monitor = MakeRect(0, 0, 1920, 1080);
    RECT box = MakeRect(1852, 1056, 1920, 1080);

    // Means that nothing has been compared yet. If the second turns in all three attempts, the
    // value stays -1 and the test fails instead of passing unchecked.
    int differences = -1;
    char shown[TimeTextBufferSize] = "";
    for (int attempt = 0; attempt < 3 && differences != 0; ++attempt)
    {
        struct tm before;
        struct tm after;
        ReadLocalTime(&before);
        SetTextColor(scene.surface.dc, RGB(1, 2, 3));
        SetBkMode(scene.surface.dc, OPAQUE);
        DCAttributesRecord attributes = ReadDCAttributes(scene.surface.dc);
        DrawClock(scene.surface.dc, &monitor);
        DCAttributesRecord left = ReadDCAttributes(scene.surface.dc);
        EXPECT_EQ("", CompareDCAttributes(&attributes, &left));
        ReadLocalTime(&after);
        // The time drawn is known only if the second was the same before and after. A skipped
        // attempt uses up one of the three, and the next one paints a fresh black box over its
        // digits.
        if (before.tm_sec != after.tm_sec)
            continue; // the second turned while drawing; the text is not known
        FormatClockText(&before, shown, sizeof(shown));
        DrawExpectedClock(&expected, scene.clockFont, &box, shown);
        differences = CountDifferentPixels(&scene.surface, &expected);
    }
    EXPECT_EQ(0, differences) << "the clock for " << shown << " differs from a black box with the time at (1856,1060)";
    // Equal surfaces would also result if both lacked the text, so the digits are counted
    // separately.
    int textPixels = CountPixelsNear(&scene.surface, &box, ClockColor, 60);
    EXPECT_GT(textPixels, 20) << "expected the time in the clock colour inside the box";
}

TEST_F(OverlayClock, OnMonitorUsesItsRectangleInTheWindow)
{
    ASSERT_TRUE(OpenClockScene(&scene, CornerTopLeft));
    // Monitor 2 lies left of the primary on the virtual screen and at (960, 540) in the window.
    MonitorTable.monitorCount = 2;
    MonitorTable.monitorRects[0] = MakeRect(0, 0, 960, 540);
    // Taking this rectangle instead of the window's would put the clock left of the surface, where
    // nothing would be seen.
    MonitorTable.monitorRects[1] = MakeRect(-960, 0, 0, 540);
    MonitorTable.clientRects[0] = MakeRect(0, 0, 960, 540);
    MonitorTable.clientRects[1] = MakeRect(960, 540, 1920, 1080);
    RECT all = MakeRect(0, 0, 1920, 1080);

    // Monitor numbers run from 1 to monitorCount, here 2; these lie just outside or are negative
    // and must be ignored without drawing.
    for (int number : {0, 3, -1})
    {
        DrawClockOnMonitor(scene.surface.dc, number);
        int untouched = CountPixelsNear(&scene.surface, &all, Backdrop, 0);
        EXPECT_EQ(1920 * 1080, untouched) << "monitor " << number << ": expected nothing drawn";
    }

    // The surface is still plain backdrop after the loop, so the bounds show this call's drawing
    // alone: a 68 x 24 box from (960, 540) to (1028, 564).
    DrawClockOnMonitor(scene.surface.dc, 2);
    RECT drawn = BoundsOfPixelsOtherThan(&scene.surface, &all, Backdrop);
    RECT expected = MakeRect(960, 540, 1028, 564);
    EXPECT_TRUE(SameRect(&expected, &drawn)) << "expected " << DescribeRect(&expected) << ", got "
                                             << DescribeRect(&drawn);
}

} // namespace
