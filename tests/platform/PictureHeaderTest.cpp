// The picture header reader on whole files and on their first bytes: the
// size each format states, "cut" for a start too short to hold the header,
// "broken" for bytes no valid file starts with, and no read past the bytes given.
#include "platform/PictureHeader.h"
#include "support/CraftedPictures.h"
#include "support/PlatformPictures.h"
#include "support/TestFolderFixture.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

// Bytes that end where an inaccessible page begins, so that a read past them faults.
class GuardedBytes
{
public:
    explicit GuardedBytes(size_t most)
    {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        page = system.dwPageSize;
        // Rounds up to whole pages, because protection applies to whole pages. With 4096-byte
        // pages, 45 bytes give (45 + 4095) / 4096 * 4096 = 4096. For 0 bytes the span is 0, so the
        // guard page sits at base itself and an empty input still gets a pointer whose first byte
        // faults.
        span = (most + page - 1) / page * page;
        // The extra page is committed together with the data pages so that it directly follows
        // them. It becomes the guard page below.
        base = (BYTE*)VirtualAlloc(NULL, span + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old = 0;
        if (base && !VirtualProtect(base + span, page, PAGE_NOACCESS, &old))
        {
            // A constructor has no result to return, so a failure of either step shows as a NULL
            // base. Without the guard page an overread could go unnoticed, so a half-built region
            // is not kept.
            VirtualFree(base, 0, MEM_RELEASE);
            base = NULL;
        }
    }

    ~GuardedBytes()
    {
        // MEM_RELEASE requires a size of 0 and gives back the whole reservation, guard page
        // included.
        if (base)
            VirtualFree(base, 0, MEM_RELEASE);
    }

    // The first size bytes of bytes, placed just before the inaccessible page.
    const BYTE* Place(const std::string& bytes, size_t size)
    {
        // The block is aligned to its end, not its start: 45 bytes in a span of 4096 begin at base
        // + 4051. The address therefore changes with size and may be unaligned for wider reads.
        // size must not exceed the span or bytes.size(), and each call overwrites what the
        // previous one placed. A read before the block is not caught in general.
        BYTE* at = base + span - size;
        memcpy(at, bytes.data(), size);
        return at;
    }

    // NULL when the region could not be set up. The tests assert on it before calling Place, which
    // does not check.
    BYTE* base;

private:
    size_t page;
    // Bytes in front of the guard page, a multiple of page and possibly 0.
    size_t span;
};

// Takes the string by value, so the caller's file stays intact for other rows and calls can be
// nested to patch two fields.
std::string PatchedBig16(std::string bytes, size_t offset, WORD value)
{
    PutBig16(&bytes, offset, value);
    return bytes;
}

// The value is stored low byte first. For a big-endian field the caller shifts it: 12u << 24 is
// stored as 00 00 00 0C, which a PNG chunk length reads as 12.
std::string Patched32(std::string bytes, size_t offset, DWORD value)
{
    PutLittle32(&bytes, offset, value);
    return bytes;
}

const char* ResultName(int result)
{
    // A result other than read or broken is shown as "cut", so an unexpected value would also
    // carry that label in a failure message.
    return result == PictureHeaderRead ? "read" : result == PictureHeaderBroken ? "broken" : "cut";
}

// Gives the tests the folder that EncodedJpeg is passed.
class PictureHeaderReads : public TestFolderTest
{
};

} // namespace

