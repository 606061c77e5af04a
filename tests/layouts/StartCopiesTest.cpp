// The first paint of the start entries on two monitors: each monitor's start
// entry comes scaled to its place from the worker that decoded it, so the
// paint copies it and neither decodes nor scales on the window's thread.
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "engine/PictureCache.h"
#include "catalogue/Playlist.h"
#include "support/EngineSupport.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include <string.h>

namespace
{

class DualMonitorStartCopies : public EngineRunTest
{
};

TEST_F(DualMonitorStartCopies, FirstPaintCopiesEachStartEntryScaledOnTheWorkers)
{
    static const struct
    {
        const char* name;
        int separate;       // SEPARATE_MONITOR
        int same;           // DISP_SAME_PICTURE
        int pictures;
        int brokenFirst;    // files no decoder takes listed before the pictures
        int overlays;       // caption and clock on, pictures fitted
        int expected[2];    // the picture each monitor starts with, -1: its copy is not the monitor's own
    } Rows[] = {
        {"each its own", 1, 0, 2, 0, 0, {0, 1}},
        {"each its own, one picture: the second monitor wraps to it", 1, 0, 1, 0, 0, {0, 0}},
        {"a broken file first: entry numbers are not candidate numbers", 1, 0, 2, 1, 0, {0, 1}},
        // More refused files than the first candidates whose decodes are kept.
        {"three broken files first", 1, 0, 2, 3, 0, {0, 1}},
        {"seven broken files first", 1, 0, 2, 7, 0, {0, 1}},
        {"one picture over both, three broken files first", 0, 0, 2, 3, 0, {0, -1}},
        {"the same picture on both", 1, 1, 2, 0, 0, {0, 0}},
        {"one picture over both", 0, 0, 2, 0, 0, {0, -1}},
        {"caption and clock, fitted", 1, 0, 2, 0, 1, {0, 1}},
    };
    for (const auto& row : Rows)
    {
        ASSERT_TRUE(BeginEngineRun(&run));
        SetRunSetting(&run, "SEPARATE_MONITOR", row.separate);
        SetRunSetting(&run, "DISP_SAME_PICTURE", row.same);
        SetRunSetting(&run, "SHOW_FILENAME", row.overlays);
        SetRunSetting(&run, "SHOW_CLOCK", row.overlays);
        SetRunSetting(&run, "ORG_SIZE_RETIO", row.overlays);
        ASSERT_TRUE(AddRunPictures(&run, RunColours, row.pictures));
        // Large enough that a trial decode ends after the listing of a source
        // or two, so the entry count the wrap round depends on is known by then.
        for (int k = 0; k < row.pictures; ++k)
            ASSERT_TRUE(WriteSolidPicture(run.picturePaths[k], "bmp", 1600, 1200, RunColours[k])) << row.name;
        for (int b = 0; b < row.brokenFirst; ++b)
        {
            char name[32];
            char broken[MAX_PATH];
            snprintf(name, sizeof(name), "broken%d.jpg", b);
            JoinPath(broken, sizeof(broken), run.folder, name);
            static const char garbage[] = "no picture in here";
            ASSERT_TRUE(WriteBinaryFile(broken, garbage, sizeof(garbage)));
            ASSERT_TRUE(SetRunSource(&run, b + 1, broken));
        }
        for (int k = 0; row.brokenFirst > 0 && k < row.pictures; ++k)
            ASSERT_TRUE(SetRunSource(&run, row.brokenFirst + k + 1, run.picturePaths[k]));
        HWND window = StartRunWindow(&run, 0, 0);
        ASSERT_TRUE(window) << row.name;
        ASSERT_EQ(row.pictures, Playlist.count) << row.name;
        ASSERT_EQ(2, MonitorTable.monitorCount) << row.name;
        HBITMAP copies[2] = {NULL, NULL};
        for (int k = 0; k < 2; ++k)
        {
            const PictureCacheEntryRecord* ahead = &PictureCache.ahead[k];
            if (row.expected[k] < 0)
            {
                EXPECT_TRUE(ahead->copy.bitmap == NULL) << row.name << ", monitor " << k + 1;
                continue;
            }
            EXPECT_STREQ(run.picturePaths[row.expected[k]], ahead->path) << row.name << ", monitor " << k + 1;
            copies[k] = ahead->copy.bitmap;
            EXPECT_TRUE(copies[k] != NULL) << row.name << ", monitor " << k + 1 << ": no copy came from the workers";
        }
        FillClient(window, RGB(255, 255, 255));
        int before = PictureCache.decodeCount;
        ComposeWindowFrame(window);
        EXPECT_EQ(0, PictureCache.decodeCount - before) << row.name << ": the first paint decoded";
        for (int k = 0; k < 2; ++k)
        {
            if (row.expected[k] < 0)
                continue;
            EXPECT_TRUE(copies[k] != NULL && PictureCache.entries[k].copy.bitmap == copies[k])
                << row.name << ", monitor " << k + 1 << ": the paint scaled the picture itself";
            COLORREF shown = ClientPixelAtCentre(window, &MonitorTable.clientRects[k]);
            COLORREF expected = RunColours[row.expected[k]];
            EXPECT_EQ(expected, shown) << row.name << ", monitor " << k + 1 << ": expected "
                                       << DescribeColour(expected) << ", got " << DescribeColour(shown);
        }
        EndEngineRun(&run);
    }
}

} // namespace
