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

class TripleMonitorCatalogue : public EngineRunTest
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

// Starts a run with the settings given, small pictures as the first entries
// and AddSlowFolderSource's folder after them, and returns its window once
// those entries are known, while the large picture is still being decoded;
// NULL when it could not.
HWND StartWithTheSlowFolderLast(EngineRunRecord* run, const RunSettingRow* settings, int settingCount,
                                int pictureCount, int refused)
{
    if (!BeginEngineRun(run))
        return NULL;
    for (int k = 0; k < settingCount; ++k)
        if (!SetRunSetting(run, settings[k].key, settings[k].value))
            return NULL;
    if (!AddRunPictures(run, RunColours, pictureCount) || !AddSlowFolderSource(run, pictureCount + 1, refused))
        return NULL;
    run->window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
    if (!run->window || !WaitForEntries(run->window, pictureCount))
        return NULL;
    return run->window;
}

// As StartWithTheSlowFolderLast with one small picture, the first frame
// drawn; the window is left with nothing to paint.
HWND StartWithTheFirstEntryShown(EngineRunRecord* run, const RunSettingRow* settings, int settingCount, int refused)
{
    HWND window = StartWithTheSlowFolderLast(run, settings, settingCount, 1, refused);
    if (!window)
        return NULL;
    ComposeWindowFrame(window);
    ValidateRect(window, NULL);
    EngineState.pendingPaint = PaintAsAsked;
    return window;
}

// A way of showing pictures on several monitors, by SEPARATE_MONITOR and DISP_SAME_PICTURE.
struct DisplayModeRow
{
    const char* name;
    int separate;
    int same;
};

HWND StartInDisplayMode(EngineRunRecord* run, const DisplayModeRow* mode)
{
    const RunSettingRow settings[] = {{"SEPARATE_MONITOR", mode->separate}, {"DISP_SAME_PICTURE", mode->same}};
    return StartWithTheFirstEntryShown(run, settings, 2, 0);
}

// The catalogue ends by refusing its last candidate, after the sliding
// monitors moved on: the second monitor's index wraps round to the first
// entry, whose copy for that monitor must be decoded ahead like any other.
TEST_F(DualMonitorCatalogue, TheEndAsksAheadForTheEntryAnIndexWrapsRoundTo)
{
    const RunSettingRow sliding[] = {{"SLIDE_PICTURE", 1}};
    HWND window = StartWithTheSlowFolderLast(&run, sliding, 1, 2, 1);
    ASSERT_TRUE(window);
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
    static const DisplayModeRow Rows[] = {
        {"the same picture on both", 1, 1},
        {"one picture over both", 0, 0},
    };
    for (const auto& row : Rows)
    {
        HWND window = StartInDisplayMode(&run, &row);
        ASSERT_TRUE(window) << row.name;
        ASSERT_TRUE(EngineState.monitorStarted[0]) << row.name;

        ASSERT_TRUE(WaitForEntries(window, 2)) << row.name;
        RECT update = {0, 0, 0, 0};
        EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << row.name << ": a paint was asked for";
        EXPECT_EQ(PaintAsAsked, EngineState.pendingPaint) << row.name;
        EndEngineRun(&run);
    }
}

// Entries that come while the first monitor shows its picture ask for a paint
// of the second alone. When the system erases the window (a window over the
// saver gone, say), before that paint or before the entries came and while
// its own paint still waits, the first monitor has to be drawn again too, or
// it stays black until the next picture tick.
TEST_F(DualMonitorCatalogue, AnErasedWindowGetsEveryMonitorDrawnAgain)
{
    static const struct
    {
        const char* name;
        int erasedFirst; // erased at once, before the entries came
    } Rows[] = {{"erased before the paint for the entries", 0}, {"erased before the entries came", 1}};
    for (const auto& row : Rows)
    {
        const RunSettingRow sliding[] = {{"SLIDE_PICTURE", 1}};
        HWND window = StartWithTheFirstEntryShown(&run, sliding, 1, 0);
        ASSERT_TRUE(window) << row.name;
        ASSERT_EQ(2, MonitorTable.monitorCount);
        ASSERT_TRUE(EngineState.monitorStarted[0]) << row.name;
        ASSERT_FALSE(EngineState.monitorStarted[1]) << row.name << ": the second entry came before the first frame";

        if (row.erasedFirst)
            RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
        ASSERT_TRUE(WaitForEntries(window, 2)) << row.name;
        if (!row.erasedFirst)
            RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE);
        UpdateWindow(window);
        // The first monitor keeps the entry it showed, drawn again; the second
        // starts with the one that came.
        const COLORREF entryColours[] = {RunColours[0], RunColours[EngineRunPictureCapacity - 1]};
        ClientPixelRow rows[2];
        for (int k = 0; k < 2; ++k)
        {
            ASSERT_TRUE(EngineState.monitorStarted[k]) << row.name << ": monitor " << k;
            EXPECT_EQ(k, EngineState.shownIndex[k]) << row.name << ": monitor " << k;
            rows[k] = {MonitorTable.clientRects[k].left + 100, MonitorTable.clientRects[k].top + 100,
                       entryColours[k]};
        }
        ExpectClientPixels(window, row.name, rows, 2, 8);
        EndEngineRun(&run);
    }
}

