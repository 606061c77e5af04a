// The folder condition dialog (IDD_FOLDER_CONDITION) from the real template with the real
// procedure: what it shows, what OK takes or refuses, and that Cancel stores nothing.
#include "SettingsDialogFixture.h"
#include <commctrl.h>
#include <string.h>
#include <memory>
#include <string>
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"
#include "dialogs/resource.h"

// Same order as the type entries of the check table in InitialisationShowsTheSettings: JPEG is
// entry 0 and the icon entry 5. A loop over PictureTypeCount can therefore reach each box by
// index.
static const int TypeBoxIds[PictureTypeCount] = { IDC_TYPE_JPEG, IDC_TYPE_BMP, IDC_TYPE_GIF,
                                                  IDC_TYPE_PNG, IDC_TYPE_TIFF, IDC_TYPE_ICON };

// Gives the folder condition tests a known set of settings and two helpers, one to run the dialog
// through steps and one to read a button. Width and height differ in both number and condition, so
// a control wired to the wrong one of the two shows up in a test.
class FolderConditionTest : public SettingsDialogTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the values below are the last ones written to Settings
        // before the test body runs.
        SettingsDialogTest::SetUp();
        Settings.SPEC_SIZE_ENABLE = 0;
        Settings.SPEC_SIZE_WIDTH = 640;
        Settings.SPEC_SIZE_HEIGHT = 480;
        Settings.SPEC_WIDTH_COND = SizeAtMost;
        Settings.SPEC_HEIGHT_COND = SizeAtLeast;
        Settings.SPEC_TYPE_ENABLE = 1;
        // Neighbouring types differ, so a shift by one between this array and the boxes would turn
        // over every check state instead of passing unnoticed.
        const int32_t types[PictureTypeCount] = { 1, 0, 1, 0, 1, 0 };
        memcpy(Settings.ENABLE_TYPE, types, sizeof(types));
    }

    // The lambda is the call that opens the dialog, and the steps act on its window in the order
    // given. What ShowFolderConditionDialog returns comes back as the record's result, IDOK or
    // IDCANCEL in these tests.
    static DialogRunRecord RunFolderCondition(const std::vector<DialogStep>& steps)
    {
        return RunDialogSteps([]() { return ShowFolderConditionDialog(NULL); }, steps);
    }

    // Returns plain 1 or 0, so states can be compared with a table or added up. A control id that
    // does not exist also gives 0, because the message then has no window to answer it.
    static int Checked(HWND dialog, int controlId)
    {
        return SendDlgItemMessageA(dialog, controlId, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    }
};

// The unnamed frame of the type condition has the id -1, which the template stores as 0xFFFF.
static int IdMatches(HWND child, int controlId)
{
    // Both sides are cut to 16 bits: -1 becomes 0xFFFF, which equals the stored id whether the
    // window reports it as -1 or as 65535.
    return (GetDlgCtrlID(child) & 0xFFFF) == (controlId & 0xFFFF);
}

// 1 when child a comes before child b in the dialog's drawing order (the top first).
static int IsAbove(HWND dialog, int a, int b)
{
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so whichever id turns up
    // first is the upper one. Where several children share the id -1, the topmost of them decides.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (IdMatches(child, a))
            return 1;
        if (IdMatches(child, b))
            return 0;
    }
    // Neither control was found. The callers expect 1, so a missing pair fails the test.
    return 0;
}

