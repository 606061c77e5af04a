// Whole builds from the source list: order across sources, listed files against
// folder files, missing and wildcard sources, drive roots and the 1024 cap.
#include "catalogue/CatalogueFixture.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include <algorithm>
#include <string.h>

namespace
{

// The count is taken from the list as it stands, so a negative one has to end like zero: no entry
// read, 0 returned and Playlist.count left at 0.
TEST_F(CatalogueTest, EmptySourceListGivesAnEmptyPlaylist)
{
    const int counts[] = {0, -5};
    for (int count : counts)
    {
        PictureSourceList.count = count;
        int got = BuildPlaylist();
        EXPECT_EQ(0, got) << "source count " << count << ": expected 0, got " << got;
        EXPECT_EQ(0, Playlist.count) << "source count " << count;
    }
}

TEST_F(CatalogueTest, SourcesFillThePlaylistInListOrder)
{
    MakeFolder("folder");
    MakePicture("folder\\f1.bmp", "bmp", 200, 150);
    MakePicture("folder\\f2.png", "png", 200, 150);
    std::string listedFirst = MakePicture("listed-z.jpg", "jpg", 200, 150);
    std::string listedLast = MakePicture("listed-a.gif", "gif", 200, 150);
    AddSource(listedFirst);
    AddSource(PathOf("folder"));
    AddSource(listedLast);
    AddSource(listedFirst); // listed twice, shown twice

    std::vector<std::string> expected = {listedFirst};
    // The order inside a folder is whatever the file system's search returns, so it is read from
    // the disk here and not assumed to be f1 before f2.
    std::vector<std::string> inFolder = DepthFirstFiles(PathOf("folder"));
    expected.insert(expected.end(), inFolder.begin(), inFolder.end());
    expected.push_back(listedLast);
    expected.push_back(listedFirst);

    // One listed file, two from the folder, one listed file and the first one again make 5; a
    // build that dropped duplicates would give 4.
    EXPECT_EQ(5, BuildPlaylist());
    EXPECT_EQ(5, Playlist.count);
    EXPECT_EQ(expected, PlaylistEntries()) << "expected " << JoinForMessage(expected) << ", got "
                                           << JoinForMessage(PlaylistEntries());
}

TEST_F(CatalogueTest, ListedFilesSkipTheFolderConditionsThatFolderFilesMustPass)
{
    // The defaults: icons off, at least 160 by 120.
    ASSERT_EQ(0, Settings.ENABLE_TYPE[PictureTypeIcon]);
    // Both defaults are asserted first, because with icons on or the size condition off the folder
    // itself would add the icon or the small picture, and the count of 3 would no longer tell the
    // two rules apart.
    ASSERT_EQ(1, Settings.SPEC_SIZE_ENABLE);
    MakeFolder("pictures");
    // At 200 by 200 the icon is large enough, so only its type switch can keep it out of the
    // folder scan.
    std::string icon = MakePicture("pictures\\icon.ico", "ico", 200, 200);
    // The height of 200 passes the minimum of 120, so the width of 100, under 160, is what fails
    // this one.
    std::string small = MakePicture("pictures\\small.bmp", "bmp", 100, 200);
    std::string fine = MakePicture("pictures\\fine.bmp", "bmp", 200, 150);
    AddSource(PathOf("pictures"));
    AddSource(icon);
    AddSource(small);

    // The folder gives only fine.bmp; the icon and the small picture come in through their own
    // source lines, after it.
    EXPECT_EQ(3, BuildPlaylist());
    std::vector<std::string> expected = {fine, icon, small};
    EXPECT_EQ(expected, PlaylistEntries()) << "expected " << JoinForMessage(expected) << ", got "
                                           << JoinForMessage(PlaylistEntries());
}

TEST_F(CatalogueTest, MissingSourcesAddNothingAndTheOthersStillCount)
{
    std::string before = MakePicture("before.bmp", "bmp", 200, 150);
    std::string after = MakePicture("after.bmp", "bmp", 200, 150);
    // This folder exists but stays empty, which separates "no such file" and "no match" in a real
    // folder from a folder that is missing.
    MakeFolder("there");
    // A drive letter that nothing is mapped to.
    DWORD drives = GetLogicalDrives();
    char freeDrive = 0;
    // Bit 0 of the mask is drive A, so 'Y' tests bit 24. The search runs down from Y to E and ends
    // at the first letter whose bit is clear.
    for (char letter = 'Y'; letter > 'D' && !freeDrive; --letter)
        if (!(drives & (1u << (letter - 'A'))))
            freeDrive = letter;
    // With every letter from E to Y in use there is no missing drive to test, and the test fails
    // here instead of using a real one.
    ASSERT_NE(0, freeDrive);
    const std::string missing[] = {
        PathOf("absent"),
        PathOf("absent\\picture.jpg"),
        PathOf("absent\\*.jpg"),
        PathOf("absent\\"),
        PathOf("there\\picture.jpg"),
        PathOf("there\\*.jpg"),
        std::string(1, freeDrive) + ":\\Photos\\picture.jpg",
        std::string(1, freeDrive) + ":\\*.png",
        "",
    };
    for (const std::string& source : missing)
    {
        // Both globals are cleared for each source, so entries or lines of the round before cannot
        // pass for this round's.
        memset(&Playlist, 0, sizeof(Playlist));
        memset(&PictureSourceList, 0, sizeof(PictureSourceList));
        AddSource(before);
        AddSource(source);
        // The good source after the missing one shows that the build goes on past it; the one
        // before shows that nothing already added is lost.
        AddSource(after);
        int got = BuildPlaylist();
        EXPECT_EQ(2, got) << "source \"" << source << "\": expected 2, got " << got;
        std::vector<std::string> expected = {before, after};
        EXPECT_EQ(expected, PlaylistEntries()) << "source \"" << source << "\"";
        // A build must only look: if it created the absent folder, the rows after it would no
        // longer test a missing one.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(PathOf("absent").c_str())) << source;
    }
}

TEST_F(CatalogueTest, WildcardSourceIsScannedAndLeftAsListed)
{
    MakeFolder("Photos");
    std::string match = MakePicture("Photos\\beach.jpg", "jpg", 200, 150);
    MakePicture("Photos\\beach.png", "png", 200, 150);
    MakeFolder("Photos\\Holiday");
    MakePicture("Photos\\Holiday\\sea.jpg", "jpg", 200, 150);
    // A folder whose own name matches the pattern is entered, and older.jpg in it counts. Holiday
    // does not match, so sea.jpg is left out although its name would fit.
    MakeFolder("Photos\\old.jpg");
    std::string inside = MakePicture("Photos\\old.jpg\\older.jpg", "jpg", 200, 150);

    // Three spellings of one folder. The expected entries have the plain path, so the "." and ".."
    // parts must be gone from what the build puts in the Playlist.
    const std::string sources[] = {PathOf("Photos\\*.jpg"), PathOf("Photos\\.\\*.jpg"),
                                   PathOf("Photos\\Holiday\\..\\*.jpg")};
    for (const std::string& source : sources)
    {
        memset(&Playlist, 0, sizeof(Playlist));
        // The filler stays in the unused bytes, behind the strings and in the free entries, so
        // that a stray write of zeros there also shows in the comparison below.
        memset(&PictureSourceList, 0xA5, sizeof(PictureSourceList));
        // AddSource uses the count as its index, so it has to be a real number again before the
        // call.
        PictureSourceList.count = 0;
        AddSource(source);
        PictureSourceListRecord copy;
        memcpy(&copy, &PictureSourceList, sizeof(copy));

        int got = BuildPlaylist();
        EXPECT_EQ(2, got) << source << ": expected 2, got " << got;
        std::vector<std::string> entries = PlaylistEntries();
        std::vector<std::string> expected = DepthFirstFiles(PathOf("Photos"));
        // Removing the other files from the full walk keeps the search order between the two
        // matches, which the test cannot know beforehand.
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [&](const std::string& p) { return p != match && p != inside; }),
                       expected.end());
        EXPECT_EQ(expected, entries) << source << ": expected " << JoinForMessage(expected) << ", got "
                                     << JoinForMessage(entries);
        // The whole record is compared, not just its text, so splitting the line into folder and
        // pattern must not happen in the list itself.
        EXPECT_EQ(0, memcmp(&copy, &PictureSourceList, sizeof(copy))) << source << ": the source list changed";
    }
}

