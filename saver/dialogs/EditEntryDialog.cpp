// The edit-entry dialog (IDD_EDIT_ENTRY): one source entry as text, with a file and a
// folder picker. The text travels in an EditEntryRecord that the dialog keeps
// with DWLP_USER; the dialog ends with IDOK (Add), IDC_UPDATE (Update) or
// IDCANCEL (Cancel).
#include <windows.h>
#include <commdlg.h>
#include <string.h>
#include <wchar.h>
#include "platform/ExactAnsiText.h"
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"
#include "dialogs/resource.h"

// The entry the dialog shows and takes, handed over through DialogBoxParamW.
struct EditEntryRecord
{
    char text[PathBufferSize];
};

static EditEntryRecord* EntryOf(HWND dialog)
{
    return (EditEntryRecord*)GetWindowLongPtrA(dialog, DWLP_USER);
}

static int IsBlank(wchar_t character)
{
    return character == L' ' || character == L'\t';
}

// text without the blanks at its start and end, cut in place.
static wchar_t* WithoutBlanks(wchar_t* text)
{
    while (IsBlank(*text))
        ++text;
    size_t length = wcslen(text);
    while (length > 0 && IsBlank(text[length - 1]))
        text[--length] = L'\0';
    return text;
}

// text as the settings file would read it back: without blanks around it, nor
// one pair of double quotes around the rest (a path copied from Explorer has
// them) and the blanks inside them. Cut in place.
static wchar_t* BareEntryText(wchar_t* text)
{
    wchar_t* bare = WithoutBlanks(text);
    size_t length = wcslen(bare);
    if (length >= 2 && bare[0] == L'"' && bare[length - 1] == L'"')
    {
        bare[length - 1] = L'\0';
        bare = WithoutBlanks(bare + 1);
    }
    return bare;
}

// A folder followed by a wildcard pattern, the folder in its ANSI form (its
// short form where the code page cannot spell it) and the pattern as it is;
// 0 when text is no such path or either part has no ANSI form.
static int AnsiPatternPathOf(const wchar_t* text, char* line, int lineSize)
{
    const wchar_t* lastBackslash = wcsrchr(text, L'\\');
    if (lastBackslash == NULL || wcspbrk(lastBackslash, L"*?") == NULL || lastBackslash - text >= PathBufferSize)
        return 0;
    wchar_t folder[PathBufferSize];
    size_t folderLength = (size_t)(lastBackslash - text);
    wmemcpy(folder, text, folderLength);
    folder[folderLength] = L'\0';
    char ansiFolder[PathBufferSize];
    char pattern[PathBufferSize];
    if (!AnsiPathOf(folder, ansiFolder, sizeof(ansiFolder)) ||
        ExactAnsiText(CP_ACP, lastBackslash, pattern, sizeof(pattern)) <= 0)
        return 0;
    if (strlen(ansiFolder) + strlen(pattern) >= (size_t)lineSize)
        return 0;
    strcpy_s(line, (size_t)lineSize, ansiFolder);
    strcat_s(line, (size_t)lineSize, pattern);
    return 1;
}

// The line the field's text makes, into line of lineSize bytes. Read wide, so
// that a name the ANSI code page cannot spell goes in as its short form and
// not with "?" for its letters, which would make it a wildcard. Returns 0 for
// text that makes no line: empty once bare (an empty line would end the source
// list when the file is read back), longer than a line, or with no ANSI form.
static int TypedLine(HWND field, char* line, int lineSize)
{
    int length = GetWindowTextLengthW(field);
    wchar_t* text = (wchar_t*)HeapAlloc(GetProcessHeap(), 0, ((SIZE_T)length + 1) * sizeof(wchar_t));
    if (text == NULL)
        return 0;
    int made = 0;
    text[0] = L'\0';
    GetWindowTextW(field, text, length + 1);
    const wchar_t* bare = BareEntryText(text);
    size_t bareLength = wcslen(bare);
    if (bareLength > 0 && bareLength < (size_t)PathBufferSize)
        made = AnsiPathOf(bare, line, lineSize) || AnsiPatternPathOf(bare, line, lineSize);
    HeapFree(GetProcessHeap(), 0, text);
    return made;
}

// Add and Update take the line the typed text makes; text that makes none
// keeps the dialog open, with the caret in the field and the text selected.
static void OnTakeText(HWND dialog, int result)
{
    HWND field = GetDlgItem(dialog, IDC_ENTRY_TEXT);
    EditEntryRecord* entry = EntryOf(dialog);
    char line[PathBufferSize] = "";
    if (TypedLine(field, line, sizeof(line)))
    {
        strcpy_s(entry->text, sizeof(entry->text), line);
        EndDialog(dialog, result);
        return;
    }
    MessageBeep(MB_OK);
    SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)field, TRUE);
    SendMessageA(field, EM_SETSEL, 0, -1);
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
    // A Unicode dialog, so that its field is a Unicode control: an ANSI edit
    // control keeps a pasted name in the ANSI code page, with "?" for what it
    // cannot spell, before the name could be read wide.
    INT_PTR result = DialogBoxParamW(DialogModule(), MAKEINTRESOURCEW(IDD_EDIT_ENTRY), owner, EditEntryDialogProc,
                                     (LPARAM)&entry);
    if (result == IDOK || result == IDC_UPDATE)
        strncpy_s(text, (size_t)textSize, entry.text, _TRUNCATE);
    return result;
}