// The controls exist only while the dialog is open, so the step copies everything into locals and
// the expectations run after it has closed.
TEST_F(FolderConditionTest, InitialisationShowsTheSettings)
{
    // SetUp leaves the size switch off; with it on, both switches are expected to show a check.
    Settings.SPEC_SIZE_ENABLE = 1;
    // The expected states follow from SetUp: SizeAtMost for the width checks the "smaller" button,
    // SizeAtLeast for the height checks the "greater" one, and the types 1, 0, 1, 0, 1, 0 check
    // JPEG, GIF and TIFF.
    struct Shown
    {
        int controlId;
        int expected;
    } checks[] = {
        { IDC_SIZE_ENABLE, 1 }, { IDC_WIDTH_EQUAL, 0 }, { IDC_WIDTH_GREATER, 0 }, { IDC_WIDTH_SMALLER, 1 },
        { IDC_HEIGHT_EQUAL, 0 }, { IDC_HEIGHT_GREATER, 1 }, { IDC_HEIGHT_SMALLER, 0 }, { IDC_TYPE_ENABLE, 1 },
        { IDC_TYPE_JPEG, 1 }, { IDC_TYPE_BMP, 0 }, { IDC_TYPE_GIF, 1 }, { IDC_TYPE_PNG, 0 }, { IDC_TYPE_TIFF, 1 },
        { IDC_TYPE_ICON, 0 },
    };
    int states[sizeof(checks) / sizeof(checks[0])] = {};
    // Width and height are read as text, so the test also sees formatting such as digit grouping,
    // which a number read back from the field could hide.
    std::string width, height, title;
    LRESULT widthRange = 0, heightRange = 0;
    int sizeCaptionAbove = 0, typeCaptionAbove = 0;
    DialogRunRecord run = RunFolderCondition({ [&](HWND dialog) {
        for (size_t i = 0; i < sizeof(checks) / sizeof(checks[0]); i++)
            states[i] = Checked(dialog, checks[i].controlId);
        width = ControlText(dialog, IDC_SIZE_WIDTH);
        height = ControlText(dialog, IDC_SIZE_HEIGHT);
        char text[128] = "";
        GetWindowTextA(dialog, text, sizeof(text));
        title = text;
        widthRange = SendDlgItemMessageA(dialog, IDC_WIDTH_SPIN, UDM_GETRANGE, 0, 0);
        heightRange = SendDlgItemMessageA(dialog, IDC_HEIGHT_SPIN, UDM_GETRANGE, 0, 0);
        // In one dialog the child higher in the order is the one meant to stay visible, so each
        // caption check box has to come before its frame. The second frame can be searched for
        // only by -1.
        sizeCaptionAbove = IsAbove(dialog, IDC_SIZE_ENABLE, IDC_SIZE_GROUP);
        typeCaptionAbove = IsAbove(dialog, IDC_TYPE_ENABLE, -1);
        ClickButton(dialog, IDCANCEL);
        return true;
    } });
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_EQ("Image Condition in Folder", title);
    for (size_t i = 0; i < sizeof(checks) / sizeof(checks[0]); i++)
        EXPECT_EQ(checks[i].expected, states[i]) << "control " << checks[i].controlId << ": expected check "
                                                 << checks[i].expected << ", got " << states[i];
    EXPECT_EQ("640", width);
    EXPECT_EQ("480", height);
    // UDM_GETRANGE: the lower limit in the high word, the upper in the low word.
    EXPECT_EQ(MAKELONG(9999, 1), (LONG)widthRange);
    // MAKELONG(9999, 1) is 0x0001270F, that is 65536 + 9999 = 75535. The cast reduces the result
    // to 32 bits before the comparison.
    EXPECT_EQ(MAKELONG(9999, 1), (LONG)heightRange);
    EXPECT_EQ(1, sizeCaptionAbove) << "\"Specified Size\" must be drawn over its frame";
    EXPECT_EQ(1, typeCaptionAbove) << "\"Specified Image Type\" must be drawn over its frame";
}

// Dark pixels (text) of a caption check box below the top edge of its frame, as painted.
static int DarkPixelsBelowFrameTop(HWND dialog, int checkId, HWND frame)
{
    // Both rectangles are in screen coordinates, so their difference is the frame's top edge as
    // seen from the check box. With the box from 100 to 116 and the frame starting at 106, rows 6
    // to 15 are scanned: the part the frame could have painted over.
    HWND check = GetDlgItem(dialog, checkId);
    RECT checkRect, frameRect;
    GetWindowRect(check, &checkRect);
    GetWindowRect(frame, &frameRect);
    HDC dc = GetDC(check);
    int dark = 0;
    for (int y = frameRect.top - checkRect.top; y < checkRect.bottom - checkRect.top; y++)
        for (int x = 0; x < checkRect.right - checkRect.left; x++)
        {
            COLORREF colour = GetPixel(dc, x, y);
            // The three channels must add up to less than 288, an average below 96. Black gives 0
            // and counts; a middle grey of 128 per channel gives 384 and does not. GetPixel
            // returns CLR_INVALID for a point outside the clipping region, and such points are
            // left out.
            if (colour != CLR_INVALID && GetRValue(colour) + GetGValue(colour) + GetBValue(colour) < 3 * 96)
                dark++;
        }
    // A device context taken with GetDC has to be given back with the same window.
    ReleaseDC(check, dc);
    return dark;
}

