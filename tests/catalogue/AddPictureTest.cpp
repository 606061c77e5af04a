// Which single files become pictures: the type filter, the decoding step, the
// size condition, and how listed files differ from files found in folders.
#include "catalogue/CatalogueFixture.h"
#include "support/PictureFixtures.h"
#include <string.h>

namespace
{

// Checks through tables of cases which files AddPicture and ScanFolder accept, and how
// MeetsSizeCondition compares. The fixture tests make real files in a test folder, set the
// Settings global, call with a slot number and check the returned value and, in some tests, the
// path left in Playlist.entries. Where listed files and folder files differ, one file goes through
// both calls, so a row holds both answers. Settings and Playlist are shared state: tables that
// vary several settings reset them for each row, and paired calls write to different slots.
struct SizeConditionRow
{
    int value;
    int condition;
    int limit;
    int expected;
};

// Needs no fixture, since the result depends on the three numbers alone. The known conditions are
// tried at the limit and one to either side of it.
TEST(CatalogueSizeConditionTest, ComparesByConditionAndReadsUnknownConditionsAsAtMost)
{
    // The conditions 3, -1 and 99 match no named one. 301 against 300 giving 0 rules out "at
    // least" as the fallback, and 100 against 300 giving 1 rules out both "at least" and "equal";
    // 300 against 300 would hold under any of the three.
    const SizeConditionRow rows[] = {
        {640, SizeEqual, 640, 1},   {639, SizeEqual, 640, 0},   {641, SizeEqual, 640, 0},
        {160, SizeAtLeast, 160, 1}, {161, SizeAtLeast, 160, 1}, {159, SizeAtLeast, 160, 0},
        {300, SizeAtMost, 300, 1},  {299, SizeAtMost, 300, 1},  {301, SizeAtMost, 300, 0},
        {300, 3, 300, 1},           {301, 3, 300, 0},           {301, -1, 300, 0},
        {100, 99, 300, 1},
    };
    for (const SizeConditionRow& row : rows)
    {
        int got = MeetsSizeCondition(row.value, row.condition, row.limit);
        EXPECT_EQ(row.expected, got) << "value " << row.value << ", condition " << row.condition << ", limit "
                                     << row.limit << ": expected " << row.expected << ", got " << got;
    }
}

// A listed file's name decides alone, with the filter on, whether it is tried.
struct ListedNameRow
{
    const char* relative;      // the file inside the test folder
    // The format is independent of the name's extension, so a real PNG can be called notes.txt. An
    // empty string makes a file of zero bytes.
    const char* content;       // a picture format, or "text" for a file that does not decode
    int expectedFilterOn;
    int expectedFilterOff;
};

// Runs each row with the filter on and then off over the same file. A row with 0 and 1 shows a
// file that decodes and is refused for its name alone; a row with 0 and 0 shows one that fails at
// decoding whatever the filter says.
TEST_F(CatalogueTest, ListedFileNeedsAKnownExtensionOnlyWhenTheTypeFilterIsOn)
{
    // One row puts its file in this folder, so it is made before the loop starts.
    MakeFolder("my.pics");
    const ListedNameRow rows[] = {
        {"PHOTO.JPG", "jpg", 1, 1},
        {"photo.jpeg", "jpg", 1, 1},
        {"archive.tar.jpg", "jpg", 1, 1},
        {"Shot.Png", "png", 1, 1},
        {"plain.bmp", "bmp", 1, 1},
        {"anim.gif", "gif", 1, 1},
        {"scan.tif", "tif", 1, 1},
        {"scan.TIFF", "tif", 1, 1},
        {"icon.ico", "ico", 1, 1},
        // a picture under a name the filter does not know: stopped before decoding
        {"notes.txt", "png", 0, 1},
        {"words.txt", "text", 0, 0},
        {"photo.jpg.txt", "jpg", 0, 1},
        {"photo.jpe", "jpg", 0, 1},
        {"nodot", "bmp", 0, 1},
        // the last dot is in the folder name: the extension is "pics\readme"
        {"my.pics\\readme", "bmp", 0, 1},
        {"broken.jpg", "text", 0, 0},
        {"empty.png", "", 0, 0},
    };
    // The slot for the next call. It moves on after a refusal too, so no call sees a path written
    // by an earlier one.
    int number = 0;
    for (const ListedNameRow& row : rows)
    {
        std::string path;
        if (strcmp(row.content, "text") == 0)
            path = MakeTextFile(row.relative, "not a picture at all, just words\r\n");
        else if (row.content[0] == '\0')
            path = MakeTextFile(row.relative, "");
        else
            path = MakePicture(row.relative, row.content, 200, 150);
        for (int filter = 1; filter >= 0; --filter)
        {
            Settings.SPEC_TYPE_ENABLE = filter;
            // Fills the slot with x and no NUL. An accepted path must therefore bring its own
            // terminator to compare equal below, and a refused file must leave the first byte as
            // x.
            memset(Playlist.entries[number], 'x', PathBufferSize);
            int expected = filter ? row.expectedFilterOn : row.expectedFilterOff;
            int got = AddPicture(number, path.c_str(), 0);
            EXPECT_EQ(expected, got) << row.relative << " (" << row.content << ") with the type filter "
                                     << (filter ? "on" : "off") << ": expected " << expected << ", got " << got;
            if (got == 1)
                EXPECT_STREQ(path.c_str(), Playlist.entries[number]) << row.relative;
            else
                EXPECT_EQ('x', Playlist.entries[number][0]) << row.relative << ": a skipped file wrote its slot";
            ++number;
        }
    }
    // Holds although many slots were filled above: writing an entry does not by itself make it
    // part of the count.
    EXPECT_EQ(0, Playlist.count) << "AddPicture must leave the count to its callers";
}

TEST_F(CatalogueTest, NameEndingInADotIsSkippedByTheTypeFilter)
{
    std::string path = MakePicture("picture", "bmp", 200, 150);
    // The system drops a trailing dot when it opens a file, so "picture." names
    // the same file; only the type filter can tell it has no extension.
    std::string withDot = path + ".";
    // The second call is the control: the same path is accepted once the filter is off, so the
    // first refusal cannot come from a file that is missing or does not decode.
    Settings.SPEC_TYPE_ENABLE = 1;
    EXPECT_EQ(0, AddPicture(0, withDot.c_str(), 0));
    Settings.SPEC_TYPE_ENABLE = 0;
    EXPECT_EQ(1, AddPicture(0, withDot.c_str(), 0));
}

// The same file found in a folder and listed directly, with the type switches.
struct TypeSwitchRow
{
    const char* name;
    const char* format;
    int typeFilter;
    int changedSwitch; // a PictureType, or -1 for the defaults
    // Not used when changedSwitch is -1.
    int switchValue;
    int expectedListed;
    int expectedInFolder;
};

// The listed result is 1 in every row, whatever the switch; only the folder result varies. Rows
// that turn off another type's switch, such as a BMP with JPEG off, show that a switch touches its
// own type only.
TEST_F(CatalogueTest, TypeSwitchesGovernOnlyFilesFoundInFolders)
{
    const TypeSwitchRow rows[] = {
        {"icon.ico", "ico", 1, -1, 0, 1, 0}, // defaults: icons off
        {"icon.ico", "ico", 1, PictureTypeIcon, 1, 1, 1},
        {"icon.ico", "ico", 0, -1, 0, 1, 1}, // filter off: the switches do not apply
        {"photo.jpg", "jpg", 1, -1, 0, 1, 1},
        {"photo.jpg", "jpg", 1, PictureTypeJpeg, 0, 1, 0},
        {"photo.jpeg", "jpg", 1, PictureTypeJpeg, 0, 1, 0},
        {"plain.bmp", "bmp", 1, PictureTypeBmp, 0, 1, 0},
        {"plain.bmp", "bmp", 1, PictureTypeJpeg, 0, 1, 1},
        {"anim.gif", "gif", 1, PictureTypeGif, 0, 1, 0},
        {"shot.png", "png", 1, PictureTypePng, 0, 1, 0},
        {"scan.tif", "tif", 1, PictureTypeTiff, 0, 1, 0},
        {"scan.tiff", "tif", 1, PictureTypeTiff, 0, 1, 0},
        {"scan.tiff", "tif", 1, PictureTypePng, 0, 1, 1},
        {"shot.png", "png", 0, PictureTypePng, 0, 1, 1},
    };
    int number = 0;
    for (const TypeSwitchRow& row : rows)
    {
        // Without this a switch would carry over to later rows: BMP turned off in one row would
        // make the next, which expects plain.bmp to be found with only JPEG off, fail.
        ResetSettingsToDefaults();
        Settings.SPEC_TYPE_ENABLE = row.typeFilter;
        // The test for -1 also keeps it from being used as an index into ENABLE_TYPE.
        if (row.changedSwitch >= 0)
            Settings.ENABLE_TYPE[row.changedSwitch] = row.switchValue;
        // A folder for each row, so the scan meets a single file and repeated names such as
        // icon.ico do not collide.
        std::string sub = MakeFolder("row" + std::to_string(number++));
        // MakePicture takes a path relative to the test folder, so the folder and its separator
        // are cut from the full path: what remains is, for the first row, "row0\icon.ico".
        std::string path = MakePicture(sub.substr(folder.size() + 1) + "\\" + row.name, row.format, 200, 150);

        // The scan starts at slot 0 and the listed file goes to slot 1, so neither overwrites the
        // other's entry.
        int inFolder = ScanFolder(0, sub.c_str(), NULL, 1);
        int listed = AddPicture(1, path.c_str(), 0);
        EXPECT_EQ(row.expectedInFolder, inFolder)
            << row.name << " in a folder, filter " << row.typeFilter << ", switch " << row.changedSwitch << "="
            << row.switchValue << ": expected " << row.expectedInFolder << ", got " << inFolder;
        EXPECT_EQ(row.expectedListed, listed)
            << row.name << " listed, filter " << row.typeFilter << ", switch " << row.changedSwitch << "="
            << row.switchValue << ": expected " << row.expectedListed << ", got " << listed;
    }
}

// The size condition, for a BMP found in a folder and for the same BMP listed.
struct SizeRow
{
    int width;
    int height;
    int sizeEnable;
    // A plain int, so that a row can hold a value outside the named conditions, such as 7.
    int widthCondition;
    int sizeWidth;
    int heightCondition;
    int sizeHeight;
    int expectedListed;
    int expectedInFolder;
};

// Width and height must both pass for a folder file: with at least 160 by 120, a 159x120 picture
// fails on width and a 160x119 one on height, yet both are accepted when listed.
TEST_F(CatalogueTest, SizeConditionAppliesOnlyToFilesFoundInFolders)
{
    const SizeRow rows[] = {
        // defaults: on, at least 160 by 120
        {100, 200, 1, SizeAtLeast, 160, SizeAtLeast, 120, 1, 0},
        {160, 120, 1, SizeAtLeast, 160, SizeAtLeast, 120, 1, 1},
        {159, 120, 1, SizeAtLeast, 160, SizeAtLeast, 120, 1, 0},
        {160, 119, 1, SizeAtLeast, 160, SizeAtLeast, 120, 1, 0},
        {100, 200, 0, SizeAtLeast, 160, SizeAtLeast, 120, 1, 1},
        // exactly 640 wide
        {640, 200, 1, SizeEqual, 640, SizeAtLeast, 120, 1, 1},
        {641, 200, 1, SizeEqual, 640, SizeAtLeast, 120, 1, 0},
        {639, 200, 1, SizeEqual, 640, SizeAtLeast, 120, 1, 0},
        {640, 480, 1, SizeAtLeast, 1, SizeEqual, 480, 1, 1},
        {640, 481, 1, SizeAtLeast, 1, SizeEqual, 480, 1, 0},
        {300, 200, 1, SizeAtMost, 300, SizeAtLeast, 120, 1, 1},
        {301, 200, 1, SizeAtMost, 300, SizeAtLeast, 120, 1, 0},
        {200, 150, 1, SizeAtLeast, 1, SizeAtMost, 150, 1, 1},
        {200, 151, 1, SizeAtLeast, 1, SizeAtMost, 150, 1, 0},
        // a condition value out of range compares as "at most"
        {300, 200, 1, 7, 300, SizeAtLeast, 120, 1, 1},
        {301, 200, 1, 7, 300, SizeAtLeast, 120, 1, 0},
        // width passes, height fails, and the other way round
        {640, 100, 1, SizeEqual, 640, SizeAtLeast, 120, 1, 0},
        {100, 640, 1, SizeAtLeast, 160, SizeEqual, 640, 1, 0},
    };
    int number = 0;
    for (const SizeRow& row : rows)
    {
        ResetSettingsToDefaults();
        Settings.SPEC_SIZE_ENABLE = row.sizeEnable;
        Settings.SPEC_WIDTH_COND = row.widthCondition;
        Settings.SPEC_SIZE_WIDTH = row.sizeWidth;
        Settings.SPEC_HEIGHT_COND = row.heightCondition;
        Settings.SPEC_SIZE_HEIGHT = row.sizeHeight;
        std::string relative = "size" + std::to_string(number++);
        std::string sub = MakeFolder(relative);
        std::string path = MakePicture(relative + "\\picture.bmp", "bmp", row.width, row.height);

        int inFolder = ScanFolder(0, sub.c_str(), NULL, 1);
        int listed = AddPicture(1, path.c_str(), 0);
        char described[160];
        snprintf(described, sizeof(described), "%dx%d, enable %d, width cond %d/%d, height cond %d/%d", row.width,
                 row.height, row.sizeEnable, row.widthCondition, row.sizeWidth, row.heightCondition,
                 row.sizeHeight);
        EXPECT_EQ(row.expectedInFolder, inFolder)
            << described << " in a folder: expected " << row.expectedInFolder << ", got " << inFolder;
        EXPECT_EQ(row.expectedListed, listed)
            << described << " listed: expected " << row.expectedListed << ", got " << listed;
    }
}

// The broken files carry extensions the filter knows, so their names do not explain the refusal.
TEST_F(CatalogueTest, FileThatDoesNotDecodeIsSkippedInAFolderAndWhenListed)
{
    std::string sub = MakeFolder("mixed");
    std::string good = MakePicture("mixed\\good.jpg", "jpg", 200, 150);
    std::string text = MakeTextFile("mixed\\broken.jpg", "this is no JPEG\r\n");
    std::string empty = MakeTextFile("mixed\\empty.png", "");
    std::string header = PathOf("mixed\\header.bmp");
    // Asserted because a header file that was never written would be refused as well, and the
    // check below would pass for the wrong reason.
    ASSERT_EQ(1, WriteTruncatedPicture(header.c_str(), "bmp", 200, 150, RGB(1, 2, 3), 2));

    // A result of 1 with good.jpg in slot 0 shows that skipped files use up no slot, in whatever
    // order the folder gives them.
    EXPECT_EQ(1, ScanFolder(0, sub.c_str(), NULL, 1));
    EXPECT_STREQ(good.c_str(), Playlist.entries[0]);
    const std::string broken[] = {text, empty, header};
    for (const std::string& path : broken)
        EXPECT_EQ(0, AddPicture(0, path.c_str(), 0)) << path << ": expected 0, got 1";
}

TEST_F(CatalogueTest, AddPictureTakesNoSlotOutsideThePlaylist)
{
    // A file that is accepted in a valid slot, so the refusals below can only come from the index.
    std::string path = MakePicture("fine.bmp", "bmp", 200, 150);
    Playlist.count = 777; // a marker: nothing may write past the last slot
    // Valid slots run from 0 to PlaylistCapacity - 1, so the first row is the nearest index past
    // the end and -1 the nearest before the start.
    const int rows[] = {PlaylistCapacity, PlaylistCapacity + 1, -1};
    for (int index : rows)
    {
        int got = AddPicture(index, path.c_str(), 0);
        EXPECT_EQ(0, got) << "index " << index << ": expected 0, got " << got;
    }
    EXPECT_EQ(777, Playlist.count);
    // The last slot must still be usable, which pins the upper bound exactly.
    EXPECT_EQ(1, AddPicture(PlaylistCapacity - 1, path.c_str(), 0));
    EXPECT_STREQ(path.c_str(), Playlist.entries[PlaylistCapacity - 1]);
    EXPECT_EQ(777, Playlist.count);
}

} // namespace
