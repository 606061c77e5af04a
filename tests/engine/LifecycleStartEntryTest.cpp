// A start entry whose file no longer loads once its trial decode admitted it,
// while the catalogue is still being built: one failed load, then the monitor
// goes on from the entry after it.
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "engine/PictureCache.h"
#include "catalogue/CatalogueBuild.h"
#include "catalogue/Playlist.h"
#include "platform/ScreenSaverHost.h"
#include "support/EngineSupport.h"
#include "support/PictureFixtures.h"
#include "support/SettingsSupport.h"
#include "support/TestFolders.h"

namespace
{

class LifecycleStartEntry : public EngineRunTest
{
};

// Everything the window receives for the given time, as its message loop
// would dispatch it; counts the paints and the decodes on the window's thread
// while the first entry alone is known.
void DispatchFor(HWND window, DWORD milliseconds, int* paints, int* decodes)
{
    *paints = 0;
    *decodes = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds)
    {
        MSG message;
        if (!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_CLOSE || message.message == WM_QUIT)
            continue;
        int before = PictureCache.decodeCount;
        int firstAlone = Playlist.count == 1;
        DispatchMessageA(&message);
        if (firstAlone && message.message == WM_PAINT && message.hwnd == window)
        {
            ++*paints;
            *decodes += PictureCache.decodeCount - before;
        }
    }
}

TEST_F(LifecycleStartEntry, FailingStartEntryCostsOneLoadWhileTheCatalogueIsIncomplete)
{
    static const struct
    {
        const char* name;
        int removed;   // else rewritten as bytes no decoder takes
    } Rows[] = {
        {"removed after its trial decode", 1},
        {"turned to garbage after its trial decode", 0},
    };
    for (const auto& row : Rows)
    {
        ASSERT_TRUE(BeginEngineRun(&run));
        SetRunSetting(&run, "SEPARATE_MONITOR", 0); // one picture over the window: one slot, step 1
        SetRunSetting(&run, "FADE_IN", 1);          // a paint every fade step
        ASSERT_TRUE(AddRunPictures(&run, RunColours, 1));
        // A large picture as the next candidate keeps the catalogue incomplete
        // for the first paints.
        char large[MAX_PATH];
        JoinPath(large, sizeof(large), run.folder, "large.jpg");
        ASSERT_TRUE(WriteTwoColourPicture(large, "jpg", 4096, 4096, RGB(10, 20, 30), RGB(200, 100, 50)));
        ASSERT_TRUE(SetRunSettingText(&run, "PICTURE_FILE_002", large));
        run.window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
        HWND window = run.window;
        ASSERT_TRUE(window) << row.name;
        ASSERT_TRUE(WaitForEntries(window, 1)) << row.name;
        ASSERT_EQ(0, EngineState.monitorStarted[0]) << row.name << ": the monitor painted before the file changed";
        if (row.removed)
            ASSERT_TRUE(DeleteFileA(run.picturePaths[0])) << row.name;
        else
        {
            static const char garbage[] = "no picture in here, no picture at all";
            Sleep(20); // a new last-write time
            ASSERT_TRUE(WriteBinaryFile(run.picturePaths[0], garbage, sizeof(garbage))) << row.name;
        }
        // Paints the window is asked for at once, then the fade's.
        int paints = 0;
        int before = PictureCache.decodeCount;
        for (int k = 0; k < 3 && Playlist.count == 1; ++k, ++paints)
            RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        int decodes = PictureCache.decodeCount - before;
        int fadePaints = 0;
        int fadeDecodes = 0;
        DispatchFor(window, 400, &fadePaints, &fadeDecodes);
        paints += fadePaints;
        decodes += fadeDecodes;
        EXPECT_GE(paints, 3) << row.name;
        EXPECT_EQ(1, decodes) << row.name << ": expected one failed load over " << paints << " paints, got "
                              << decodes;
        if (!EngineState.playlistComplete && Playlist.count == 1)
        {
            EXPECT_EQ(1, EngineState.pictureIndex[0]) << row.name << ": the monitor should wait for the next entry";
            EXPECT_EQ(0, EngineState.monitorStarted[0]) << row.name;
        }
        EndEngineRun(&run);
    }
}