// A monitor whose next entry is still unknown keeps its picture; when the
// system erases the window meanwhile, the paint that follows draws that
// picture again, in every mode, rather than leaving the monitor black.
TEST_F(DualMonitorCatalogue, AWaitingMonitorKeepsItsPictureThroughAnErase)
{
    static const DisplayModeRow Rows[] = {
        {"monitors taking turns", 1, 0},
        {"the same picture on both", 1, 1},
        {"one picture over both", 0, 0},
    };
    for (const auto& row : Rows)
    {
        HWND window = StartInDisplayMode(&run, &row);
        ASSERT_TRUE(window) << row.name;
        ASSERT_EQ(2, MonitorTable.monitorCount);
        ASSERT_TRUE(EngineState.monitorStarted[0]) << row.name;
        ASSERT_EQ(1, Playlist.count) << row.name << ": the large entry came before the erase";

        RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE);
        UpdateWindow(window);
        ASSERT_EQ(1, Playlist.count) << row.name;
        const ClientPixelRow rows[] = {
            {MonitorTable.clientRects[0].left + 100, MonitorTable.clientRects[0].top + 100, RunColours[0]},
        };
        ExpectClientPixels(window, row.name, rows, 1, 8);
        EndEngineRun(&run);
    }
}

// A monitor whose next entry is unknown at a tick keeps its picture until the
// next tick, in every mode: when the entry comes during the tick's fade, the
// fade's later steps do not move the monitor on to it, which would change
// pictures halfway through the fade, decode on the window's thread and show
// the new picture for less than an interval.
TEST_F(DualMonitorCatalogue, AMonitorThatWaitedAtATickKeepsItsPictureThroughTheFade)
{
    static const struct
    {
        DisplayModeRow mode;
        int smallPictures; // the entries known before the slow one: all shown at the tick
    } Rows[] = {
        {{"monitors taking turns", 1, 0}, 2},
        {{"the same picture on both", 1, 1}, 1},
        {{"one picture over both", 0, 0}, 1},
    };
    for (const auto& row : Rows)
    {
        const char* name = row.mode.name;
        const RunSettingRow settings[] = {
            {"SEPARATE_MONITOR", row.mode.separate}, {"DISP_SAME_PICTURE", row.mode.same}, {"FADE_IN", 1}};
        HWND window = StartWithTheSlowFolderLast(&run, settings, 3, row.smallPictures, 0);
        ASSERT_TRUE(window) << name;
        ASSERT_EQ(2, MonitorTable.monitorCount);
        ComposeWindowFrame(window);
        RunFadeToItsEnd(window);
        HandleTimer(window, PictureTimer);
        ComposeWindowFrame(window);
        ASSERT_EQ(row.smallPictures, Playlist.count) << name << ": the slow entry came before the tick";
        ASSERT_TRUE(IsFadeRunning()) << name;
        int indices[2] = {EngineState.pictureIndex[0], EngineState.pictureIndex[1]};

        ASSERT_TRUE(WaitForPlaylist(window)) << name;
        HandleTimer(window, FadeTimer);
        int before = PictureCache.decodeCount;
        ComposeWindowFrame(window);
        EXPECT_EQ(0, PictureCache.decodeCount - before) << name << ": the fade step decoded the new entry";
        const ClientPixelRow pixels[] = {
            {MonitorTable.clientRects[0].left + 100, MonitorTable.clientRects[0].top + 100, RunColours[0]},
            {MonitorTable.clientRects[1].left + 100, MonitorTable.clientRects[1].top + 100,
             RunColours[row.smallPictures > 1 ? 1 : 0]},
        };
        ExpectClientPixels(window, name, pixels, row.mode.separate ? 2 : 1, 8);
        for (int slot = 0; slot < PictureSlotCount(); ++slot)
            EXPECT_EQ(indices[slot] % Playlist.count, EngineState.pictureIndex[slot]) << name << ", slot " << slot;
        EndEngineRun(&run);
    }
}

