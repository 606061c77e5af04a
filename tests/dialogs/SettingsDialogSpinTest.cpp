// The interval's arrows: a value the up-down control puts into its field must be
// one that OK takes, also from 1000 on, where the control writes thousands
// separators into the field.
#include "SettingsDialogFixture.h"
#include <commctrl.h>
#include "dialogs/resource.h"

TEST_F(SettingsDialogTest, IntervalSetByTheArrowsIsTakenAlsoWithThousandsSeparators)
{
    const int positions[] = { 1, 999, 1000, 1200, 3600 };
    for (int position : positions)
    {
        WriteSettingsFile({ "INTERVAL=30" });
        std::string shown;
        DialogRunRecord run = RunSettingsDialog({
            [position, &shown](HWND dialog) {
                SendDlgItemMessageA(dialog, IDC_INTERVAL_SPIN, UDM_SETPOS32, 0, position);
                shown = ControlText(dialog, IDC_INTERVAL);
                ClickButton(dialog, IDOK);
                return true;
            },
        });
        EXPECT_EQ(0, run.forcedClose) << "position " << position << " (field \"" << shown << "\"): OK left the dialog open";
        EXPECT_EQ(IDOK, run.result) << "position " << position << " (field \"" << shown << "\")";
        EXPECT_EQ(position, FileNumber("INTERVAL")) << "position " << position << " (field \"" << shown
            << "\"): expected INTERVAL=" << position << ", got " << FileValue("INTERVAL");
    }
}