// Searches with IdMatches so that the unnamed frame can be found by -1. Returns the topmost child
// with that id, or NULL when there is none.
static HWND ChildWithId(HWND dialog, int controlId)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
        if (IdMatches(child, controlId))
            return child;
    return NULL;
}

// Complements the order check in InitialisationShowsTheSettings: here the painted pixels are
// counted, so the test sees the result on the screen and not just the order of the windows.
TEST_F(FolderConditionTest, CaptionChecksAreDrawnOverTheirFrames)
{
    // Few dark pixels are the frame having painted over the text.
    enum
    {
        MinimumTextPixels = 20
    };
    struct Row
    {
        int checkId;
        int frameId;
        const char* text;
        // Filled in by the step while the dialog is open and compared after it has closed.
        int dark;
    } rows[] = {
        { IDC_SIZE_ENABLE, IDC_SIZE_GROUP, "Specified Size", 0 },
        { IDC_TYPE_ENABLE, -1, "Specified Image Type", 0 },
    };
    // The step is copied into the vector, and a captured int would be a read-only copy inside it.
    // The shared pointer lets every copy of the step count on the same number. The step returns
    // false for the first nine calls and measures on the tenth.
    std::shared_ptr<int> ticks = std::make_shared<int>(0);
    DialogRunRecord run = RunFolderCondition({ [&rows, ticks](HWND dialog) {
        // Measured once every control has had its first paint.
        if (++*ticks < 10)
            return false;
        // The rows are captured by reference, so the counts written here are the ones tested
        // below.
        for (Row& row : rows)
            row.dark = DarkPixelsBelowFrameTop(dialog, row.checkId, ChildWithId(dialog, row.frameId));
        ClickButton(dialog, IDCANCEL);
        return true;
    } });
    EXPECT_EQ(IDCANCEL, run.result);
    for (const Row& row : rows)
    {
        EXPECT_GE(row.dark, MinimumTextPixels) << "\"" << row.text << "\" below the edge of its frame: expected at least "
                                               << MinimumTextPixels << " dark pixels of text, got " << row.dark;
    }
}

// One text typed into a size field and what OK must make of it. The rows serve both width and
// height, which start at 640 each time.
struct SizeRow
{
    const char* typed;
    int taken;              // 1: OK closes and stores the number
    int expectedSetting;
    const char* shownAfter; // the field after a refused OK
};

// 1 is the smallest number taken; 0 and an empty field are refused and the field goes back to 640.
// The spin control's upper limit of 9999 does not bind typed numbers: 12000 is stored as it
// stands.
static const SizeRow SizeRows[] = {
    { "1", 1, 1, NULL },
    { "12000", 1, 12000, NULL },
    { "9999", 1, 9999, NULL },
    { "0", 0, 640, "640" },
    { "", 0, 640, "640" },
};

