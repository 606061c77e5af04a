// Folder scans: depth-first order in the file system's order, the pattern at
// every depth, the 1024 cap and paths too long for the 260-byte buffers.
#include "catalogue/CatalogueFixture.h"
#include "support/PictureFixtures.h"
#include <algorithm>
#include <string.h>

namespace
{

TEST_F(CatalogueTest, SubfolderPicturesTakeTheirPlaceWhereTheSearchMeetsTheSubfolder)
{
    // Names in mixed case, so that a case-sensitive sort would give another order
    // than the search, and folders whose names sort between the files.
    MakeTree({"a.bmp", "B.png", "m\\", "m\\c.jpg", "m\\N.dir\\", "m\\N.dir\\d.gif", "m\\N.dir\\Deepest\\",
              "m\\N.dir\\Deepest\\e.bmp", "m\\N.dir\\f.bmp", "m\\z.bmp", "empty\\", "Y.tif", "zz.bmp"});

    std::vector<std::string> expected = DepthFirstFiles(folder);
    ASSERT_EQ(9u, expected.size());
    // The subfolder m sits between the root's files: its pictures come before
    // the root's later files, not after all of them.
    ASSERT_NE(expected.back(), PathOf("m\\z.bmp")) << "the fixture no longer tells depth first from files first";

    int added = ScanFolder(0, folder.c_str(), NULL, 1);
    Playlist.count = added;
    EXPECT_EQ((int)expected.size(), added);
    EXPECT_EQ(expected, PlaylistEntries()) << "expected " << JoinForMessage(expected) << ", got "
                                           << JoinForMessage(PlaylistEntries());
}

TEST_F(CatalogueTest, ScanWithoutRecurseStaysInTheFolder)
{
    MakePicture("top.bmp", "bmp", 200, 150);
    MakeFolder("sub");
    MakePicture("sub\\inner.bmp", "bmp", 200, 150);
    EXPECT_EQ(1, ScanFolder(0, folder.c_str(), NULL, 0));
    EXPECT_STREQ(PathOf("top.bmp").c_str(), Playlist.entries[0]);
    EXPECT_EQ(2, ScanFolder(0, folder.c_str(), "", 1)) << "an empty pattern reads as *.*";
}

// A pattern applies at every depth: only subfolders whose own names match are entered.
struct PatternRow
{
    const char* pattern;
    std::vector<std::string> expected; // relative to Photos, in any order
};

TEST_F(CatalogueTest, PatternScanEntersOnlySubfoldersWhoseNamesMatch)
{
    MakeTree({"Photos\\", "Photos\\a.jpg", "Photos\\b.png", "Photos\\C.JPG", "Photos\\x.jpg.bmp", "Photos\\Holiday\\",
              "Photos\\Holiday\\h.jpg", "Photos\\old.jpg\\", "Photos\\old.jpg\\d.jpg", "Photos\\old.jpg\\e.png",
              "Photos\\old.jpg\\old1.bmp", "Photos\\old.jpg\\inner\\", "Photos\\old.jpg\\inner\\i.jpg",
              "Photos\\old.jpg\\deep.jpg\\", "Photos\\old.jpg\\deep.jpg\\g.jpg"});

    const PatternRow rows[] = {
        {"*.jpg", {"a.jpg", "C.JPG", "old.jpg\\d.jpg", "old.jpg\\deep.jpg\\g.jpg"}},
        {"*.png", {"b.png"}},
        {"?.jpg", {"a.jpg", "C.JPG"}},
        {"old*", {"old.jpg\\old1.bmp"}},
        {"*.bmp", {"x.jpg.bmp"}},
        {"nomatch*.jpg", {}},
        {"*",
         {"a.jpg", "b.png", "C.JPG", "x.jpg.bmp", "Holiday\\h.jpg", "old.jpg\\d.jpg", "old.jpg\\e.png",
          "old.jpg\\old1.bmp", "old.jpg\\inner\\i.jpg", "old.jpg\\deep.jpg\\g.jpg"}},
    };
    std::string photos = PathOf("Photos");
    std::vector<std::string> everything = DepthFirstFiles(photos);
    for (const PatternRow& row : rows)
    {
        memset(&Playlist, 0, sizeof(Playlist));
        int added = ScanFolder(0, photos.c_str(), row.pattern, 1);
        Playlist.count = added;
        std::vector<std::string> got = PlaylistEntries();
        std::vector<std::string> expected;
        for (const std::string& relative : row.expected)
            expected.push_back(photos + "\\" + relative);

        std::vector<std::string> sortedGot = got, sortedExpected = expected;
        std::sort(sortedGot.begin(), sortedGot.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        EXPECT_EQ(sortedExpected, sortedGot) << "pattern " << row.pattern << ": expected "
                                             << JoinForMessage(expected) << ", got " << JoinForMessage(got);
        // In the order of the full depth-first scan.
        std::vector<std::string> inOrder;
        for (const std::string& path : everything)
            if (std::find(got.begin(), got.end(), path) != got.end())
                inOrder.push_back(path);
        EXPECT_EQ(inOrder, got) << "pattern " << row.pattern << ": expected the order " << JoinForMessage(inOrder)
                                << ", got " << JoinForMessage(got);
    }
}

TEST_F(CatalogueTest, ScanStopsAtTheLastSlotInsideASubfolder)
{
    MakePicture("a.bmp", "bmp", 200, 150);
    MakeFolder("b");
    for (int i = 0; i < 6; ++i)
        MakePicture("b\\p" + std::to_string(i) + ".bmp", "bmp", 200, 150);
    MakePicture("c.bmp", "bmp", 200, 150);
    std::vector<std::string> order = DepthFirstFiles(folder);
    ASSERT_EQ(8u, order.size());

    Playlist.count = 777; // a marker: the scan leaves the count to its caller
    int added = ScanFolder(PlaylistCapacity - 4, folder.c_str(), NULL, 1);
    EXPECT_EQ(4, added);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(order[i], Playlist.entries[PlaylistCapacity - 4 + i]) << "slot " << PlaylistCapacity - 4 + i;
    EXPECT_EQ(777, Playlist.count);
    EXPECT_EQ(0, ScanFolder(PlaylistCapacity, folder.c_str(), NULL, 1));
}

TEST_F(CatalogueTest, ScanOfNothingAddsNothing)
{
    MakeFolder("empty");
    MakePicture("file.bmp", "bmp", 200, 150);
    const std::string rows[] = {"", PathOf("empty"), PathOf("absent"), PathOf("file.bmp")};
    for (const std::string& path : rows)
    {
        int got = ScanFolder(0, path.c_str(), NULL, 1);
        EXPECT_EQ(0, got) << "folder \"" << path << "\": expected 0, got " << got;
    }
    EXPECT_EQ(0, ScanFolder(0, NULL, NULL, 1));
}

// Paths that do not fit 259 characters are skipped one by one; the rest of the
// folder is still taken.
TEST_F(CatalogueTest, EntriesWhosePathsWouldPassTwoHundredFiftyNineCharactersAreSkipped)
{
    // A folder whose path is 240 characters long.
    int nameLength = 240 - (int)folder.size() - 1;
    ASSERT_GT(nameLength, 10);
    std::string longName(nameLength, 'd');
    std::string deep = MakeFolder(longName);
    ASSERT_EQ(240u, deep.size());
    std::string source = MakePicture("source.bmp", "bmp", 200, 150);

    struct LongRow
    {
        int pathLength;
        int expected;
    };
    const LongRow rows[] = {{257, 1}, {258, 1}, {259, 1}, {260, 0}, {270, 0}};
    std::vector<std::string> taken;
    for (const LongRow& row : rows)
    {
        // name of the form nnn...n.bmp making folder + "\" + name pathLength long
        std::string name = std::to_string(row.pathLength) + std::string(row.pathLength - 241 - 7, 'n') + ".bmp";
        std::string path = deep + "\\" + name;
        ASSERT_EQ((size_t)row.pathLength, path.size());
        std::wstring wide(path.begin(), path.end());
        std::wstring wideSource(source.begin(), source.end());
        ASSERT_TRUE(CopyFileW(wideSource.c_str(), wide.c_str(), FALSE)) << "could not write " << path;
        if (row.expected)
            taken.push_back(path);
    }
    // A subfolder of 256 characters, whose search specification ("\*.*") would not fit.
    std::string subName(256 - 241, 's');
    MakeFolder(longName + "\\" + subName);
    std::wstring wideInner(std::wstring(deep.begin(), deep.end()) + L"\\" +
                           std::wstring(subName.begin(), subName.end()) + L"\\i.bmp");
    std::wstring wideSource(source.begin(), source.end());
    ASSERT_TRUE(CopyFileW(wideSource.c_str(), wideInner.c_str(), FALSE));

    int added = ScanFolder(0, deep.c_str(), NULL, 1);
    Playlist.count = added;
    std::vector<std::string> got = PlaylistEntries();
    std::sort(got.begin(), got.end());
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, got) << "expected " << JoinForMessage(taken) << ", got " << JoinForMessage(got);
}

// Wide form of an ANSI path of the fixture.
static std::wstring Wide(const std::string& text)
{
    wchar_t buffer[MAX_PATH * 2];
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, buffer, MAX_PATH * 2);
    return length > 0 ? std::wstring(buffer) : std::wstring();
}