TEST_F(PictureHeaderReads, EachFormatStatesItsSizeOnceItsHeaderIsInAndShorterStartsAreCut)
{
    size_t sof = 0;
    std::string jpeg = EncodedJpeg(folder, &sof);
    ASSERT_NE(std::string::npos, sof);
    // The first two values are the directory entry's size, where 0 stands for 256. The next two
    // are the image's own size, with the bitmap height doubled to 512 because the mask rows count
    // too.
    const CraftedIconImage Icon256 = {0, 0, 256, 512, 0, 0};
    const CraftedIconImage Pair[2] = {{16, 16, 16, 32, 0, 0}, {24, 24, 24, 24, 1, 0}};
    static const WORD Huge = 65535;
    // sof is the offset of the frame header's length field, and that length includes its own two
    // bytes. Length bytes 00 11 give 17, so the header ends at sof + 17. The BYTE casts keep
    // values from 0x80 up from turning negative. Height follows at sof + 3 and width at sof + 5.
    size_t frameEnd = sof + ((BYTE)jpeg[sof] << 8 | (BYTE)jpeg[sof + 1]);
    const struct
    {
        const char* name;
        std::string bytes;
        int format;
        PictureCount width;
        PictureCount height;
        // Written as a sum of the parts in file order. For PNG it is signature 8, chunk length and
        // type 8, header data 13 and checksum 4, so 33. For GIF it is signature 6, screen
        // descriptor 7, colour table 6, control extension 8, image introducer 1 and descriptor 9,
        // so 37. Palettes count for BMP, and stray bytes push a JPEG's frame end back by their
        // number.
        size_t needs; // the shortest start that holds the header
    } Cases[] = {
        {"PNG 3x2 RGB", CraftedPng(3, 2, 8, 2), PictureFormatPng, 3, 2, 8 + 8 + 13 + 4},
        {"PNG 16385x16384, beyond the pixel limit", CraftedPng(16385, 16384, 1, 0), PictureFormatPng, 16385, 16384, 33},
        {"JPEG 40x30 from the system's encoder", jpeg, PictureFormatJpeg, 40, 30, frameEnd},
        {"JPEG 65535x65535", PatchedBig16(PatchedBig16(jpeg, sof + 3, Huge), sof + 5, Huge), PictureFormatJpeg, 65535,
         65535, frameEnd},
        {"JPEG 40x30, a 0x00 after its APP0", JpegWithStrayBytes(jpeg, 1, std::string(1, '\0')), PictureFormatJpeg,
         40, 30, frameEnd + 1},
        {"JPEG 40x30, two stray bytes before its second DQT", JpegWithStrayBytes(jpeg, 2, "\x7F\x80"),
         PictureFormatJpeg, 40, 30, frameEnd + 2},
        {"JPEG 40x30, a stuffed 0xFF 0x00 before its frame", JpegWithStrayBytes(jpeg, 3, std::string("\xFF\0", 2)),
         PictureFormatJpeg, 40, 30, frameEnd + 2},
        {"GIF frame 4x3 on a 2x2 screen: the frame's size", CraftedGif(2, 2, 4, 3), PictureFormatGif, 4, 3,
         6 + 7 + 6 + 8 + 1 + 9}, // after its graphic control extension
        {"BMP 3x2 24-bit", CraftedBmp(40, 3, 2, 24, BI_RGB, 0, 0), PictureFormatBmp, 3, 2, 14 + 40},
        {"BMP 3x2 24-bit top-down", CraftedBmp(40, 3, -2, 24, BI_RGB, 0, 0), PictureFormatBmp, 3, 2, 14 + 40},
        {"BMP 5x3 8-bit of 2 colours", CraftedBmp(40, 5, 3, 8, BI_RGB, 2, 0), PictureFormatBmp, 5, 3, 14 + 40 + 2 * 4},
        {"BMP 9x2 1-bit, its whole table", CraftedBmp(40, 9, 2, 1, BI_RGB, 0, 0), PictureFormatBmp, 9, 2, 14 + 40 + 8},
        {"BMP 3x2 24-bit core header", CraftedBmp(12, 3, 2, 24, BI_RGB, 0, 0), PictureFormatBmp, 3, 2, 14 + 12},
        {"TIFF 5x3 grey", CraftedTiff(5, 3, 8, 1, 0), PictureFormatTiff, 5, 3, 8 + 2 + 9 * 12},
        {"TIFF 3x2 RGB, bits per sample after the directory", CraftedTiff(3, 2, 8, 3, 0), PictureFormatTiff, 3, 2,
         8 + 2 + 9 * 12 + 4 + 3 * 2},
        {"ICO size 0 meaning 256", CraftedIcon(&Icon256, 1), PictureFormatIcon, 256, 256, 6 + 16},
        {"ICO of two images: the first one's size", CraftedIcon(Pair, 2), PictureFormatIcon, 16, 16, 6 + 2 * 16},
    };
    for (const auto& row : Cases)
    {
        SCOPED_TRACE(row.name);
        // If needs were larger than the file, each start would be expected to be cut and the size
        // checks below would not run at all.
        ASSERT_LE(row.needs, row.bytes.size());
        GuardedBytes guarded(row.bytes.size());
        ASSERT_TRUE(guarded.base != NULL);
        // Every start up to a little past the header, and the whole file.
        std::vector<size_t> sizes;
        // Stops short of the full length, which is added once afterwards, so a short file is not
        // read twice at that size. With needs 33 the starts run from 0 to at most 97 bytes.
        for (size_t size = 0; size < row.bytes.size() && size <= row.needs + 64; ++size)
            sizes.push_back(size);
        sizes.push_back(row.bytes.size());
        for (size_t size : sizes)
        {
            PictureHeaderRecord header;
            // Fills the record with a recognisable pattern, so a field the reader leaves unset
            // cannot pass by holding a plausible value.
            memset(&header, 0xA5, sizeof(header));
            int result = ReadPictureHeader(guarded.Place(row.bytes, size), (DWORD)size, &header);
            // The change must happen at exactly one size: a PNG is cut at 32 bytes and read at 33.
            // No start of a valid file may be reported as broken.
            int expected = size < row.needs ? PictureHeaderCut : PictureHeaderRead;
            ASSERT_EQ(expected, result) << size << " bytes: expected " << ResultName(expected) << ", got "
                                        << ResultName(result);
            if (result != PictureHeaderRead)
                continue;
            EXPECT_EQ(row.format, header.format) << size << " bytes";
            EXPECT_EQ(row.width, header.width) << size << " bytes";
            EXPECT_EQ(row.height, header.height) << size << " bytes";
        }
    }
}

