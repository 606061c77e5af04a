/*
 * Google Test cases that give an image object unusable files and awkward call orders, then check
 * the result code, the size, the lent DC and single pixels. The fixture writes one good 40x30 PNG
 * into the test folder before each test, and loading that file again serves as the proof that an
 * object still works. The bad-input test drives one object through all its rows, so each row
 * starts from what the row before left behind. The DC tests balance GetDC with ReleaseDC except
 * where an uneven count is the thing under test.
 */
#include "platform/ImageService.h"
#include "support/PictureFixtures.h"
#include "support/PlatformPictures.h"
#include "support/TestFolderFixture.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

class ImageServiceInputs : public TestFolderTest
{
protected:
    void SetUp() override
    {
        TestFolderTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this one has to
        // ask before it relies on folder.
        if (HasFatalFailure())
            return;
        good = PicturePath(folder, "good.png");
        ASSERT_TRUE(WriteSolidPicture(good.c_str(), "png", 40, 30, RGB(0, 160, 80)));
    }

    void ExpectGoodLoad(ImageService* picture)
    {
        HRESULT result = picture->Load(good.c_str());
        EXPECT_EQ(S_OK, result) << "good picture: expected S_OK, got 0x" << std::hex << result;
        EXPECT_EQ(40, picture->GetWidth());
        EXPECT_EQ(30, picture->GetHeight());
        // (39, 29) is the last column and last row of a 40x30 picture, so the far corner must have
        // been decoded too.
        COLORREF got = PicturePixel(picture, 39, 29);
        EXPECT_EQ(RGB(0, 160, 80), got) << "expected RGB(0, 160, 80), got " << DescribeColour(got);
    }

    // A path of exactly length characters naming a real copy of the good picture;
    // beyond one name's limit of 255 characters it goes through a subfolder.
    std::string LongPicturePath(int length)
    {
        std::string path = std::string(folder) + "\\";
        // With a folder of 50 characters, path has 51 after the backslash. For length 260 rest is
        // 209, so a subfolder of 109 characters brings path to 160, the next backslash to 161, and
        // rest becomes 99: 95 letters and ".png". Whenever a subfolder is used the file name has
        // 99 characters, because the subfolder takes up the difference.
        int rest = length - (int)path.size();
        // The name needs at least one letter before ".png", hence five characters. An empty result
        // means failure in each of the early returns, and callers must check for it.
        if (rest < 5)
            return "";
        // The wide API with the \\?\ prefix reaches paths the ANSI functions cannot.
        WCHAR widePath[600] = L"\\\\?\\";
        if (rest > 200)
        {
            path += std::string(rest - 100, 'd');
            // The prefix fills the first 4 of the 600 elements and stays in place; 590 more leave
            // the write inside the array. The length -1 converts the terminator as well.
            MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath + 4, 590);
            // A second call with the same length finds its own subfolder already there, which is
            // no failure.
            if (!CreateDirectoryW(widePath, NULL) && GetLastError() != ERROR_ALREADY_EXISTS)
                return "";
            path += "\\";
            rest = length - (int)path.size();
        }
        path += std::string(rest - 4, 'n') + ".png";
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath + 4, 590);
        WCHAR wideGood[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, good.c_str(), -1, wideGood, MAX_PATH);
        // FALSE lets the copy replace a file left by an earlier call with the same length.
        if (!CopyFileW(wideGood, widePath, FALSE))
            return "";
        return path;
    }

    std::string good;
};

std::string GarbageBytes(int count, unsigned seed)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
    {
        // Unsigned arithmetic wraps at 32 bits, so a seed gives the same bytes on each run. Seed 7
        // becomes 3429651764, which shifted right by 16 is 0xCC6C, and the first byte is 0x6C.
        seed = seed * 1103515245u + 12345u;
        bytes += (char)(seed >> 16);
    }
    return bytes;
}

} // namespace

