// Add File through the real open dialog: where the chosen files go, in which
// order, what is skipped, and what the picker remembers.
#include "SourceListFixture.h"
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"
#include "dialogs/resource.h"

// Each test writes real picture files, sets the stored folder, filter and source lines with
// StartWith, and then drives the settings dialog through a list of steps, run in order. A step
// answers false while the dialog it is given is not the one it waits for. The last step copies the
// list's lines out before it clicks Cancel, so the tests compare what the dialog showed. The count
// of steps run tells whether each expected window came up, and without it an empty result would
// prove little.
static const char* const ThreeFiles = "\"A.bmp\" \"B.bmp\" \"C.bmp\"";

class SourceListAddFile : public SourceListTest
{
protected:
    void WriteThreePictures()
    {
        ASSERT_EQ(1, WritePictureIn(pictures, "A.bmp"));
        ASSERT_EQ(1, WritePictureIn(pictures, "B.bmp"));
        ASSERT_EQ(1, WritePictureIn(pictures, "C.bmp"));
    }

    // Fills the list, selects a line, runs Add File with typed names and returns the lines after it.
    std::vector<std::string> AddFiles(const std::vector<std::string>& start, int selected, const char* typed,
                                      int filterIndex, DialogRunRecord* run)
    {
        // Filled by the third step while the dialog is open. It stays empty if the run never gets
        // that far, so callers also check that stepsRun is 3.
        std::vector<std::string> after;
        *run = RunSettingsDialog({
            OnSettingsDialog([start, selected](HWND dialog) {
                // The lines and the selection must be in place before the click, because the
                // selected line decides where the files go. A selection of -1 means none.
                FillSourceLines(dialog, start, selected);
                ClickButton(dialog, IDC_ADD_FILE);
            }),
            ChooseInOpenDialog(OpenDialogTitle, typed, filterIndex),
            ReadSourceLinesAndClick(&after, IDCANCEL),
        });
        return after;
    }
};

TEST_F(SourceListAddFile, SeveralFilesGoInReverseOrderBeforeTheSelection)
{
    WriteThreePictures();
    StartWith(pictures, 1, {});
    std::string a = Picture("A.bmp"), b = Picture("B.bmp"), c = Picture("C.bmp");
    std::vector<std::string> start = { "line0", "line1", "line2", "line3" };
    struct Row
    {
        int selected;
        std::vector<std::string> expected;
    } rows[] = {
        { -1, { "line0", "line1", "line2", "line3", c, b, a } },
        { 2, { "line0", "line1", c, b, a, "line2", "line3" } },
        { 0, { c, b, a, "line0", "line1", "line2", "line3" } },
    };
    for (const Row& row : rows)
    {
        DialogRunRecord run;
        std::vector<std::string> after = AddFiles(start, row.selected, ThreeFiles, 0, &run);
        EXPECT_EQ(3, run.stepsRun) << "selected " << row.selected;
        EXPECT_EQ(row.expected, after) << "selected " << row.selected << ": expected " << JoinLines(row.expected)
                                       << ", got " << JoinLines(after);
    }
}

TEST_F(SourceListAddFile, FullListTakesOnlyTheFirstOfFiveFiles)
{
    const char* names[] = { "A.bmp", "B.bmp", "C.bmp", "D.bmp", "E.bmp" };
    for (const char* name : names)
        ASSERT_EQ(1, WritePictureIn(pictures, name));
    StartWith(pictures, 1, {});
    std::vector<std::string> start;
    // 1023 lines leave one free place of the 1024.
    for (int i = 0; i < 1023; i++)
        start.push_back("line" + std::to_string(i));
    DialogRunRecord run;
    std::vector<std::string> after = AddFiles(start, -1, "\"A.bmp\" \"B.bmp\" \"C.bmp\" \"D.bmp\" \"E.bmp\"", 0, &run);
    // This must end the test on a wrong size, since the next checks read index 1023.
    ASSERT_EQ(1024u, after.size()) << "expected 1024 lines, got " << after.size();
    // The limit counts in the order the names were typed: A takes the last place and B to E are
    // dropped, although a batch that fits shows its last file first.
    EXPECT_EQ(Picture("A.bmp"), after[1023]);
    EXPECT_EQ("line1022", after[1022]);
}

