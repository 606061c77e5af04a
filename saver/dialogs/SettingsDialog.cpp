// The settings dialog (IDD_SETTINGS): the whole of configuration mode. It works directly
// on Settings and PictureSourceList; its list box is the working copy of the list.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <wchar.h>
#include "platform/ExactAnsiText.h"
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "dialogs/Dialogs.h"
#include "dialogs/resource.h"

enum
{
    IntervalMinimum = 1,
    IntervalMaximum = 3600,
    CornerNameBufferSize = 63,      // LoadStringW cuts a corner name to 62 characters
    FormatTextSize = 1024,          // a message's format
    ReasonTextSize = 512,           // the system's words for an error
    MessageTextSize = FormatTextSize + MAX_PATH + ReasonTextSize
};

// The check boxes and the flags behind them, in the order they are set and stored.
struct CheckBoxSetting
{
    int controlId;
    int32_t* setting;
};

static const CheckBoxSetting CheckBoxSettings[] =
{
    { IDC_ORIGINAL_SIZE, &Settings.ORG_SIZE },
    { IDC_KEEP_ASPECT, &Settings.ORG_SIZE_RETIO },
    { IDC_FADE_IN, &Settings.FADE_IN },
    { IDC_SEPARATE_MONITOR, &Settings.SEPARATE_MONITOR },
    { IDC_SAME_PICTURE, &Settings.DISP_SAME_PICTURE },
    { IDC_SLIDE_PICTURE, &Settings.SLIDE_PICTURE },
    { IDC_SHOW_FILENAME, &Settings.SHOW_FILENAME },
    { IDC_SHOW_FILE_PATH, &Settings.SHOW_FILE_PATH },
    { IDC_SHOW_FILE_EXT, &Settings.SHOW_FILE_EXT },
};

// The corner names in OverlayCorner order; IDS_PRODUCT_NAME sits among their ids and is no corner.
static const int CornerNameIds[] = { IDS_TOP_LEFT, IDS_TOP_RIGHT, IDS_BOTTOM_LEFT, IDS_BOTTOM_RIGHT };

HINSTANCE DialogModule()
{
    return hMainInstance ? hMainInstance : GetModuleHandleA(NULL);
}

// Reads an unsigned number from a field as GetDlgItemInt does, but also takes
// the thousands separators that the up-down control writes into its buddy from
// 1000 on: without them an interval set by the arrows would be refused.
static UINT ReadFieldNumber(HWND dialog, int controlId, BOOL* read)
{
    char text[64] = "";
    char separator[8] = "";
    GetDlgItemTextA(dialog, controlId, text, sizeof(text));
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, sizeof(separator)) == 0)
        separator[0] = '\0';
    unsigned long long value = 0;
    int digits = 0;
    const char* at = text;
    while (*at == ' ')
        at++;
    for (; *at; at++)
    {
        if (*at >= '0' && *at <= '9')
        {
            value = value * 10 + (unsigned long long)(*at - '0');
            if (value > 0xFFFFFFFFull)
                break;
            digits++;
        }
        else if (digits == 0 || separator[0] == '\0' || *at != separator[0])
            break;
    }
    while (*at == ' ')
        at++;
    *read = digits > 0 && *at == '\0' ? TRUE : FALSE;
    return *read ? (UINT)value : 0;
}

