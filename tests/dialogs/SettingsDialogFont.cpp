// The two font buttons drive the real font dialog: a face, a size and a colour
// picked in its lists as the user picks them, then its OK or Cancel pressed.
#include "SettingsDialogFixture.h"
#include <dlgs.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "settings/Settings.h"
#include "support/SourcesSupport.h"
#include "dialogs/resource.h"

// font and colour point into the global Settings, so a row built once still sees the values that
// each dialog run leaves in memory.
struct FontRow
{
    int buttonId;
    const char* prefix;  // FILENAME_FONT or CLOCK_FONT
    LOGFONTA* font;
    COLORREF* colour;
    int confirm;         // 1: the font dialog's OK; 0: its Cancel
};

// Picks an item of one of the font dialog's lists and tells the dialog, as the list does.
static void PickListItem(HWND dialog, int listId, int index)
{
    HWND list = GetDlgItem(dialog, listId);
    SendMessageA(list, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL does not notify the parent. Without this message the font dialog would go on
    // with its earlier choice although the list shows the new one.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE), (LPARAM)list);
}

// CB_GETLBTEXT is told no buffer size; the entries read here are font faces and sizes, which are
// far shorter than 256 characters.
static std::string ListItem(HWND dialog, int listId, int index)
{
    char text[256] = "";
    SendDlgItemMessageA(dialog, listId, CB_GETLBTEXT, index, (LPARAM)text);
    return text;
}

// The LPARAM carries the caller's vector. Faces starting with '@' are the variants for vertical
// writing and are left out. Returning nonzero keeps the enumeration going.
static int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM faces)
{
    if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != '@')
        ((std::vector<std::string>*)faces)->push_back(font->lfFaceName);
    return 1;
}

