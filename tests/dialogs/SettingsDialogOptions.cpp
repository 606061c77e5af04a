// Check boxes, position boxes and the caption options switch of the settings dialog.
#include "SettingsDialogFixture.h"
#include <algorithm>
#include <string>
#include "platform/ScreenSaverHost.h"
#include "dialogs/resource.h"

// Ties a check box to the settings key it shows and stores.
struct CheckRow
{
    int controlId;
    const char* key;
};

// The order matters to the test below: a row's index decides which value it starts with, so
// neighbours always start opposite. A row added here is tested without further changes.
static const CheckRow CheckRows[] =
{
    { IDC_ORIGINAL_SIZE, "ORG_SIZE" },
    { IDC_KEEP_ASPECT, "ORG_SIZE_RETIO" },
    { IDC_FADE_IN, "FADE_IN" },
    { IDC_SEPARATE_MONITOR, "SEPARATE_MONITOR" },
    { IDC_SAME_PICTURE, "DISP_SAME_PICTURE" },
    { IDC_SLIDE_PICTURE, "SLIDE_PICTURE" },
    { IDC_SHOW_FILENAME, "SHOW_FILENAME" },
    { IDC_SHOW_FILE_PATH, "SHOW_FILE_PATH" },
    { IDC_SHOW_FILE_EXT, "SHOW_FILE_EXT" },
    { IDC_SHOW_CLOCK, "SHOW_CLOCK" },
};
static const int CheckRowCount = sizeof(CheckRows) / sizeof(CheckRows[0]);

// Every box shows its setting, and a click on every box reaches the file
// inverted. Two alternating patterns take each box both ways and tell
// neighbouring boxes apart.
TEST_F(SettingsDialogTest, CheckBoxesShowAndStoreTheirSettings)
{
    // With pattern 0 the rows start as 0, 1, 0, 1 and so on, so ORG_SIZE=0 and ORG_SIZE_RETIO=1;
    // pattern 1 turns every one of them round. Two boxes wired to each other's keys would differ
    // if they are neighbours.
    for (int pattern = 0; pattern < 2; pattern++)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < CheckRowCount; i++)
            lines.push_back(std::string(CheckRows[i].key) + "=" + std::to_string((i + pattern) % 2));
        WriteSettingsFile(lines);
        int shown[CheckRowCount];
        // -1 is neither unchecked (0) nor checked (1), so a box that was never read cannot pass.
        std::fill_n(shown, CheckRowCount, -1);
        DialogRunRecord run = RunSettingsDialog({ [&](HWND dialog) {
            for (int i = 0; i < CheckRowCount; i++)
            {
                // Read before the click below, which inverts the box.
                shown[i] = (int)SendDlgItemMessageA(dialog, CheckRows[i].controlId, BM_GETCHECK, 0, 0);
                // A click, as the user's: the caption options must be enabled to take it.
                EnableWindow(GetDlgItem(dialog, CheckRows[i].controlId), TRUE);
                // BM_CLICK makes the box notify the dialog, which BM_SETCHECK would not do.
                // Enabling each box just before its own click matters: in pattern 1 the click on
                // "Show Filename" clears it and so disables the path and extension boxes that come
                // next.
                SendDlgItemMessageA(dialog, CheckRows[i].controlId, BM_CLICK, 0, 0);
            }
            ClickButton(dialog, IDOK);
            return true;
        } });
        ASSERT_EQ(IDOK, run.result);
        for (int i = 0; i < CheckRowCount; i++)
        {
            int stored = (i + pattern) % 2;
            EXPECT_EQ(stored, shown[i]) << "pattern " << pattern << ", " << CheckRows[i].controlId << " " << CheckRows[i].key
                << ": expected shown " << stored << ", got " << shown[i];
            // One click turns 0 into 1 and 1 into 0, so the file must hold 1 - stored.
            EXPECT_EQ(1 - stored, FileNumber(CheckRows[i].key)) << "pattern " << pattern << ", " << CheckRows[i].controlId << " "
                << CheckRows[i].key << ": expected stored " << 1 - stored << " after a click, got " << FileValue(CheckRows[i].key);
        }
    }
}

TEST_F(SettingsDialogTest, PositionBoxesHoldTheFourCornersAndStoreTheSelection)
{
    // The two boxes start on different corners, 2 and 1, and are moved to 3 and 0. Four different
    // numbers reveal a mix-up between the boxes as well as a selection that was not saved.
    WriteSettingsFile({ "SHOW_FILE_POS=2", "SHOW_CLOCK_POS=1" });
    const int cornerIds[] = { IDS_TOP_LEFT, IDS_TOP_RIGHT, IDS_BOTTOM_LEFT, IDS_BOTTOM_RIGHT };
    std::vector<std::string> expected;
    for (int id : cornerIds)
    {
        char name[64] = "";
        // Taken from the same module's resources as the dialog, so the test holds in whichever
        // language they load.
        LoadStringA(hMainInstance, id, name, sizeof(name));
        expected.push_back(name);
    }
    const int boxes[] = { IDC_CAPTION_POSITION, IDC_CLOCK_POSITION };
    std::vector<std::string> items[2];
    int selected[2] = { -1, -1 };
    DialogRunRecord run = RunSettingsDialog({ [&](HWND dialog) {
        for (int b = 0; b < 2; b++)
        {
            // The selection is read before the steps further down change it; it must match the
            // stored corner.
            selected[b] = (int)SendDlgItemMessageA(dialog, boxes[b], CB_GETCURSEL, 0, 0);
            int count = (int)SendDlgItemMessageA(dialog, boxes[b], CB_GETCOUNT, 0, 0);
            for (int i = 0; i < count; i++)
            {
                char text[256] = "";
                SendDlgItemMessageA(dialog, boxes[b], CB_GETLBTEXT, i, (LPARAM)text);
                items[b].push_back(text);
            }
        }
        // CB_SETCURSEL sends the dialog no notification, so the new corner can reach the file only
        // if the box is read when OK is pressed.
        SendDlgItemMessageA(dialog, IDC_CAPTION_POSITION, CB_SETCURSEL, 3, 0);
        SendDlgItemMessageA(dialog, IDC_CLOCK_POSITION, CB_SETCURSEL, 0, 0);
        ClickButton(dialog, IDOK);
        return true;
    } });
    for (int b = 0; b < 2; b++)
    {
        // Stops here on a wrong count, since the loop below uses the same index for both lists.
        // The order counts too, because the index of a corner is the number that is stored.
        ASSERT_EQ(expected.size(), items[b].size()) << "box " << boxes[b] << ": expected 4 corners (the initial items replaced), got "
            << items[b].size();
        for (size_t i = 0; i < expected.size(); i++)
            EXPECT_EQ(expected[i], items[b][i]) << "box " << boxes[b] << " item " << i;
    }
    EXPECT_EQ(2, selected[0]);
    EXPECT_EQ(1, selected[1]);
    ASSERT_EQ(IDOK, run.result);
    EXPECT_EQ(3, FileNumber("SHOW_FILE_POS"));
    EXPECT_EQ(0, FileNumber("SHOW_CLOCK_POS"));
}

