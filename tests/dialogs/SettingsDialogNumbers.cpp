// The two numbers that OK validates: the interval and the clock's monitor.
#include "SettingsDialogFixture.h"
#include <commctrl.h>
#include <string>
#include "support/RigLayouts.h"
#include "dialogs/resource.h"

// shownAfter is compared only for a refused value; accepted rows pass "". typed is a std::string
// because some rows make it from a number at run time, while the pointers refer to literals that
// outlive the rows.
struct NumberRow
{
    int controlId;
    const char* key;
    const char* storedLine;  // the settings file's one line before the dialog opens
    std::string typed;
    int taken;               // 1: OK closes and stores the value; 0: OK refuses
    const char* shownAfter;  // the field's text after a refused OK
};

// Holds the two ways in which the tests drive a number field: a table of independent values, and a
// number too high that is accepted on the second OK.
class SettingsDialogNumbers : public SettingsDialogTest
{
protected:
    // Each row gets a freshly written file and a dialog of its own, so no row depends on what an
    // earlier one stored.
    void CheckRows(const std::vector<NumberRow>& rows)
    {
        for (const NumberRow& row : rows)
        {
            WriteSettingsFile({ row.storedLine });
            // Kept whole, so that a refused row also notices a change to any other part of the
            // file.
            std::string before = FileContent();
            std::string shown;
            // Type, press OK and, when refused, read the field while the dialog is still open, then cancel.
            std::vector<DialogStep> steps = { TypeAndAccept(row.controlId, row.typed.c_str()) };
            // An accepted OK has closed the dialog, so only a refused row has a field left to
            // read. shown is written through its address during the run and must outlive it.
            if (!row.taken)
                steps.push_back(ReadFieldAndClick(row.controlId, &shown, IDCANCEL));
            DialogRunRecord run = RunSettingsDialog(steps);
            std::string what = std::string(row.key) + ": typed \"" + row.typed + "\"";
            EXPECT_EQ(0, run.forcedClose) << what << ": the dialog was left open";
            if (row.taken)
            {
                EXPECT_EQ(IDOK, run.result) << what << ": expected OK to close with 1, got " << run.result;
                // Both sides are compared as numbers, so the way the dialog writes the digits does
                // not matter; the text found is printed on failure.
                EXPECT_EQ(atoi(row.typed.c_str()), FileNumber(row.key)) << what << ": expected " << row.key << "="
                    << row.typed << ", got " << FileValue(row.key);
            }
            else
            {
                // The second step can run only if the dialog outlived the first OK, so two steps
                // prove the refusal.
                EXPECT_EQ(2, run.stepsRun) << what << ": expected the dialog to stay open after OK";
                EXPECT_EQ(std::string(row.shownAfter), shown) << what << ": expected the field to show \""
                    << row.shownAfter << "\", got \"" << shown << "\"";
                EXPECT_EQ(IDCANCEL, run.result) << what;
                EXPECT_EQ(before, FileContent()) << what << ": a refused OK and Cancel must leave the file as it was";
            }
        }
    }

    // Types a number above the monitor count, presses OK, reads the field, presses OK again.
    DialogRunRecord TypeAboveCount(const char* typed, std::string* shown)
    {
        // The first OK must put the monitor count into the field and leave the dialog open; the
        // second step reads that number and accepts it. The caller compares shown and the stored
        // value.
        return RunSettingsDialog({ TypeAndAccept(IDC_CLOCK_MONITOR, typed), ReadFieldAndClick(IDC_CLOCK_MONITOR, shown, IDOK) });
    }
};

// The interval from 1 to 3600 and the clock's monitor from 0 to the monitor
// count (relative to the monitors there are, so it holds on every layout).
TEST_F(SettingsDialogNumbers, NumbersInTheirRangeTakenOthersRefusedAndRestored)
{
    // Both ends of the interval, 1 and 3600, are accepted, and their neighbours 0 and 3601 are
    // refused. After a refusal the field must be back at the stored 30, also when it was left
    // empty.
    std::vector<NumberRow> rows =
    {
        { IDC_INTERVAL, "INTERVAL", "INTERVAL=30", "1", 1, "" },
        { IDC_INTERVAL, "INTERVAL", "INTERVAL=30", "3600", 1, "" },
        { IDC_INTERVAL, "INTERVAL", "INTERVAL=30", "0", 0, "30" },
        { IDC_INTERVAL, "INTERVAL", "INTERVAL=30", "3601", 0, "30" },
        { IDC_INTERVAL, "INTERVAL", "INTERVAL=30", "", 0, "30" },
        { IDC_INTERVAL, "INTERVAL", "INTERVAL=30", "99999", 0, "30" },
        { IDC_CLOCK_MONITOR, "CLOCK_MONITOR_NO", "CLOCK_MONITOR_NO=0", "", 0, "0" },
    };
    int count = GetSystemMetrics(SM_CMONITORS);
    // The count itself is included: with two monitors the rows are 0, 1 and 2, all accepted.
    for (int n = 0; n <= count; n++)
        rows.push_back({ IDC_CLOCK_MONITOR, "CLOCK_MONITOR_NO", "CLOCK_MONITOR_NO=0", std::to_string(n), 1, "" });
    CheckRows(rows);
}