TEST_F(PictureHeaderReads, BytesNoValidFileStartsWithAreBrokenAndAHeaderRunningPastThemIsCut)
{
    size_t sof = 0;
    std::string jpeg = EncodedJpeg(folder, &sof);
    ASSERT_NE(std::string::npos, sof);
    std::string png = CraftedPng(3, 2, 8, 2);
    std::string bmp = CraftedBmp(40, 3, 2, 24, BI_RGB, 0, 0);
    std::string tiff = CraftedTiff(3, 2, 8, 3, 0);
    const CraftedIconImage Icon16 = {16, 16, 16, 32, 0, 0};
    std::string icon = CraftedIcon(&Icon16, 1);
    // Broken means that further bytes could not help, cut that they might. A JPEG segment of
    // length 1 is broken because the length covers its own two bytes, while one of 0x4000 bytes
    // merely runs past the 70 given. Likewise 300 icon entries need 6 + 300 * 16 = 4806 bytes,
    // more than the file has.
    const struct
    {
        const char* name;
        // Literals containing zero bytes carry an explicit length, since a string built from a
        // plain literal ends at the first zero. Patched32 writes four bytes even where the field
        // has two: at offset 4 of an icon it sets the image count and also clears the first
        // entry's width and height.
        std::string bytes;
        int result;
    } Cases[] = {
        {"unknown signature", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), PictureHeaderBroken},
        {"the start of a PNG signature", std::string("\x89PN", 3), PictureHeaderCut},
        {"nothing", std::string(), PictureHeaderCut},
        {"PNG header chunk of 12 bytes", Patched32(png, 8, 12u << 24), PictureHeaderBroken},
        {"PNG colour type 5", png.substr(0, 25) + '\x05' + png.substr(26), PictureHeaderBroken},
        {"JPEG start marker followed by no marker", jpeg.substr(0, 2) + "\x01\x02" + jpeg.substr(2),
         PictureHeaderBroken},
        {"JPEG stray bytes up to the end of the bytes",
         std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00", 8) + std::string(64, '\x20'), PictureHeaderCut},
        {"JPEG stray bytes, then image data before a frame header",
         std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\x20\x20\xFF\xDA\x00\x08", 14) + std::string(64, '\0'),
         PictureHeaderBroken},
        {"JPEG image data before a frame header", std::string("\xFF\xD8\xFF\xDA\x00\x08", 6) + std::string(64, '\0'),
         PictureHeaderBroken},
        {"JPEG segment of length 1", std::string("\xFF\xD8\xFF\xE0\x00\x01", 6) + std::string(64, '\0'),
         PictureHeaderBroken},
        {"JPEG segment longer than the bytes", std::string("\xFF\xD8\xFF\xE1\x40\x00", 6) + std::string(64, '\0'),
         PictureHeaderCut},
        {"JPEG 0 components", jpeg.substr(0, sof + 7) + '\0' + jpeg.substr(sof + 8), PictureHeaderBroken},
        {"GIF ended before any image", std::string("GIF89a\x03\0\x02\0\0\0\0\x3B", 14), PictureHeaderBroken},
        {"BMP of 7 bits per pixel", CraftedBmp(40, 3, 2, 7, BI_RGB, 0, 0), PictureHeaderBroken},
        {"BMP info header of 200 bytes", Patched32(bmp, 14, 200), PictureHeaderBroken},
        {"BMP width 0", CraftedBmp(40, 0, 2, 24, BI_RGB, 0, 0), PictureHeaderBroken},
        {"TIFF directory inside the file header", Patched32(tiff, 4, 4), PictureHeaderBroken},
        {"TIFF directory beyond the bytes", Patched32(tiff, 4, 0x10000), PictureHeaderCut},
        {"TIFF directory of no entries", Patched32(tiff, 8, 0), PictureHeaderBroken},
        {"TIFF strip byte counts twice, in place of its rows per strip",
         tiff.substr(0, 10 + 7 * 12) + "\x17\x01" + tiff.substr(10 + 7 * 12 + 2), PictureHeaderBroken},
        {"ICO of no images", Patched32(icon, 4, 0), PictureHeaderBroken},
        {"ICO directory of 300 entries", Patched32(icon, 4, 300), PictureHeaderCut},
    };
    for (const auto& row : Cases)
    {
        SCOPED_TRACE(row.name);
        GuardedBytes guarded(row.bytes.size());
        ASSERT_TRUE(guarded.base != NULL);
        // Left unset, because these rows compare the result alone.
        PictureHeaderRecord header;
        int result = ReadPictureHeader(guarded.Place(row.bytes, row.bytes.size()), (DWORD)row.bytes.size(), &header);
        EXPECT_EQ(row.result, result) << "expected " << ResultName(row.result) << ", got " << ResultName(result);
    }
}

