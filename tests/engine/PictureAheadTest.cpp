// The picture each monitor shows next, decoded and scaled ahead on a worker:
// the tick's paint draws it without decoding, and a file changed or removed
// since is found out by its stamp.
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

const COLORREF White = RGB(255, 255, 255);

struct PictureAheadWantedRecord
{
    int monitorNumber;
    const char* path;
};

int PictureAheadCame(const MSG*, void* context)
{
    const PictureAheadWantedRecord* wanted = (const PictureAheadWantedRecord*)context;
    const PictureCacheEntryRecord* ready = &PictureCache.ahead[wanted->monitorNumber - 1];
    return ready->copy.dc && strcmp(ready->path, wanted->path) == 0;
}

// Dispatches the window's decodes ahead, and nothing else, until the monitor
// has one for path; 1 when it came.
int WaitForPictureAhead(HWND window, int monitorNumber, const char* path)
{
    PictureAheadWantedRecord wanted = {monitorNumber, path};
    return DispatchWindowMessagesUntil(window, PictureAheadMessage, PictureAheadMessage, PictureAheadCame, &wanted,
                                       30000);
}

enum Change
{
    Unchanged,
    Rewritten, // another picture under the same name
    Removed
};

class PictureAhead : public EngineRunTest
{
};

TEST_F(PictureAhead, TickPaintsTheNextPictureFromMemoryUnlessItsFileChanged)
{
    static const struct
    {
        const char* name;
        int change;
        int fitted;             // ORG_SIZE_RETIO: the copy is placed in a letterboxed area
        int expectedDecodes;    // on the window's thread in the tick's paint
        COLORREF expected;      // centre of the monitor after the tick
    } Rows[] = {
        {"unchanged, stretched", Unchanged, 0, 0, RunColours[1]},
        {"unchanged, fitted", Unchanged, 1, 0, RunColours[1]},
        {"rewritten", Rewritten, 0, 1, RGB(90, 60, 30)},
        {"removed: tried, then the entry after it", Removed, 0, 2, RunColours[2]},
    };
    for (const auto& row : Rows)
    {
        const RunSettingRow settings[] = {{"SEPARATE_MONITOR", 0}, {"ORG_SIZE_RETIO", row.fitted}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 3, 0, 0);
        ASSERT_TRUE(window);
        RECT client;
        GetClientRect(window, &client);
        ComposeWindowFrame(window); // the start entry, settled: the next one is asked for
        ASSERT_EQ(1, EngineState.pictureIndex[0]) << row.name;
        ASSERT_TRUE(WaitForPictureAhead(window, 1, run.picturePaths[1])) << row.name << ": no decode ahead came";
        const PictureCacheEntryRecord* ready = &PictureCache.ahead[0];
        EXPECT_EQ(64, ready->imgW) << row.name;
        EXPECT_EQ(48, ready->imgH) << row.name;
        if (row.change == Rewritten)
        {
            Sleep(20); // a new last-write time
            ASSERT_TRUE(WriteSolidPicture(run.picturePaths[1], "bmp", 80, 40, RGB(90, 60, 30)));
        }
        else if (row.change == Removed)
            ASSERT_TRUE(DeleteFileA(run.picturePaths[1]));

        HandleTimer(window, PictureTimer);
        FillClient(window, White);
        int before = PictureCache.decodeCount;
        ComposeWindowFrame(window);
        int decodes = PictureCache.decodeCount - before;
        EXPECT_EQ(row.expectedDecodes, decodes) << row.name << ": expected " << row.expectedDecodes
                                                << " decodes in the tick's paint, got " << decodes;
        COLORREF shown = ClientPixelAtCentre(window, &client);
        EXPECT_EQ(row.expected, shown) << row.name << ": expected " << DescribeColour(row.expected) << ", got "
                                       << DescribeColour(shown);
        EndEngineRun(&run);
    }
}

// context: the decodes ahead still to come.
int CountedDownToNone(const MSG* dispatched, void* context)
{
    int* left = (int*)context;
    if (dispatched)
        --*left;
    return *left <= 0;
}

// Dispatches the window's decodes ahead until count of them have come; 1 when they did.
int DispatchPicturesAhead(HWND window, int count)
{
    return DispatchWindowMessagesUntil(window, PictureAheadMessage, PictureAheadMessage, CountedDownToNone, &count,
                                       30000);
}

// The next entry changes while its decode ahead runs (a wrap round or a file
// passed over does that): the decode for the new one ends first, and the
// earlier one, ending later, must not take its place.
TEST_F(PictureAhead, ADecodeAskedForEarlierAndEndingLaterIsNotKept)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    ASSERT_TRUE(SetRunSetting(&run, "SEPARATE_MONITOR", 0));
    ASSERT_TRUE(AddRunPictures(&run, RunColours, 4));
    ASSERT_TRUE(ListLargeRunPicture(&run, 3, RunColours[2]));
    HWND window = StartRunWindow(&run, 0, 0);
    ASSERT_TRUE(window);
    ASSERT_EQ(4, Playlist.count);
    ComposeWindowFrame(window);
    ASSERT_TRUE(WaitForPictureAhead(window, 1, run.picturePaths[1]));

    EngineState.pictureIndex[0] = 2;
    RequestPicturesAhead(window);
    EngineState.pictureIndex[0] = 3;
    RequestPicturesAhead(window);
    ASSERT_TRUE(DispatchPicturesAhead(window, 2)) << "expected both decodes ahead to come";
    EXPECT_STREQ(run.picturePaths[3], PictureCache.ahead[0].path)
        << "expected the decode asked for last to be the one kept";
    EXPECT_TRUE(PictureCache.ahead[0].copy.dc != NULL);
}

