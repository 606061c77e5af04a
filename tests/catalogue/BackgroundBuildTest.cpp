// The background build against the one-by-one build: the same Playlist entry
// by entry with 1 and 8 workers, with and without start entries kept, also
// when no bitmap can be made for them, the cap, and the trial decodes it keeps.
#include "catalogue/CatalogueFixture.h"
#include "catalogue/CatalogueBuild.h"
#include "platform/ImageService.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include <string.h>

namespace
{

// A window that only receives the build's messages; the test applies them itself.
struct BuildWindowRecord
{
    HWND window;
    BuildWindowRecord() : window(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL))
    {
    }
    ~BuildWindowRecord()
    {
        DestroyWindow(window);
        MSG message;
        while (PeekMessageA(&message, NULL, CatalogueMessage, CatalogueMessage, PM_REMOVE))
            ;
    }
};

struct BackgroundOutcomeRecord
{
    std::vector<std::string> entries;
    int complete;
    std::vector<KeptPictureRecord> kept; // the receiver frees the bitmaps
};

// Applies the build's results as the window's thread would until it is
// complete (at most 90 s), then stops it and its pool.
void FinishBuild(const BuildWindowRecord& target, WorkerPoolRecord* pool, CatalogueBuildRecord* build,
                 BackgroundOutcomeRecord* result)
{
    BackgroundOutcomeRecord& outcome = *result;
    DWORD start = GetTickCount();
    while (build && !IsCatalogueComplete(build) && GetTickCount() - start < 90000)
    {
        MSG message;
        if (!PeekMessageA(&message, target.window, CatalogueMessage, CatalogueMessage, PM_REMOVE))
        {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_POSTMESSAGE);
            continue;
        }
        KeptPictureRecord kept[KeptPictureCapacity];
        int keptCount = -1;
        ApplyCatalogueResults(build, kept, &keptCount);
        for (int k = 0; k < keptCount; ++k)
            outcome.kept.push_back(kept[k]);
    }
    outcome.complete = IsCatalogueComplete(build);
    outcome.entries = PlaylistEntries();
    EXPECT_EQ(1, StopCatalogueBuildAndPool(build, pool, 5000)) << "the listing or the workers did not end";
}

// Runs a whole build on workers, applying results as the window's thread would.
BackgroundOutcomeRecord BuildInBackground(int workers, long long budget, int keepCount)
{
    BackgroundOutcomeRecord outcome;
    outcome.complete = 0;
    BuildWindowRecord target;
    WorkerPoolRecord* pool = StartWorkerPool(workers, budget);
    EXPECT_EQ(workers, WorkerPoolThreadCount(pool));
    memset(&Playlist, 0xA5, sizeof(Playlist.entries[0]) * 4);
    CatalogueBuildRecord* build = StartCatalogueBuild(target.window, pool, keepCount);
    EXPECT_TRUE(build != NULL);
    FinishBuild(target, pool, build, &outcome);
    return outcome;
}

// Fails when a kept decode is not the decode of the entry it is kept for, or
// an entry below keepCount has none or two.
void ExpectKeptForTheStartEntries(const BackgroundOutcomeRecord& outcome, int keepCount, const std::string& row)
{
    int expected = keepCount < (int)outcome.entries.size() ? keepCount : (int)outcome.entries.size();
    EXPECT_EQ((size_t)expected, outcome.kept.size()) << row;
    std::vector<int> keptTimes(expected, 0);
    for (const KeptPictureRecord& kept : outcome.kept)
    {
        if (kept.index < 0 || kept.index >= expected)
        {
            ADD_FAILURE() << row << ": a decode kept for entry " << kept.index << ", expected only entries below "
                          << expected;
            continue;
        }
        ++keptTimes[kept.index];
        ImageService trial;
        ASSERT_EQ(S_OK, trial.TrialDecode(outcome.entries[kept.index].c_str())) << outcome.entries[kept.index];
        DIBSECTION section;
        ASSERT_EQ((int)sizeof(section), GetObjectA(kept.bitmap, sizeof(section), &section))
            << row << ": entry " << kept.index;
        EXPECT_EQ(trial.GetWidth(), section.dsBm.bmWidth) << row << ": entry " << kept.index;
        EXPECT_EQ(trial.GetHeight(), section.dsBm.bmHeight) << row << ": entry " << kept.index;
    }
    for (int index = 0; index < expected; ++index)
        EXPECT_EQ(1, keptTimes[index]) << row << ": decodes kept for entry " << index;
}

