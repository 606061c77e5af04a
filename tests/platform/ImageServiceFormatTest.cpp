/*
 * Google Test cases that write small pictures of known content in several formats, load them and
 * compare size, bit depth, alpha flag, palette and pixels with what was written. Each table row
 * uses a new image object, so no state passes from one row to the next. Lossless formats must give
 * exact colours, while JPEG and 16-bit pixels get a tolerance. Pixels are read through the lent
 * DC, and one helper reads the DIB's memory directly because a COLORREF carries no alpha.
 */
#include "platform/ImageService.h"
#include "support/PictureFixtures.h"
#include "support/PlatformPictures.h"
#include "support/TestFolderFixture.h"
#include <gtest/gtest.h>

namespace
{

class ImageServiceFormats : public TestFolderTest
{
};

// The channels differ within each colour, so swapped red and blue would not pass unnoticed.
const COLORREF LeftColour = RGB(200, 30, 60);
const COLORREF RightColour = RGB(20, 120, 230);

// The DIB's first pixel as stored, alpha included.
DWORD FirstStoredPixel(ImageService* picture)
{
    // Zero is also the answer when there is no DC, no DIB section or a depth other than 32 bits,
    // so a caller must expect a nonzero pixel for the comparison to mean anything.
    DWORD pixel = 0;
    HDC dc = picture->GetDC();
    DIBSECTION section;
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    // GetObject fills a whole DIBSECTION only for a bitmap that is a DIB section; for a
    // device-dependent one it returns the smaller size of a BITMAP, and its bits cannot be read
    // this way.
    if (bitmap && GetObjectA(bitmap, sizeof(section), &section) == sizeof(section) && section.dsBm.bmBits &&
        section.dsBm.bmBitsPixel == 32)
    {
        // Top-down or bottom-up, the first row in memory is one edge; every pixel is alike here.
        pixel = *(const DWORD*)section.dsBm.bmBits;
    }
    // The bits belong to the bitmap in the lent DC, so the pixel is copied before the loan ends.
    picture->ReleaseDC();
    return pixel;
}

} // namespace

TEST_F(ImageServiceFormats, EachFormatGivesItsSizeDepthAndColours)
{
    // The last three numbers are bits per pixel, alpha flag and tolerance. GIF stays at 8 bits
    // with a palette, and the icon is the one row that comes out as 32 bits with alpha.
    static const struct
    {
        const char* format;
        int width;
        int height;
        int expectedBitsPerPixel;
        int expectedAlpha;
        int tolerance; // JPEG is lossy
    } Formats[] = {
        {"bmp", 48, 20, 24, 0, 0}, {"png", 48, 20, 24, 0, 0}, {"jpg", 48, 32, 24, 0, 12},
        {"gif", 48, 20, 8, 0, 0},  {"tif", 48, 20, 24, 0, 0}, {"ico", 48, 20, 32, 1, 0},
    };
    for (const auto& row : Formats)
    {
        SCOPED_TRACE(row.format);
        std::string path = PicturePath(folder, (std::string("two.") + row.format).c_str());
        ASSERT_TRUE(WriteTwoColourPicture(path.c_str(), row.format, row.width, row.height, LeftColour, RightColour));
        ImageService picture;
        HRESULT result = picture.Load(path.c_str());
        ASSERT_EQ(S_OK, result) << "expected S_OK, got 0x" << std::hex << result;
        EXPECT_EQ(row.width, picture.GetWidth());
        EXPECT_EQ(row.height, picture.GetHeight());
        EXPECT_EQ(row.expectedBitsPerPixel, picture.GetBPP())
            << "bits per pixel: expected " << row.expectedBitsPerPixel << ", got " << picture.GetBPP();
        EXPECT_EQ(row.expectedAlpha, picture.HasAlphaChannel());
        // A separate object for the trial, so its size cannot be left over from the load above.
        ImageService trial;
        result = trial.TrialDecode(path.c_str());
        ASSERT_EQ(S_OK, result) << "trial: expected S_OK, got 0x" << std::hex << result;
        EXPECT_EQ(row.width, trial.GetWidth());
        EXPECT_EQ(row.height, trial.GetHeight());
        // A trial decode reports the size but keeps no bitmap, so there is nothing to lend either.
        EXPECT_TRUE(trial.IsNull());
        EXPECT_TRUE(trial.GetDC() == NULL);
        static const struct
        {
            int x;
            int y;
            int left;
        } Points[] = {{2, 2, 1}, {2, -3, 1}, {-3, 2, 0}, {-3, -3, 0}};
        for (const auto& point : Points)
        {
            // Negative coordinates count back from the far edge: -3 becomes 45 at width 48 and 17
            // at height 20. The four points thus lie two pixels inside the corners, well away from
            // the border between the colours, where JPEG would blend them.
            int x = point.x < 0 ? row.width + point.x : point.x;
            int y = point.y < 0 ? row.height + point.y : point.y;
            COLORREF expected = point.left ? LeftColour : RightColour;
            COLORREF got = PicturePixel(&picture, x, y);
            EXPECT_TRUE(ColoursNear(expected, got, row.tolerance))
                << "pixel (" << x << ", " << y << "): expected " << DescribeColour(expected) << ", got "
                << DescribeColour(got);
        }
    }
}

