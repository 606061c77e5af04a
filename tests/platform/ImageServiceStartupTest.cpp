#include "platform/ImageService.h"
#include "platform/ImageServiceStartup.h"
#include "support/PictureFixtures.h"
#include "support/PlatformPictures.h"
#include "support/TestFolderFixture.h"
#include <gtest/gtest.h>
#include <objbase.h>

namespace
{

// One load on a thread of its own, with COM as the dialogs might have left it there.
struct ApartmentRunRecord
{
    const char* path;
    int apartment;                // -1 COM not started, else a COINIT value
    HRESULT loadResult;
    COLORREF pixel;
    HRESULT comAfterDestruction; // CoInitializeEx(COINIT_APARTMENTTHREADED) once every object is gone
};

DWORD WINAPI RunApartment(void* parameter)
{
    ApartmentRunRecord* run = (ApartmentRunRecord*)parameter;
    HRESULT started = run->apartment < 0 ? E_FAIL : CoInitializeEx(NULL, (DWORD)run->apartment);
    {
        ImageService first;
        run->loadResult = first.Load(run->path);
        {
            // A second live object shares the running decoder.
            ImageService second;
            second.Load(run->path);
        }
        run->pixel = PicturePixel(&first, 1, 1);
    }
    run->comAfterDestruction = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(run->comAfterDestruction))
        CoUninitialize();
    if (SUCCEEDED(started))
        CoUninitialize();
    return 0;
}

class ImageServiceStartup : public TestFolderTest
{
};

} // namespace

TEST_F(ImageServiceStartup, LoadsWhateverTheThreadsComAndLeavesItAsFound)
{
    std::string path = PicturePath(folder, "apartment.jpg");
    ASSERT_TRUE(WriteSolidPicture(path.c_str(), "jpg", 16, 16, RGB(0, 0, 255)));
    static const struct
    {
        const char* name;
        int apartment;
        HRESULT expectedAfter; // what a new CoInitializeEx finds once the objects are gone
    } Rows[] = {
        {"COM not started", -1, S_OK},
        {"single-threaded apartment", COINIT_APARTMENTTHREADED, S_FALSE},
        {"multithreaded apartment", COINIT_MULTITHREADED, RPC_E_CHANGED_MODE},
    };
    for (const auto& row : Rows)
    {
        ApartmentRunRecord run = {path.c_str(), row.apartment, E_UNEXPECTED, CLR_INVALID, E_UNEXPECTED};
        HANDLE thread = CreateThread(NULL, 0, RunApartment, &run, 0, NULL);
        ASSERT_TRUE(thread != NULL);
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 60000)) << row.name;
        CloseHandle(thread);
        EXPECT_EQ(S_OK, run.loadResult) << row.name << ": Load expected S_OK, got 0x" << std::hex << run.loadResult;
        EXPECT_TRUE(ColoursNear(RGB(0, 0, 255), run.pixel, 12))
            << row.name << ": expected blue, got " << DescribeColour(run.pixel);
        EXPECT_EQ(row.expectedAfter, run.comAfterDestruction)
            << row.name << ": COM afterwards expected 0x" << std::hex << row.expectedAfter << ", got 0x"
            << run.comAfterDestruction;
    }
}

// An object that has loaded nothing still counts as live: the folder scan holds
// one across its loop so that the decoder is not started anew for every file.
TEST_F(ImageServiceStartup, EmptyObjectKeepsTheDecoderRunningBetweenLoads)
{
    std::string path = PicturePath(folder, "kept.png");
    ASSERT_TRUE(WriteSolidPicture(path.c_str(), "png", 8, 8, RGB(0, 255, 0)));
    ASSERT_TRUE(ImageDecoderFactory() == NULL) << "expected no decoder running before the test";
    {
        ImageService holder;
        EXPECT_TRUE(ImageDecoderFactory() == NULL) << "expected construction alone to start nothing";
        IWICImagingFactory* first = NULL;
        {
            ImageService picture;
            ASSERT_EQ(S_OK, picture.Load(path.c_str()));
            first = ImageDecoderFactory();
        }
        EXPECT_TRUE(first != NULL && ImageDecoderFactory() == first)
            << "expected the decoder of the first load still running while the empty object lives, got "
            << (ImageDecoderFactory() ? "another decoder" : "none");
        ImageService second;
        EXPECT_EQ(S_OK, second.Load(path.c_str()));
        EXPECT_TRUE(ImageDecoderFactory() == first) << "expected the second load to reuse the running decoder";
    }
    EXPECT_TRUE(ImageDecoderFactory() == NULL) << "expected the decoder stopped once every object is gone";
}
