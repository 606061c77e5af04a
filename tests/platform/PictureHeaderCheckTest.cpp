// The header guard in front of the system decoder: crafted files of each
// format, good ones loaded at their size, bad ones refused from their header
// alone, the kept decoder-crash icons, and picture bombs refused at once.
#include "platform/ImageService.h"
#include "platform/PictureHeaderCheck.h"
#include "support/CraftedPictures.h"
#include "support/KeptFixtures.h"
#include "support/PictureFixtures.h"
#include "support/PlatformPictures.h"
#include "support/TestFolderFixture.h"
#include <gtest/gtest.h>
#include <psapi.h>
#include <string>
#include <vector>

namespace
{

// Runs the header check on bytes in memory, with no file and no decoder involved, so its verdict
// can be compared apart from that of Load.
HRESULT CheckBytes(const std::string& bytes)
{
    return CheckPictureHeader((const BYTE*)bytes.data(), (DWORD)bytes.size());
}

// The string comes by value, so the caller's base picture stays intact and can serve many rows.
// Little-endian order suits the BMP, TIFF and ICO fields patched below.
std::string Patched32(std::string bytes, size_t offset, DWORD value)
{
    PutLittle32(&bytes, offset, value);
    return bytes;
}

// PNG stores its numbers with the high byte first. The value is written as two halves: 10000 is
// 0x2710, so the bytes become 00 00 27 10.
std::string PatchedBig32(std::string bytes, size_t offset, DWORD value)
{
    PutBig16(&bytes, offset, (WORD)(value >> 16));
    PutBig16(&bytes, offset + 2, (WORD)value);
    return bytes;
}

// Replaces one byte and keeps the length, so the offsets behind it stay valid and calls can be
// nested to patch several fields.
std::string PatchedByte(std::string bytes, size_t offset, BYTE value)
{
    bytes.replace(offset, 1, 1, (char)value);
    return bytes;
}

// A grey TIFF whose width tag comes twice, the second in place of its rows per
// strip: the system's decoder takes the first.
std::string TiffOfTwoWidths(DWORD first, DWORD second, DWORD height)
{
    // The file is built for the second width, so its pixel data fit that one. The first directory
    // entry starts at offset 10, after the 8-byte header and the 2-byte entry count, and its value
    // lies 8 bytes into the entry.
    std::string tiff = CraftedTiff(second, height, 8, 1, 0);
    PutLittle32(&tiff, 10 + 8, first);
    // Entries have 12 bytes, so the eighth starts at 94. Its tag becomes 0x0100, the image width,
    // low byte first; the explicit count of 2 is needed because the literal starts with a zero
    // byte. The value follows at 102.
    tiff.replace(10 + 7 * 12, 2, std::string("\0\1", 2));
    PutLittle32(&tiff, 10 + 7 * 12 + 8, second);
    return tiff;
}

// A TIFF of samples of bitsPerSample, Deflate-compressed (compression 8) into
// one strip of 8 bytes, which the header check takes at its word.
std::string DeflatedTiff(DWORD width, DWORD height, int bitsPerSample, int samples)
{
    std::string tiff = CraftedTiff(width, height, bitsPerSample, samples, -1);
    // Entry 3 is the compression, with its value at offset 54, and entry 8 the strip's byte count,
    // with its value at 114. Both happen to be 8 here, for different reasons.
    PutLittle32(&tiff, 10 + 3 * 12 + 8, 8);
    PutLittle32(&tiff, 10 + 8 * 12 + 8, 8);
    // The appended bytes are the strip, and their number must equal the byte count written above.
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    return tiff + std::string("\x78\x01\x03\x00\x00\x00\x00\x01", 8);
}

// frameHeader is the offset of the segment's length field, just behind the marker. Precision
// follows the two length bytes, then height at 3, width at 5 and the component count at 7. The
// segment's length is not adjusted, so a count of 4 in a header made for 3 describes more
// components than it holds.
std::string JpegWithFrame(std::string jpeg, size_t frameHeader, int width, int height, int components)
{
    PutBig16(&jpeg, frameHeader + 3, (WORD)height);
    PutBig16(&jpeg, frameHeader + 5, (WORD)width);
    jpeg[frameHeader + 7] = (char)components;
    return jpeg;
}

// What a row expects: the guard's result and, for what it lets through, the load's.
struct HeaderCase
{
    std::string name;
    std::string bytes;
    HRESULT check;
    HRESULT load;  // 1: not loaded (a picture too large to decode in a test)
    int width;     // of a good load
    int height;
};

// Stands in the load column only, where the test takes it as the sign to stop after the header
// check. It is a success code with the value of S_FALSE, so it cannot be mistaken for S_OK, E_FAIL
// or E_OUTOFMEMORY.
const HRESULT NotLoaded = 1;

// Builds the whole table in memory. The folder is needed for pictures that come from an encoder
// and not from the crafting helpers. Each format starts from a good base file, and the bad rows
// change one field of it or craft a variant, so that a refusal can be traced to that one change.
std::vector<HeaderCase> HeaderCases(const char* folder)
{
    // EncodedJpeg sets this to the position JpegWithFrame expects. The marker code lies one byte
    // before it, which is how a row turns the baseline frame into a progressive one.
    size_t sof = 0;
    std::string jpeg = EncodedJpeg(folder, &sof);
    // Offsets patched in the rows: 8 is the length of the header chunk, 16 the width, 20 the
    // height, 24 the bit depth, 25 the colour type and 28 the interlace method. Patching
    // 10000x10000 into this small file asks for about 300 million bytes of rows, far more than
    // Deflate can pack into so few bytes.
    std::string png = CraftedPng(3, 2, 8, 2);
    // Offsets patched in the rows: 10 is where the pixels start, 14 the size of the info header,
    // 18 the width and 22 the height. A negative height is valid and means rows from the top down,
    // while a negative width is refused.
    std::string bmp = CraftedBmp(40, 3, 2, 24, BI_RGB, 0, 0);
    // Offset 4 holds the position of the directory, which lies at 8. Writing a 32-bit zero there
    // clears the entry count and also the tag of the first entry.
    std::string tiff = CraftedTiff(3, 2, 8, 3, 0);
    std::string gif = CraftedGif(3, 2, 3, 2);
    // An icon's bitmap header gives twice the picture's height, because the rows of the mask
    // follow those of the colours: 16x16 is stored as 16x32.
    const CraftedIconImage Icon16 = {16, 16, 16, 32, 0, 0};
    // The directory entry has one byte for each side, so 256 is written as 0, while the bitmap
    // header holds 256 and the doubled 512.
    const CraftedIconImage Icon256 = {0, 0, 256, 512, 0, 0};
    const CraftedIconImage IconPng = {24, 24, 24, 24, 1, 0};
    // Without the doubling, a height of 16 counts as 8 rows of picture and 8 of mask, so the load
    // is expected to give 16x8.
    const CraftedIconImage IconUndoubled = {16, 16, 16, 16, 0, 0};
    const CraftedIconImage IconWide = {16, 16, (LONG)0x80000000, 32, 0, 0};
    const CraftedIconImage IconTall = {16, 16, 16, 0x10000000, 0, 0};
    const CraftedIconImage IconNegative = {16, 16, 16, (LONG)0x80000000, 0, 0};
    const CraftedIconImage IconOneWider = {16, 16, 17, 32, 0, 0};
    // A mask row of 16 bits is padded to 4 bytes, so 16 rows make 64 bytes; one more byte reaches
    // into the colour rows.
    const CraftedIconImage IconCut = {16, 16, 16, 32, 0, 16 * 4 + 1}; // the mask and one byte of a row
    const CraftedIconImage IconPngOther = {16, 16, 24, 24, 1, 0};
    // The first image is good and the second is not, so a check that stopped after the first would
    // let the file through.
    const CraftedIconImage Pair[2] = {Icon16, IconTall};
    const CraftedIconImage Three[3] = {Icon16, Icon256, IconPng};
    std::string icon = CraftedIcon(&Icon16, 1);
    const CraftedGifFrame Dot = {1, 1, 1, 0};
    const CraftedGifFrame Own16 = {16, 16, 1, 1};
    // 8192 * 8192 is 67108864, against the limit of 268435456 for one frame. Sixteen such frames
    // make 1073741824 pixels, which the rows expect to be accepted as the most for a whole file; a
    // seventeenth goes past it.
    const CraftedGifFrame Quarter = {8192, 8192, 0, 0}; // a quarter of the pixel limit
    const CraftedGifFrame DotThenHuge[2] = {Dot, {65535, 65535, 0, 0}};
    const CraftedGifFrame DotThenLimit[2] = {Dot, {16384, 16384, 0, 0}};
    const CraftedGifFrame DotThenEmpty[2] = {Dot, {0, 5, 0, 0}};
    const CraftedGifFrame OwnColours[3] = {Own16, Own16, Own16};
    // Holds one frame more than the limit allows; the row at the limit passes 16 as the count and
    // uses the same array.
    CraftedGifFrame manyQuarters[17];
    for (CraftedGifFrame& frame : manyQuarters)
        frame = Quarter;
    // One row more than the limit of 16384 * 16384, that is 16384 pixels too many.
    const CraftedGifFrame DotThenOverLimit[2] = {Dot, {16384, 16385, 0, 0}};
    // Several rows cut this file at the second frame. Its graphic control extension takes 8 bytes,
    // and the descriptor starts with a separator and 4 bytes of position, so cutting at second + 8
    // + 5 ends the file just before the frame's size.
    std::string dotThenHuge = CraftedGifFrames(1, 1, DotThenHuge, 2);
    // Where the second frame's graphic control extension starts.
    size_t second = dotThenHuge.find("\x21\xF9\x04", dotThenHuge.find("\x21\xF9\x04") + 1);
    std::string dotAlone = CraftedGifFrames(1, 1, &Dot, 1);
    // Drops the last byte, the trailer that ends a GIF; the picture must still load without it.
    std::string dotAloneUnended = dotAlone.substr(0, dotAlone.size() - 1);
    std::string systemFrames = PicturePath(folder, "three-frames.gif");
    const COLORREF FrameColours[3] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200)};
    // If the encoder fails the string stays empty, and the test stops at its check for empty bytes
    // and does not report a wrong result of the header check.
    std::string threeFrames =
        WriteGifFrames(systemFrames.c_str(), 16, 16, FrameColours, 3) ? ReadFileBytes(systemFrames) : std::string();

    // E_FAIL stands for a header that cannot be right and E_OUTOFMEMORY for a picture that is too
    // large. Size is judged by pixels and by decoded bytes: 16384x16384 at 4 bytes, 1073741824 in
    // all, is accepted, while 12000x12000 at 8 bytes, 1152000000, is refused although it has fewer
    // pixels. Where the check gives S_OK but the load E_FAIL, the header check lets the file pass
    // and the load fails later.
    std::vector<HeaderCase> cases = {
        {"PNG 3x2 RGB", png, S_OK, S_OK, 3, 2},
        {"PNG 5x3 grey 1-bit", CraftedPng(5, 3, 1, 0), S_OK, S_OK, 5, 3},
        {"PNG 4x4 palette 4-bit", CraftedPng(4, 4, 4, 3), S_OK, S_OK, 4, 4},
        {"PNG 2x2 RGBA 16-bit", CraftedPng(2, 2, 16, 6), S_OK, S_OK, 2, 2},
        {"PNG 13x9 RGB interlaced", CraftedInterlacedPng(13, 9, 8, 2), S_OK, S_OK, 13, 9},
        {"PNG 16384x16384 grey 1-bit: at the pixel limit", CraftedPng(16384, 16384, 1, 0), S_OK, NotLoaded, 0, 0},
        {"PNG width 0", PatchedBig32(png, 16, 0), E_FAIL, E_FAIL, 0, 0},
        {"PNG height 0", PatchedBig32(png, 20, 0), E_FAIL, E_FAIL, 0, 0},
        {"PNG width 0x80000000", PatchedBig32(png, 16, 0x80000000), E_FAIL, E_FAIL, 0, 0},
        {"PNG RGB of 3 bits", PatchedByte(png, 24, 3), E_FAIL, E_FAIL, 0, 0},
        {"PNG colour type 5", PatchedByte(png, 25, 5), E_FAIL, E_FAIL, 0, 0},
        {"PNG palette of 16 bits", PatchedByte(PatchedByte(png, 25, 3), 24, 16), E_FAIL, E_FAIL, 0, 0},
        {"PNG interlace method 2", PatchedByte(png, 28, 2), E_FAIL, E_FAIL, 0, 0},
        {"PNG header chunk of 12 bytes", PatchedBig32(png, 8, 12), E_FAIL, E_FAIL, 0, 0},
        {"PNG 10000x10000 rows in 100 bytes", PatchedBig32(PatchedBig32(png, 16, 10000), 20, 10000), E_FAIL, E_FAIL,
         0, 0},
        {"PNG 16385x16384 grey 1-bit", CraftedPng(16385, 16384, 1, 0), E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"PNG 12000x12000 RGBA 8-bit: 4 bytes a pixel", CraftedPng(12000, 12000, 8, 6), S_OK, NotLoaded, 0, 0},
        {"PNG 12000x12000 RGBA 16-bit: 8 bytes a pixel", CraftedPng(12000, 12000, 16, 6), E_OUTOFMEMORY,
         E_OUTOFMEMORY, 0, 0},

        {"JPEG 40x30", jpeg, S_OK, S_OK, 40, 30},
        {"JPEG 24x16 progressive grey", CraftedProgressiveJpeg(24, 16), S_OK, S_OK, 24, 16},
        {"JPEG width 0", JpegWithFrame(jpeg, sof, 0, 30, 3), E_FAIL, E_FAIL, 0, 0},
        {"JPEG height 0 (given by a DNL marker, which this file lacks)", JpegWithFrame(jpeg, sof, 40, 0, 3), S_OK,
         E_FAIL, 0, 0},
        {"JPEG 0 components", JpegWithFrame(jpeg, sof, 40, 30, 0), E_FAIL, E_FAIL, 0, 0},
        {"JPEG frame header shorter than its components", JpegWithFrame(jpeg, sof, 40, 30, 4), E_FAIL, E_FAIL, 0, 0},
        {"JPEG 16385x16384", JpegWithFrame(jpeg, sof, 16385, 16384, 3), E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"JPEG 65535x65535", JpegWithFrame(jpeg, sof, 65535, 65535, 3), E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"JPEG 16384x16384 baseline", JpegWithFrame(jpeg, sof, 16384, 16384, 3), S_OK, NotLoaded, 0, 0},
        {"JPEG 16384x16384 progressive, its coefficients 2 bytes a component",
         PatchedByte(JpegWithFrame(jpeg, sof, 16384, 16384, 3), sof - 1, 0xC2), E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"JPEG without a frame header", std::string("\xFF\xD8\xFF\xD9", 4), E_FAIL, E_FAIL, 0, 0},
        {"JPEG start marker followed by no marker", jpeg.substr(0, 2) + "\x01\x02" + jpeg.substr(2), E_FAIL, E_FAIL,
         0, 0},
        {"JPEG 40x30, a 0x00 after its APP0", JpegWithStrayBytes(jpeg, 1, std::string(1, '\0')), S_OK, S_OK, 40, 30},
        {"JPEG 40x30, two stray bytes before its second DQT", JpegWithStrayBytes(jpeg, 2, "\x7F\x80"), S_OK, S_OK, 40,
         30},
        {"JPEG 40x30, a stuffed 0xFF 0x00 before its frame", JpegWithStrayBytes(jpeg, 3, std::string("\xFF\0", 2)),
         S_OK, S_OK, 40, 30},
        {"JPEG 65535x65535 after stray bytes", JpegWithStrayBytes(JpegWithFrame(jpeg, sof, 65535, 65535, 3), 1, "\x7F"),
         E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"JPEG stray bytes up to the end of the file",
         std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00", 8) + std::string(64, '\x20'), E_FAIL, E_FAIL, 0, 0},

        {"GIF 3x2", gif, S_OK, S_OK, 3, 2},
        {"GIF frame 4x3 on a 2x2 screen", CraftedGif(2, 2, 4, 3), S_OK, S_OK, 4, 3},
        {"GIF frame 0 wide", CraftedGif(3, 2, 0, 2), E_FAIL, E_FAIL, 0, 0},
        {"GIF frame 0 high", CraftedGif(3, 2, 3, 0), E_FAIL, E_FAIL, 0, 0},
        {"GIF frame 65535x65535", CraftedGif(3, 2, 65535, 65535), E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"GIF without an image", std::string("GIF89a\x03\0\x02\0\0\0\0\x3B", 14), E_FAIL, E_FAIL, 0, 0},
        {"GIF of three 16x16 frames from the system's encoder", threeFrames, S_OK, S_OK, 16, 16},
        {"GIF of three 16x16 frames with colour tables of their own", CraftedGifFrames(16, 16, OwnColours, 3), S_OK,
         S_OK, 16, 16},
        {"GIF 1x1 without its trailer", dotAloneUnended, S_OK, S_OK, 1, 1},
        {"GIF 1x1, then a frame 65535x65535", dotThenHuge, E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"GIF 1x1, then a frame 65535x65535 cut in its data", dotThenHuge.substr(0, dotThenHuge.size() - 2),
         E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"GIF 1x1, then a frame of 16384x16384 pixels, the limit for one", CraftedGifFrames(1, 1, DotThenLimit, 2),
         S_OK, NotLoaded, 0, 0},
        {"GIF 1x1, then a frame of 16384x16385 pixels, past the limit for one",
         CraftedGifFrames(1, 1, DotThenOverLimit, 2), E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"GIF 1x1, then a frame 0 wide", CraftedGifFrames(1, 1, DotThenEmpty, 2), E_FAIL, E_FAIL, 0, 0},
        {"GIF of sixteen 8192x8192 frames: the limit of all frames together", CraftedGifFrames(1, 1, manyQuarters, 16),
         S_OK, NotLoaded, 0, 0},
        {"GIF of seventeen 8192x8192 frames: past the limit of all frames together",
         CraftedGifFrames(1, 1, manyQuarters, 17), E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"GIF 1x1, a stray byte, then a frame 65535x65535",
         dotThenHuge.substr(0, second) + "\x01" + dotThenHuge.substr(second), E_FAIL, E_FAIL, 0, 0},
        {"GIF 1x1, then a frame 65535x65535 whose descriptor the file cuts before its size",
         dotThenHuge.substr(0, second + 8 + 5), S_OK, E_FAIL, 0, 0},

        {"BMP 3x2 24-bit", bmp, S_OK, S_OK, 3, 2},
        {"BMP 3x2 24-bit top-down", CraftedBmp(40, 3, -2, 24, BI_RGB, 0, 0), S_OK, S_OK, 3, 2},
        {"BMP 5x3 8-bit", CraftedBmp(40, 5, 3, 8, BI_RGB, 2, 0), S_OK, S_OK, 5, 3},
        {"BMP 9x2 1-bit", CraftedBmp(40, 9, 2, 1, BI_RGB, 0, 0), S_OK, S_OK, 9, 2},
        {"BMP 4x2 16-bit bit fields", CraftedBmp(40, 4, 2, 16, BI_BITFIELDS, 0, 0), S_OK, S_OK, 4, 2},
        {"BMP 3x2 24-bit core header", CraftedBmp(12, 3, 2, 24, BI_RGB, 0, 0), S_OK, S_OK, 3, 2},
        {"BMP 300x4 8-bit in runs", CraftedRle8Bmp(300, 4), S_OK, S_OK, 300, 4},
        {"BMP 8x6 32-bit bit fields, V5 header", CraftedBmp(124, 8, 6, 32, BI_BITFIELDS, 0, 0), S_OK, S_OK, 8, 6},
        {"BMP width 0", CraftedBmp(40, 0, 2, 24, BI_RGB, 0, 0), E_FAIL, E_FAIL, 0, 0},
        {"BMP height 0", CraftedBmp(40, 3, 0, 24, BI_RGB, 0, 0), E_FAIL, E_FAIL, 0, 0},
        {"BMP width -3", Patched32(bmp, 18, (DWORD)-3), E_FAIL, E_FAIL, 0, 0},
        {"BMP height 0x80000000", Patched32(bmp, 22, 0x80000000), E_FAIL, E_FAIL, 0, 0},
        {"BMP of 7 bits per pixel", CraftedBmp(40, 3, 2, 7, BI_RGB, 0, 0), E_FAIL, E_FAIL, 0, 0},
        {"BMP 24-bit in 8-bit runs", CraftedBmp(40, 3, 2, 24, BI_RLE8, 0, 0), E_FAIL, E_FAIL, 0, 0},
        {"BMP 8-bit with 300 colours", CraftedBmp(40, 5, 3, 8, BI_RGB, 300, 0), E_FAIL, E_FAIL, 0, 0},
        {"BMP rows one byte short", CraftedBmp(40, 3, 2, 24, BI_RGB, 0, 1), E_FAIL, E_FAIL, 0, 0},
        {"BMP pixels beyond the file", Patched32(bmp, 10, 0x10000), E_FAIL, E_FAIL, 0, 0},
        {"BMP info header of 200 bytes", Patched32(bmp, 14, 200), E_FAIL, E_FAIL, 0, 0},
        {"BMP 20000x20000", CraftedBmp(40, 20000, 20000, 24, BI_RGB, 0, -1), E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},

        {"TIFF 3x2 RGB", tiff, S_OK, S_OK, 3, 2},
        {"TIFF 5x3 grey", CraftedTiff(5, 3, 8, 1, 0), S_OK, S_OK, 5, 3},
        {"TIFF 12x8 RGB deflated", CraftedDeflatedTiff(12, 8, 8, 3), S_OK, S_OK, 12, 8},
        {"TIFF width 0", CraftedTiff(0, 2, 8, 3, 0), E_FAIL, E_FAIL, 0, 0},
        {"TIFF height 0", CraftedTiff(3, 0, 8, 3, 0), E_FAIL, E_FAIL, 0, 0},
        {"TIFF 0 bits per sample", CraftedTiff(3, 2, 0, 3, 0), E_FAIL, E_FAIL, 0, 0},
        {"TIFF strip one byte short", CraftedTiff(3, 2, 8, 3, 1), E_FAIL, E_FAIL, 0, 0},
        {"TIFF directory beyond the file", Patched32(tiff, 4, 0x10000), E_FAIL, E_FAIL, 0, 0},
        {"TIFF directory of no entries", Patched32(tiff, 8, 0), E_FAIL, E_FAIL, 0, 0},
        {"TIFF 20000x20000", CraftedTiff(20000, 20000, 8, 3, -1), E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"TIFF 16384x16384 of 4 samples of 8 bits, deflated: 4 bytes a pixel", DeflatedTiff(16384, 16384, 8, 4), S_OK,
         NotLoaded, 0, 0},
        {"TIFF 16384x16384 of 4 samples of 32 bits, deflated: 16 bytes a pixel", DeflatedTiff(16384, 16384, 32, 4),
         E_OUTOFMEMORY, E_OUTOFMEMORY, 0, 0},
        {"TIFF 5x3 grey, its width tag twice with one value", TiffOfTwoWidths(5, 5, 3), E_FAIL, E_FAIL, 0, 0},
        {"TIFF 20000x20000 to its decoder, 3x20000 by its last width tag", TiffOfTwoWidths(20000, 3, 20000), E_FAIL,
         E_FAIL, 0, 0},

        {"ICO 16x16", icon, S_OK, S_OK, 16, 16},
        {"ICO size 0 meaning 256", CraftedIcon(&Icon256, 1), S_OK, S_OK, 256, 256},
        {"ICO 24x24 PNG image", CraftedIcon(&IconPng, 1), S_OK, S_OK, 24, 24},
        {"ICO of a 16x16 bitmap, a 256x256 one and a 24x24 PNG", CraftedIcon(Three, 3), S_OK, S_OK, 16, 16},
        {"ICO bitmap height not doubled", CraftedIcon(&IconUndoubled, 1), S_OK, S_OK, 16, 8},
        {"ICO bitmap width 0x80000000", CraftedIcon(&IconWide, 1), E_FAIL, E_FAIL, 0, 0},
        {"ICO bitmap height 0x10000000", CraftedIcon(&IconTall, 1), E_FAIL, E_FAIL, 0, 0},
        {"ICO bitmap height 0x80000000", CraftedIcon(&IconNegative, 1), E_FAIL, E_FAIL, 0, 0},
        {"ICO bitmap one pixel wider than its entry", CraftedIcon(&IconOneWider, 1), E_FAIL, E_FAIL, 0, 0},
        {"ICO rows cut", CraftedIcon(&IconCut, 1), E_FAIL, E_FAIL, 0, 0},
        {"ICO PNG of another size than its entry", CraftedIcon(&IconPngOther, 1), E_FAIL, E_FAIL, 0, 0},
        {"ICO second image broken", CraftedIcon(Pair, 2), E_FAIL, E_FAIL, 0, 0},
        {"ICO of no images", PatchedByte(icon, 4, 0), E_FAIL, E_FAIL, 0, 0},
        {"ICO image beyond the file", Patched32(icon, 6 + 12, 0x10000), E_FAIL, E_FAIL, 0, 0},

        {"unknown signature", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), E_FAIL, E_FAIL, 0, 0},
        {"a file shorter than any signature", std::string("\x89P", 2), E_FAIL, E_FAIL, 0, 0},
    };
    return cases;
}

