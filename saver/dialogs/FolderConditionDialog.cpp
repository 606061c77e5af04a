// The folder condition dialog (IDD_FOLDER_CONDITION): the size and type conditions that pictures
// found in folders must pass. It changes Settings in memory only.
#include <windows.h>
#include <commctrl.h>
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"
#include "dialogs/resource.h"

enum
{
    SizeMinimum = 1,
    SizeSpinMaximum = 9999      // binds the arrows only; a larger typed size is taken
};

// The radio buttons of one row, in SizeCondition order.
static const int WidthConditionIds[] = { IDC_WIDTH_EQUAL, IDC_WIDTH_GREATER, IDC_WIDTH_SMALLER };
static const int HeightConditionIds[] = { IDC_HEIGHT_EQUAL, IDC_HEIGHT_GREATER, IDC_HEIGHT_SMALLER };
enum
{
    ConditionCount = 3
};

// The type boxes in PictureType order; their ids do not follow it (IDC_TYPE_ICON is not IDC_TYPE_TIFF + 1).
static const int TypeBoxIds[PictureTypeCount] =
{
    IDC_TYPE_JPEG, IDC_TYPE_BMP, IDC_TYPE_GIF, IDC_TYPE_PNG, IDC_TYPE_TIFF, IDC_TYPE_ICON
};

static int IsChecked(HWND dialog, int controlId)
{
    return SendDlgItemMessageA(dialog, controlId, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

static void SetCheck(HWND dialog, int controlId, int checked)
{
    SendDlgItemMessageA(dialog, controlId, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The check box is the caption of the frame whose edge it covers: draw it over the frame.
static void RaiseFrameCaption(HWND dialog, int controlId)
{
    SetWindowPos(GetDlgItem(dialog, controlId), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

static void ShowCondition(HWND dialog, const int* rowIds, int condition)
{
    for (int i = 0; i < ConditionCount; i++)
        SetCheck(dialog, rowIds[i], i == condition);
}

// The checked button's SizeCondition; the current one when none is checked.
static int32_t CheckedCondition(HWND dialog, const int* rowIds, int32_t current)
{
    for (int i = 0; i < ConditionCount; i++)
        if (IsChecked(dialog, rowIds[i]))
            return i;
    return current;
}

static void OnInitDialog(HWND dialog)
{
    SetCheck(dialog, IDC_SIZE_ENABLE, Settings.SPEC_SIZE_ENABLE);
    RaiseFrameCaption(dialog, IDC_SIZE_ENABLE);
    SendDlgItemMessageA(dialog, IDC_WIDTH_SPIN, UDM_SETRANGE, 0, MAKELPARAM(SizeSpinMaximum, SizeMinimum));
    SendDlgItemMessageA(dialog, IDC_HEIGHT_SPIN, UDM_SETRANGE, 0, MAKELPARAM(SizeSpinMaximum, SizeMinimum));
    SetDlgItemInt(dialog, IDC_SIZE_WIDTH, (UINT)Settings.SPEC_SIZE_WIDTH, FALSE);
    SetDlgItemInt(dialog, IDC_SIZE_HEIGHT, (UINT)Settings.SPEC_SIZE_HEIGHT, FALSE);
    ShowCondition(dialog, WidthConditionIds, Settings.SPEC_WIDTH_COND);
    ShowCondition(dialog, HeightConditionIds, Settings.SPEC_HEIGHT_COND);
    SetCheck(dialog, IDC_TYPE_ENABLE, Settings.SPEC_TYPE_ENABLE);
    RaiseFrameCaption(dialog, IDC_TYPE_ENABLE);
    for (int i = 0; i < PictureTypeCount; i++)
        SetCheck(dialog, TypeBoxIds[i], Settings.ENABLE_TYPE[i]);
}

// Reads a size field into size; a failed read or 0 puts the stored size back
// into the field and returns 0.
static int ReadSize(HWND dialog, int controlId, int32_t stored, int32_t* size)
{
    BOOL read = FALSE;
    UINT typed = GetDlgItemInt(dialog, controlId, &read, FALSE);
    if (!read || typed < SizeMinimum || typed > 0x7FFFFFFF)
    {
        SetDlgItemInt(dialog, controlId, (UINT)stored, FALSE);
        return 0;
    }
    *size = (int32_t)typed;
    return 1;
}

// Every field is checked before anything is stored, so a refused OK followed
// by Cancel leaves Settings as the dialog found them.
static void OnAccept(HWND dialog)
{
    int32_t width = 0;
    int32_t height = 0;
    int widthTaken = ReadSize(dialog, IDC_SIZE_WIDTH, Settings.SPEC_SIZE_WIDTH, &width);
    int heightTaken = ReadSize(dialog, IDC_SIZE_HEIGHT, Settings.SPEC_SIZE_HEIGHT, &height);
    if (!widthTaken || !heightTaken)
        return;
    Settings.SPEC_SIZE_ENABLE = IsChecked(dialog, IDC_SIZE_ENABLE);
    Settings.SPEC_SIZE_WIDTH = width;
    Settings.SPEC_SIZE_HEIGHT = height;
    Settings.SPEC_WIDTH_COND = CheckedCondition(dialog, WidthConditionIds, Settings.SPEC_WIDTH_COND);
    Settings.SPEC_HEIGHT_COND = CheckedCondition(dialog, HeightConditionIds, Settings.SPEC_HEIGHT_COND);
    Settings.SPEC_TYPE_ENABLE = IsChecked(dialog, IDC_TYPE_ENABLE);
    for (int i = 0; i < PictureTypeCount; i++)
        Settings.ENABLE_TYPE[i] = IsChecked(dialog, TypeBoxIds[i]);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK FolderConditionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message)
    {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam))
        {
        case IDOK:
            OnAccept(dialog);
            break;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            break;
        }
        break;
    }
    return FALSE;
}
