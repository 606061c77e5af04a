// Add Folder through the real folder browser: it opens at DEFAULT_DIR, the
// chosen folder goes before the selection and becomes DEFAULT_DIR, and a full
// list shows no browser.
#include "SourceListFixture.h"
#include "settings/Settings.h"
#include "dialogs/resource.h"

// In each run the settings dialog is filled and Add Folder clicked, the browser is accepted, and
// the list is read back once the settings dialog returns. With lines x0 and x1, selection 1 puts
// the folder at index 1 and pushes x1 down; selection -1 means no selection, so the folder goes to
// the end.
TEST_F(SourceListTest, AddFolderOpensAtDefaultDirAndInsertsBeforeTheSelection)
{
    char other[MAX_PATH] = "";
    // A sibling of pictures, so moving the browser's selection up from it lands on folder, which
    // is what the third row expects.
    sprintf(other, "%s\\other", folder);
    ASSERT_TRUE(CreateDirectoryA(other, NULL));
    struct Row
    {
        const char* defaultDir;
        int selected;
        std::vector<std::string> expected;
        bool chooseParent;              // the browser's selection moves up before OK
        const char* expectedDefaultDir; // the chosen folder
    } rows[] = {
        { pictures, -1, { "x0", "x1", pictures }, false, pictures },
        { other, 1, { "x0", other, "x1" }, false, other },
        { other, 1, { "x0", folder, "x1" }, true, folder },
    };
    for (const Row& row : rows)
    {
        // Rewrites the settings for each row, because accepting the browser in the row before
        // changed DEFAULT_DIR.
        StartWith(row.defaultDir, 1, {});
        std::string title;
        std::vector<std::string> after;
        DialogRunRecord run = RunSettingsDialog({
            OnSettingsDialog([this, &row](HWND dialog) {
                FillSourceLines(dialog, { "x0", "x1" }, row.selected);
                // Folders on the way that are read for the first time since they changed.
                EXPECT_EQ(1, AgeLastAccess(folder));
                EXPECT_EQ(1, AgeLastAccess(row.defaultDir));
                ClickButton(dialog, IDC_ADD_FOLDER);
            }),
            row.chooseParent ? AcceptParentInFolderBrowser(&title) : AcceptFolderBrowser(&title),
            ReadSourceLinesAndClick(&after, IDCANCEL),
        });
        EXPECT_EQ(3, run.stepsRun) << row.defaultDir;
        EXPECT_EQ("Select Image Folder", title);
        EXPECT_EQ(row.expected, after) << "DEFAULT_DIR " << row.defaultDir << ": expected " << JoinLines(row.expected)
                                       << ", got " << JoinLines(after);
        // The settings dialog was closed with IDCANCEL, so DEFAULT_DIR has to change when the
        // browser is accepted and not wait for OK.
        EXPECT_STREQ(row.expectedDefaultDir, Settings.DEFAULT_DIR) << "DEFAULT_DIR " << row.defaultDir;
    }
}

TEST_F(SourceListTest, AddFolderCancelledChangesNothing)
{
    StartWith(pictures, 1, { "kept.jpg" });
    DialogRunRecord run;
    std::vector<std::string> after = LinesAfterPicker(IDC_ADD_FOLDER, ClickOnNestedDialog(IDCANCEL), IDCANCEL, &run);
    // Click, cancelled browser, read back: with fewer than three steps the unchanged list would
    // prove nothing about cancelling.
    EXPECT_EQ(3, run.stepsRun);
    EXPECT_EQ(std::vector<std::string>{ "kept.jpg" }, after);
    EXPECT_STREQ(pictures, Settings.DEFAULT_DIR);
}

TEST_F(SourceListTest, AddFolderWithAFullListShowsNoBrowser)
{
    StartWith(pictures, 1, {});
    std::vector<std::string> full;
    // Gives x0 to x1023. The distinct names let the final comparison notice a lost, moved or
    // overwritten line as well as an added one.
    for (int i = 0; i < 1024; i++)
        full.push_back("x" + std::to_string(i));
    bool sawBrowser = false;
    std::vector<std::string> after;
    RunSettingsDialog({
        OnSettingsDialog([&full](HWND dialog) {
            FillSourceLines(dialog, full, -1);
            ClickButton(dialog, IDC_ADD_FOLDER);
        }),
        WatchNoOtherDialog(15, &sawBrowser),
        ReadSourceLinesAndClick(&after, IDCANCEL),
    });
    EXPECT_FALSE(sawBrowser) << "with 1024 lines the browser must not open";
    EXPECT_EQ(full, after);
}