// Fills the process's GDI handle table with regions, so that no bitmap can be
// made while the decoders, which make no GDI object, go on; 0 when it stayed
// fillable past any table's size.
int FillGdiTable(std::vector<HGDIOBJ>* objects)
{
    const size_t Most = 1 << 20;
    while (objects->size() < Most)
    {
        HRGN region = CreateRectRgn(0, 0, 1, 1);
        if (!region)
            return 1;
        objects->push_back(region);
    }
    return 0;
}

void EmptyGdiTable(std::vector<HGDIOBJ>* objects)
{
    for (HGDIOBJ object : *objects)
        DeleteObject(object);
    objects->clear();
}

void FreeKept(BackgroundOutcomeRecord* outcome)
{
    for (const KeptPictureRecord& kept : outcome->kept)
        DeleteObject(kept.bitmap);
    outcome->kept.clear();
}

std::string EntryDifference(const std::vector<std::string>& expected, const std::vector<std::string>& got)
{
    for (size_t i = 0; i < expected.size() || i < got.size(); ++i)
    {
        std::string want = i < expected.size() ? expected[i] : "(none)";
        std::string have = i < got.size() ? got[i] : "(none)";
        if (want != have)
            return "entry " + std::to_string(i) + ": expected " + want + ", got " + have;
    }
    return "";
}

class BackgroundBuildTest : public CatalogueTest
{
protected:
    // Good, broken, filtered and oversized files over listed files, a folder
    // tree and a pattern, the folder conditions at their defaults; broken
    // files first, so the start entries are not the first candidates.
    void MakeMixedTree()
    {
        MakeFolder("photos\\2019\\summer");
        MakeFolder("photos\\empty");
        MakeFolder("more");
        const char* formats[] = {"bmp", "png", "jpg", "gif", "tif"};
        for (int i = 0; i < 20; ++i)
        {
            char name[64];
            const char* inside = i % 3 == 0 ? "photos\\2019\\summer" : i % 3 == 1 ? "photos\\2019" : "photos";
            snprintf(name, sizeof(name), "%s\\p%02d.%s", inside, i, formats[i % 5]);
            MakePicture(name, formats[i % 5], 200 + i, 150 + i);
        }
        MakeTextFile("photos\\broken.jpg", "no picture at all");
        MakeTextFile("photos\\2019\\notes.txt", "text");
        WriteTruncatedPicture(PathOf("photos\\2019\\cut.png").c_str(), "png", 300, 300, RGB(1, 2, 3), 60);
        MakePicture("photos\\icon.ico", "ico", 200, 200);           // type switched off in folders
        MakePicture("photos\\2019\\small.bmp", "bmp", 100, 100);    // fails the size condition
        MakePicture("photos\\large.png", "png", 1200, 1000);        // larger than the small budget
        MakePicture("more\\m1.jpg", "jpg", 400, 300);
        MakePicture("more\\m2.png", "png", 400, 300);
        MakePicture("more\\skip.gif", "gif", 400, 300);
        AddSource(PathOf("photos\\broken.jpg"));
        AddSource(PathOf("photos\\2019\\cut.png"));
        AddSource(PathOf("more\\m2.png"));
        AddSource(PathOf("photos"));
        AddSource(PathOf("absent"));
        AddSource(PathOf("photos\\icon.ico"));      // listed: no type switch applies
        AddSource(PathOf("photos\\broken.jpg"));
        AddSource(PathOf("more\\*.jpg"));
        AddSource(PathOf("photos\\2019\\small.bmp")); // listed: no size condition applies
    }
};

