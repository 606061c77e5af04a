// Every text of the dialogs IDD_SETTINGS, IDD_EDIT_ENTRY and IDD_FOLDER_CONDITION
// of the real Slidora.scr, as the system shows them in the language of its user
// interface, measured in the dialog's own font against the room its control leaves for it. The English
// run is the default; the Japanese one runs with LC_ALL=ja_JP.UTF-8.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "support/TestFolders.h"
#include "dialogs/resource.h"

// Wine's fonts and glyphs differ from Windows' by a pixel or two here and there.
static const int MarginPixels = 3;

struct DialogRow
{
    int id;
    const char* englishTitle;
    const char* japaneseTitle; // UTF-8
};

static const DialogRow Dialogs[] = {
    { IDD_SETTINGS, "Slidora Screen Saver Setting", "Slidora Screen Saver 設定" },
    { IDD_EDIT_ENTRY, "Edit", "編集" },
    { IDD_FOLDER_CONDITION, "Image Condition in Folder", "フォルダ内の画像条件" },
};

// The corner names that fill the two position boxes.
static const int CornerStrings[] = { IDS_TOP_LEFT, IDS_TOP_RIGHT, IDS_BOTTOM_LEFT, IDS_BOTTOM_RIGHT };

static std::string Utf8(const std::wstring& text)
{
    char buffer[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer, sizeof(buffer) - 1, NULL, NULL);
    return buffer;
}

static std::wstring WindowText(HWND window)
{
    WCHAR text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

static std::wstring ClassOf(HWND window)
{
    WCHAR name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

static INT_PTR CALLBACK ShowOnly(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// One text and the room its control gives it, in pixels.
struct MeasuredTextRecord
{
    std::wstring text;
    int id;
    int textWidth;
    int room;
    int widthUnits;  // the control's width in dialog units
    int neededUnits; // the width in dialog units at which the text would fit
};

// The width of text in the control's font, as the control draws it (a "&" marks a mnemonic).
static int TextWidth(HWND control, const std::wstring& text)
{
    HFONT font = (HFONT)SendMessageW(control, WM_GETFONT, 0, 0);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font != NULL ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    RECT bounds = { 0, 0, 0, 0 };
    DrawTextW(dc, text.c_str(), (int)text.size(), &bounds, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return bounds.right - bounds.left;
}

// The average character width of the control's font.
static int AverageCharWidth(HWND control)
{
    HFONT font = (HFONT)SendMessageW(control, WM_GETFONT, 0, 0);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font != NULL ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmAveCharWidth;
}

// The room a control leaves for its text: a check box or radio button less
// its glyph and the gap after it, a push button less its edges, a group box
// less the indent of its caption on both sides, a drop list less its arrow.
static int RoomFor(HWND control)
{
    RECT client;
    GetClientRect(control, &client);
    int width = client.right - client.left;
    std::wstring className = ClassOf(control);
    if (_wcsicmp(className.c_str(), L"Button") != 0)
        return width - MarginPixels;
    LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    int glyph = GetSystemMetrics(SM_CXMENUCHECK) + AverageCharWidth(control) / 2;
    switch (type)
    {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return width - glyph - MarginPixels;
    case BS_GROUPBOX:
        return width - 2 * AverageCharWidth(control) - MarginPixels;
    default:
        return width - 2 * GetSystemMetrics(SM_CXEDGE) - 2 - MarginPixels;
    }
}

// Every text of the dialog made from template id of module, with its room.
static std::vector<MeasuredTextRecord> MeasureDialog(HMODULE module, int id, std::wstring* title)
{
    std::vector<MeasuredTextRecord> found;
    HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(id), NULL, ShowOnly, 0);
    if (dialog == NULL)
        return found;
    *title = WindowText(dialog);
    RECT units = { 0, 0, 400, 0 };
    MapDialogRect(dialog, &units);
    int pixelsPer400Units = units.right > 0 ? units.right : 400;
    // Dialog units of a width in pixels, rounded up.
    auto toUnits = [pixelsPer400Units](int pixels) { return (pixels * 400 + pixelsPer400Units - 1) / pixelsPer400Units; };
    auto add = [&](HWND child, int childId, const std::wstring& text, int textWidth, int room) {
        RECT client;
        GetClientRect(child, &client);
        int width = client.right - client.left;
        found.push_back({ text, childId, textWidth, room, toUnits(width), toUnits(textWidth + width - room) });
    };
    for (HWND child = GetWindow(dialog, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
    {
        std::wstring className = ClassOf(child);
        int childId = (short)GetDlgCtrlID(child);
        if (_wcsicmp(className.c_str(), L"ComboBox") == 0)
        {
            RECT client;
            GetClientRect(child, &client);
            int room = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - 2 * GetSystemMetrics(SM_CXEDGE) -
                       MarginPixels;
            for (int corner : CornerStrings)
            {
                WCHAR text[64] = L"";
                LoadStringW(module, corner, text, 64);
                add(child, childId, text, TextWidth(child, text), room);
            }
            continue;
        }
        if (_wcsicmp(className.c_str(), L"Button") != 0 && _wcsicmp(className.c_str(), L"Static") != 0)
            continue;
        std::wstring text = WindowText(child);
        if (text.empty())
            continue;
        add(child, childId, text, TextWidth(child, text), RoomFor(child));
    }
    DestroyWindow(dialog);
    return found;
}

static void ExpectEveryTextFits(int japanese)
{
    LANGID interfaceLanguage = GetUserDefaultUILanguage();
    ASSERT_EQ(japanese ? LANG_JAPANESE : LANG_ENGLISH, PRIMARYLANGID(interfaceLanguage))
        << "user interface language " << std::hex << interfaceLanguage
        << (japanese ? ": run with LC_ALL=ja_JP.UTF-8" : ": run with LC_ALL=C.UTF-8");
    char folder[MAX_PATH] = "";
    char path[MAX_PATH] = "";
    ProgramFolder(folder, sizeof(folder));
    JoinPath(path, sizeof(path), folder, "Slidora.scr");
    HMODULE module = LoadLibraryExA(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module != NULL) << "cannot load " << path;

    for (const DialogRow& row : Dialogs)
    {
        std::wstring title;
        std::vector<MeasuredTextRecord> texts = MeasureDialog(module, row.id, &title);
        EXPECT_EQ(japanese ? row.japaneseTitle : row.englishTitle, Utf8(title))
            << "dialog " << row.id << " was not shown in the expected language";
        EXPECT_FALSE(texts.empty()) << "dialog " << row.id << " shows no text";
        for (const MeasuredTextRecord& text : texts)
        {
            EXPECT_LE(text.textWidth, text.room)
                << "dialog " << row.id << ", control " << text.id << ", \"" << Utf8(text.text) << "\": expected at most "
                << text.room << " pixels, got " << text.textWidth << " (the control is " << text.widthUnits
                << " dialog units wide and needs " << text.neededUnits << ")";
        }
    }
    FreeLibrary(module);
}

TEST(EnglishUserInterface, EveryDialogTextFitsItsControl)
{
    ExpectEveryTextFits(0);
}

TEST(JapaneseUserInterface, EveryDialogTextFitsItsControl)
{
    ExpectEveryTextFits(1);
}
