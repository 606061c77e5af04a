/*
 * Checks what appears in a monitor's rectangle when there is no picture to show: the current date
 * and time, bold and white on black, or nothing when the clock is on. The drawing goes into the
 * scene's window surface, and the tests judge its pixels. One test compares them with a reference
 * that DrawExpectedScreen paints separately, another with plain renderings of a sample text. As
 * the text is the current time, the exact comparison counts only if the second did not change
 * around the drawing.
 */
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "engine/OverlayLayout.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include "support/DrawingPictures.h"
#include <string.h>

namespace
{

const COLORREF Marker = RGB(0, 0, 255);
const COLORREF White = RGB(255, 255, 255);

// The date-time screen as it should look for text, drawn here on its own.
void DrawExpectedScreen(DrawingSurfaceRecord* surface, const RECT* rect, const char* text, int fontSize)
{
    // The width is half the height, so size 48 gives 24 and size 30 gives 15; weight 700 is bold.
    HFONT font = CreateFontA(fontSize, fontSize / 2, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, NULL);
    FillSurfaceRect(surface, rect, RGB(0, 0, 0));
    SIZE extent = MeasureTextIn(surface->dc, font, text);
    HGDIOBJ previous = SelectObject(surface->dc, font);
    SetBkMode(surface->dc, TRANSPARENT);
    SetTextColor(surface->dc, White);
    int x = rect->left + (rect->right - rect->left) / 2 - extent.cx / 2;
    int y = rect->top + (rect->bottom - rect->top) / 2 - extent.cy / 2;
    TextOutA(surface->dc, x, y, text, (int)strlen(text));
    // A font still selected into a DC cannot be deleted, so the previous one goes back first.
    SelectObject(surface->dc, previous);
    DeleteObject(font);
    // GDI may batch its calls; the flush completes them before the pixels are compared.
    GdiFlush();
}

class DateTimeScreen : public PictureSceneTest
{
protected:
    // Also runs when a failed ASSERT leaves a test early, so surfaces made up to then are still
    // released.
    void TearDown() override
    {
        FreeDrawingSurface(&normal);
        FreeDrawingSurface(&expected);
        PictureSceneTest::TearDown();
    }