// Waits until the window has a catalogue message on its way, and leaves it there.
int WaitForCatalogueMessage(HWND window)
{
    DWORD start = GetTickCount();
    MSG message;
    while (!PeekMessageA(&message, window, CatalogueMessage, CatalogueMessage, PM_NOREMOVE))
    {
        if (GetTickCount() - start > 30000)
            return 0;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_POSTMESSAGE);
    }
    return 1;
}

// The start entry's file is rewritten after its trial decode and before the
// window takes the result: the decode kept for the first paint is of the file
// as it was, so the paint decodes the file anew and shows it as it is now.
TEST_F(LifecycleStartEntry, StartEntryRewrittenBeforeItsDecodeIsTakenIsShownAsItIsNow)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    SetRunSetting(&run, "SEPARATE_MONITOR", 0);
    ASSERT_TRUE(AddRunPictures(&run, RunColours, 1));
    run.window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
    HWND window = run.window;
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForCatalogueMessage(window));
    Sleep(20); // a new last-write time
    const COLORREF now = RGB(90, 60, 30);
    ASSERT_TRUE(WriteSolidPicture(run.picturePaths[0], "bmp", 64, 48, now));
    ASSERT_TRUE(WaitForPlaylist(window));
    ASSERT_EQ(1, Playlist.count);

    int before = PictureCache.decodeCount;
    ComposeWindowFrame(window);
    EXPECT_EQ(1, PictureCache.decodeCount - before) << "expected the paint to decode the rewritten file";
    RECT client;
    GetClientRect(window, &client);
    COLORREF shown = ClientPixelAtCentre(window, &client);
    EXPECT_EQ(now, shown) << "expected " << DescribeColour(now) << ", got " << DescribeColour(shown);
    // The decode of the file as it was serves no paint: it is not held for the rest of the run.
    for (int k = 0; k < StartPictureCapacity; ++k)
        EXPECT_TRUE(PictureCache.startPictures[k].picture == NULL) << "start decode " << k << " is still held";
}

// The first picture fades in from black even when the catalogue makes it
// known only late in the start's fade, run on a black window, or after it
// has ended (a slow share, or many refused candidates first).
TEST_F(LifecycleStartEntry, AFirstEntryKnownLateInTheStartFadeOrAfterItFadesIn)
{
    static const struct
    {
        const char* name;
        int32_t fadeLevelReached; // the start's fade steps on until this level; 100: to its end
    } Rows[] = {
        {"known after the start's fade ended", 100},
        {"known past the middle of the start's fade", 60},
    };
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(BeginEngineRun(&run));
        ASSERT_TRUE(SetRunSetting(&run, "FADE_IN", 1));
        ASSERT_TRUE(SetRunSetting(&run, "INTERVAL", 2));
        ASSERT_TRUE(ListLargeRunPicture(&run, 1, RunColours[1]));
        run.window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
        HWND window = run.window;
        ASSERT_TRUE(window);
        ASSERT_TRUE(IsFadeRunning()) << "the start's fade did not run";
        for (int step = 0; step < 1000 && EngineState.fadeTimerId != 0 && EngineState.fadeLevel < row.fadeLevelReached;
             ++step)
            HandleTimer(window, FadeTimer);
        ASSERT_LE(row.fadeLevelReached, EngineState.fadeLevel);
        ASSERT_EQ(row.fadeLevelReached < 100, IsFadeRunning());
        ASSERT_EQ(0, Playlist.count) << "the entry came before the start's fade got there";

        ASSERT_TRUE(WaitForEntries(window, 1));
        EXPECT_TRUE(IsFadeRunning()) << "the first picture does not fade in";
        EXPECT_EQ(0, EngineState.fadeLevel);
        EndEngineRun(&run);
    }
}

} // namespace
