// Broken pictures among good ones cost only themselves: the files that once
// brought down the system's decoder and picture bombs, in a scanned folder and
// listed one by one, leave every good picture in the Playlist.
#include "catalogue/CatalogueFixture.h"
#include "support/CraftedPictures.h"
#include "support/KeptFixtures.h"
#include "support/PictureFixtures.h"

namespace
{

TEST_F(CatalogueTest, BrokenPicturesAmongGoodOnesLeaveTheGoodOnesInThePlaylist)
{
    Settings.ENABLE_TYPE[PictureTypeIcon] = 1;
    MakeFolder("photos");
    MakePicture("photos\\a-good.jpg", "jpg", 200, 150);
    MakePicture("photos\\m-good.ico", "ico", 200, 200);
    MakePicture("photos\\z-good.png", "png", 200, 150);
    std::vector<std::string> kept = KeptFixtureFiles("decoder-crashes");
    ASSERT_EQ(3u, kept.size());
    std::vector<std::string> broken;
    for (size_t i = 0; i < kept.size(); ++i)
    {
        broken.push_back(PathOf("photos\\crash-" + std::to_string(i) + ".ico"));
        ASSERT_TRUE(CopyFileA(kept[i].c_str(), broken.back().c_str(), FALSE)) << kept[i];
    }
    std::string bomb = CraftedPng(65535, 65535, 1, 0);
    broken.push_back(PathOf("photos\\bomb.png"));
    ASSERT_TRUE(WriteBinaryFile(broken.back().c_str(), bomb.data(), (DWORD)bomb.size()));
    std::string listedGood = MakePicture("listed.bmp", "bmp", 200, 150);
    AddSource(PathOf("photos"));
    for (const std::string& path : broken)
        AddSource(path);
    AddSource(listedGood);

    std::vector<std::string> expected;
    for (const std::string& path : DepthFirstFiles(PathOf("photos")))
        if (path.find("good") != std::string::npos)
            expected.push_back(path);
    expected.push_back(listedGood);
    ASSERT_EQ(4u, expected.size());
    EXPECT_EQ(4, BuildPlaylist());
    EXPECT_EQ(expected, PlaylistEntries()) << "expected " << JoinForMessage(expected) << ", got "
                                           << JoinForMessage(PlaylistEntries());
}

} // namespace