// A monitor whose start entry comes after the start's fade has ended, while
// the other monitor already shows, fades in as the first did; the other one
// keeps its picture at full strength through that fade.
TEST_F(DualMonitorCatalogue, AMonitorStartingAfterTheStartFadeFadesInAlone)
{
    const RunSettingRow settings[] = {{"FADE_IN", 1}};
    HWND window = StartWithTheSlowFolderLast(&run, settings, 1, 1, 0);
    ASSERT_TRUE(window);
    ASSERT_EQ(2, MonitorTable.monitorCount);
    ComposeWindowFrame(window);
    RunFadeToItsEnd(window);
    ASSERT_EQ(1, Playlist.count) << "the second monitor's entry came before the start's fade ended";
    ASSERT_TRUE(EngineState.monitorStarted[0]);
    ASSERT_FALSE(EngineState.monitorStarted[1]);
    int firstIndex = EngineState.pictureIndex[0];

    ASSERT_TRUE(WaitForPlaylist(window));
    ASSERT_TRUE(IsFadeRunning()) << "the second monitor's picture came without a fade";
    EXPECT_EQ(0, EngineState.fadeLevel);
    const COLORREF slowColour = RunColours[EngineRunPictureCapacity - 1];
    const int x0 = MonitorTable.clientRects[0].left + 100, y0 = MonitorTable.clientRects[0].top + 100;
    const int x1 = MonitorTable.clientRects[1].left + 100, y1 = MonitorTable.clientRects[1].top + 100;
    int sawBetween = 0;
    ComposeWindowFrame(window);
    for (int step = 0; step < 100 && IsFadeRunning(); ++step)
    {
        const ClientPixelRow first[] = {{x0, y0, RunColours[0]}};
        ExpectClientPixels(window, "the first monitor during the second one's fade", first, 1, 8);
        COLORREF second = ClientPixel(window, x1, y1);
        sawBetween |= second != RGB(0, 0, 0) && second != slowColour;
        HandleTimer(window, FadeTimer);
        ComposeWindowFrame(window);
    }
    EXPECT_TRUE(sawBetween) << "the second monitor never showed its picture partly faded in";
    const ClientPixelRow settled[] = {{x0, y0, RunColours[0]}, {x1, y1, slowColour}};
    ExpectClientPixels(window, "after the fade", settled, 2, 8);
    EXPECT_EQ(firstIndex % Playlist.count, EngineState.pictureIndex[0]) << "the first monitor moved on before its tick";
}

// The same picture on both monitors, its entry's file gone since the
// catalogue took it: the date-time screen stands in for it, and while the
// slot waits for the next entry the paints do not try the file again.
TEST_F(DualMonitorCatalogue, AnEntryThatDidNotLoadIsNotTriedAgainWhileTheSlotWaits)
{
    const RunSettingRow same[] = {{"DISP_SAME_PICTURE", 1}};
    HWND window = StartWithTheSlowFolderLast(&run, same, 1, 2, 0);
    ASSERT_TRUE(window);
    ComposeWindowFrame(window);
    ASSERT_TRUE(WaitForPicturesAhead(window));
    ASSERT_TRUE(DeleteFileA(run.picturePaths[1]));
    EngineState.pendingPaint = PaintWholeFrame;
    ComposeWindowFrame(window);
    ASSERT_EQ(2, EngineState.pictureIndex[0]);
    ASSERT_EQ(2, Playlist.count) << "the large entry came before the paints";

    int before = PictureCache.decodeCount;
    ComposeWindowFrame(window);
    EXPECT_EQ(0, PictureCache.decodeCount - before) << "the paint tried the file that is gone again";
}

// One entry for three monitors, known while the catalogue still lists: the
// other two show it once the catalogue ends and their indices wrap round to
// it, from the decode that admitted it, not from a decode on the window's thread each.
TEST_F(TripleMonitorCatalogue, FewerEntriesThanMonitorsAllShowTheEntrysStartDecode)
{
    HWND window = StartWithTheFirstEntryShown(&run, NULL, 0, 1);
    ASSERT_TRUE(window);
    ASSERT_EQ(3, MonitorTable.monitorCount);
    ASSERT_FALSE(EngineState.playlistComplete) << "the large picture was refused before the first frame";
    ASSERT_TRUE(EngineState.monitorStarted[0]);

    ASSERT_TRUE(WaitForPlaylist(window));
    ASSERT_EQ(1, Playlist.count);
    int before = PictureCache.decodeCount;
    ComposeWindowFrame(window);
    EXPECT_EQ(0, PictureCache.decodeCount - before) << "the paint after the end decoded on the window's thread";
    ClientPixelRow rows[3];
    for (int k = 0; k < 3; ++k)
        rows[k] = {MonitorTable.clientRects[k].left + 20, MonitorTable.clientRects[k].top + 20, RunColours[0]};
    ExpectClientPixels(window, "after the end", rows, 3, 8);
}

} // namespace