// The caption checks are drawn over their frames, yet the keyboard still runs
// from top to bottom: Tab from OK through every row, and the arrows of the
// height row stay in that row instead of running on into the type boxes.
TEST_F(FolderConditionTest, TheKeyboardRunsThroughTheDialogFromTopToBottom)
{
    // A stop is met when the visited id lies between first and last, both included. For a radio
    // row this relies on its ids being numbered in a run from the EQUAL button to the SMALLER one.
    struct Stop
    {
        int first; // a radio row may take the Tab on any of its buttons
        int last;
    } const expected[] = {
        { IDCANCEL, IDCANCEL }, { IDC_SIZE_ENABLE, IDC_SIZE_ENABLE }, { IDC_SIZE_WIDTH, IDC_SIZE_WIDTH },
        { IDC_WIDTH_EQUAL, IDC_WIDTH_SMALLER }, { IDC_SIZE_HEIGHT, IDC_SIZE_HEIGHT },
        { IDC_HEIGHT_EQUAL, IDC_HEIGHT_SMALLER }, { IDC_TYPE_ENABLE, IDC_TYPE_ENABLE }, { IDC_TYPE_JPEG, IDC_TYPE_JPEG },
        { IDC_TYPE_BMP, IDC_TYPE_BMP }, { IDC_TYPE_GIF, IDC_TYPE_GIF }, { IDC_TYPE_PNG, IDC_TYPE_PNG },
        { IDC_TYPE_TIFF, IDC_TYPE_TIFF }, { IDC_TYPE_ICON, IDC_TYPE_ICON }, { IDOK, IDOK },
    };
    // The walk starts on OK, so the first Tab wraps round to Cancel and the last of the 14 comes
    // back to OK.
    const int count = sizeof(expected) / sizeof(expected[0]);
    int initialFocus = 0;
    int afterHeightRow = 0;
    std::vector<int> visited;
    RunFolderCondition(TabFromOkSteps(count, &initialFocus, &visited, [&](HWND dialog) {
        HWND lastHeight = GetDlgItem(dialog, IDC_HEIGHT_SMALLER);
        // From the last button of a group, GetNextDlgGroupItem with FALSE returns to the first. If
        // the group did not end after this button, the search would run on into the controls that
        // follow.
        afterHeightRow = GetDlgCtrlID(GetNextDlgGroupItem(dialog, lastHeight, FALSE));
    }));
    EXPECT_EQ(IDOK, initialFocus) << "the first control that takes the focus is OK";
    EXPECT_EQ(IDC_HEIGHT_EQUAL, afterHeightRow) << "the arrows of the height row come round to its first button";
    // Stops the test on a wrong length, so the loop below cannot index past the end of visited.
    ASSERT_EQ((size_t)count, visited.size());
    for (int i = 0; i < count; i++)
        EXPECT_TRUE(visited[i] >= expected[i].first && visited[i] <= expected[i].last)
            << "tab " << i + 1 << ": expected " << expected[i].first << " to " << expected[i].last << ", got "
            << visited[i];
}

TEST_F(FolderConditionTest, EachSizeIsTakenFromOneOrRefusedAndRestored)
{
    const struct
    {
        const char* name;
        int controlId;
        // Points into the live Settings, so one loop can reset and check either field.
        int32_t* setting;
    } fields[] = {
        { "width", IDC_SIZE_WIDTH, &Settings.SPEC_SIZE_WIDTH },
        { "height", IDC_SIZE_HEIGHT, &Settings.SPEC_SIZE_HEIGHT },
    };
    for (const auto& field : fields)
        for (const SizeRow& row : SizeRows)
        {
            *field.setting = 640;
            std::string shown;
            // An accepted number closes the dialog in this first step, so no further step may
            // follow.
            std::vector<DialogStep> steps = { TypeAndAccept(field.controlId, row.typed) };
            // After a refusal the dialog is still open: the second step reads the field and then
            // ends the dialog with Cancel. For "0" that means result IDCANCEL, setting still 640
            // and field showing 640.
            if (!row.taken)
                steps.push_back(ReadFieldAndClick(field.controlId, &shown, IDCANCEL));
            DialogRunRecord run = RunFolderCondition(steps);
            std::string what = std::string(field.name) + " \"" + row.typed + "\"";
            EXPECT_EQ(row.taken ? IDOK : IDCANCEL, run.result) << what;
            // The dialog has to end through its own buttons, not by being closed from outside.
            EXPECT_EQ(0, run.forcedClose) << what;
            EXPECT_EQ(row.expectedSetting, *field.setting)
                << what << ": expected " << row.expectedSetting << ", got " << *field.setting;
            if (!row.taken)
                EXPECT_EQ(std::string(row.shownAfter), shown)
                    << what << ": expected the field to show " << row.shownAfter << ", got " << shown;
        }
}