TEST_F(BackgroundBuildTest, GivesThePlaylistOfTheOneByOneBuildEntryByEntry)
{
    MakeMixedTree();
    int referenceCount = BuildPlaylist();
    std::vector<std::string> reference = PlaylistEntries();
    ASSERT_GT(referenceCount, 20) << JoinForMessage(reference);

    // The saver keeps the decodes of one start entry a monitor slot.
    static const struct
    {
        int workers;
        long long budget;
        int keepCount;
    } Rows[] = {{1, DefaultPictureMemoryBudget, 0},
                {8, DefaultPictureMemoryBudget, 0},
                {8, 1024 * 1024, 0},
                {1, DefaultPictureMemoryBudget, 1},
                {8, DefaultPictureMemoryBudget, 1},
                {1, DefaultPictureMemoryBudget, KeptPictureCapacity},
                {8, DefaultPictureMemoryBudget, KeptPictureCapacity},
                {8, 1024 * 1024, KeptPictureCapacity}};
    for (const auto& row : Rows)
    {
        std::string name = std::to_string(row.workers) + " workers, budget " + std::to_string(row.budget) +
                           ", start entries kept " + std::to_string(row.keepCount);
        BackgroundOutcomeRecord outcome = BuildInBackground(row.workers, row.budget, row.keepCount);
        EXPECT_EQ(1, outcome.complete) << name;
        EXPECT_EQ(referenceCount, Playlist.count) << name;
        EXPECT_EQ(reference, outcome.entries) << name << ": " << EntryDifference(reference, outcome.entries);
        ExpectKeptForTheStartEntries(outcome, row.keepCount, name);
        FreeKept(&outcome);
    }
}

// Keeping a start entry's picture is an extra: when no bitmap can be made for
// it, its trial still admits it, as in the one-by-one build, and nothing is kept.
TEST_F(BackgroundBuildTest, AdmitsTheStartEntriesByTheirTrialWhenTheirBitmapsCannotBeMade)
{
    MakeMixedTree();
    int referenceCount = BuildPlaylist();
    std::vector<std::string> reference = PlaylistEntries();
    ASSERT_GT(referenceCount, KeptPictureCapacity) << JoinForMessage(reference);

    const int workerRows[] = {1, 8};
    for (int workers : workerRows)
    {
        std::string name = std::to_string(workers) + " workers";
        BackgroundOutcomeRecord outcome;
        outcome.complete = 0;
        BuildWindowRecord target;
        WorkerPoolRecord* pool = StartWorkerPool(workers, DefaultPictureMemoryBudget);
        ASSERT_EQ(workers, WorkerPoolThreadCount(pool)) << name;
        std::vector<HGDIOBJ> filling;
        ASSERT_EQ(1, FillGdiTable(&filling)) << name << ": the GDI table took " << filling.size() << " regions";
        {
            ImageService probe;
            EXPECT_NE(S_OK, probe.Load(reference[0].c_str())) << name << ": loaded with the GDI table full";
            EXPECT_EQ(S_OK, probe.TrialDecode(reference[0].c_str())) << name << ": no trial with the GDI table full";
        }
        CatalogueBuildRecord* build = StartCatalogueBuild(target.window, pool, KeptPictureCapacity);
        EXPECT_TRUE(build != NULL) << name;
        FinishBuild(target, pool, build, &outcome);
        EmptyGdiTable(&filling);
        EXPECT_EQ(1, outcome.complete) << name;
        EXPECT_EQ(reference, outcome.entries) << name << ": " << EntryDifference(reference, outcome.entries);
        EXPECT_TRUE(outcome.kept.empty()) << name << ": " << outcome.kept.size() << " decodes kept, expected none";
        FreeKept(&outcome);
    }
}

TEST_F(BackgroundBuildTest, StopsAtTheCapWhereTheOneByOneBuildStops)
{
    MakeFolder("many");
    std::string first = MakePicture("many\\a0000.bmp", "bmp", 200, 150);
    for (int i = 1; i < PlaylistCapacity + 40; ++i)
    {
        char name[64];
        snprintf(name, sizeof(name), "many\\a%04d.bmp", i);
        ASSERT_TRUE(CopyFileA(first.c_str(), PathOf(name).c_str(), FALSE)) << name;
    }
    std::string after = MakePicture("after.bmp", "bmp", 200, 150);
    AddSource(PathOf("many"));
    AddSource(after);
    ASSERT_EQ(PlaylistCapacity, BuildPlaylist());
    std::vector<std::string> reference = PlaylistEntries();

    const int workerRows[] = {1, 8};
    for (int workers : workerRows)
    {
        BackgroundOutcomeRecord outcome = BuildInBackground(workers, DefaultPictureMemoryBudget, 0);
        EXPECT_EQ(1, outcome.complete) << workers << " workers";
        EXPECT_EQ(PlaylistCapacity, Playlist.count) << workers << " workers";
        EXPECT_EQ(reference, outcome.entries) << workers << " workers: " << EntryDifference(reference, outcome.entries);
        FreeKept(&outcome);
    }
}

