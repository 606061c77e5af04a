// Entries arriving from the catalogue on two monitors: the paints they ask
// for, and the decodes ahead for the entries the monitors show next.
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "engine/PictureCache.h"
#include "catalogue/Playlist.h"
#include "platform/ScreenSaverHost.h"
#include "support/EngineSupport.h"
#include "support/PictureFixtures.h"
#include "support/SettingsSupport.h"
#include "support/TestFolders.h"

namespace
{

class DualMonitorCatalogue : public EngineRunTest
{
};

// A source that the catalogue takes a while to decide on: a folder whose one
// large picture is decoded in full and then refused by the size condition
// when refused is 1, or kept when 0; the source's number is next.
int AddSlowFolderSource(EngineRunRecord* run, int next, int refused)
{
    char folder[MAX_PATH];
    char picture[MAX_PATH];
    JoinPath(folder, sizeof(folder), run->folder, "large");
    JoinPath(picture, sizeof(picture), folder, "large.jpg");
    return CreateDirectoryA(folder, NULL) &&
           WriteSolidPicture(picture, "jpg", 4096, 4096, RunColours[EngineRunPictureCapacity - 1]) &&
           SetRunSetting(run, "SPEC_SIZE_ENABLE", 1) && SetRunSetting(run, "SPEC_SIZE_WIDTH", 1) &&
           SetRunSetting(run, "SPEC_SIZE_HEIGHT", refused ? 5000 : 1) && SetRunSource(run, next, folder);
}

// The catalogue ends by refusing its last candidate, after the sliding
// monitors moved on: the second monitor's index wraps round to the first
// entry, whose copy for that monitor must be decoded ahead like any other.
TEST_F(DualMonitorCatalogue, TheEndAsksAheadForTheEntryAnIndexWrapsRoundTo)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    ASSERT_TRUE(SetRunSetting(&run, "SLIDE_PICTURE", 1));
    ASSERT_TRUE(AddRunPictures(&run, RunColours, 2));
    ASSERT_TRUE(AddSlowFolderSource(&run, 3, 1));
    run.window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
    HWND window = run.window;
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForEntries(window, 2));
    ASSERT_EQ(2, MonitorTable.monitorCount);
    ASSERT_FALSE(EngineState.playlistComplete) << "the large picture was refused before the first frame";
    ComposeWindowFrame(window);
    ASSERT_EQ(2, EngineState.pictureIndex[1]) << "the second monitor should wait beyond the entries known";

    ASSERT_TRUE(WaitForPlaylist(window));
    ASSERT_EQ(2, Playlist.count);
    EXPECT_EQ(0, EngineState.pictureIndex[1]) << "expected the second monitor's index wrapped round";
    ASSERT_TRUE(WaitForPicturesAhead(window));
    EXPECT_STREQ(run.picturePaths[0], PictureCache.ahead[1].path)
        << "expected the entry the second monitor wraps round to decoded ahead for it";

    HandleTimer(window, PictureTimer);
    int before = PictureCache.decodeCount;
    ComposeWindowFrame(window);
    EXPECT_EQ(0, PictureCache.decodeCount - before) << "the tick's paint decoded on the window's thread";
}

// In the modes that show one picture, only the first monitor's slot is ever
// started: once it shows, entries that come ask for no paint, which would
// only draw nothing, or, after the system erased the window, leave it black.
TEST_F(DualMonitorCatalogue, OnePictureModesAskNoPaintForEntriesOnceTheyShow)
{
    static const struct
    {
        const char* name;
        int separate;
        int same;
    } Rows[] = {
        {"the same picture on both", 1, 1},
        {"one picture over both", 0, 0},
    };
    for (const auto& row : Rows)
    {
        ASSERT_TRUE(BeginEngineRun(&run));
        ASSERT_TRUE(SetRunSetting(&run, "SEPARATE_MONITOR", row.separate));
        ASSERT_TRUE(SetRunSetting(&run, "DISP_SAME_PICTURE", row.same));
        ASSERT_TRUE(AddRunPictures(&run, RunColours, 1));
        ASSERT_TRUE(AddSlowFolderSource(&run, 2, 0));
        run.window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
        HWND window = run.window;
        ASSERT_TRUE(window) << row.name;
        ASSERT_TRUE(WaitForEntries(window, 1)) << row.name;
        ComposeWindowFrame(window);
        ASSERT_TRUE(EngineState.monitorStarted[0]) << row.name;
        ValidateRect(window, NULL);
        EngineState.pendingPaint = PaintAsAsked;

        ASSERT_TRUE(WaitForEntries(window, 2)) << row.name;
        RECT update = {0, 0, 0, 0};
        EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << row.name << ": a paint was asked for";
        EXPECT_EQ(PaintAsAsked, EngineState.pendingPaint) << row.name;
        EndEngineRun(&run);
    }
}

} // namespace