class PictureHeaders : public TestFolderTest
{
};

} // namespace

TEST_F(PictureHeaders, EachFormatsGoodFilesLoadAndWhatNoValidFileHoldsIsRefusedBeforeDecoding)
{
    std::vector<HeaderCase> cases = HeaderCases(folder);
    // One object serves all rows, so good files are also loaded after refused ones.
    ImageService picture;
    int index = 0;
    for (const HeaderCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Stops at a row whose bytes could not be made, such as a GIF the encoder failed to write.
        ASSERT_FALSE(row.bytes.empty());
        HRESULT checked = CheckBytes(row.bytes);
        EXPECT_EQ(row.check, checked) << "check: expected 0x" << std::hex << row.check << ", got 0x" << checked;
        // Ends the row before a file is written, so index counts only loaded rows and the number
        // in a file name is not the row's position in the table.
        if (row.load == NotLoaded)
            continue;
        // A refused row that reached the decoder could fault here and end the program.
        std::string path = PicturePath(folder, ("case-" + std::to_string(index++) + ".bin").c_str());
        // Every file ends in .bin, so the name says nothing about the format and the bytes must
        // decide.
        ASSERT_TRUE(WriteBinaryFile(path.c_str(), row.bytes.data(), (DWORD)row.bytes.size()));
        HRESULT loaded = picture.Load(path.c_str());
        EXPECT_EQ(row.load, loaded) << "load: expected 0x" << std::hex << row.load << ", got 0x" << loaded;
        // Branches on the actual result, so a file that loads against expectation still gets its
        // size compared, with the zeros of its row.
        if (loaded == S_OK)
        {
            EXPECT_EQ(row.width, picture.GetWidth());
            EXPECT_EQ(row.height, picture.GetHeight());
        }
        else
            EXPECT_TRUE(picture.IsNull());
        // The catalogue's trial decode admits exactly what Load does.
        HRESULT tried = picture.TrialDecode(path.c_str());
        EXPECT_EQ(row.load, tried) << "trial: expected 0x" << std::hex << row.load << ", got 0x" << tried;
        // No bitmap may remain even after a successful trial, although the size is reported. This
        // also leaves the object empty for the next row.
        EXPECT_TRUE(picture.IsNull());
        if (tried == S_OK)
        {
            EXPECT_EQ(row.width, picture.GetWidth());
            EXPECT_EQ(row.height, picture.GetHeight());
        }
    }
}