TEST_F(SourceListAddFile, FullListShowsThePickerButAddsNothingAndKeepsBothSettings)
{
    WriteThreePictures();
    // The stored folder and filter differ from those used in the picker (pictures and 3), so
    // storing either by mistake would show in the last two checks.
    StartWith(folder, 2, {});
    std::vector<std::string> start;
    for (int i = 0; i < 1024; i++)
        start.push_back("line" + std::to_string(i));
    DialogRunRecord run;
    // The picker opens in another folder here, so the name is typed with its full path.
    std::string typed = "\"" + Picture("A.bmp") + "\"";
    std::vector<std::string> after = AddFiles(start, 5, typed.c_str(), 3, &run);
    EXPECT_EQ(3, run.stepsRun) << "the open dialog must still be shown";
    EXPECT_EQ(start, after);
    EXPECT_STREQ(folder, Settings.DEFAULT_DIR);
    EXPECT_EQ(2, Settings.FILE_FILTER_INDEX);
}

TEST_F(SourceListAddFile, FileThatDoesNotDecodeIsSkippedWithoutMessage)
{
    ASSERT_EQ(1, WritePictureIn(pictures, "good.bmp"));
    // The undecodable file stands between two good ones in the typed order, so the test also shows
    // that the files after it still go in.
    ASSERT_EQ(1, WriteNonPictureIn(pictures, "fake.bmp"));
    ASSERT_EQ(1, WritePictureIn(pictures, "other.png"));
    StartWith(pictures, 1, {});
    DialogRunRecord run;
    std::vector<std::string> after = AddFiles({}, -1, "\"good.bmp\" \"fake.bmp\" \"other.png\"", 0, &run);
    EXPECT_EQ(3, run.stepsRun) << "a message or another dialog stood in the way";
    EXPECT_EQ(0, run.forcedClose);
    std::vector<std::string> expected = { Picture("other.png"), Picture("good.bmp") };
    EXPECT_EQ(expected, after) << "expected " << JoinLines(expected) << ", got " << JoinLines(after);

    // A single name is tried as well as a batch, on an empty list, so a line for the bad file
    // could not be missed.
    after = AddFiles({}, -1, "fake.bmp", 0, &run);
    EXPECT_EQ(3, run.stepsRun);
    EXPECT_TRUE(after.empty()) << "one chosen file that does not decode: expected no line, got " << JoinLines(after);
}