TEST_F(ImageServiceFormats, IndexedBitmapKeepsItsDepthAndPalette)
{
    // Counts below the depth's maximum, such as 3 colours at 4 or 8 bits, test files whose palette
    // is shorter than the depth allows.
    static const struct
    {
        int bitsPerPixel;
        int paletteCount;
    } Rows[] = {{1, 2}, {4, 3}, {4, 16}, {8, 3}, {8, 256}};
    // BMP rows are padded to 4 bytes. 21 pixels take 3 bytes at 1 bit, padded to 4; 11 at 4 bits,
    // padded to 12; and 21 at 8 bits, padded to 24.
    const int width = 21; // rows that end inside a byte and need padding
    const int height = 7;
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(testing::Message() << row.bitsPerPixel << " bits, " << row.paletteCount << " colours");
        COLORREF palette[256];
        // Green falls by one with each entry, so all 256 colours differ. Entry 0 is (11, 255, 0)
        // and entry 1 is (48, 254, 91).
        for (int i = 0; i < row.paletteCount; ++i)
            palette[i] = RGB((i * 37 + 11) % 256, 255 - i, (i * 91) % 256);
        BYTE indices[width * height];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                indices[y * width + x] = (BYTE)((x + 3 * y) % row.paletteCount);
        std::string path = PicturePath(folder, "indexed.bmp");
        ASSERT_TRUE(WriteIndexedBmp(path.c_str(), row.bitsPerPixel, width, height, palette, row.paletteCount, indices));
        ImageService picture;
        ASSERT_EQ(S_OK, picture.Load(path.c_str()));
        EXPECT_EQ(row.bitsPerPixel, picture.GetBPP())
            << "bits per pixel: expected " << row.bitsPerPixel << ", got " << picture.GetBPP();
        EXPECT_EQ(0, picture.HasAlphaChannel());
        HDC dc = picture.GetDC();
        ASSERT_TRUE(dc != NULL);
        RGBQUAD table[256];
        // The call reads the table of the DIB section selected in the DC, so it has to come before
        // ReleaseDC.
        UINT entries = GetDIBColorTable(dc, 0, 256, table);
        // The loaded table may be longer than the file's palette, but not shorter.
        EXPECT_GE(entries, (UINT)row.paletteCount);
        // The second bound keeps the loop from reading entries of table that were never filled.
        for (int i = 0; i < row.paletteCount && i < (int)entries; ++i)
        {
            COLORREF got = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
            EXPECT_EQ(palette[i], got) << "colour table entry " << i << ": expected " << DescribeColour(palette[i])
                                       << ", got " << DescribeColour(got);
        }
        // The steps end exactly on the last row, 6, and the last column, 20.
        for (int y = 0; y < height; y += 3)
            for (int x = 0; x < width; x += 4)
            {
                COLORREF expected = palette[indices[y * width + x]];
                COLORREF got = GetPixel(dc, x, y);
                EXPECT_EQ(expected, got) << "pixel (" << x << ", " << y << "): expected " << DescribeColour(expected)
                                         << ", got " << DescribeColour(got);
            }
        picture.ReleaseDC();
    }
}