// How a build and the edit-entry dialog read a source line. A file followed by
// a pattern still names the file; a wildcard in a folder component is no pattern.
TEST_F(CatalogueTest, SourceLineNamesAFileAFolderOrNothing)
{
    std::string file = MakePicture("listed.bmp", "bmp", 200, 150);
    std::string photos = MakeFolder("Photos");
    // The expected path is the source without its pattern and dot parts: "Photos\.\*.j?g" gives
    // "Photos" and "*.j?g". A line that names nothing comes back whole with an empty pattern,
    // while a pattern makes its line a folder even when that folder is missing.
    struct Row
    {
        const char* what;
        std::string source;
        int expectedKind;
        std::string expectedPath;
        std::string expectedPattern;
    } rows[] = {
        {"existing file", file, SourceFile, file, ""},
        {"existing folder", photos, SourceFolder, photos, ""},
        {"folder and pattern", photos + "\\*.jpg", SourceFolder, photos, "*.jpg"},
        {"folder with dots and pattern", photos + "\\.\\*.j?g", SourceFolder, photos, "*.j?g"},
        {"pattern in a missing folder", PathOf("absent\\*.png"), SourceFolder, PathOf("absent"), "*.png"},
        {"file followed by a pattern", file + "\\*.jpg", SourceFile, file, "*.jpg"},
        {"missing path", PathOf("absent\\picture.jpg"), SourceNothing, PathOf("absent\\picture.jpg"), ""},
        {"wildcard in a folder component", PathOf("Pho*\\x.jpg"), SourceNothing, PathOf("Pho*\\x.jpg"), ""},
        {"empty line", "", SourceNothing, "", ""},
    };
    for (const Row& row : rows)
    {
        char path[PathBufferSize];
        char pattern[PathBufferSize];
        // Both buffers start full of X, so an output that is left unwritten cannot pass for the
        // empty string several rows expect.
        memset(path, 'X', sizeof(path));
        memset(pattern, 'X', sizeof(pattern));
        int kind = ClassifySource(row.source.c_str(), path, pattern);
        EXPECT_EQ(row.expectedKind, kind) << row.what << " (" << row.source << "): expected kind " << row.expectedKind
                                          << ", got " << kind;
        EXPECT_EQ(row.expectedPath, std::string(path)) << row.what << ": expected path " << row.expectedPath
                                                       << ", got " << path;
        EXPECT_EQ(row.expectedPattern, std::string(pattern)) << row.what << ": expected pattern "
                                                             << row.expectedPattern << ", got " << pattern;
    }
}