TEST_F(SourceListAddFile, PickerKeepsFolderAndFilterOfTheChoice)
{
    WriteThreePictures();
    char other[MAX_PATH] = "";
    sprintf(other, "%s\\other", folder);
    ASSERT_TRUE(CreateDirectoryA(other, NULL));
    ASSERT_EQ(1, WritePictureIn(other, "D.bmp"));
    std::string otherFile = std::string(other) + "\\D.bmp";
    struct Row
    {
        const char* what;
        std::string typed;
        int filterIndex;
        // One chosen file leaves the folder with a trailing backslash, several leave it without
        // one.
        std::string expectedDefaultDir;
        // Where the step is given filter 0, the stored filter 1 is expected to remain; 3 and 5
        // must be stored as chosen.
        int expectedFilter;
        std::string expectedLine0;
    } rows[] = {
        { "one file", "B.bmp", 0, std::string(pictures) + "\\", 1, Picture("B.bmp") },
        { "several files", ThreeFiles, 0, pictures, 1, Picture("C.bmp") },
        { "one file of another folder, BITMAP filter", otherFile, 3, std::string(other) + "\\", 3, otherFile },
        { "several files, PNG filter", ThreeFiles, 5, pictures, 5, Picture("C.bmp") },
    };
    for (const Row& row : rows)
    {
        // Each row needs a fresh start, because the run before it changed the stored folder and
        // filter. The third row leaves the other folder behind, where the bare names of the fourth
        // would not be found.
        StartWith(pictures, 1, {});
        DialogRunRecord run;
        std::vector<std::string> after = AddFiles({}, -1, row.typed.c_str(), row.filterIndex, &run);
        EXPECT_EQ(3, run.stepsRun) << row.what;
        EXPECT_EQ(row.expectedDefaultDir, std::string(Settings.DEFAULT_DIR))
            << row.what << ": expected DEFAULT_DIR " << row.expectedDefaultDir << ", got " << Settings.DEFAULT_DIR;
        EXPECT_EQ(row.expectedFilter, Settings.FILE_FILTER_INDEX)
            << row.what << ": expected FILE_FILTER_INDEX " << row.expectedFilter << ", got " << Settings.FILE_FILTER_INDEX;
        EXPECT_EQ(row.expectedLine0, after.empty() ? std::string("<none>") : after[0]) << row.what;
    }
}

TEST_F(SourceListAddFile, CancelledPickerChangesNothing)
{
    WriteThreePictures();
    StartWith(folder, 4, { "kept.jpg" });
    DialogRunRecord run;
    std::vector<std::string> after = LinesAfterPicker(IDC_ADD_FILE, CancelDialogTitled(OpenDialogTitle), IDCANCEL, &run);
    EXPECT_EQ(3, run.stepsRun);
    EXPECT_EQ(std::vector<std::string>{ "kept.jpg" }, after);
    EXPECT_STREQ(folder, Settings.DEFAULT_DIR);
    EXPECT_EQ(4, Settings.FILE_FILTER_INDEX);
}

TEST_F(SourceListAddFile, OpenDialogStartsInDefaultDirWithTheStoredFilter)
{
    WriteThreePictures();
    StartWith(pictures, 3, {});
    std::string filter;
    std::string title;
    std::vector<std::string> after;
    DialogRunRecord run = RunSettingsDialog({
        ClickOnSettingsDialog(IDC_ADD_FILE),
        [&](HWND dialog) {
            if (!HasTitle(dialog, OpenDialogTitle))
                return false;
            // Only reads the filter's text and leaves the picker open, so that the next step can
            // choose a file in it.
            filter = ControlText(dialog, 1136);
            return true;
        },
        // A bare name is found in the folder the dialog opened in.
        ChooseInOpenDialog(OpenDialogTitle, "A.bmp", 0),
        ReadSourceLinesAndClick(&after, IDCANCEL),
    });
    EXPECT_EQ(4, run.stepsRun);
    EXPECT_EQ("BITMAP(*.bmp)", filter);
    EXPECT_EQ(std::vector<std::string>{ Picture("A.bmp") }, after);
}