// The full long name of a path, in UTF-16: which file a Playlist entry reaches.
static std::wstring LongNameOf(const std::string& path)
{
    wchar_t buffer[MAX_PATH * 2];
    DWORD length = GetLongPathNameW(Wide(path).c_str(), buffer, MAX_PATH * 2);
    return (length > 0 && length < MAX_PATH * 2) ? std::wstring(buffer) : std::wstring(L"(cannot be reached)");
}

// Pictures and folders named in Japanese, which the Western ANSI code page
// cannot spell, are reached through their short names, subfolders included.
TEST_F(CatalogueTest, NamesTheAnsiCodePageCannotSpellAreReachedThroughTheirShortNames)
{
    const wchar_t* photo = L"\u5199\u771f.bmp";        // "shashin"
    const wchar_t* album = L"\u30a2\u30eb\u30d0\u30e0"; // "arubamu"
    const wchar_t* sea = L"\u6d77.png";                // "umi"
    const wchar_t* river = L"\u5ddd.jpeg";             // "kawa": its short name ends in .JPE
    const wchar_t* mountain = L"\u5c71.tiff";          // "yama": its short name ends in .TIF
    BOOL usedDefault = FALSE;
    char probe[64];
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, photo, -1, probe, sizeof(probe), NULL, &usedDefault);
    ASSERT_TRUE(usedDefault) << "code page " << GetACP()
                             << " spells the Japanese names; run with LC_ALL=C.UTF-8 (code page 1252)";

    std::wstring wideFolder = Wide(folder);
    MakePicture("plain.bmp", "bmp", 200, 150);
    std::string made = MakePicture("made.bmp", "bmp", 200, 150);
    ASSERT_TRUE(MoveFileW(Wide(made).c_str(), (wideFolder + L"\\" + photo).c_str()));
    ASSERT_TRUE(CreateDirectoryW((wideFolder + L"\\" + album).c_str(), NULL));
    made = MakePicture("made.png", "png", 200, 150);
    ASSERT_TRUE(MoveFileW(Wide(made).c_str(), (wideFolder + L"\\" + album + L"\\" + sea).c_str()));
    made = MakePicture("made.jpg", "jpg", 200, 150);
    ASSERT_TRUE(MoveFileW(Wide(made).c_str(), (wideFolder + L"\\" + river).c_str()));
    made = MakePicture("made.tif", "tif", 200, 150);
    ASSERT_TRUE(MoveFileW(Wide(made).c_str(), (wideFolder + L"\\" + mountain).c_str()));

    std::vector<std::wstring> expected = {wideFolder + L"\\plain.bmp", wideFolder + L"\\" + photo,
                                          wideFolder + L"\\" + album + L"\\" + sea, wideFolder + L"\\" + river,
                                          wideFolder + L"\\" + mountain};
    // The type filter, on by default, goes by the long names' extensions.
    ASSERT_TRUE(Settings.SPEC_TYPE_ENABLE);
    int added = ScanFolder(0, folder.c_str(), NULL, 1);
    Playlist.count = added;
    ASSERT_EQ(5, added) << "got " << JoinForMessage(PlaylistEntries());
    std::vector<std::wstring> reached;
    for (const std::string& entry : PlaylistEntries())
    {
        EXPECT_EQ(std::string::npos, entry.find('?')) << entry;
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(entry.c_str())) << entry;
        reached.push_back(LongNameOf(entry));
    }
    std::sort(reached.begin(), reached.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(expected == reached) << "the entries " << JoinForMessage(PlaylistEntries())
                                     << " do not reach the five pictures";
    // A file listed by its short name, as the pickers list it, is a picture too.
    wchar_t shortRiver[MAX_PATH] = L"";
    ASSERT_GT(GetShortPathNameW((wideFolder + L"\\" + river).c_str(), shortRiver, MAX_PATH), 0u);
    char listedRiver[MAX_PATH] = "";
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, shortRiver, -1, listedRiver, MAX_PATH, NULL, NULL), 0);
    EXPECT_EQ(1, AddPicture(5, listedRiver, 0)) << listedRiver;

    // A pattern matches the long name, and the folder found by it is entered
    // under its short name.
    memset(&Playlist, 0, sizeof(Playlist));
    added = ScanFolder(0, folder.c_str(), "*", 1);
    EXPECT_EQ(5, added) << "pattern *: got " << added;
}

} // namespace