// A pattern at a drive's root: the folder becomes the bare drive "C:", which the
// scan joins back into "C:\pattern". The current folder is elsewhere on C:, so a
// scan of "C:" + pattern without the backslash would search the wrong folder.
class CatalogueDriveRootTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        // Saved before the base SetUp, which can fail: TearDown runs even then and needs a folder
        // to go back to.
        GetCurrentDirectoryA(MAX_PATH, previousFolder);
        CatalogueTest::SetUp();
    }
    void TearDown() override
    {
        // This comes before the base TearDown because Windows does not remove a folder that is a
        // process's current one, and the test makes its own folder current.
        SetCurrentDirectoryA(previousFolder);
        for (const std::string& path : made)
        {
            if (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTestFolder(path.c_str());
            else
                DeleteFileA(path.c_str());
        }
        CatalogueTest::TearDown();
    }
    std::string RootPicture(const std::string& name, const char* format)
    {
        std::string path = root + name;
        // Noted before the write, so that TearDown also removes a file whose writing failed
        // halfway; RootFolder keeps the same order.
        made.push_back(path);
        EXPECT_EQ(1, WriteSolidPicture(path.c_str(), format, 200, 150, RGB(9, 99, 199))) << path;
        return path;
    }
    std::string RootFolder(const std::string& name)
    {
        std::string path = root + name;
        made.push_back(path);
        EXPECT_TRUE(CreateDirectoryA(path.c_str(), NULL)) << path;
        return path;
    }

    std::string root;              // the drive's root with its backslash, "C:\"
    std::vector<std::string> made; // what the test put at the root
    char previousFolder[MAX_PATH];
};

