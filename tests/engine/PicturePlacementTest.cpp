/*
 * Checks the arithmetic that turns a picture's size and an area into a target rectangle, without
 * drawing anything. Tables of cases run through PlacePicture, PictureAreaRect, IsLetterboxed and
 * FadeAlpha, and the results are compared exactly, so a change in rounding by one pixel fails a
 * row. The letterbox cases take their placement from PlacePicture, so a mistake there can show up
 * in them too. Each row carries its inputs and its expected result, and a mismatch is reported by
 * row without stopping the rest.
 */
#include <gtest/gtest.h>
#include "engine/PicturePlacement.h"
#include "settings/Settings.h"
#include "support/DrawingSurface.h"

namespace
{

struct PlacementRow
{
    const char* name;
    RECT area;
    int imgW;
    int imgH;
    // Takes precedence over keepRatio: with 1 here the rows expect the same kind of result whether
    // keepRatio is 0 or 1. The picture is stretched only when both are 0.
    int orgSize;
    int keepRatio;
    // bufX and bufY are dstX and dstY less the area's left and top: in the area starting at x
    // 1920, dstX 1920 goes with bufX 0.
    PicturePlacementRecord expected; // dstX, dstY, dstW, dstH, bufX, bufY
};

std::string DescribePlacement(const PicturePlacementRecord& p)
{
    // Six ints of at most 11 characters plus the fixed text need 84 bytes with the terminator, so
    // nothing is cut off.
    char text[128];
    snprintf(text, sizeof(text), "dst (%d,%d) %dx%d buf (%d,%d)", p.dstX, p.dstY, p.dstW, p.dstH, p.bufX, p.bufY);
    return text;
}

TEST(PicturePlacement, PlacesByModeWithTruncatingArithmetic)
{
    // Height 1080 gives 800x600 a width of 1080 * 800 / 600 = 1440, and (1920 - 1440) / 2 = 240 is
    // left on each side. Truncation can cost the limiting side a pixel as well: 149x50 ends 1919
    // wide, not 1920, while 641x480 in 640x480 does get the full 640. A side that would truncate
    // to 0 is kept at 1, as for 20000x1.
    const PlacementRow rows[] = {
        {"fit 800x600 in 1920x1080", {0, 0, 1920, 1080}, 800, 600, 0, 1, {240, 0, 1440, 1080, 240, 0}},
        {"fit 800x600 above a 30-high bottom strip", {0, 0, 1920, 1050}, 800, 600, 0, 1,
         {260, 0, 1400, 1050, 260, 0}},
        {"fit 1920x1080 on 1280x1024", {0, 0, 1280, 1024}, 1920, 1080, 0, 1, {0, 152, 1280, 720, 0, 152}},
        {"fit 149x50 loses a pixel to truncation", {0, 0, 1920, 1080}, 149, 50, 0, 1,
         {0, 218, 1919, 644, 0, 218}},
        {"fit on a monitor right of the primary", {1920, 0, 3200, 1024}, 1920, 1080, 0, 1,
         {1920, 152, 1280, 720, 0, 152}},
        {"fit in an area below a top band", {0, 24, 1920, 1080}, 800, 600, 0, 1, {256, 24, 1408, 1056, 256, 0}},
        // Own size scales a picture too large either way down as the fit does, ratio kept.
        {"own size 1000x3000 too tall", {0, 0, 1920, 1080}, 1000, 3000, 1, 0, {780, 0, 360, 1080, 780, 0}},
        {"own size 4000x3000 too large both ways", {0, 0, 1920, 1080}, 4000, 3000, 1, 0,
         {240, 0, 1440, 1080, 240, 0}},
        {"own size 2000x500 too wide, ratio off or on", {0, 0, 1920, 1080}, 2000, 500, 1, 1,
         {0, 300, 1920, 480, 0, 300}},
        {"own size too wide by one pixel", {0, 0, 640, 480}, 641, 480, 1, 0, {0, 0, 640, 479, 0, 0}},
        {"own size 2148x300 loses a pixel to truncation as the fit", {0, 0, 1920, 1080}, 2148, 300, 1, 0,
         {0, 406, 1919, 268, 0, 406}},
        {"fit 2148x300 alike", {0, 0, 1920, 1080}, 2148, 300, 0, 1, {0, 406, 1919, 268, 0, 406}},
        {"own size smaller both ways is centred", {100, 50, 1100, 850}, 301, 200, 1, 0,
         {449, 350, 301, 200, 349, 300}},
        {"own size first even with the ratio on", {0, 0, 1920, 1080}, 800, 600, 1, 1, {560, 240, 800, 600, 560, 240}},
        {"own size exactly the area", {0, 0, 640, 480}, 640, 480, 1, 0, {0, 0, 640, 480, 0, 0}},
        {"fit 20000x1 keeps a line one pixel high", {0, 0, 1920, 1080}, 20000, 1, 0, 1,
         {0, 539, 1920, 1, 0, 539}},
        {"fit 1x1100 keeps a line one pixel wide", {0, 0, 1920, 1080}, 1, 1100, 0, 1, {959, 0, 1, 1080, 959, 0}},
        {"own size 2000x1 too wide keeps a line", {0, 0, 1920, 1080}, 2000, 1, 1, 0, {0, 539, 1920, 1, 0, 539}},
        {"stretch ignores the picture's shape", {10, 20, 810, 620}, 100, 1000, 0, 0, {10, 20, 800, 600, 0, 0}},
    };
    for (const PlacementRow& row : rows)
    {
        PicturePlacementRecord got = PlacePicture(&row.area, row.imgW, row.imgH, row.orgSize, row.keepRatio);
        // All six fields are judged together, so a wrong row prints both placements once.
        EXPECT_TRUE(got.dstX == row.expected.dstX && got.dstY == row.expected.dstY &&
                    got.dstW == row.expected.dstW && got.dstH == row.expected.dstH &&
                    got.bufX == row.expected.bufX && got.bufY == row.expected.bufY)
            << row.name << ": expected " << DescribePlacement(row.expected) << ", got " << DescribePlacement(got);
    }
}

struct AreaRow
{
    const char* name;
    int captionCorner; // -1: no caption
    int clockCorner;   // -1: no clock
    RECT expected;
};

TEST(PicturePlacement, AreaLeavesOutCaptionBandAndClockBox)
{
    // A 1920x1080 monitor, a 24-high caption band and a 30-high clock box.
    const RECT monitor = {0, 0, 1920, 1080};
    // Only top or bottom matters, and the strip is taken off across the full width, even for the
    // clock box, which is just 68 wide. With both at the bottom, the band starts at 1056 and the
    // clock at 1050, so the area ends at 1050.
    const AreaRow rows[] = {
        {"no overlays", -1, -1, {0, 0, 1920, 1080}},
        {"caption top", CornerTopLeft, -1, {0, 24, 1920, 1080}},
        {"caption bottom", CornerBottomRight, -1, {0, 0, 1920, 1056}},
        {"clock top", -1, CornerTopRight, {0, 30, 1920, 1080}},
        {"clock bottom", -1, CornerBottomLeft, {0, 0, 1920, 1050}},
        {"both top: the deeper one", CornerTopLeft, CornerTopRight, {0, 30, 1920, 1080}},
        {"caption top, clock bottom", CornerTopRight, CornerBottomRight, {0, 24, 1920, 1050}},
        {"caption bottom, clock top", CornerBottomLeft, CornerTopLeft, {0, 30, 1920, 1056}},
        {"both bottom: the higher one", CornerBottomLeft, CornerBottomRight, {0, 0, 1920, 1050}},
    };
    for (const AreaRow& row : rows)
    {
        RECT band = MakeRect(0, 0, 1920, 24);
        if (row.captionCorner == CornerBottomLeft || row.captionCorner == CornerBottomRight)
            band = MakeRect(0, 1056, 1920, 1080);
        // The box stays at the right edge for left corners too; the expected areas do not depend
        // on its x range.
        RECT clock = MakeRect(1852, 0, 1920, 30);
        if (row.clockCorner == CornerBottomLeft || row.clockCorner == CornerBottomRight)
            clock = MakeRect(1852, 1050, 1920, 1080);
        // An overlay that is absent is passed as a null rectangle together with corner -1.
        RECT got = PictureAreaRect(&monitor, row.captionCorner >= 0 ? &band : 0, row.captionCorner,
                                   row.clockCorner >= 0 ? &clock : 0, row.clockCorner);
        EXPECT_TRUE(SameRect(&got, &row.expected))
            << row.name << ": expected " << DescribeRect(&row.expected) << ", got " << DescribeRect(&got);
    }
}

TEST(PicturePlacement, LetterboxedWhenThePictureLeavesAnyStrip)
{
    // In the 641 wide area the spare pixel gives an offset of (641 - 640) / 2 = 0, so the strip
    // lies on the right alone and a test of the position only would miss it. The 1280x960 picture
    // scales down to exactly 640x480 and leaves no strip.
    struct Row
    {
        const char* name;
        RECT area;
        int imgW, imgH, orgSize, keepRatio;
        int expected;
    } rows[] = {
        {"fit with side borders", {0, 0, 1920, 1080}, 800, 600, 0, 1, 1},
        {"fit exactly", {0, 0, 1920, 1080}, 1280, 720, 0, 1, 0},
        {"stretched", {0, 0, 1920, 1080}, 800, 600, 0, 0, 0},
        {"own size one pixel narrower than the area", {0, 0, 641, 480}, 640, 480, 1, 0, 1},
        {"own size larger both ways", {0, 0, 640, 480}, 1000, 1000, 1, 0, 1},
        {"own size larger, the area's shape", {0, 0, 640, 480}, 1280, 960, 1, 0, 0},
    };
    for (const Row& row : rows)
    {
        PicturePlacementRecord placement = PlacePicture(&row.area, row.imgW, row.imgH, row.orgSize, row.keepRatio);
        int got = IsLetterboxed(&row.area, &placement);
        EXPECT_EQ(row.expected, got) << row.name << ": expected " << row.expected << ", got " << got;
    }
}

TEST(PicturePlacement, FadeAlphaIsLevelTimes255Over100)
{
    const struct
    {
        int level;
        int expected;
    } rows[] = {{0, 0}, {2, 5}, {20, 51}, {50, 127}, {98, 249}, {99, 252}};
    // The division truncates: level 98 gives 24990 / 100 = 249, not 250. The levels stay below
    // 100, where a picture is still blended.
    for (const auto& row : rows)
    {
        int got = FadeAlpha(row.level);
        EXPECT_EQ(row.expected, got) << "level " << row.level << ": expected " << row.expected << ", got " << got;
    }
}

} // namespace