TEST_F(SourceListAddFile, MoreNamesThanTheBufferHoldsAreReportedAndNothingIsAdded)
{
    // 360 names of 200 characters: about 72,000 characters, more than the 66,560 of the buffer.
    std::string typed;
    for (int i = 0; i < 360; i++)
    {
        // Each name has 1 + 4 + 191 + 4 = 200 characters; counting from 1000 keeps the number at
        // four digits. With quotes and a space it takes 203, so 360 names make 73,080 characters.
        std::string name = "p" + std::to_string(1000 + i) + std::string(191, 'n') + ".bmp";
        ASSERT_EQ(1, WritePictureIn(pictures, name.c_str())) << name;
        typed += "\"" + name + "\" ";
    }
    ASSERT_GT(typed.size(), 66560u);
    StartWith(pictures, 3, { "kept.jpg" });
    HWND settingsDialog = NULL;
    HWND boxOwner = NULL;
    char text[1024] = "";
    std::vector<std::string> after;
    DialogRunRecord run = RunSettingsDialog({
        OnSettingsDialog([&settingsDialog](HWND dialog) {
            settingsDialog = dialog;
            ClickButton(dialog, IDC_ADD_FILE);
        }),
        ChooseInOpenDialog(OpenDialogTitle, typed.c_str(), 0),
        [&](HWND dialog) {
            // The settings dialog is known by its handle from the first step and the picker by its
            // title; the next other dialog is taken for the message box.
            if (dialog == settingsDialog || HasTitle(dialog, OpenDialogTitle))
                return false;
            // Owner and text are read before the click on OK, which closes the box.
            boxOwner = GetWindow(dialog, GW_OWNER);
            GetDlgItemTextA(dialog, 0xFFFF, text, sizeof(text)); // the message box's text
            ClickButton(dialog, IDOK);
            return true;
        },
        ReadSourceLinesAndClick(&after, IDCANCEL),
    });
    EXPECT_EQ(4, run.stepsRun) << "expected a message box after the open dialog";
    EXPECT_EQ(0, run.forcedClose);
    char expected[1024] = "";
    LoadStringA(hMainInstance, IDS_TOO_MANY_FILES, expected, sizeof(expected));
    // Keeps the comparison below from passing on two empty strings.
    EXPECT_NE('\0', expected[0]);
    EXPECT_STREQ(expected, text);
    EXPECT_EQ(settingsDialog, boxOwner) << "the message box belongs to the settings dialog";
    EXPECT_EQ(std::vector<std::string>{ "kept.jpg" }, after) << "nothing may be added, got " << after.size() << " lines";
    EXPECT_STREQ(pictures, Settings.DEFAULT_DIR);
    EXPECT_EQ(3, Settings.FILE_FILTER_INDEX);
}

// On a Japanese system (code page 932) a folder whose name ends in a
// character whose second byte is a backslash's: "発表" is 0x94 0xAD 0x95 0x5C.
class JapaneseUserInterfaceAddFile : public SourceListAddFile
{
};

TEST_F(JapaneseUserInterfaceAddFile, SeveralFilesFromAFolderEndingInABackslashByteGoIn)
{
    ASSERT_EQ(932u, GetACP()) << "this test needs the Japanese ANSI code page";
    // The first backslash separates the folders; the final 0x5C is the second half of the last
    // character. Code that looks only at the last byte would think the path already ends in a
    // separator.
    std::string japanese = std::string(pictures) + "\\\x94\xAD\x95\x5C";
    ASSERT_TRUE(CreateDirectoryA(japanese.c_str(), NULL));
    ASSERT_EQ(1, WritePictureIn(japanese.c_str(), "A.bmp"));
    ASSERT_EQ(1, WritePictureIn(japanese.c_str(), "B.bmp"));
    StartWith(japanese.c_str(), 1, {});
    // The picker's title in the language the dialog shows.
    char title[128];
    ASSERT_LT(0, LoadStringA(hMainInstance, IDS_SELECT_IMAGE_FILE, title, sizeof(title)));
    std::vector<std::string> after;
    DialogRunRecord run = RunSettingsDialog({
        OnSettingsDialog([](HWND dialog) {
            FillSourceLines(dialog, {"line0"}, -1);
            ClickButton(dialog, IDC_ADD_FILE);
        }),
        ChooseInOpenDialog(title, "\"A.bmp\" \"B.bmp\"", 0),
        ReadSourceLinesAndClick(&after, IDCANCEL),
    });
    // The separator after the folder must be there in addition to the 0x5C byte of its name, and
    // the files follow line0 in reverse order.
    std::vector<std::string> expected = {"line0", japanese + "\\B.bmp", japanese + "\\A.bmp"};
    EXPECT_EQ(3, run.stepsRun);
    EXPECT_EQ(expected, after) << "expected " << JoinLines(expected) << ", got " << JoinLines(after);
}