TEST_F(ImageServiceFormats, SixteenBitBitmapStaysSixteenBit)
{
    // The colours fit their formats exactly: 248 is 31 * 8, 128 is 16 * 8, 8 is 1 * 8, and the
    // six-bit green 132 is 33 * 4. Widening that maps 31 to 255 moves red by 7, which is the
    // tolerance below.
    static const struct
    {
        const char* name;
        int use565;
        COLORREF colour;
    } Rows[] = {{"5-5-5", 0, RGB(248, 128, 8)}, {"5-6-5", 1, RGB(248, 132, 8)}};
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.name);
        std::string path = PicturePath(folder, "sixteen.bmp");
        ASSERT_TRUE(Write16BitBmp(path.c_str(), 30, 10, row.colour, row.use565));
        ImageService picture;
        ASSERT_EQ(S_OK, picture.Load(path.c_str()));
        EXPECT_EQ(16, picture.GetBPP());
        EXPECT_EQ(30, picture.GetWidth());
        EXPECT_EQ(10, picture.GetHeight());
        COLORREF got = PicturePixel(&picture, 29, 9);
        // Five or six bits a channel: GDI widens them to eight by its own rule.
        EXPECT_TRUE(ColoursNear(row.colour, got, 7))
            << "expected " << DescribeColour(row.colour) << ", got " << DescribeColour(got);
    }
}

// A PNG with alpha becomes ARGB with its colour as stored, not premultiplied;
// a GIF of two frames gives its first.
TEST_F(ImageServiceFormats, AlphaPngKeepsItsStoredColourAndTwoFrameGifGivesItsFirstFrame)
{
    static const struct
    {
        const char* name;
        int (*write)(const char* path);
        int width;
        int height;
        int bitsPerPixel;
        int alpha;
        POINT at;
        COLORREF colour;
        // 0x800AC81E is alpha 128, red 10, green 200, blue 30. Premultiplied, the colour would be
        // about 5, 100, 15, stored as 0x8005640F.
        DWORD storedPixel; // the DIB's first pixel with its alpha; 0: not a 32-bit picture
    } Rows[] = {
        {"alpha.png", [](const char* path) { return WriteAlphaPng(path, 16, 12, RGB(10, 200, 30), 128); }, 16, 12, 32,
         1, {5, 5}, RGB(10, 200, 30), 0x800AC81Eu},
        {"two-frames.gif",
         [](const char* path) {
             // The second frame is green, so a red pixel proves that the first one was taken.
             const COLORREF colours[2] = {RGB(255, 0, 0), RGB(0, 255, 0)};
             return WriteGifFrames(path, 24, 16, colours, 2);
         },
         24, 16, 8, 0, {12, 8}, RGB(255, 0, 0), 0},
    };
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.name);
        std::string path = PicturePath(folder, row.name);
        ASSERT_TRUE(row.write(path.c_str()));
        ImageService picture;
        ASSERT_EQ(S_OK, picture.Load(path.c_str()));
        EXPECT_EQ(row.width, picture.GetWidth());
        EXPECT_EQ(row.height, picture.GetHeight());
        EXPECT_EQ(row.bitsPerPixel, picture.GetBPP());
        EXPECT_EQ(row.alpha, picture.HasAlphaChannel());
        // This compares colour only; the alpha is covered by the stored pixel below.
        COLORREF got = PicturePixel(&picture, row.at.x, row.at.y);
        EXPECT_EQ(row.colour, got) << "expected " << DescribeColour(row.colour) << ", got " << DescribeColour(got);
        if (row.storedPixel)
        {
            DWORD stored = FirstStoredPixel(&picture);
            EXPECT_EQ(row.storedPixel, stored) << "expected ARGB 0x" << std::hex << row.storedPixel << ", got 0x" << stored;
        }
    }
}

TEST_F(ImageServiceFormats, JpegOrientationTagIsNotApplied)
{
    // In Exif, 3 is a half turn and 6 and 8 are quarter turns. A quarter turn would change the
    // size to 32x64, but a half turn keeps 64x32, so only the pixels can reveal it.
    for (int orientation : {3, 6, 8})
    {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        std::string path = PicturePath(folder, "oriented.jpg");
        ASSERT_TRUE(WriteOrientedJpeg(path.c_str(), 64, 32, RGB(255, 0, 0), RGB(0, 0, 255), orientation));
        ImageService picture;
        ASSERT_EQ(S_OK, picture.Load(path.c_str()));
        EXPECT_EQ(64, picture.GetWidth());
        EXPECT_EQ(32, picture.GetHeight());
        COLORREF left = PicturePixel(&picture, 4, 4);
        // (59, 27) is where a half turn would put (4, 4), so red and blue would trade places.
        COLORREF right = PicturePixel(&picture, 59, 27);
        EXPECT_TRUE(ColoursNear(RGB(255, 0, 0), left, 12)) << "top left: expected red, got " << DescribeColour(left);
        EXPECT_TRUE(ColoursNear(RGB(0, 0, 255), right, 12)) << "bottom right: expected blue, got " << DescribeColour(right);
    }
}