    DrawingSurfaceRecord expected = {};
    DrawingSurfaceRecord normal = {};
};

TEST_F(DateTimeScreen, EmptyPlaylistShowsTheDateAndTimeCentredInWhite)
{
    // The second rectangle lies away from the origin, so its text must centre on (1300, 300) and
    // not on the middle of the window.
    const struct
    {
        RECT rect;
        int fontSize;
    } rows[] = {{{0, 0, 1920, 1080}, 48}, {{1000, 100, 1600, 500}, 30}};
    for (const auto& row : rows)
    {
        ASSERT_TRUE(OpenPictureScene(&scene, Marker, 1920, 1080, Marker));
        Settings.FONTSIZE = row.fontSize;
        ASSERT_TRUE(MakeDrawingSurface(&expected, 1920, 1080, Marker));
        int differences = -1;
        char text[TimeTextBufferSize] = "";
        // If the second turns during the drawing, differences stays at -1 and another attempt
        // follows. Three such attempts fail the check below, as no comparison was made.
        for (int attempt = 0; attempt < 3 && differences != 0; ++attempt)
        {
            struct tm before;
            struct tm after;
            ReadLocalTime(&before);
            int shown = DrawMonitorPicture(scene.window.dc, 1, &row.rect, 0);
            ReadLocalTime(&after);
            EXPECT_EQ(0, shown);
            if (before.tm_sec != after.tm_sec)
                continue;
            FormatDateTimeText(&before, text, sizeof(text));
            DrawExpectedScreen(&expected, &row.rect, text, row.fontSize);
            differences = CountDifferentPixels(&scene.window, &expected);
        }
        EXPECT_EQ(0, differences) << "the screen for " << text << " in " << DescribeRect(&row.rect)
                                  << " differs from a bold white text " << row.fontSize << " high, centred on black";

        // Centred: the white text's bounds lie about the rectangle's centre.
        RECT white = BoundsOfPixels(&scene.window, &row.rect, White);
        int centreX = (white.left + white.right) / 2;
        int rectCentreX = (row.rect.left + row.rect.right) / 2;
        EXPECT_NEAR(rectCentreX, centreX, 3) << "text bounds " << DescribeRect(&white);
        int centreY = (white.top + white.bottom) / 2;
        int rectCentreY = (row.rect.top + row.rect.bottom) / 2;
        // The measured height includes blank space above and below the digits, so the vertical
        // tolerance grows with the font: 12 pixels for size 48, 7 for size 30.
        EXPECT_NEAR(rectCentreY, centreY, row.fontSize / 4) << "text bounds " << DescribeRect(&white);
        EXPECT_LE(white.bottom - white.top, row.fontSize) << "text bounds " << DescribeRect(&white);
        FreeDrawingSurface(&expected);
        ClosePictureScene(&scene);
    }
}

TEST_F(DateTimeScreen, ClockOnLeavesTheRectangleAsItWas)
{
    ASSERT_TRUE(OpenPictureScene(&scene, Marker, 1920, 1080, Marker));
    Settings.SHOW_CLOCK = 1;
    RECT monitor = MakeRect(0, 0, 1920, 1080);
    EXPECT_EQ(0, DrawMonitorPicture(scene.window.dc, 1, &monitor, 0));
    // With tolerance 0, a single changed pixel fails the test.
    EXPECT_EQ(1920 * 1080, CountPixelsNear(&scene.window, &monitor, Marker, 0));
}

TEST_F(DateTimeScreen, IsBoldAndHalfAsWideAsHigh)
{
    // Against a normal-weight and a full-width rendering of the same text: the
    // drawn text has the bold one's ink and the half-width one's extent.
    ASSERT_TRUE(OpenPictureScene(&scene, Marker, 0, 0, 0));
    Settings.FONTSIZE = 64;
    RECT monitor = MakeRect(0, 0, 1920, 1080);
    DrawDateTimeScreen(scene.window.dc, &monitor);
    // The wide tolerance also counts the blended pixels at smoothed glyph edges as ink.
    int ink = CountPixelsNear(&scene.window, &monitor, White, 100);
    RECT drawn = BoundsOfPixels(&scene.window, &monitor, White);

    ASSERT_TRUE(MakeDrawingSurface(&normal, 1920, 1080, RGB(0, 0, 0)));
    HFONT thin = CreateFontA(64, 32, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, NULL);
    HGDIOBJ previous = SelectObject(normal.dc, thin);
    SetBkMode(normal.dc, TRANSPARENT);
    SetTextColor(normal.dc, White);
    TextOutA(normal.dc, 100, 100, "2024/03/05 09:07:02", 19);
    SelectObject(normal.dc, previous);
    DeleteObject(thin);
    int thinInk = CountPixelsNear(&normal, &monitor, White, 100);
    // The sample's digits differ from the drawn time's, so bold must win by over a tenth: normal
    // ink of 10000 requires more than 11000.
    EXPECT_GT(ink, thinInk + thinInk / 10) << "bold ink " << ink << " against normal ink " << thinInk;

    HFONT wide = CreateFontA(64, 64, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, NULL);
    SIZE wideExtent = MeasureTextIn(normal.dc, wide, "2024/03/05 09:07:02");
    DeleteObject(wide);
    // Three quarters separates the two widths: against an extent of 1200 the text must stay under
    // 900, where half width gives about 600.
    EXPECT_LT(drawn.right - drawn.left, wideExtent.cx * 3 / 4)
        << "drawn " << DescribeRect(&drawn) << " against a full-width extent of " << wideExtent.cx;
}

} // namespace
