#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "engine/OverlayLayout.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include "support/CaptionTexts.h"
#include "support/DrawingPictures.h"
#include <string.h>

// Registered to run under the Japanese ANSI code page (932) only, where the
// katakana so is the bytes 0x83 0x5C: a backslash's byte as its second one.
namespace
{

const COLORREF Backdrop = RGB(0, 0, 255);
const COLORREF CaptionColor = RGB(0, 255, 0);
const RECT Monitor = {0, 0, 1920, 1080};

class OverlayCaptionJapaneseCodePage : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FreeDrawingSurface(&reference);
        CloseOverlayScene(&scene);
    }

    OverlaySceneRecord scene = {};
    DrawingSurfaceRecord reference = {};
};

TEST_F(OverlayCaptionJapaneseCodePage, ExtensionIsCutAtTheFileNamesOwnDot)
{
    ASSERT_EQ(932u, GetACP()) << "registered to run with the Japanese code page only";
    const CaptionTextRow rows[] = {
        // Read a byte at a time, the so's second byte ends a folder and the
        // name would seem to start with its dot.
        {"D:\\Pics\\\x83\x5C.jpg", 0, 0, "\x83\x5C"},
        {"D:\\Pics\\\x83\x5C.jpg", 1, 0, "D:\\Pics\\\x83\x5C"},
        {"D:\\Pics\\\x83\x5C.jpg", 0, 1, "\x83\x5C.jpg"},
        {"D:\\\x83\x5C.x\\README", 1, 0, "D:\\\x83\x5C.x\\README"},
        {"D:\\\x83\x5C.x\\README", 0, 0, "README"},
        {"D:\\a.\x83\x5C\\README", 1, 0, "D:\\a.\x83\x5C\\README"},
        {"D:\\\x83\x5C.x\\\x83\x5C.y.jpg", 1, 0, "D:\\\x83\x5C.x\\\x83\x5C.y"},
    };
    ExpectCaptionTexts(rows, sizeof(rows) / sizeof(rows[0]));
}

// The caption's text is the code page's characters, whatever character set
// the face is realised in: a box the width of the wide text, and the pixels of
// that text drawn wide.
TEST_F(OverlayCaptionJapaneseCodePage, CaptionShowsTheNamesCharactersInAFaceWithoutJapanese)
{
    ASSERT_EQ(932u, GetACP()) << "registered to run with the Japanese code page only";
    const struct
    {
        const char* path;
        int showPath;
        int showExtension;
        const wchar_t* expected;
    } rows[] = {
        {"D:\\Pictures\\\x83\x5C\x83\x5C.jpg", 0, 1, L"\x30BD\x30BD.jpg"},
        {"D:\\Pictures\\\x83\x5C\x83\x5C.jpg", 1, 0, L"D:\\Pictures\\\x30BD\x30BD"},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(OpenOverlayScene(&scene, Backdrop, 30)) << row.path;
        HDC dc = scene.surface.dc;
        HGDIOBJ previous = SelectObject(dc, scene.captionFont);
        int charset = GetTextCharsetInfo(dc, NULL, 0);
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc, row.expected, (int)wcslen(row.expected), &extent);
        SelectObject(dc, previous);
        ASSERT_EQ(ANSI_CHARSET, charset) << "the caption face must be realised without the Japanese set";

        Settings.SHOW_FILENAME = 1;
        Settings.SHOW_CLOCK = 0;
        Settings.SHOW_FILE_PATH = row.showPath;
        Settings.SHOW_FILE_EXT = row.showExtension;
        Settings.SHOW_FILE_POS = CornerTopRight;
        Settings.FILENAME_FONT_COLOR = CaptionColor;
        Playlist.count = 1;
        strcpy(Playlist.entries[0], row.path);
        MonitorTable.monitorCount = 1;
        MonitorTable.monitorRects[0] = Monitor;
        MonitorTable.clientRects[0] = Monitor;

        int boxWidth = extent.cx + 2 * OverlayMargin;
        int boxHeight = extent.cy + 2 * OverlayMargin;
        RECT band = DrawCaption(dc, 1, &Monitor, 0, SIZE{0, 0});
        RECT expectedBand = MakeRect(0, 0, 1920, boxHeight);
        EXPECT_TRUE(SameRect(&expectedBand, &band))
            << row.path << ": expected band " << DescribeRect(&expectedBand) << ", got " << DescribeRect(&band);

        // The same text drawn wide by hand where a box boxWidth wide puts it.
        ASSERT_TRUE(MakeDrawingSurface(&reference, 1920, 1080, Backdrop));
        SetTextCharacterExtra(reference.dc, ClockExampleCharacterExtra);
        FillSurfaceRect(&reference, &expectedBand, RGB(0, 0, 0));
        HGDIOBJ referencePrevious = SelectObject(reference.dc, scene.captionFont);
        SetBkMode(reference.dc, TRANSPARENT);
        SetTextColor(reference.dc, CaptionColor);
        ExtTextOutW(reference.dc, 1920 - boxWidth + OverlayMargin, OverlayMargin, ETO_CLIPPED, &expectedBand,
                    row.expected, (UINT)wcslen(row.expected), NULL);
        SelectObject(reference.dc, referencePrevious);
        GdiFlush();
        RECT text = BoundsOfPixelsOtherThan(&reference, &expectedBand, RGB(0, 0, 0));
        ASSERT_GT(text.right, text.left) << row.path << ": the reference shows no text";

        int different = CountDifferentPixels(&scene.surface, &reference);
        RECT drawnText = BoundsOfPixelsOtherThan(&scene.surface, &expectedBand, RGB(0, 0, 0));
        EXPECT_EQ(0, different) << row.path << ": box " << boxWidth << " wide, text expected in "
                                << DescribeRect(&text) << ", got " << DescribeRect(&drawnText);
        FreeDrawingSurface(&reference);
        CloseOverlayScene(&scene);
    }
}

} // namespace
