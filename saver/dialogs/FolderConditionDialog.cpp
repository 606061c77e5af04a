// The folder condition dialog (IDD_FOLDER_CONDITION): the size and type conditions that pictures
// found in folders must pass. The dialog works on a CatalogueConditionsRecord that it keeps
// with DWLP_USER; Settings change, in memory only, when it ends with IDOK.
#include <windows.h>
#include <commctrl.h>
#include "catalogue/Playlist.h"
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

static CatalogueConditionsRecord* ConditionsOf(HWND dialog)
{
    return (CatalogueConditionsRecord*)GetWindowLongPtrA(dialog, DWLP_USER);
}

static int IsChecked(HWND dialog, int controlId)
{
    return SendDlgItemMessageA(dialog, controlId, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

static void SetCheck(HWND dialog, int controlId, int checked)
{
    SendDlgItemMessageA(dialog, controlId, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The check box is the caption of the frame whose edge it covers, and follows
// that frame in the template: it moves just above the frame, so it is drawn over
// it while the Tab order still runs through the dialog from top to bottom. It
// starts a group of its own, so the arrow keys of a radio row before it stop there.
static void RaiseFrameCaption(HWND dialog, int controlId)
{
    HWND check = GetDlgItem(dialog, controlId);
    HWND frame = GetWindow(check, GW_HWNDPREV);
    HWND aboveFrame = frame ? GetWindow(frame, GW_HWNDPREV) : NULL;
    SetWindowLongPtrA(check, GWL_STYLE, GetWindowLongPtrA(check, GWL_STYLE) | WS_GROUP);
    SetWindowPos(check, aboveFrame ? aboveFrame : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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

static void OnInitDialog(HWND dialog, CatalogueConditionsRecord* conditions)
{
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)conditions);
    SetCheck(dialog, IDC_SIZE_ENABLE, conditions->sizeCondition);
    RaiseFrameCaption(dialog, IDC_SIZE_ENABLE);
    SendDlgItemMessageA(dialog, IDC_WIDTH_SPIN, UDM_SETRANGE, 0, MAKELPARAM(SizeSpinMaximum, SizeMinimum));
    SendDlgItemMessageA(dialog, IDC_HEIGHT_SPIN, UDM_SETRANGE, 0, MAKELPARAM(SizeSpinMaximum, SizeMinimum));
    SetDlgItemInt(dialog, IDC_SIZE_WIDTH, (UINT)conditions->width, FALSE);
    SetDlgItemInt(dialog, IDC_SIZE_HEIGHT, (UINT)conditions->height, FALSE);
    ShowCondition(dialog, WidthConditionIds, conditions->widthCondition);
    ShowCondition(dialog, HeightConditionIds, conditions->heightCondition);
    SetCheck(dialog, IDC_TYPE_ENABLE, conditions->typeFilter);
    RaiseFrameCaption(dialog, IDC_TYPE_ENABLE);
    for (int i = 0; i < PictureTypeCount; i++)
        SetCheck(dialog, TypeBoxIds[i], conditions->typeSwitches[i]);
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
// by Cancel leaves the record as the dialog found it.
static void OnAccept(HWND dialog)
{
    CatalogueConditionsRecord* conditions = ConditionsOf(dialog);
    int32_t width = 0;
    int32_t height = 0;
    int widthTaken = ReadSize(dialog, IDC_SIZE_WIDTH, conditions->width, &width);
    int heightTaken = ReadSize(dialog, IDC_SIZE_HEIGHT, conditions->height, &height);
    if (!widthTaken || !heightTaken)
        return;
    conditions->sizeCondition = IsChecked(dialog, IDC_SIZE_ENABLE);
    conditions->width = width;
    conditions->height = height;
    conditions->widthCondition = CheckedCondition(dialog, WidthConditionIds, conditions->widthCondition);
    conditions->heightCondition = CheckedCondition(dialog, HeightConditionIds, conditions->heightCondition);
    conditions->typeFilter = IsChecked(dialog, IDC_TYPE_ENABLE);
    for (int i = 0; i < PictureTypeCount; i++)
        conditions->typeSwitches[i] = IsChecked(dialog, TypeBoxIds[i]);
    EndDialog(dialog, IDOK);
}

static INT_PTR CALLBACK FolderConditionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        OnInitDialog(dialog, (CatalogueConditionsRecord*)lParam);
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

INT_PTR ShowFolderConditionDialog(HWND owner)
{
    CatalogueConditionsRecord conditions;
    ReadCatalogueConditions(&conditions);
    INT_PTR result = DialogBoxParamA(DialogModule(), MAKEINTRESOURCEA(IDD_FOLDER_CONDITION), owner,
                                     FolderConditionDialogProc, (LPARAM)&conditions);
    if (result == IDOK)
        WriteCatalogueConditions(&conditions);
    return result;
}