TEST_F(CatalogueDriveRootTest, PatternAtTheRootOfADriveScansTheRoot)
{
    // The root is cut from the first two characters of the test folder, "C:\x\y" giving "C:\", so
    // the path must begin with a drive letter.
    ASSERT_EQ(':', folder[1]);
    root = folder.substr(0, 2) + "\\";
    // Being on the same drive, this folder is where Windows would resolve "C:pattern", which makes
    // the wrong search find current.png.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));

    // Names of this test alone, so that parallel runs and what else lies at the
    // root do not meet the pattern.
    std::string prefix = "slidora-catalogue-" + std::to_string(GetCurrentProcessId()) + "-";
    std::string top = RootPicture(prefix + "top.png", "png");
    RootPicture(prefix + "other.bmp", "bmp");
    // The folder's name fits the pattern, so it is entered; inside it the prefix decides again,
    // taking inner.png and leaving plain.png.
    std::string matching = RootFolder(prefix + "inside.png");
    std::string inner = matching + "\\" + prefix + "inner.png";
    ASSERT_EQ(1, WriteSolidPicture(inner.c_str(), "png", 200, 150, RGB(9, 99, 199)));
    ASSERT_EQ(1, WriteSolidPicture((matching + "\\plain.png").c_str(), "png", 200, 150, RGB(9, 99, 199)));
    // This name does not end in .png, so the folder is not entered and the matching picture in it
    // must not appear.
    std::string skipped = RootFolder(prefix + "folder");
    ASSERT_EQ(1, WriteSolidPicture((skipped + "\\" + prefix + "x.png").c_str(), "png", 200, 150, 0));
    // The same names in the current folder, which a search of "C:pattern" would find.
    MakePicture(prefix + "current.png", "png", 200, 150);

    std::string source = root + prefix + "*.png";
    AddSource(source);
    int got = BuildPlaylist();
    std::vector<std::string> entries = PlaylistEntries();
    std::vector<std::string> expected;
    // Goes through the root in its search order and picks out the two names that matter, whatever
    // else lies there. The folder inside.png stands for the one picture it adds.
    for (const std::string& name : SearchOrder(root.substr(0, 2) + "\\"))
    {
        if (name == prefix + "top.png")
            expected.push_back(top);
        else if (name == prefix + "inside.png")
            expected.push_back(inner);
    }
    EXPECT_EQ(2, got) << source;
    EXPECT_EQ(expected, entries) << source << ": expected " << JoinForMessage(expected) << ", got "
                                 << JoinForMessage(entries);
    // The scan works with the folder and pattern apart, but the listed line must keep its text.
    EXPECT_STREQ(source.c_str(), PictureSourceList.entries[0]);
}

TEST_F(CatalogueTest, TwoThousandPicturesFillThePlaylistWithTheFirst1024)
{
    std::string many = MakeFolder("many");
    // Exactly the smallest size the default size condition lets through, so a folder scan accepts
    // it.
    std::string one = MakePicture("one.bmp", "bmp", 160, 120);
    for (int i = 0; i < 2000; ++i)
    {
        char name[32];
        // 7919 and 2000 share no factor, so each number from 0 to 1999 comes up once: i = 1 gives
        // p1919, i = 2 gives p1838. A repeated name would fail to be made.
        snprintf(name, sizeof(name), "\\p%04d.bmp", (i * 7919) % 2000); // not made in name order
        // Links to one picture: writing its bytes 2000 times takes longer than a test may on two busy cores.
        ASSERT_TRUE(CreateHardLinkA((many + name).c_str(), one.c_str(), NULL)) << name;
    }
    // The later sources hold pictures that would be accepted, so only the full Playlist can be
    // what keeps them out.
    MakeFolder("later");
    std::string laterPicture = MakePicture("later\\later.bmp", "bmp", 200, 150);
    AddSource(many);
    AddSource(PathOf("later"));
    AddSource(one);

    int got = BuildPlaylist();
    EXPECT_EQ(PlaylistCapacity, got);
    EXPECT_EQ(PlaylistCapacity, Playlist.count);
    std::vector<std::string> all = DepthFirstFiles(many);
    ASSERT_EQ(2000u, all.size());
    // The cap must keep the first entries in walk order, not just any 1024 of them.
    std::vector<std::string> expected(all.begin(), all.begin() + PlaylistCapacity);
    std::vector<std::string> entries = PlaylistEntries();
    EXPECT_EQ(expected, entries) << "the first entries differ: expected " << expected.front() << ", got "
                                 << (entries.empty() ? std::string("nothing") : entries.front());
    for (const std::string& entry : entries)
        ASSERT_TRUE(entry != laterPicture && entry != one) << "a later source added " << entry;
}

} // namespace
