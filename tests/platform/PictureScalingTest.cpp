// A picture scaled on workers in bands of rows: the bands together give the
// picture one stretch of the whole gives, in every source format, and sizes
// that cannot be made come back empty.
#include <gtest/gtest.h>
#include "platform/ImageService.h"
#include "platform/PictureScaling.h"
#include "platform/WorkerPool.h"
#include "support/ColoursAndRects.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace
{

// Writes a test picture, loads it, has a worker pool scale it to up to three sizes at once, and
// holds each result against a single stretch of the same picture made on the test's own thread.
// The pictures are either four flat colour quadrants, whose place can be worked out for any size,
// or one solid colour. Both the results and the reference are read straight from the memory of
// 32-bit DIB sections, so they are compared by exact colour. The reference and the results are GDI
// bitmaps that the test deletes after comparing them.
const COLORREF Quadrants[4] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200), RGB(220, 220, 40)};

enum PictureKind
{
    QuadrantsIn8Bits,  // top left, top right, bottom left, bottom right in Quadrants, a palette BMP
    QuadrantsIn24Bits, // the same in a 24-bit BMP
    Solid565,          // 16 bits with bit fields
    SolidWithAlpha     // 32 bits
};

// Declared ahead because NearPixelMatches reads pixels before the definition appears.
COLORREF SectionPixel(HBITMAP bitmap, int x, int y);

// Gives an index into Quadrants: the lower half adds 2, the right half adds 1. In a 1600x1200
// picture (800, 0) gives 1, (0, 600) gives 2 and (800, 600) gives 3. With an odd size the middle
// column or row belongs to the right or lower half.
int QuadrantAt(int x, int y, int width, int height)
{
    return (y >= height / 2) * 2 + (x >= width / 2);
}

int WriteQuadrantBmp24(const char* path, int width, int height)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes and takes 12, while
    // 2000 pixels need 6000 and take just that.
    DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
    DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // The vector starts as zeros, so the header fields not set below, the compression among them,
    // stay 0 (BI_RGB), and so does the row padding.
    std::vector<BYTE> data(offset + stride * height);
    BITMAPFILEHEADER* file = (BITMAPFILEHEADER*)data.data();
    file->bfType = 0x4D42;
    file->bfSize = (DWORD)data.size();
    file->bfOffBits = offset;
    BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)(data.data() + sizeof(BITMAPFILEHEADER));
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = width;
    info->biHeight = height; // bottom-up, as BMP files mostly are
    info->biPlanes = 1;
    info->biBitCount = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            COLORREF colour = Quadrants[QuadrantAt(x, y, width, height)];
            // The top row is stored last to suit the positive height: with 1500 rows, y = 0 goes
            // into stored row 1499.
            BYTE* pixel = data.data() + offset + (size_t)(height - 1 - y) * stride + (size_t)x * 3;
            // A 24-bit BMP pixel holds blue, green, red in that order, the reverse of the
            // arguments of RGB.
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    return WriteBinaryFile(path, data.data(), (DWORD)data.size());
}

int WriteKind(const char* path, int kind, int width, int height)
{
    if (kind == QuadrantsIn24Bits)
        return WriteQuadrantBmp24(path, width, height);
    if (kind == Solid565)
        return Write16BitBmp(path, width, height, Quadrants[2], 1);
    if (kind == SolidWithAlpha)
        return WriteAlphaPng(path, width, height, Quadrants[3], 255);
    // One palette index for each pixel, top row first and without padding; the four values 0 to 3
    // pick the matching entries of Quadrants.
    std::vector<BYTE> indices((size_t)width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[(size_t)y * width + x] = (BYTE)QuadrantAt(x, y, width, height);
    return WriteIndexedBmp(path, 8, width, height, Quadrants, 4, indices.data());
}

// Whether the pixel at (x, y) of result is one that whole has at (x, y) or a
// neighbour of it: a band may round its first source row, and a scaled pixel
// may take the source pixel beside the one a stretch takes.
int NearPixelMatches(HBITMAP result, HBITMAP whole, int x, int y, SIZE size)
{
    // The colour has to be equal to one of up to nine pixels, with no tolerance in its channels. A
    // quadrant border may so shift by one pixel, but a blended colour or a border two pixels off
    // fails.
    COLORREF pixel = SectionPixel(result, x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            int nx = x + dx;
            int ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < size.cx && ny < size.cy && SectionPixel(whole, nx, ny) == pixel)
                return 1;
        }
    return 0;
}

// The pixel at (x, y) of a 32-bit top-down DIB section.
COLORREF SectionPixel(HBITMAP bitmap, int x, int y)
{
    DIBSECTION section;
    // GetObject fills a whole DIBSECTION only for a bitmap made as a DIB section; for other
    // bitmaps it returns a smaller size. CLR_INVALID cannot be mistaken for a pixel, since RGB
    // leaves the top byte 0.
    if (GetObjectA(bitmap, sizeof(section), &section) != sizeof(section) || !section.dsBm.bmBits)
        return CLR_INVALID;
    const BYTE* pixel = (const BYTE*)section.dsBm.bmBits + (size_t)y * section.dsBm.bmWidthBytes + (size_t)x * 4;
    return RGB(pixel[2], pixel[1], pixel[0]);
}