TEST_F(ImageServiceInputs, BadInputFailsAndLeavesTheObjectFitForAnotherLoad)
{
    std::string folderNamedPicture = PicturePath(folder, "folder.jpg");
    ASSERT_TRUE(CreateDirectoryA(folderNamedPicture.c_str(), NULL));
    std::string empty = PicturePath(folder, "empty.jpg");
    ASSERT_TRUE(WriteBinaryFile(empty.c_str(), "", 0));
    std::string garbage = PicturePath(folder, "garbage.png");
    std::string garbageBytes = GarbageBytes(4096, 7);
    ASSERT_TRUE(WriteBinaryFile(garbage.c_str(), garbageBytes.data(), (DWORD)garbageBytes.size()));
    std::string fakePng = PicturePath(folder, "fake.png");
    std::string fakeBytes = std::string("\x89PNG\r\n\x1a\n", 8) + GarbageBytes(2048, 11);
    ASSERT_TRUE(WriteBinaryFile(fakePng.c_str(), fakeBytes.data(), (DWORD)fakeBytes.size()));
    std::string text = PicturePath(folder, "text.bmp");
    // The text starts with the letters BM, as a bitmap file does, so the first two bytes alone do
    // not give it away.
    ASSERT_TRUE(WriteTextFile(text.c_str(), "BM this is no bitmap\r\n"));

    static const struct
    {
        const char* name;
        const char* format;
        int percentKept;
    } Truncations[] = {{"jpg-10.jpg", "jpg", 10}, {"jpg-50.jpg", "jpg", 50}, {"jpg-90.jpg", "jpg", 90},
                       {"png-20.png", "png", 20}, {"png-50.png", "png", 50}, {"png-90.png", "png", 90}};
    for (const auto& truncation : Truncations)
        ASSERT_TRUE(WriteTruncatedPicture(PicturePath(folder, truncation.name).c_str(), truncation.format, 160, 120,
                                          RGB(90, 40, 200), truncation.percentKept));

    // MAX_PATH is 260 and counts the terminator, so 259 characters are the most an ANSI path can
    // normally hold. Both long paths name real copies of the good picture, which leaves the length
    // as the reason for a failure.
    std::string longPath = LongPicturePath(260);
    // An empty path is expected to fail as well, so without this check a copy that was never made
    // would pass as a long path.
    ASSERT_FALSE(longPath.empty());
    std::string longerPath = LongPicturePath(300);
    ASSERT_FALSE(longerPath.empty());

    const struct
    {
        const char* name;
        std::string path;
    } Inputs[] = {
        {"missing file", PicturePath(folder, "missing.png")},
        {"missing folder", PicturePath(folder, "nowhere\\missing.png")},
        {"folder", folder},
        {"folder named like a picture", folderNamedPicture},
        {"empty file", empty},
        {"garbage", garbage},
        {"garbage after a PNG signature", fakePng},
        {"text named .bmp", text},
        {"JPEG cut to 10%", PicturePath(folder, "jpg-10.jpg")},
        {"JPEG cut to 50%", PicturePath(folder, "jpg-50.jpg")},
        {"JPEG cut to 90%", PicturePath(folder, "jpg-90.jpg")},
        {"PNG cut to 20%", PicturePath(folder, "png-20.png")},
        {"PNG cut to 50%", PicturePath(folder, "png-50.png")},
        {"PNG cut to 90%", PicturePath(folder, "png-90.png")},
        {"path of 260 characters", longPath},
        {"path of 300 characters", longerPath},
        {"empty path", ""},
    };
    ImageService picture;
    for (const auto& input : Inputs)
    {
        SCOPED_TRACE(input.name);
        HRESULT result = picture.Load(input.path.c_str());
        EXPECT_EQ(E_FAIL, result) << "expected E_FAIL, got 0x" << std::hex << result;
        EXPECT_TRUE(picture.IsNull());
        EXPECT_EQ(0, picture.GetWidth());
        EXPECT_EQ(0, picture.GetHeight());
        EXPECT_TRUE(picture.GetDC() == NULL);
        // Refills the object, so that the zero width after the failed trial below shows that
        // TrialDecode emptied it.
        ExpectGoodLoad(&picture);
        result = picture.TrialDecode(input.path.c_str());
        EXPECT_EQ(E_FAIL, result) << "trial: expected E_FAIL, got 0x" << std::hex << result;
        EXPECT_EQ(0, picture.GetWidth());
        ExpectGoodLoad(&picture);
    }
}

TEST_F(ImageServiceInputs, PathOf259CharactersLoads)
{
    std::string path = LongPicturePath(259);
    // Also catches the empty string that LongPicturePath returns on failure.
    ASSERT_EQ(259u, path.size());
    ImageService picture;
    HRESULT result = picture.Load(path.c_str());
    EXPECT_EQ(S_OK, result) << "expected S_OK, got 0x" << std::hex << result;
    EXPECT_EQ(40, picture.GetWidth());
}

TEST_F(ImageServiceInputs, FailedLoadEmptiesAnObjectThatHeldAPicture)
{
    ImageService picture;
    // The object must hold a picture first; otherwise the zeros below would only describe a new
    // object.
    ExpectGoodLoad(&picture);
    EXPECT_EQ(E_FAIL, picture.Load(PicturePath(folder, "missing.png").c_str()));
    EXPECT_TRUE(picture.IsNull());
    EXPECT_EQ(0, picture.GetWidth());
    EXPECT_EQ(0, picture.GetBPP());
    EXPECT_TRUE(picture.GetDC() == NULL);
}