// Covers an OK that stores the good values before it finds the bad one: after the refusal and a
// Cancel, such a half-finished store would still be in Settings.
TEST_F(FolderConditionTest, RefusedOkThenCancelLeavesEverySettingAsFound)
{
    // Only a refused field goes back to its setting; a good one keeps what was typed. "800" with
    // "0" shows 800 and 480, while "0" with an empty height shows 640 and 480, both put right by a
    // single OK.
    struct Row
    {
        const char* width;
        const char* height;
        const char* shownWidth;  // the fields after the refused OK
        const char* shownHeight;
    } rows[] = {
        { "800", "0", "800", "480" },
        { "", "300", "640", "300" },
        { "0", "", "640", "480" },
    };
    for (const Row& row : rows)
    {
        // Taken anew for each row, before the dialog opens.
        SettingsRecord before = Settings;
        std::string shownWidth, shownHeight;
        DialogRunRecord run = RunFolderCondition({
            [&row](HWND dialog) {
                // Switches, a radio button and a type box are changed as well, all with valid
                // values, so anything stored ahead of the size check makes the comparison fail.
                ClickButton(dialog, IDC_SIZE_ENABLE);
                ClickButton(dialog, IDC_WIDTH_EQUAL);
                ClickButton(dialog, IDC_TYPE_ENABLE);
                ClickButton(dialog, IDC_TYPE_BMP);
                SetControlText(dialog, IDC_SIZE_WIDTH, row.width);
                SetControlText(dialog, IDC_SIZE_HEIGHT, row.height);
                ClickButton(dialog, IDOK);
                return true;
            },
            [&](HWND dialog) {
                shownWidth = ControlText(dialog, IDC_SIZE_WIDTH);
                shownHeight = ControlText(dialog, IDC_SIZE_HEIGHT);
                ClickButton(dialog, IDCANCEL);
                return true;
            },
        });
        std::string what = std::string("width \"") + row.width + "\", height \"" + row.height + "\"";
        EXPECT_EQ(IDCANCEL, run.result) << what;
        // Had the first OK closed the dialog, the second step would have had no dialog to run on.
        EXPECT_EQ(2, run.stepsRun) << what << ": the refused OK must keep the dialog open";
        EXPECT_EQ(row.shownWidth, shownWidth) << what << ": width field";
        EXPECT_EQ(row.shownHeight, shownHeight) << what << ": height field";
        // Compares the whole record, so a change in a setting that the message does not list fails
        // too.
        EXPECT_EQ(0, memcmp(&before, &Settings, sizeof(before)))
            << what << ": expected every setting as found, got SPEC_SIZE_ENABLE " << Settings.SPEC_SIZE_ENABLE
            << ", SPEC_SIZE_WIDTH " << Settings.SPEC_SIZE_WIDTH << ", SPEC_SIZE_HEIGHT " << Settings.SPEC_SIZE_HEIGHT
            << ", SPEC_WIDTH_COND " << Settings.SPEC_WIDTH_COND << ", SPEC_TYPE_ENABLE " << Settings.SPEC_TYPE_ENABLE;
    }
}

TEST_F(FolderConditionTest, CancelChangesNothing)
{
    SettingsRecord before = Settings;
    DialogRunRecord run = RunFolderCondition({ [](HWND dialog) {
        ClickButton(dialog, IDC_SIZE_ENABLE);
        ClickButton(dialog, IDC_HEIGHT_SMALLER);
        ClickButton(dialog, IDC_TYPE_BMP);
        // 33 is a number OK would take, so here only Cancel can be what keeps it out of the
        // settings.
        SetControlText(dialog, IDC_SIZE_WIDTH, "33");
        ClickButton(dialog, IDCANCEL);
        return true;
    } });
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_EQ(0, memcmp(&before, &Settings, sizeof(before))) << "Cancel must leave every setting as it was";
}

