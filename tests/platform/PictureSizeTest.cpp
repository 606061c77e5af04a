// What a worker charges against the memory budget before it decodes a file:
// the pixels its header states, at 4 bytes or the more its decoder holds,
// wherever in the file's first 16 MB the header lies, or four times the
// file's size when it states none there, and the file's bytes, which the
// decode holds whole beside them.
#include "platform/PictureSize.h"
#include "support/CraftedPictures.h"
#include "support/PictureFixtures.h"
#include "support/PlatformPictures.h"
#include "support/TestFolderFixture.h"
#include <gtest/gtest.h>
#include <psapi.h>
#include <string>

namespace
{

// An APPn segment of length bytes (its length field included) of zeros.
std::string AppSegment(BYTE marker, WORD length)
{
    std::string segment("\xFF", 1);
    segment += (char)marker;
    segment += (char)(length >> 8);
    segment += (char)(length & 0xFF);
    return segment + std::string(length - 2, '\0');
}

// A TIFF whose directory comes after padding bytes of nothing.
std::string TiffOfDirectoryAfter(DWORD padding)
{
    std::string tiff = CraftedTiff(5, 3, 8, 1, 0);
    tiff = tiff.substr(0, 8) + std::string(padding, '\0') + tiff.substr(8);
    PutLittle32(&tiff, 4, 8 + padding);
    PutLittle32(&tiff, 8 + padding + 2 + 5 * 12 + 8, 8 + padding + 2 + 9 * 12 + 4); // the strip, after it
    return tiff;
}

class PictureSizes : public TestFolderTest
{
};

} // namespace