TEST_F(SettingsDialogTest, FontButtonsStoreChosenFacePositiveSizeAndColour)
{
    // Two faces this system has: the stored one and the one picked.
    std::vector<std::string> faces;
    HDC screen = GetDC(NULL);
    LOGFONTA all = {};
    // DEFAULT_CHARSET together with an empty face name makes the enumeration cover every face in
    // every character set.
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(screen, &all, CollectFace, (LPARAM)&faces, 0);
    // Needed to turn points into the pixel heights that the settings hold; read before the
    // screen's context is released.
    int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    ASSERT_GE(faces.size(), 2u) << "needs two TrueType faces";
    const std::string storedFace = faces.front();

    // Each button is tried with the font dialog confirmed and cancelled. The cancelled rows make
    // the same picks, so they show that a pick alone changes nothing.
    const FontRow rows[] =
    {
        { IDC_CAPTION_FONT, "FILENAME_FONT", &Settings.filenameFont, &Settings.FILENAME_FONT_COLOR, 1 },
        { IDC_CLOCK_FONT, "CLOCK_FONT", &Settings.clockFont, &Settings.CLOCK_FONT_COLOR, 1 },
        { IDC_CAPTION_FONT, "FILENAME_FONT", &Settings.filenameFont, &Settings.FILENAME_FONT_COLOR, 0 },
        { IDC_CLOCK_FONT, "CLOCK_FONT", &Settings.clockFont, &Settings.CLOCK_FONT_COLOR, 0 },
    };
    for (const FontRow& row : rows)
    {
        std::string prefix = row.prefix;
        std::string what = prefix + (row.confirm ? " confirmed" : " cancelled");
        // The stored height of 14 points, which the font dialog opens on.
        const int storedSize = MulDiv(14, pixelsPerInch, 72);
        // MulDiv rounds to the nearest pixel: at 96 pixels per inch, 14 points are 14 * 96 / 72 =
        // 18.67, stored as 19.
        WriteSettingsFile({ "SHOW_FILENAME=1", prefix + "_SIZE=" + std::to_string(storedSize), prefix + "_NAME=" + storedFace,
            prefix + "_COLOR=000000" });
        std::string faceAtStart, sizeAtStart, pickedFace, pickedSize;
        COLORREF pickedColour = CLR_INVALID;
        // The first step opens the font dialog, the second works in it, and the third accepts the
        // settings dialog. That last OK is pressed in the cancelled rows too, so the file is saved
        // and shows whether a cancelled choice leaked into it.
        DialogRunRecord run = RunSettingsDialog({
            [&](HWND dialog) { ClickButton(dialog, row.buttonId); return true; },
            OnNestedDialog([&](HWND dialog) {
                faceAtStart = ControlText(dialog, cmb1);
                sizeAtStart = ControlText(dialog, cmb3);
                int faceCount = (int)SendDlgItemMessageA(dialog, cmb1, CB_GETCOUNT, 0, 0);
                // Goes from the end of the list and stops at the first usable face that differs
                // from the stored one. If there is none, pickedFace stays empty and the check
                // after the run reports it.
                for (int i = faceCount - 1; i >= 0 && pickedFace.empty(); i--)
                {
                    std::string face = ListItem(dialog, cmb1, i);
                    if (face != storedFace && face[0] != '@')
                    {
                        PickListItem(dialog, cmb1, i);
                        pickedFace = face;
                    }
                }
                // The start index -1 searches the whole list, and only an entry that is exactly
                // "20" matches. If it is not found the result is negative and pickedSize stays
                // empty.
                int size = (int)SendDlgItemMessageA(dialog, cmb3, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"20");
                if (size >= 0)
                {
                    PickListItem(dialog, cmb3, size);
                    pickedSize = ListItem(dialog, cmb3, size);
                }
                int lastColour = (int)SendDlgItemMessageA(dialog, cmb4, CB_GETCOUNT, 0, 0) - 1;
                PickListItem(dialog, cmb4, lastColour);
                // The colour list keeps each entry's COLORREF as its item data, so the value
                // expected later comes from the dialog itself.
                pickedColour = (COLORREF)SendDlgItemMessageA(dialog, cmb4, CB_GETITEMDATA, lastColour, 0);
                ClickButton(dialog, row.confirm ? IDOK : IDCANCEL);
            }),
            ClickOnSettingsDialog(IDOK),
        });
        // These two stop the test at once, because the picked values mean nothing unless all three
        // steps ran and the settings were accepted.
        ASSERT_EQ(3, run.stepsRun) << what;
        ASSERT_EQ(IDOK, run.result) << what;
        EXPECT_EQ(storedFace, faceAtStart) << what << ": the font dialog starts from the stored description";
        EXPECT_EQ("14", sizeAtStart) << what << ": the font dialog starts on the stored size";
        ASSERT_FALSE(pickedFace.empty()) << what;
        ASSERT_EQ("20", pickedSize) << what;
        ASSERT_NE((COLORREF)0, pickedColour) << what << ": pick a colour other than the stored one";

        // At 96 pixels per inch a confirmed 20 points gives 27 (26.67 rounded), while a cancelled
        // row keeps 19. The height must be positive, although GDI uses negative heights for
        // character size.
        int expectedSize = row.confirm ? MulDiv(20, pixelsPerInch, 72) : storedSize;
        std::string expectedFace = row.confirm ? pickedFace : storedFace;
        COLORREF expectedColour = row.confirm ? pickedColour : 0;
        EXPECT_EQ(expectedSize, row.font->lfHeight) << what << ": expected height " << expectedSize << ", got " << row.font->lfHeight;
        EXPECT_EQ(expectedFace, row.font->lfFaceName) << what;
        EXPECT_EQ(expectedColour, *row.colour) << what;
        EXPECT_EQ(expectedSize, FileNumber((prefix + "_SIZE").c_str())) << what << ": got " << FileValue((prefix + "_SIZE").c_str());
        EXPECT_EQ(expectedFace, FileValue((prefix + "_NAME").c_str())) << what;
        char colourText[16];
        // The file holds red, green, blue in lower case hex, whereas a COLORREF has red in its
        // lowest byte: 0x000000FF is written as "ff0000".
        snprintf(colourText, sizeof(colourText), "%02x%02x%02x", GetRValue(expectedColour), GetGValue(expectedColour),
            GetBValue(expectedColour));
        EXPECT_EQ(colourText, FileValue((prefix + "_COLOR").c_str())) << what;
    }
}