// Says for one control whether its enabled state depends on the "Show Filename" box.
struct EnabledRow
{
    int controlId;
    int followsCaption; // 1: enabled exactly when "Show Filename" is checked; 0: always enabled
};

// Only the path box, the extension box and the caption's font button follow the switch. The
// caption's position box does not, and neither does any of the clock's controls.
static const EnabledRow EnabledRows[] =
{
    { IDC_SHOW_FILE_PATH, 1 },
    { IDC_SHOW_FILE_EXT, 1 },
    { IDC_CAPTION_FONT, 1 },
    { IDC_CAPTION_POSITION, 0 },
    { IDC_CLOCK_MONITOR, 0 },
    { IDC_CLOCK_MONITOR_SPIN, 0 },
    { IDC_CLOCK_POSITION, 0 },
    { IDC_CLOCK_FONT, 0 },
};
static const int EnabledRowCount = sizeof(EnabledRows) / sizeof(EnabledRows[0]);

// At start, after a click on "Show Filename", after a second one, and after
// clicks on "Show Clock", which switches nothing.
TEST_F(SettingsDialogTest, ShowFilenameSwitchesTheCaptionOptionsTogether)
{
    WriteSettingsFile({ "SHOW_FILENAME=0", "SHOW_CLOCK=0" });
    // Each look is taken before its step's click: off as stored, on after the first click, off
    // after the second, and still off after the click on "Show Clock".
    const int captionAfterLook[] = { 0, 1, 0, 0 };
    int enabled[4][EnabledRowCount];
    std::fill_n(&enabled[0][0], 4 * EnabledRowCount, -1);
    int look = 0;
    // Builds a step that records the state of all controls and then clicks clickId. clickId is
    // captured by value because the parameter is gone by the time the step runs; enabled and look
    // are shared by reference, so every step fills the next row.
    auto lookThen = [&](int clickId) {
        return [&, clickId](HWND dialog) {
            for (int i = 0; i < EnabledRowCount; i++)
                enabled[look][i] = IsWindowEnabled(GetDlgItem(dialog, EnabledRows[i].controlId)) ? 1 : 0;
            look++;
            // Clicked after the look, so the effect is seen by the following step. The last step
            // cancels, and no fifth look is needed.
            ClickButton(dialog, clickId);
            return true;
        };
    };
    DialogRunRecord run = RunSettingsDialog({ lookThen(IDC_SHOW_FILENAME), lookThen(IDC_SHOW_FILENAME),
        lookThen(IDC_SHOW_CLOCK), lookThen(IDCANCEL) });
    // Fewer looks would leave rows at -1, so the comparison is not started without all four.
    ASSERT_EQ(4, look);
    EXPECT_EQ(IDCANCEL, run.result);
    for (int l = 0; l < 4; l++)
        for (int i = 0; i < EnabledRowCount; i++)
        {
            // Controls that do not follow the caption must be enabled at every look, whatever was
            // clicked.
            int expected = EnabledRows[i].followsCaption ? captionAfterLook[l] : 1;
            EXPECT_EQ(expected, enabled[l][i]) << "look " << l << ", control " << EnabledRows[i].controlId
                << ": expected enabled " << expected << ", got " << enabled[l][i];
        }
}

// Checks the state set up when the dialog opens, with no click involved. With the caption stored
// as on, the controls that follow it and those that do not must all be enabled, so a single
// expected value serves every row.
TEST_F(SettingsDialogTest, CaptionOptionsEnabledWhenShowFilenameStoredOn)
{
    WriteSettingsFile({ "SHOW_FILENAME=1" });
    int enabled[EnabledRowCount];
    std::fill_n(enabled, EnabledRowCount, -1);
    DialogRunRecord run = RunSettingsDialog({ [&](HWND dialog) {
        for (int i = 0; i < EnabledRowCount; i++)
            enabled[i] = IsWindowEnabled(GetDlgItem(dialog, EnabledRows[i].controlId)) ? 1 : 0;
        ClickButton(dialog, IDCANCEL);
        return true;
    } });
    EXPECT_EQ(IDCANCEL, run.result);
    for (int i = 0; i < EnabledRowCount; i++)
        EXPECT_EQ(1, enabled[i]) << "control " << EnabledRows[i].controlId << ": expected enabled, got " << enabled[i];
}
