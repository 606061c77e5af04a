// Folders reached again through links: a link to the parent, to the folder
// itself and two links to one other folder give each picture once per source;
// a link that leads out of the source is followed, and so is a link to a
// folder met before by a path too long to list it.
#include "catalogue/CatalogueFixture.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include <map>
#include <string.h>

namespace
{

// The folders that the build makes beside the test program: photos holds the
// links parent (..), self (.), first and second (both ../elsewhere); beside
// them, long-way holds a deep folder under a, and z-short, a link to it.
class LoopingFolders : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        char programFolder[MAX_PATH];
        ProgramFolder(programFolder, sizeof(programFolder));
        looping = std::string(programFolder) + "\\looping-folders";
        longWay = std::string(programFolder) + "\\long-way";
        pictures = {looping + "\\top.bmp", looping + "\\photos\\one.bmp", looping + "\\elsewhere\\far.bmp",
                    longWay + "\\z-short\\deep.bmp"};
        for (const std::string& path : pictures)
            ASSERT_TRUE(WriteSolidPicture(path.c_str(), "bmp", 200, 150, RGB(90, 90, 200))) << path;
    }

    void TearDown() override
    {
        // Only the pictures go: removing the folders would follow their links.
        for (const std::string& path : pictures)
            DeleteFileA(path.c_str());
        CatalogueTest::TearDown();
    }

    std::string looping;
    std::string longWay;
    std::vector<std::string> pictures;
};

// How many Playlist entries end in each file name.
std::map<std::string, int> NameCounts()
{
    std::map<std::string, int> counts;
    for (const std::string& entry : PlaylistEntries())
        ++counts[entry.substr(entry.rfind('\\') + 1)];
    return counts;
}

// The long way written with ".\" steps, so that its deep folder's path comes to
// 256 to 259 characters: short enough to be met, too long to be listed with
// "\*.*"; empty when it is longer already.
std::string PaddedToItsDeepFolder(const std::string& longWay)
{
    const std::string deep = "\\a\\" + std::string(60, 'b') + "\\" + std::string(60, 'c') + "\\deep";
    size_t parent = longWay.rfind('\\');
    std::string padding;
    while (longWay.size() + padding.size() + deep.size() < 256)
        padding += "\\.";
    if (longWay.size() + padding.size() + deep.size() > 259)
        return "";
    std::string padded = longWay.substr(0, parent) + padding + longWay.substr(parent);
    DWORD attributes = GetFileAttributesA((padded + deep).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "";
    return padded;
}

} // namespace

TEST_F(LoopingFolders, EachPictureOncePerSourceWhateverLinksLeadBackToIt)
{
    const char* links[] = {"parent", "self", "first", "second"};
    for (const char* link : links)
    {
        DWORD attributes = GetFileAttributesA((looping + "\\photos\\" + link).c_str());
        // Wine lists a Unix symbolic link to a folder as a folder and a reparse point (0x410).
        EXPECT_EQ((DWORD)(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
                  attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            << link << ": attributes 0x" << std::hex << attributes << " are no link to a folder";
    }
    std::string paddedLongWay = PaddedToItsDeepFolder(longWay);
    ASSERT_FALSE(paddedLongWay.empty()) << "no deep folder 256 to 259 characters long under " << longWay;
    std::vector<std::string> longWayOrder = {"a", "z-short"};
    ASSERT_EQ(longWayOrder, SearchOrder(longWay)) << "the deep folder is not met first";
    // Reparse points are not skipped as such (synchronised cloud folders are
    // reparse points too): a link leading out of the source is followed.
    const struct
    {
        const char* name;
        std::string source;
        int sourceCount;
        std::map<std::string, int> expected;
    } Rows[] = {
        {"one source", looping + "\\photos", 1, {{"far.bmp", 1}, {"one.bmp", 1}, {"top.bmp", 1}}},
        {"the same source listed twice", looping + "\\photos", 2, {{"far.bmp", 2}, {"one.bmp", 2}, {"top.bmp", 2}}},
        {"a link as the source", looping + "\\photos\\first", 1, {{"far.bmp", 1}}},
        // Met first by a path that cannot be listed, the folder is listed by its link.
        {"a folder too deep to list, then a link to it", paddedLongWay, 1, {{"deep.bmp", 1}}},
    };
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.name);
        memset(&PictureSourceList, 0, sizeof(PictureSourceList));
        for (int i = 0; i < row.sourceCount; ++i)
            AddSource(row.source);
        int count = BuildPlaylist();
        int expectedCount = 0;
        for (const auto& name : row.expected)
            expectedCount += name.second;
        EXPECT_EQ(expectedCount, count) << "got " << JoinForMessage(PlaylistEntries());
        EXPECT_EQ(row.expected, NameCounts()) << "got " << JoinForMessage(PlaylistEntries());
    }
}