TEST_F(PictureHeaderReads, EveryGifFrameIsCountedUpToTheTrailerAndStartsOfItReadOnlyTheirBytes)
{
    // The expected pixels are 4 * 3 + 16 * 16 + 0 * 5 = 268. The frame of width 0 adds no pixels
    // but still counts as a frame, and also as an empty one.
    const CraftedGifFrame Frames[3] = {{4, 3, 1, 0}, {16, 16, 1, 1}, {0, 5, 0, 0}};
    std::string gif = CraftedGifFrames(4, 3, Frames, 3);
    // Drops the last byte, the trailer 0x3B, so that rows can leave the file open or continue it
    // with other bytes.
    std::string unended = gif.substr(0, gif.size() - 1);
    // The counts are expected for cut and broken files too, covering the frames met before the
    // reader stopped. In the last row substr(13 + 6) skips the signature, screen descriptor and
    // colour table, so that frame blocks directly follow the trailer and must leave the count at
    // 3.
    const struct
    {
        const char* name;
        std::string bytes;
        int result;
        PictureCount frames;
        PictureCount pixels;
        PictureCount emptyFrames;
    } Cases[] = {
        {"three frames, the last 0 wide", gif, PictureHeaderRead, 3, 4 * 3 + 16 * 16, 1},
        {"one frame 4x3", CraftedGif(2, 2, 4, 3), PictureHeaderRead, 1, 4 * 3, 0},
        {"three frames and no trailer", unended, PictureHeaderCut, 3, 4 * 3 + 16 * 16, 1},
        {"three frames, then a byte that starts no block", unended + "\x01\x3B", PictureHeaderBroken, 3,
         4 * 3 + 16 * 16, 1},
        {"the trailer, then a frame the decoder never reads", gif + unended.substr(13 + 6), PictureHeaderRead, 3,
         4 * 3 + 16 * 16, 1},
    };
    for (const auto& row : Cases)
    {
        SCOPED_TRACE(row.name);
        GuardedBytes guarded(row.bytes.size());
        ASSERT_TRUE(guarded.base != NULL);
        GifFramesRecord frames;
        int result = ReadGifFrames(guarded.Place(row.bytes, row.bytes.size()), (DWORD)row.bytes.size(), &frames);
        EXPECT_EQ(row.result, result) << "expected " << ResultName(row.result) << ", got " << ResultName(result);
        EXPECT_EQ(row.frames, frames.frames);
        EXPECT_EQ(row.pixels, frames.pixels);
        EXPECT_EQ(row.emptyFrames, frames.emptyFrames);
        // Every start of the file is cut and counts no frame that it does not hold.
        PictureCount counted = 0;
        // The bound by gif.size() matters for the rows with bytes added at the end. Their longest
        // start is then gif.size() - 1 bytes, which is unended, just before the trailer or the bad
        // byte, so cut is right for each size tried.
        for (size_t size = 0; size < row.bytes.size() && size < gif.size(); ++size)
        {
            int part = ReadGifFrames(guarded.Place(row.bytes, size), (DWORD)size, &frames);
            ASSERT_EQ(PictureHeaderCut, part) << size << " bytes: expected cut, got " << ResultName(part);
            // A longer start may not count fewer frames than a shorter one.
            ASSERT_LE(counted, frames.frames) << size << " bytes";
            counted = frames.frames;
        }
        // The longest start must already reach the full count. In the row without a trailer that
        // start lacks even the file's last byte, so the last frame has to be counted before that
        // byte arrives.
        EXPECT_EQ(row.frames, counted);
    }
}