static int IsChecked(HWND dialog, int controlId)
{
    return SendDlgItemMessageA(dialog, controlId, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

static void FillCornerBox(HWND dialog, int controlId, int selected)
{
    HINSTANCE module = DialogModule();
    SendDlgItemMessageA(dialog, controlId, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < (int)(sizeof(CornerNameIds) / sizeof(CornerNameIds[0])); i++)
    {
        // Wide, so that the names reach the box whole whatever the ANSI code page can spell.
        wchar_t name[CornerNameBufferSize] = L"";
        LoadStringW(module, CornerNameIds[i], name, CornerNameBufferSize);
        SendDlgItemMessageW(dialog, controlId, CB_ADDSTRING, 0, (LPARAM)name);
    }
    SendDlgItemMessageA(dialog, controlId, CB_SETCURSEL, (WPARAM)selected, 0);
}

static void EnableCaptionOptions(HWND dialog, int enable)
{
    BOOL flag = enable != 0 ? TRUE : FALSE;
    EnableWindow(GetDlgItem(dialog, IDC_SHOW_FILE_PATH), flag);
    EnableWindow(GetDlgItem(dialog, IDC_SHOW_FILE_EXT), flag);
    EnableWindow(GetDlgItem(dialog, IDC_CAPTION_FONT), flag);
}

// SM_CMONITORS counts the same display monitors that the saver enumerates for its monitor table.
static int DisplayMonitorCount()
{
    int count = GetSystemMetrics(SM_CMONITORS);
    return count > 0 ? count : 1;
}

// A message box on the dialog naming the settings file: its path and, when
// reason is not NULL, the system's reason go in at the format's "%s" places
// in turn, by hand: what "%s" means in a wide format differs between C runtimes.
static void ShowSettingsFileMessage(HWND dialog, int formatId, const wchar_t* reason)
{
    HINSTANCE module = DialogModule();
    char path[MAX_PATH] = "";
    wchar_t widePath[MAX_PATH] = L"";
    wchar_t format[FormatTextSize] = L"";
    wchar_t title[256] = L"";
    wchar_t text[MessageTextSize] = L"";
    SettingsFilePath(path, sizeof(path));
    WidePathOf(path, widePath, MAX_PATH);
    LoadStringW(module, formatId, format, FormatTextSize);
    LoadStringW(module, IDS_SAVE_FAILED_TITLE, title, 256);
    const wchar_t* inserts[] = { widePath, reason };
    const wchar_t* rest = format;
    for (int i = 0; i < 2 && inserts[i] != NULL; i++)
    {
        const wchar_t* place = wcsstr(rest, L"%s");
        if (place == NULL)
            break;
        wcsncat_s(text, MessageTextSize, rest, (size_t)(place - rest));
        wcscat_s(text, MessageTextSize, inserts[i]);
        rest = place + 2;
    }
    wcscat_s(text, MessageTextSize, rest);
    MessageBoxW(dialog, text, title, MB_OK | MB_ICONWARNING);
}

// Tells the user that OK could not write the settings file; the dialog stays open.
static void ReportSaveFailure(HWND dialog)
{
    ShowSettingsFileMessage(dialog, IDS_SAVE_FAILED, NULL);
}

// Tells the user that the settings file could not be read, in the system's
// words for error without the line end they come with.
static void ReportReadFailure(HWND dialog, DWORD error)
{
    wchar_t reason[ReasonTextSize] = L"";
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0,
                                  reason, ReasonTextSize, NULL);
    while (length > 0 && (reason[length - 1] == L'\r' || reason[length - 1] == L'\n' || reason[length - 1] == L' '))
        reason[--length] = L'\0';
    if (length == 0)
        wsprintfW(reason, L"%lu", error);
    ShowSettingsFileMessage(dialog, IDS_READ_FAILED, reason);
}

static void OnInitDialog(HWND dialog)
{
    // Over a file it cannot read, the dialog would show the defaults and an
    // empty list, and OK would write them over the person's settings.
    DWORD readError = LoadSettings();
    if (readError != ERROR_SUCCESS)
    {
        ReportReadFailure(dialog, readError);
        EndDialog(dialog, IDCANCEL);
        return;
    }

    SetDlgItemInt(dialog, IDC_INTERVAL, (UINT)Settings.INTERVAL, FALSE);
    SendDlgItemMessageA(dialog, IDC_INTERVAL_SPIN, UDM_SETRANGE, 0, MAKELPARAM(IntervalMaximum, IntervalMinimum));
    SendDlgItemMessageA(dialog, IDC_CLOCK_MONITOR_SPIN, UDM_SETRANGE, 0, MAKELPARAM(DisplayMonitorCount(), 0));

    for (int i = 0; i < (int)(sizeof(CheckBoxSettings) / sizeof(CheckBoxSettings[0])); i++)
        SendDlgItemMessageA(dialog, CheckBoxSettings[i].controlId, BM_SETCHECK, (WPARAM)*CheckBoxSettings[i].setting, 0);

    FillCornerBox(dialog, IDC_CAPTION_POSITION, Settings.SHOW_FILE_POS);
    EnableCaptionOptions(dialog, Settings.SHOW_FILENAME);

    SendDlgItemMessageA(dialog, IDC_SHOW_CLOCK, BM_SETCHECK, (WPARAM)Settings.SHOW_CLOCK, 0);
    SetDlgItemInt(dialog, IDC_CLOCK_MONITOR, (UINT)Settings.CLOCK_MONITOR_NO, FALSE);
    FillCornerBox(dialog, IDC_CLOCK_POSITION, Settings.SHOW_CLOCK_POS);

    HWND list = GetDlgItem(dialog, IDC_SOURCE_LIST);
    for (int i = 0; i < PictureSourceList.count; i++)
        SendMessageA(list, LB_INSERTSTRING, (WPARAM)i, (LPARAM)PictureSourceList.entries[i]);
}

static void CopyListBoxToSourceList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_SOURCE_LIST);
    ZeroMemory(PictureSourceList.entries, sizeof(PictureSourceList.entries));
    PictureSourceList.count = 0;

    int lines = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (lines > SourceListCapacity)
        lines = SourceListCapacity;
    for (int i = 0; i < lines; i++)
        if (ListLineText(list, i, PictureSourceList.entries[PictureSourceList.count], PathBufferSize))
            PictureSourceList.count++;
}

