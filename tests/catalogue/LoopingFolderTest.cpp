// Folders reached again through links: a link to the parent, to the folder
// itself and two links to one other folder give each picture once per source;
// a link that leads out of the source is followed.
#include "catalogue/CatalogueFixture.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include <map>
#include <string.h>

namespace
{

// The folders that the build makes beside the test program: photos holds the
// links parent (..), self (.), first and second (both ../elsewhere).
class LoopingFolders : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        char programFolder[MAX_PATH];
        ProgramFolder(programFolder, sizeof(programFolder));
        looping = std::string(programFolder) + "\\looping-folders";
        pictures = {looping + "\\top.bmp", looping + "\\photos\\one.bmp", looping + "\\elsewhere\\far.bmp"};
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