// The entries known when the decode ahead of path came, -1 until it came.
struct ArrivalCountRecord
{
    const char* path;
    int knownWhenItCame;
};

int NoteEntriesWhenItCame(const MSG* dispatched, void* context)
{
    ArrivalCountRecord* arrival = (ArrivalCountRecord*)context;
    if (dispatched && dispatched->message == PictureAheadMessage &&
        strcmp(PictureCache.ahead[0].path, arrival->path) == 0)
        arrival->knownWhenItCame = Playlist.count;
    return arrival->knownWhenItCame >= 0;
}

// The picture a monitor shows next goes before the catalogue's trial decodes
// queued on the workers: behind a reorder window of them it would come only
// after several seconds on few cores, and the tick would decode it on the
// window's thread. The entries that came between the ask and the answer
// tell how many trial decodes ended before it.
TEST_F(PictureAhead, TheNextPictureGoesBeforeTheCataloguesQueuedDecodes)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    ASSERT_TRUE(SetRunSetting(&run, "SEPARATE_MONITOR", 0));
    ASSERT_TRUE(AddRunPictures(&run, RunColours, 1));
    char folder[MAX_PATH];
    char first[MAX_PATH];
    JoinPath(folder, sizeof(folder), run.folder, "many");
    JoinPath(first, sizeof(first), folder, "large000.jpg");
    ASSERT_TRUE(CreateDirectoryA(folder, NULL));
    ASSERT_TRUE(WriteSolidPicture(first, "jpg", 4096, 4096, RunColours[1]));
    const int LargeCount = 2 * CatalogueReorderWindow;
    for (int k = 1; k < LargeCount; ++k)
    {
        char copy[MAX_PATH];
        char name[32];
        snprintf(name, sizeof(name), "large%03d.jpg", k);
        JoinPath(copy, sizeof(copy), folder, name);
        ASSERT_TRUE(CopyFileA(first, copy, FALSE)) << name;
    }
    ASSERT_TRUE(SetRunSource(&run, 2, folder));
    run.window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), NULL);
    HWND window = run.window;
    ASSERT_TRUE(window);
    const int Next = 5;
    ASSERT_TRUE(WaitForEntries(window, Next + 1));
    ComposeWindowFrame(window);
    EngineState.pictureIndex[0] = Next;
    int knownWhenAsked = Playlist.count;
    RequestPicturesAhead(window);
    char nextPath[PathBufferSize];
    snprintf(nextPath, sizeof(nextPath), "%s", Playlist.entries[Next]);
    ASSERT_STREQ(nextPath, PictureCache.aheadAsked[0]);

    ArrivalCountRecord arrival = {nextPath, -1};
    ASSERT_TRUE(DispatchWindowMessagesUntil(window, CatalogueMessage, PictureAheadMessage, NoteEntriesWhenItCame,
                                            &arrival, 60000))
        << "the decode ahead never came";
    int knownWhenItCame = arrival.knownWhenItCame;
    EXPECT_FALSE(EngineState.playlistComplete);
    EXPECT_LT(knownWhenItCame - knownWhenAsked, CatalogueReorderWindow / 2)
        << "the decode ahead waited behind the catalogue's queued trial decodes";
}

// A decode ahead that fails (the file broken or gone since the catalogue took
// it) is not asked for again at every later paint, each a decode for nothing
// on a worker; once the file changes, it is.
TEST_F(PictureAhead, ADecodeThatFailedIsAskedForAgainOnlyOnceItsFileChanged)
{
    static const struct
    {
        const char* name;
        int removed; // else rewritten as a file that is no picture
    } Rows[] = {{"broken", 0}, {"removed", 1}};
    for (const auto& row : Rows)
    {
        const RunSettingRow settings[] = {{"SEPARATE_MONITOR", 0}};
        HWND window = StartRunWith(&run, settings, 1, 3, 0, 0);
        ASSERT_TRUE(window) << row.name;
        const char* next = run.picturePaths[1];
        if (row.removed)
            ASSERT_TRUE(DeleteFileA(next)) << row.name;
        else
            ASSERT_TRUE(WriteTextFile(next, "not a picture")) << row.name;
        ComposeWindowFrame(window);
        ASSERT_STREQ(next, PictureCache.aheadAsked[0]) << row.name;
        ASSERT_TRUE(WaitForPicturesAhead(window)) << row.name << ": the failed decode ahead was never answered";
        EXPECT_TRUE(PictureCache.ahead[0].copy.dc == NULL) << row.name;

        RequestPicturesAhead(window);
        EXPECT_STREQ("", PictureCache.aheadAsked[0]) << row.name << ": the failed decode was asked for again";

        Sleep(20); // a new last-write time
        ASSERT_TRUE(WriteSolidPicture(next, "bmp", 64, 48, RunColours[1])) << row.name;
        RequestPicturesAhead(window);
        EXPECT_STREQ(next, PictureCache.aheadAsked[0]) << row.name << ": the changed file was not asked for";
        EXPECT_TRUE(WaitForPictureAhead(window, 1, next)) << row.name;
        EndEngineRun(&run);
    }
}

} // namespace