// A refused OK puts back the stored number, which is itself out of range here. The field therefore
// shows 5000 at all three looks, and no OK is accepted until 12 has been typed.
TEST_F(SettingsDialogNumbers, StoredIntervalAboveLimitShownAndKeptUntilCorrected)
{
    WriteSettingsFile({ "INTERVAL=5000" });
    std::string shown[3];
    // The third step reads the field first, then builds a typing step and calls it at once on the
    // same dialog, so the look and the correction count as one step.
    DialogRunRecord run = RunSettingsDialog({
        ReadFieldAndClick(IDC_INTERVAL, &shown[0], IDOK),
        ReadFieldAndClick(IDC_INTERVAL, &shown[1], IDOK),
        [&](HWND dialog) { shown[2] = ControlText(dialog, IDC_INTERVAL); return TypeAndAccept(IDC_INTERVAL, "12")(dialog); },
    });
    ASSERT_EQ(3, run.stepsRun) << "expected the dialog to stay open through two refused OKs";
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ("5000", shown[i]) << "look " << i << ": expected \"5000\", got \"" << shown[i] << "\"";
    EXPECT_EQ(IDOK, run.result);
    EXPECT_EQ(12, FileNumber("INTERVAL"));
}

TEST_F(SettingsDialogNumbers, ClockMonitorAboveCountBecomesCountThenTaken)
{
    int count = GetSystemMetrics(SM_CMONITORS);
    WriteSettingsFile({ "CLOCK_MONITOR_NO=0" });
    std::string shown;
    // The lowest number out of range: on one monitor, 2 is typed, the field must then show 1, and
    // 1 is stored.
    std::string typed = std::to_string(count + 1);
    DialogRunRecord run = TypeAboveCount(typed.c_str(), &shown);
    EXPECT_EQ(std::to_string(count), shown) << "typed " << typed << ": expected the field to show the monitor count";
    EXPECT_EQ(IDOK, run.result) << "expected the second OK to close the dialog";
    EXPECT_EQ(count, FileNumber("CLOCK_MONITOR_NO"));
}

TEST_F(SettingsDialogNumbers, SpinRangesFollowLimitsAndMonitorCount)
{
    int count = GetSystemMetrics(SM_CMONITORS);
    // Starting at -1 tells an unanswered message from a real limit, which matters for the
    // monitor's lower limit of 0.
    int intervalLow = -1, intervalHigh = -1, monitorLow = -1, monitorHigh = -1;
    RunSettingsDialog({ [&](HWND dialog) {
        // The control writes both limits through these pointers, which works only because the
        // dialog runs in the test's own process.
        SendDlgItemMessageA(dialog, IDC_INTERVAL_SPIN, UDM_GETRANGE32, (WPARAM)&intervalLow, (LPARAM)&intervalHigh);
        SendDlgItemMessageA(dialog, IDC_CLOCK_MONITOR_SPIN, UDM_GETRANGE32, (WPARAM)&monitorLow, (LPARAM)&monitorHigh);
        ClickButton(dialog, IDCANCEL);
        return true;
    } });
    EXPECT_EQ(1, intervalLow);
    EXPECT_EQ(3600, intervalHigh);
    EXPECT_EQ(0, monitorLow);
    EXPECT_EQ(count, monitorHigh);
}

// Registered for the triple layout only, whose three monitors it needs.
class TripleMonitorSettingsDialog : public SettingsDialogNumbers
{
protected:
    void SetUp() override
    {
        // The base comes first, since it makes the folder and the file path. The assertion on the
        // monitors then keeps the test's body from running on another layout.
        SettingsDialogNumbers::SetUp();
        ASSERT_EQ(3, GetSystemMetrics(SM_CMONITORS)) << "expected the triple layout's three monitors";
    }
};

TEST_F(TripleMonitorSettingsDialog, ClockMonitorZeroToThreeTaken)
{
    std::vector<NumberRow> rows;
    for (const char* typed : { "0", "1", "2", "3" })
        rows.push_back({ IDC_CLOCK_MONITOR, "CLOCK_MONITOR_NO", "CLOCK_MONITOR_NO=2", typed, 1, "" });
    // An empty field must return to the stored 2, which shows that the old number is restored and
    // not simply 0.
    rows.push_back({ IDC_CLOCK_MONITOR, "CLOCK_MONITOR_NO", "CLOCK_MONITOR_NO=2", "", 0, "2" });
    CheckRows(rows);
}

TEST_F(TripleMonitorSettingsDialog, FourBecomesThreeAndSecondOkTakesIt)
{
    // Stored as 1, so the 3 that is read and saved can come only from the correction to the
    // monitor count.
    WriteSettingsFile({ "CLOCK_MONITOR_NO=1" });
    std::string shown;
    DialogRunRecord run = TypeAboveCount("4", &shown);
    EXPECT_EQ("3", shown);
    EXPECT_EQ(IDOK, run.result);
    EXPECT_EQ(3, FileNumber("CLOCK_MONITOR_NO"));
}

// A stored number above the count is shown as it is, and the first OK replaces it by the count
// instead of putting 7 back. That differs from the interval, where the stored number returns and
// OK goes on being refused. Here the second OK is enough to save 3.
TEST_F(TripleMonitorSettingsDialog, StoredSevenShownThenCorrectedToThree)
{
    WriteSettingsFile({ "CLOCK_MONITOR_NO=7" });
    std::string shown[2];
    DialogRunRecord run = RunSettingsDialog({
        ReadFieldAndClick(IDC_CLOCK_MONITOR, &shown[0], IDOK),
        ReadFieldAndClick(IDC_CLOCK_MONITOR, &shown[1], IDOK),
    });
    ASSERT_EQ(2, run.stepsRun);
    EXPECT_EQ("7", shown[0]) << "expected the stored number unchanged at first";
    EXPECT_EQ("3", shown[1]) << "expected the first OK to put the monitor count in";
    EXPECT_EQ(IDOK, run.result);
    EXPECT_EQ(3, FileNumber("CLOCK_MONITOR_NO"));
}