TEST_F(ImageServiceInputs, GetDCNestsAndTheLastReleaseDeselectsThePicture)
{
    ImageService picture;
    ExpectGoodLoad(&picture);
    HDC first = picture.GetDC();
    ASSERT_TRUE(first != NULL);
    // Remembers the picture's bitmap handle, against which both releases are measured.
    HGDIOBJ held = GetCurrentObject(first, OBJ_BITMAP);
    HDC second = picture.GetDC();
    EXPECT_EQ(first, second) << "a nested GetDC lends the same DC";
    // Two loans are open, so this release must leave one and keep the bitmap selected.
    picture.ReleaseDC();
    EXPECT_EQ(held, GetCurrentObject(first, OBJ_BITMAP)) << "the picture left the DC before the last ReleaseDC";
    EXPECT_EQ(RGB(0, 160, 80), GetPixel(first, 1, 1));
    picture.ReleaseDC();
    // The handle is queried after its loan has ended, merely to see that the picture's bitmap is
    // no longer in it.
    EXPECT_NE(held, GetCurrentObject(first, OBJ_BITMAP)) << "the last ReleaseDC left the picture selected";
    // One ReleaseDC too many changes nothing.
    picture.ReleaseDC();
    EXPECT_EQ(RGB(0, 160, 80), PicturePixel(&picture, 2, 2));
}

TEST_F(ImageServiceInputs, ManyPicturesLentAtOnceEachKeepTheirOwnDC)
{
    static const COLORREF Colours[6] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                        RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
    ImageService pictures[6];
    HDC dcs[6];
    // From the second round on, each object loads over the picture it already holds, after its
    // earlier loan was returned.
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 6; ++i)
        {
            char name[32];
            snprintf(name, sizeof(name), "lent%d.bmp", i);
            std::string path = PicturePath(folder, name);
            // Widths run from 8 to 13 and each picture has its own colour, so a mix-up between
            // objects shows in the pixel read below.
            ASSERT_TRUE(WriteSolidPicture(path.c_str(), "bmp", 8 + i, 8, Colours[i]));
            ASSERT_EQ(S_OK, pictures[i].Load(path.c_str()));
            dcs[i] = pictures[i].GetDC();
            ASSERT_TRUE(dcs[i] != NULL);
        }
        for (int i = 0; i < 6; ++i)
        {
            // Comparing only with lower indices covers each of the 15 pairs once.
            for (int j = 0; j < i; ++j)
                EXPECT_NE(dcs[i], dcs[j]) << "pictures " << i << " and " << j << " share a DC";
            COLORREF got = GetPixel(dcs[i], 3, 3);
            EXPECT_EQ(Colours[i], got) << "round " << round << ", picture " << i << ": expected "
                                       << DescribeColour(Colours[i]) << ", got " << DescribeColour(got);
        }
        for (int i = 0; i < 6; ++i)
            pictures[i].ReleaseDC();
    }
}

TEST_F(ImageServiceInputs, DestroyAndLoadWhileLentGiveTheDCBack)
{
    ImageService picture;
    ExpectGoodLoad(&picture);
    HDC dc = picture.GetDC();
    ASSERT_TRUE(dc != NULL);
    // A second open loan, so Destroy has to end a nested one and not just a single GetDC.
    picture.GetDC();
    picture.Destroy();
    EXPECT_TRUE(picture.IsNull());
    EXPECT_TRUE(picture.GetDC() == NULL);
    ExpectGoodLoad(&picture);
    picture.GetDC();
    ExpectGoodLoad(&picture); // Load over a lent DC
    HDC again = picture.GetDC();
    EXPECT_TRUE(again != NULL);
    EXPECT_EQ(RGB(0, 160, 80), GetPixel(again, 0, 0));
    // One release matches the one GetDC since the last load; the loan made before that load ended
    // with it.
    picture.ReleaseDC();
}

// A bitmap is selected into one DC at a time: one still held elsewhere cannot
// be lent, and GetDC gives no DC rather than one without the picture.
TEST_F(ImageServiceInputs, APictureSelectedElsewhereIsNotLentUntilItIsFree)
{
    ImageService picture;
    ExpectGoodLoad(&picture);
    HBITMAP bitmap = picture.Detach();
    ASSERT_TRUE(bitmap != NULL);
    HDC elsewhere = CreateCompatibleDC(NULL);
    ASSERT_TRUE(elsewhere != NULL);
    // Detach took the bitmap out of the object, and this selection puts it into a foreign DC
    // before Attach hands it back.
    HGDIOBJ before = SelectObject(elsewhere, bitmap);
    ASSERT_TRUE(before != NULL);
    ASSERT_EQ(S_OK, picture.Attach(bitmap));
    HDC lent = picture.GetDC();
    EXPECT_TRUE(lent == NULL) << "a DC was lent without the picture in it";
    // Keeps the count even if the expectation above fails, so the later GetDC starts without an
    // open loan.
    if (lent)
        picture.ReleaseDC();
    // Selecting the earlier bitmap again releases the picture's bitmap from this DC, which is what
    // makes the next GetDC possible.
    SelectObject(elsewhere, before);
    DeleteDC(elsewhere);
    HDC dc = picture.GetDC();
    ASSERT_TRUE(dc != NULL);
    EXPECT_EQ(RGB(0, 160, 80), GetPixel(dc, 1, 1));
    picture.ReleaseDC();
}