// Checks the mapping from button to stored condition: "greater" stores SizeAtLeast and "smaller"
// stores SizeAtMost. The last two rows use opposite buttons for width and height, which tells the
// two settings apart.
TEST_F(FolderConditionTest, RadioRowsAreStored)
{
    struct Row
    {
        int widthButton;
        int heightButton;
        int expectedWidth;
        int expectedHeight;
    } rows[] = {
        { IDC_WIDTH_EQUAL, IDC_HEIGHT_EQUAL, SizeEqual, SizeEqual },
        { IDC_WIDTH_GREATER, IDC_HEIGHT_SMALLER, SizeAtLeast, SizeAtMost },
        { IDC_WIDTH_SMALLER, IDC_HEIGHT_GREATER, SizeAtMost, SizeAtLeast },
    };
    for (const Row& row : rows)
    {
        // Every row starts from SizeEqual. The second and third rows therefore pass only if OK
        // really stores the new choice, not one left over from the row before.
        Settings.SPEC_WIDTH_COND = SizeEqual;
        Settings.SPEC_HEIGHT_COND = SizeEqual;
        int checkedInRow = 0;
        DialogRunRecord run = RunFolderCondition({
            [&row](HWND dialog) {
                ClickButton(dialog, row.widthButton);
                ClickButton(dialog, row.heightButton);
                return true;
            },
            [&](HWND dialog) {
                // The sum is 1 when the click has also cleared the old button. In the second row
                // the width starts on EQUAL and moves to GREATER; a sum of 2 would mean both are
                // still checked.
                checkedInRow = Checked(dialog, IDC_WIDTH_EQUAL) + Checked(dialog, IDC_WIDTH_GREATER) +
                               Checked(dialog, IDC_WIDTH_SMALLER);
                ClickButton(dialog, IDOK);
                return true;
            },
        });
        EXPECT_EQ(IDOK, run.result);
        EXPECT_EQ(1, checkedInRow) << "one button of a row is checked";
        EXPECT_EQ(row.expectedWidth, Settings.SPEC_WIDTH_COND)
            << "buttons " << row.widthButton << "/" << row.heightButton << ": expected width condition "
            << row.expectedWidth << ", got " << Settings.SPEC_WIDTH_COND;
        EXPECT_EQ(row.expectedHeight, Settings.SPEC_HEIGHT_COND)
            << "buttons " << row.widthButton << "/" << row.heightButton << ": expected height condition "
            << row.expectedHeight << ", got " << Settings.SPEC_HEIGHT_COND;
    }
}

// Clearing a switch must not grey out or discard what it governs: the types and sizes can still be
// edited and OK stores them along with the cleared switch.
TEST_F(FolderConditionTest, ClearedSwitchesLeaveTheirControlsUsableAndStored)
{
    Settings.SPEC_SIZE_ENABLE = 1;
    // One entry for each type box, then the width field, then the last button of the height row.
    int enabled[PictureTypeCount + 2] = {};
    DialogRunRecord run = RunFolderCondition({
        [](HWND dialog) {
            // Both switches start at 1, so one click on each clears it.
            ClickButton(dialog, IDC_TYPE_ENABLE);
            ClickButton(dialog, IDC_SIZE_ENABLE);
            return true;
        },
        [&](HWND dialog) {
            // Read in a step of its own, after the clicks on the switches have taken effect.
            for (int i = 0; i < PictureTypeCount; i++)
                enabled[i] = IsWindowEnabled(GetDlgItem(dialog, TypeBoxIds[i])) ? 1 : 0;
            enabled[PictureTypeCount] = IsWindowEnabled(GetDlgItem(dialog, IDC_SIZE_WIDTH)) ? 1 : 0;
            enabled[PictureTypeCount + 1] = IsWindowEnabled(GetDlgItem(dialog, IDC_HEIGHT_SMALLER)) ? 1 : 0;
            ClickButton(dialog, IDC_TYPE_JPEG);
            ClickButton(dialog, IDC_TYPE_BMP);
            ClickButton(dialog, IDC_TYPE_ICON);
            SetControlText(dialog, IDC_SIZE_WIDTH, "320");
            return true;
        },
        [](HWND dialog) {
            ClickButton(dialog, IDOK);
            return true;
        },
    });
    EXPECT_EQ(IDOK, run.result);
    for (int i = 0; i < PictureTypeCount + 2; i++)
        EXPECT_EQ(1, enabled[i]) << "control " << i << " must stay enabled";
    EXPECT_EQ(0, Settings.SPEC_TYPE_ENABLE);
    EXPECT_EQ(0, Settings.SPEC_SIZE_ENABLE);
    EXPECT_EQ(320, Settings.SPEC_SIZE_WIDTH);
    // SetUp's 1, 0, 1, 0, 1, 0 with JPEG, BMP and icon turned over gives 0, 1, 1, 0, 1, 1. The
    // untouched boxes have to keep their values although the type switch is off.
    const int32_t expected[PictureTypeCount] = { 0, 1, 1, 0, 1, 1 };
    for (int i = 0; i < PictureTypeCount; i++)
        EXPECT_EQ(expected[i], Settings.ENABLE_TYPE[i]) << "type " << i << ": expected " << expected[i] << ", got "
                                                        << Settings.ENABLE_TYPE[i];
}