TEST_F(PictureSizes, TheSizeAHeaderStatesIsChargedWithTheFileAndAFileThatStatesNoneCostsFiveTimesItsBytes)
{
    size_t sof = 0;
    std::string jpeg = EncodedJpeg(folder, &sof);
    ASSERT_NE(std::string::npos, sof);
    // Metadata before the frame header: within the bytes read, and past them.
    std::string jpegAfter30k = jpeg.substr(0, 2) + AppSegment(0xE1, 30000) + jpeg.substr(2);
    std::string jpegAfter80k = jpeg.substr(0, 2) + AppSegment(0xE1, 40000) + AppSegment(0xE2, 40000) + jpeg.substr(2);
    std::string jpegOfDnlHeight = jpeg;
    PutBig16(&jpegOfDnlHeight, sof + 3, 0);
    std::string pngAnd1Mb = CraftedPng(300, 200, 8, 6) + std::string(1 << 20, '\0');
    const CraftedIconImage Icon256 = {0, 0, 256, 512, 0, 0};
    const CraftedGifFrame GifFrames[3] = {{1, 1, 1, 0}, {16, 16, 1, 1}, {300, 200, 1, 0}};
    const struct
    {
        const char* name;
        std::string bytes;
        long long expected; // of the pixels, -1: four times the file's size; the file's size is added
    } Cases[] = {
        {"JPEG 40x30", jpeg, 40 * 30 * 4},
        {"JPEG 40x30 after 30 KB of metadata", jpegAfter30k, 40 * 30 * 4},
        {"JPEG 40x30 with stray bytes between its segments", JpegWithStrayBytes(jpeg, 2, "\x7F\x80"), 40 * 30 * 4},
        {"JPEG 40x30 after 80 KB of metadata", jpegAfter80k, 40 * 30 * 4},
        {"JPEG whose height a DNL marker would give", jpegOfDnlHeight, -1},
        {"PNG 300x200", CraftedPng(300, 200, 8, 6), 300 * 200 * 4},
        {"PNG 300x200 RGBA 16-bit, 8 bytes a pixel in its decoder", CraftedPng(300, 200, 16, 6), 300 * 200 * 8},
        {"PNG 300x200 followed by 1 MB that the decode reads too", pngAnd1Mb, 300 * 200 * 4},
        {"PNG 65535x65535, beyond any budget", CraftedPng(65535, 65535, 1, 0), 65535ll * 65535 * 4},
        {"GIF frame 4x3 on a 2x2 screen", CraftedGif(2, 2, 4, 3), 4 * 3 * 4},
        {"GIF of frames 1x1, 16x16 and 300x200, which its decoder may hold together",
         CraftedGifFrames(300, 200, GifFrames, 3), 1 * 4 + 16 * 16 + 300 * 200},
        {"BMP 3x2 core header", CraftedBmp(12, 3, 2, 24, BI_RGB, 0, 0), 3 * 2 * 4},
        {"BMP 3x2 top-down", CraftedBmp(40, 3, -2, 24, BI_RGB, 0, 0), 3 * 2 * 4},
        {"TIFF 5x3 grey", CraftedTiff(5, 3, 8, 1, 0), 5 * 3 * 4},
        {"TIFF 5x3 grey, its directory after 70 KB", TiffOfDirectoryAfter(70000), 5 * 3 * 4},
        {"TIFF 5x3 grey, its directory after 3 MB", TiffOfDirectoryAfter(3 << 20), 5 * 3 * 4},
        {"TIFF 5x3 grey, its directory after 17 MB, past the bytes read", TiffOfDirectoryAfter(17 << 20), -1},
        {"TIFF 5x3 of 4 samples of 32 bits, 16 bytes a pixel in its decoder", CraftedTiff(5, 3, 32, 4, 0), 5 * 3 * 16},
        {"ICO 256x256", CraftedIcon(&Icon256, 1), 256 * 256 * 4},
        {"a PNG cut inside its header", CraftedPng(300, 200, 8, 6).substr(0, 20), -1},
        {"text", "not a picture at all", -1},
        {"an empty file", "", 0},
    };
    int index = 0;
    for (const auto& row : Cases)
    {
        SCOPED_TRACE(row.name);
        std::string path = PicturePath(folder, ("size-" + std::to_string(index++) + ".bin").c_str());
        ASSERT_TRUE(WriteBinaryFile(path.c_str(), row.bytes.data(), (DWORD)row.bytes.size()));
        long long expected = (row.expected == -1 ? 4 * (long long)row.bytes.size() : row.expected) +
                             (long long)row.bytes.size();
        long long estimate = EstimatePictureBytes(path.c_str());
        EXPECT_EQ(expected, estimate) << "expected " << expected << ", got " << estimate;
    }
    EXPECT_EQ(0, EstimatePictureBytes(PicturePath(folder, "missing.png").c_str()));
}

TEST_F(PictureSizes, ALargeFileIsNotReadWhole)
{
    // A PNG header, then zeros up to 20 MB that the file system holds as a hole,
    // so that nothing before the estimate has touched 20 MB of memory.
    const LONGLONG FileBytes = 20 * 1024 * 1024;
    std::string header = CraftedPng(5000, 4000, 8, 2);
    std::string path = PicturePath(folder, "large.png");
    ASSERT_TRUE(WriteBinaryFile(path.c_str(), header.data(), (DWORD)header.size()));
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER end;
    end.QuadPart = FileBytes;
    EXPECT_TRUE(SetFilePointerEx(file, end, NULL, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    PROCESS_MEMORY_COUNTERS before = {sizeof(before)};
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof(before)));
    EXPECT_EQ(5000ll * 4000 * 4 + FileBytes, EstimatePictureBytes(path.c_str()));
    PROCESS_MEMORY_COUNTERS after = {sizeof(after)};
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after)));
    // Reading the file whole would put its 20 MB into the working set.
    SIZE_T grown = after.PeakWorkingSetSize > before.PeakWorkingSetSize
                       ? after.PeakWorkingSetSize - before.PeakWorkingSetSize : 0;
    EXPECT_LT(grown, (SIZE_T)4 * 1024 * 1024) << "peak working set grew by " << grown << " bytes";
}