TEST_F(PictureHeaders, KeptDecoderCrashFilesAreRefusedAndTheNextLoadWorks)
{
    std::vector<std::string> kept = KeptFixtureFiles("");
    // With no files found the loop would not run and the test would pass without testing anything.
    ASSERT_GE(kept.size(), 3u) << "the fixtures folder beside the test program holds too few files";
    std::string good = PicturePath(folder, "good.bmp");
    ASSERT_TRUE(WriteSolidPicture(good.c_str(), "bmp", 30, 20, RGB(10, 200, 30)));
    ImageService picture;
    for (const std::string& path : kept)
    {
        SCOPED_TRACE(path);
        std::string bytes = ReadFileBytes(path);
        // A file that could not be read would be refused too, and so would look like a correct
        // result.
        ASSERT_FALSE(bytes.empty());
        // The header check runs before Load, so a failure here is on record even if the decoder
        // then brings the program down.
        EXPECT_EQ(E_FAIL, CheckBytes(bytes));
        HRESULT loaded = picture.Load(path.c_str());
        // Load may refuse with either code, but the trial decode must give the same one.
        EXPECT_TRUE(loaded == E_FAIL || loaded == E_OUTOFMEMORY) << "expected a refusal, got 0x" << std::hex << loaded;
        EXPECT_EQ(loaded, picture.TrialDecode(path.c_str()));
        // A load after each refusal shows that the crash file did no lasting harm to the object.
        EXPECT_EQ(S_OK, picture.Load(good.c_str()));
        // (29, 19) is the last pixel of the 30x20 picture, and BMP is lossless, so the colour must
        // match exactly.
        EXPECT_EQ(RGB(10, 200, 30), PicturePixel(&picture, 29, 19));
    }
}