// The start entries' trial decodes come with them, whole, for their first
// paint; a broken file before them does not shift which entries they are.
TEST_F(BackgroundBuildTest, KeepsTheTrialDecodesOfTheStartEntries)
{
    MakeTextFile("a-broken.bmp", "no picture");
    std::string first = MakePicture("b-first.bmp", "bmp", 210, 160);
    std::string second = MakePicture("c-second.png", "png", 220, 170);
    std::string third = MakePicture("d-third.jpg", "jpg", 230, 180);
    AddSource(PathOf("a-broken.bmp"));
    AddSource(first);
    AddSource(second);
    AddSource(third);
    BackgroundOutcomeRecord outcome = BuildInBackground(8, DefaultPictureMemoryBudget, 2);
    std::vector<std::string> expected = {first, second, third};
    EXPECT_EQ(expected, outcome.entries) << EntryDifference(expected, outcome.entries);
    ASSERT_EQ(2u, outcome.kept.size());
    static const struct
    {
        int index;
        int width;
        int height;
    } Expected[] = {{0, 210, 160}, {1, 220, 170}};
    for (const auto& row : Expected)
    {
        const KeptPictureRecord* found = NULL;
        for (const KeptPictureRecord& kept : outcome.kept)
            if (kept.index == row.index)
                found = &kept;
        ASSERT_TRUE(found != NULL) << "entry " << row.index << " kept no decode";
        DIBSECTION section;
        ASSERT_EQ((int)sizeof(section), GetObjectA(found->bitmap, sizeof(section), &section)) << "entry " << row.index;
        EXPECT_EQ(row.width, section.dsBm.bmWidth) << "entry " << row.index;
        EXPECT_EQ(row.height, section.dsBm.bmHeight) << "entry " << row.index;
    }
    FreeKept(&outcome);
}

// The first pictures on screen decode alone: until the start entries are
// known, the listing gives the workers no candidate past the start candidates
// (two more than the entries kept), which cannot be known here while the test
// holds the whole memory budget; then the build goes on as ever.
TEST_F(BackgroundBuildTest, ListsNothingPastTheStartCandidatesUntilTheStartEntriesAreKnown)
{
    MakeFolder("many");
    std::string first = MakePicture("many\\p00.bmp", "bmp", 200, 150);
    const int pictureCount = 20;
    for (int i = 1; i < pictureCount; ++i)
    {
        char name[64];
        snprintf(name, sizeof(name), "many\\p%02d.bmp", i);
        ASSERT_TRUE(CopyFileA(first.c_str(), PathOf(name).c_str(), FALSE)) << name;
    }
    AddSource(PathOf("many"));
    static const struct
    {
        int keepCount;
        int listedWhileHeld;
    } Rows[] = {{1, 3}, {2, 4}, {0, pictureCount}};
    for (const auto& row : Rows)
    {
        SCOPED_TRACE("start entries kept: " + std::to_string(row.keepCount));
        BuildWindowRecord target;
        WorkerPoolRecord* pool = StartWorkerPool(8, DefaultPictureMemoryBudget);
        ASSERT_TRUE(pool != NULL);
        ASSERT_EQ(1, TakePictureMemory(pool, DefaultPictureMemoryBudget));
        CatalogueBuildRecord* build = StartCatalogueBuild(target.window, pool, row.keepCount);
        ASSERT_TRUE(build != NULL);
        DWORD start = GetTickCount();
        while (CountListedCandidates(build) < row.listedWhileHeld && GetTickCount() - start < 10000)
            Sleep(10);
        Sleep(300); // time for a listing that goes on where it should wait to list more
        EXPECT_EQ(row.listedWhileHeld, CountListedCandidates(build));
        GivePictureMemory(pool, DefaultPictureMemoryBudget);
        BackgroundOutcomeRecord outcome;
        FinishBuild(target, pool, build, &outcome);
        EXPECT_EQ(1, outcome.complete);
        EXPECT_EQ((size_t)pictureCount, outcome.entries.size());
        EXPECT_EQ((size_t)row.keepCount, outcome.kept.size());
        FreeKept(&outcome);
    }
}

} // namespace