static void OnAccept(HWND dialog)
{
    BOOL read = FALSE;
    UINT interval = ReadFieldNumber(dialog, IDC_INTERVAL, &read);
    if (!read || interval < IntervalMinimum || interval > IntervalMaximum)
    {
        SetDlgItemInt(dialog, IDC_INTERVAL, (UINT)Settings.INTERVAL, FALSE);
        return;
    }
    Settings.INTERVAL = (int32_t)interval;

    for (int i = 0; i < (int)(sizeof(CheckBoxSettings) / sizeof(CheckBoxSettings[0])); i++)
        *CheckBoxSettings[i].setting = IsChecked(dialog, CheckBoxSettings[i].controlId);
    Settings.SHOW_FILE_POS = (int32_t)SendDlgItemMessageA(dialog, IDC_CAPTION_POSITION, CB_GETCURSEL, 0, 0);
    Settings.SHOW_CLOCK = IsChecked(dialog, IDC_SHOW_CLOCK);

    UINT monitor = ReadFieldNumber(dialog, IDC_CLOCK_MONITOR, &read);
    UINT monitorCount = (UINT)DisplayMonitorCount();
    if (!read || monitor > monitorCount)
    {
        SetDlgItemInt(dialog, IDC_CLOCK_MONITOR, read ? monitorCount : (UINT)Settings.CLOCK_MONITOR_NO, FALSE);
        return;
    }
    Settings.CLOCK_MONITOR_NO = (int32_t)monitor;
    Settings.SHOW_CLOCK_POS = (int32_t)SendDlgItemMessageA(dialog, IDC_CLOCK_POSITION, CB_GETCURSEL, 0, 0);

    CopyListBoxToSourceList(dialog);
    if (!SaveSettings())
    {
        ReportSaveFailure(dialog);
        return;
    }
    EndDialog(dialog, IDOK);
}

// The font dialog starts from the description and writes it back only when confirmed.
static void ChooseOverlayFont(HWND dialog, LOGFONTA* font, COLORREF* colour)
{
    LOGFONTA chosen = *font;
    // A character height, as the dialog gives it, so that it opens on the size stored.
    if (chosen.lfHeight > 0)
        chosen.lfHeight = -chosen.lfHeight;
    CHOOSEFONTA choice;
    ZeroMemory(&choice, sizeof(choice));
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = dialog;
    choice.hDC = GetDC(dialog);
    choice.lpLogFont = &chosen;
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    choice.rgbColors = *colour;
    choice.nFontType = SCREEN_FONTTYPE;
    if (ChooseFontA(&choice))
    {
        if (chosen.lfHeight < 0)
            chosen.lfHeight = -chosen.lfHeight;
        *font = chosen;
        *colour = choice.rgbColors;
    }
    if (choice.hDC != NULL)
        ReleaseDC(dialog, choice.hDC);
}

static void OnCommand(HWND dialog, int controlId)
{
    switch (controlId)
    {
    case IDOK:
        // Enter reaches here too while the button is disabled.
        if (!FileLoadsPending())
            OnAccept(dialog);
        break;
    case IDCANCEL:
        CancelFileLoads(dialog);
        EndDialog(dialog, IDCANCEL);
        break;
    case IDC_SHOW_FILENAME:
        EnableCaptionOptions(dialog, IsChecked(dialog, IDC_SHOW_FILENAME));
        break;
    case IDC_CAPTION_FONT:
        ChooseOverlayFont(dialog, &Settings.filenameFont, &Settings.FILENAME_FONT_COLOR);
        break;
    case IDC_CLOCK_FONT:
        ChooseOverlayFont(dialog, &Settings.clockFont, &Settings.CLOCK_FONT_COLOR);
        break;
    case IDC_ADD_FILE:
        AddFileAction(dialog);
        break;
    case IDC_ADD_FOLDER:
        AddFolderAction(dialog);
        break;
    case IDC_EDIT:
        EditAction(dialog);
        break;
    case IDC_DELETE:
        DeleteAction(dialog);
        break;
    case IDC_DELETE_ALL:
        DeleteAllAction(dialog);
        break;
    case IDC_FOLDER_CONDITION:
        ShowFolderConditionDialog(dialog);
        break;
    }
}

INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_HELP:
        return TRUE;
    case FileLoadMessage:
        ApplyFileLoad(dialog, lParam);
        return TRUE;
    case WM_DESTROY:
        CancelFileLoads(dialog);
        return FALSE;
    }
    return FALSE;
}

BOOL WINAPI RegisterDialogClasses(HANDLE instance)
{
    // The templates hold up-down controls; register their class here rather than
    // rely on whatever the host registered.
    INITCOMMONCONTROLSEX classes = { sizeof(classes), ICC_UPDOWN_CLASS };
    InitCommonControlsEx(&classes);
    // A Unicode dialog, so that its controls hold the resource strings put in
    // wide as they are, not as the ANSI code page spells them.
    DialogBoxParamW((HINSTANCE)instance, MAKEINTRESOURCEW(IDD_SETTINGS), NULL, ScreenSaverConfigureDialog, 0);
    return TRUE;
}