TEST_F(PictureHeaders, PictureBombsAreRefusedWithBoundedMemory)
{
    // A GIF's decoder may decode every frame when it is made, though the first is all it is asked for.
    CraftedGifFrame dotThenMany[18];
    // The first frame is a single pixel, so judging the file by that frame alone would let it
    // pass. The other seventeen add up to 1140850688 pixels, past the limit of 1073741824 for all
    // frames together.
    dotThenMany[0] = {1, 1, 1, 0};
    for (int i = 1; i < 18; ++i)
        dotThenMany[i] = {8192, 8192, 1, 0};
    const struct
    {
        const char* name;
        // At one bit a pixel, the 65535x65535 PNG has rows of 8192 bytes and a filter byte, about
        // 537 million bytes in all, which Deflate brings down to roughly half a million.
        std::string bytes;
    } Bombs[] = {{"20000x20000 black PNG", CraftedPng(20000, 20000, 1, 0)},
                 {"65535x65535 black PNG", CraftedPng(65535, 65535, 1, 0)},
                 {"black GIF of a 1x1 frame, then seventeen of 8192x8192", CraftedGifFrames(1, 1, dotThenMany, 18)}};
    ImageService picture;
    for (const auto& bomb : Bombs)
    {
        SCOPED_TRACE(bomb.name);
        // Valid and small: flat pixels compressed about a thousand times.
        ASSERT_LT(bomb.bytes.size(), 1000000u);
        std::string path = PicturePath(folder, "bomb.bin");
        ASSERT_TRUE(WriteBinaryFile(path.c_str(), bomb.bytes.data(), (DWORD)bomb.bytes.size()));
        // The structure's first member is its own size, which the caller sets before the call; the
        // rest starts as zero.
        PROCESS_MEMORY_COUNTERS before = {sizeof(before)};
        ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof(before)));
        HRESULT loaded = picture.Load(path.c_str());
        // The second reading comes straight after Load and before the trial decode, so only the
        // load is measured.
        PROCESS_MEMORY_COUNTERS after = {sizeof(after)};
        ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after)));
        EXPECT_EQ(E_OUTOFMEMORY, loaded) << "expected E_OUTOFMEMORY, got 0x" << std::hex << loaded;
        EXPECT_TRUE(picture.IsNull());
        // The trial decode must refuse with the same code, so it offers no way round the size
        // limit.
        EXPECT_EQ(E_OUTOFMEMORY, picture.TrialDecode(path.c_str()));
        // The file is read whole before its header is checked; the pixels would take gigabytes.
        SIZE_T grown = after.PeakWorkingSetSize > before.PeakWorkingSetSize
                           ? after.PeakWorkingSetSize - before.PeakWorkingSetSize : 0;
        // The bound of 32 MB leaves ample room for reading a file of less than 1 MB but not for
        // decoding the pixels.
        EXPECT_LT(grown, (SIZE_T)32 * 1024 * 1024) << "peak working set grew by " << grown << " bytes";
    }
}