TEST_F(PictureHeaderReads, AnIconsImagesAreReadWithTheirEntriesAndAnImageOutsideTheFileIsCut)
{
    // The first image is a bitmap whose height is doubled for its mask, the second a PNG with its
    // plain height.
    const CraftedIconImage Images[2] = {{16, 16, 16, 32, 0, 0}, {24, 24, 24, 24, 1, 0}};
    std::string icon = CraftedIcon(Images, 2);
    PictureHeaderRecord header;
    ASSERT_EQ(PictureHeaderRead, ReadPictureHeader((const BYTE*)icon.data(), (DWORD)icon.size(), &header));
    ASSERT_EQ(2u, header.images);
    // Entries are 16 bytes and start at offset 6. Within an entry the image's byte count is at 8
    // and its file offset at 12, so 6 + 16 + 12 is the second image's offset. The directory ends
    // at 6 + 2 * 16 = 38, which puts an image at offset 6 inside it. A count of 20 is less than
    // the 40 bytes of a bitmap header.
    const struct
    {
        const char* name;
        std::string bytes;
        // Counted from 0. Index 2 is broken rather than cut, because the directory states two
        // images and more bytes would not add a third.
        PictureCount index;
        int result;
        int format;
        PictureCount width; // the entry's, and the PNG's or the bitmap header's
        // The height as the bitmap header states it, 32 for 16 visible rows. The PNG row's 0 is
        // not compared.
        long long bitmapHeight;
    } Cases[] = {
        {"a 32-bit bitmap with its mask", icon, 0, PictureHeaderRead, PictureFormatBmp, 16, 32},
        {"a PNG", icon, 1, PictureHeaderRead, PictureFormatPng, 24, 0},
        {"an image that starts inside the directory", Patched32(icon, 6 + 12, 6), 0, PictureHeaderBroken, 0, 0, 0},
        {"an image past the end of the file", Patched32(icon, 6 + 16 + 12, 0x10000), 1, PictureHeaderCut, 0, 0, 0},
        {"an image shorter than its bitmap header", Patched32(icon, 6 + 8, 20), 0, PictureHeaderBroken, 0, 0, 0},
        {"an index beyond the directory", icon, 2, PictureHeaderBroken, 0, 0, 0},
    };
    for (const auto& row : Cases)
    {
        SCOPED_TRACE(row.name);
        GuardedBytes guarded(row.bytes.size());
        ASSERT_TRUE(guarded.base != NULL);
        IconImageRecord image;
        int result = ReadIconImage(guarded.Place(row.bytes, row.bytes.size()), (DWORD)row.bytes.size(), row.index,
                                   &image);
        ASSERT_EQ(row.result, result) << "expected " << ResultName(row.result) << ", got " << ResultName(result);
        // The zeros in the failing rows are fillers, so nothing is compared for them.
        if (result != PictureHeaderRead)
            continue;
        EXPECT_EQ(row.width, image.width);
        // Both images are square, so one expected value serves for width and height.
        EXPECT_EQ(row.width, image.height);
        EXPECT_EQ(row.format, image.image.format);
        // The format decides where the image's own size is found: directly in the header record
        // for a PNG, in its bitmap part otherwise.
        if (row.format == PictureFormatPng)
        {
            EXPECT_EQ(row.width, image.image.width);
            EXPECT_EQ(row.width, image.image.height);
        }
        else
        {
            EXPECT_EQ((long long)row.width, image.image.bitmap.width);
            EXPECT_EQ(row.bitmapHeight, image.image.bitmap.height);
            EXPECT_EQ(32u, image.image.bitmap.bitsPerPixel);
        }
    }
}