// The picture drawn in one stretch, as a paint on the window's thread draws it.
HBITMAP StretchInOnePiece(ImageService* picture, SIZE size)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    // A negative height makes the section top-down, so its first bytes are the top row, as
    // SectionPixel expects.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP section = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ previous = SelectObject(dc, section);
    // This mode drops source pixels instead of averaging them, so each pixel drawn keeps a colour
    // of the source. Averaging would put mixed colours along the borders and break the comparison
    // by equality.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, size.cx, size.cy, picture->GetDC(), 0, 0, picture->GetWidth(), picture->GetHeight(),
               SRCCOPY);
    picture->ReleaseDC();
    // The section has to leave the DC before the DC is deleted; it then belongs to the caller, who
    // deletes it.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return section;
}

TEST(PictureScaling, BandsOnWorkersGiveThePictureOfOneStretch)
{
    static const struct
    {
        const char* name;
        int kind;
        int width;
        int height;
        int workers;
        int count;
        // Only the first count entries are passed on; the rest of the array is zero.
        SIZE sizes[3];
    } Rows[] = {
        {"palette, two monitors' places in bands", QuadrantsIn8Bits, 1600, 1200, 8, 2, {{1440, 1080}, {1280, 960}}},
        {"palette, one worker: one piece each", QuadrantsIn8Bits, 1600, 1200, 1, 2, {{1440, 1080}, {1280, 960}}},
        {"24 bits, two places in bands", QuadrantsIn24Bits, 2000, 1500, 8, 2, {{1000, 750}, {999, 751}}},
        {"24 bits drawn larger: one piece", QuadrantsIn24Bits, 64, 48, 8, 1, {{640, 480}}},
        {"32 bits", SolidWithAlpha, 1600, 1200, 4, 1, {{800, 600}}},
        {"16 bits with bit fields", Solid565, 1600, 1200, 4, 1, {{800, 600}}},
        {"a size of nothing among others", QuadrantsIn24Bits, 1600, 1200, 8, 3, {{800, 600}, {0, 0}, {400, 300}}},
    };
    char folder[MAX_PATH];
    ASSERT_TRUE(MakeTestFolder(folder, sizeof(folder)));
    for (const auto& row : Rows)
    {
        char path[MAX_PATH];
        JoinPath(path, sizeof(path), folder, row.kind == SolidWithAlpha ? "picture.png" : "picture.bmp");
        ASSERT_TRUE(WriteKind(path, row.kind, row.width, row.height)) << row.name;
        ImageService picture;
        ASSERT_EQ(S_OK, picture.Load(path)) << row.name;
        WorkerPoolRecord* pool = StartWorkerPool(row.workers, DefaultPictureMemoryBudget);
        ASSERT_TRUE(pool != NULL) << row.name;
        HBITMAP results[3] = {NULL, NULL, NULL};
        ScalePictureOnWorkers(pool, &picture, row.sizes, row.count, results);
        // The pool is stopped before the results are looked at, and each row starts a new one with
        // its own number of workers.
        EXPECT_EQ(1, StopWorkerPool(pool, 2000)) << row.name;
        for (int k = 0; k < row.count; ++k)
        {
            SIZE size = row.sizes[k];
            // An empty size has to leave its own slot NULL, while the sizes before and after it in
            // the same call still get their bitmaps.
            if (size.cx <= 0 || size.cy <= 0)
            {
                EXPECT_TRUE(results[k] == NULL) << row.name << ", size " << k;
                continue;
            }
            ASSERT_TRUE(results[k] != NULL) << row.name << ", size " << k;
            BITMAP bitmap;
            ASSERT_EQ((int)sizeof(bitmap), GetObjectA(results[k], sizeof(bitmap), &bitmap)) << row.name;
            EXPECT_EQ(size.cx, bitmap.bmWidth) << row.name;
            EXPECT_EQ(size.cy, bitmap.bmHeight) << row.name;
            // Checks against known colours, which would also catch a fault that the scaled result
            // and the reference share. The solid kinds have no quadrants and rely on the
            // comparison below.
            if (row.kind == QuadrantsIn8Bits || row.kind == QuadrantsIn24Bits)
                for (int q = 0; q < 4; ++q)
                {
                    // The middle of quadrant q, far from any border: at 1440x1080, q = 3 gives x =
                    // 360 + 720 = 1080 and y = 270 + 540 = 810.
                    int x = size.cx / 4 + (q % 2) * size.cx / 2;
                    int y = size.cy / 4 + (q / 2) * size.cy / 2;
                    COLORREF shown = SectionPixel(results[k], x, y);
                    EXPECT_EQ(Quadrants[q], shown) << row.name << ", size " << k << ", quadrant " << q
                                                   << ": expected " << DescribeColour(Quadrants[q]) << ", got "
                                                   << DescribeColour(shown);
                }
            HBITMAP whole = StretchInOnePiece(&picture, size);
            int differing = 0;
            // Remembers only the first mismatch, for the message. When nothing differs these stay
            // -1, but the message is built only on failure, so no pixel is read at -1.
            int firstX = -1, firstY = -1;
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x)
                    if (!NearPixelMatches(results[k], whole, x, y, size) && differing++ == 0)
                    {
                        firstX = x;
                        firstY = y;
                    }
            EXPECT_EQ(0, differing) << row.name << ", size " << k << ": first at (" << firstX << ", " << firstY
                                    << "): expected " << DescribeColour(SectionPixel(whole, firstX, firstY))
                                    << ", got " << DescribeColour(SectionPixel(results[k], firstX, firstY));
            DeleteObject(whole);
            DeleteObject(results[k]);
        }
    }
    RemoveTestFolder(folder);
}

} // namespace
