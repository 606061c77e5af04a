// Delete and Delete All on the settings dialog's list: which line goes and
// which one is selected afterwards.
#include "SourceListFixture.h"
#include "dialogs/resource.h"

// The selection keeps its index, so it lands on the line that moved up: deleting index 1 of a, b,
// c, d leaves 1 selected, now c. When the last line goes there is no successor and the selection
// steps back, from 2 to 1 for a, b, c. An emptied list, or a click with nothing selected, ends
// with -1.
TEST_F(SourceListTest, DeleteRemovesTheSelectedLineAndSelectsItsSuccessor)
{
    struct Row
    {
        const char* what;
        std::vector<std::string> start;
        int selected;
        std::vector<std::string> expected;
        int expectedSelection;
    } rows[] = {
        { "the last line", { "a", "b", "c" }, 2, { "a", "b" }, 1 },
        { "the only line", { "a" }, 0, {}, -1 },
        { "a middle line", { "a", "b", "c", "d" }, 1, { "a", "c", "d" }, 1 },
        { "the first line", { "a", "b" }, 0, { "b" }, 0 },
        { "nothing selected", { "a", "b" }, -1, { "a", "b" }, -1 },
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> after;
        // Neither an index nor the -1 of no selection, so a second step that never ran cannot pass
        // as a result.
        int selection = -2;
        DialogRunRecord run = RunSettingsDialog({
            OnSettingsDialog([&row](HWND dialog) {
                FillSourceLines(dialog, row.start, row.selected);
                ClickButton(dialog, IDC_DELETE);
            }),
            OnSettingsDialog([&](HWND dialog) {
                after = SourceLines(dialog);
                selection = SelectedSourceLine(dialog);
                ClickButton(dialog, IDCANCEL);
            }),
        });
        // The second step expects the settings dialog directly after the click, so Delete has to
        // act without asking.
        EXPECT_EQ(2, run.stepsRun) << row.what << ": a confirmation or other dialog stood in the way";
        EXPECT_EQ(row.expected, after) << row.what << ": expected " << JoinLines(row.expected) << ", got "
                                       << JoinLines(after);
        EXPECT_EQ(row.expectedSelection, selection) << row.what << ": expected selection " << row.expectedSelection
                                                    << ", got " << selection;
    }
}

TEST_F(SourceListTest, DeleteAllEmptiesTheListAndOkStoresNoSource)
{
    StartWith("", 1, { "C:\\a.jpg", "C:\\b", "C:\\c\\*.png" });
    std::vector<std::string> shown;
    // A placeholder that makes the later check for an empty list fail unless the list was really
    // read.
    std::vector<std::string> after = { "<not read>" };
    DialogRunRecord run = RunSettingsDialog({
        OnSettingsDialog([&](HWND dialog) {
            // Captured before the click, to prove that the three stored lines were loaded and that
            // Delete All is what removed them.
            shown = SourceLines(dialog);
            ClickButton(dialog, IDC_DELETE_ALL);
        }),
        ReadSourceLinesAndClick(&after, IDOK),
    });
    EXPECT_EQ(IDOK, run.result);
    EXPECT_EQ((std::vector<std::string>{ "C:\\a.jpg", "C:\\b", "C:\\c\\*.png" }), shown);
    EXPECT_TRUE(after.empty()) << "expected an empty list, got " << JoinLines(after);
    // Closing with OK writes the list back, so even the first numbered key must be gone from the
    // file and not left over from StartWith.
    EXPECT_EQ("<missing>", FileValue("PICTURE_FILE_001"));
}
