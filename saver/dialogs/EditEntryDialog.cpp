// The edit-entry dialog (IDD_EDIT_ENTRY): one source entry as text, with a file and a
// folder picker. The text travels in an EditEntryRecord that the dialog keeps
// with DWLP_USER; the dialog ends with IDOK (Add), IDC_UPDATE (Update) or
// IDCANCEL (Cancel).
#include <windows.h>
#include <commdlg.h>
#include <string.h>
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"
#include "dialogs/resource.h"

// The entry the dialog shows and takes, handed over through DialogBoxParamA.
struct EditEntryRecord
{
    char text[PathBufferSize];
};

static EditEntryRecord* EntryOf(HWND dialog)
{
    return (EditEntryRecord*)GetWindowLongPtrA(dialog, DWLP_USER);
}

// Add and Update take the typed text; an empty field keeps the dialog open.
static void OnTakeText(HWND dialog, int result)
{
    EditEntryRecord* entry = EntryOf(dialog);
    GetDlgItemTextA(dialog, IDC_ENTRY_TEXT, entry->text, sizeof(entry->text));
    if (entry->text[0] != '\0')
        EndDialog(dialog, result);
}

static void OnPickFile(HWND dialog)
{
    char path[PathBufferSize] = "";
    DWORD filterIndex = 0;
    if (ShowPictureOpenDialog(dialog, path, sizeof(path), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, &filterIndex) !=
        PickerChosen)
        return;
    Settings.FILE_FILTER_INDEX = (int32_t)filterIndex;
    KeepFolderOfFile(path);
    if (TrialLoadPicture(path))
        SetDlgItemTextA(dialog, IDC_ENTRY_TEXT, path);
}

static void OnPickFolder(HWND dialog)
{
    char folder[PathBufferSize] = "";
    if (!BrowsePictureFolder(dialog, folder))
        return;
    SetDlgItemTextA(dialog, IDC_ENTRY_TEXT, folder);
    strcpy_s(Settings.DEFAULT_DIR, sizeof(Settings.DEFAULT_DIR), folder);
}

// The caret goes into the text field with its text selected, so typing replaces it.
static void OnInitDialog(HWND dialog, EditEntryRecord* entry)
{
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)entry);
    HWND field = GetDlgItem(dialog, IDC_ENTRY_TEXT);
    SetWindowTextA(field, entry->text);
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
}

static INT_PTR CALLBACK EditEntryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        OnInitDialog(dialog, (EditEntryRecord*)lParam);
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam))
        {
        case IDOK:
            OnTakeText(dialog, IDOK);
            break;
        case IDC_UPDATE:
            OnTakeText(dialog, IDC_UPDATE);
            break;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            break;
        case IDC_PICK_FILE:
            OnPickFile(dialog);
            break;
        case IDC_PICK_FOLDER:
            OnPickFolder(dialog);
            break;
        }
        break;
    }
    return FALSE;
}

INT_PTR ShowEditEntryDialog(HWND owner, char* text, int textSize)
{
    EditEntryRecord entry;
    strncpy_s(entry.text, sizeof(entry.text), text, _TRUNCATE);
    INT_PTR result = DialogBoxParamA(DialogModule(), MAKEINTRESOURCEA(IDD_EDIT_ENTRY), owner, EditEntryDialogProc,
                                     (LPARAM)&entry);
    if (result == IDOK || result == IDC_UPDATE)
        strncpy_s(text, (size_t)textSize, entry.text, _TRUNCATE);
    return result;
}
