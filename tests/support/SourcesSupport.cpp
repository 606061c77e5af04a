/*
 * Drives the settings dialog and the dialogs opened from it, and writes the small files they are
 * pointed at. Most of the functions that return a DialogStep only build it: the work happens
 * later, when the step is called with a dialog window. A step returns false when the dialog is not
 * the one it is meant for, and true once it has acted. Steps capture their strings and actions by
 * value, but result pointers such as shownTitle or lines must stay valid until the step has run.
 */
#include "support/SourcesSupport.h"
#include <string.h>
#include <commctrl.h>
#include <memory>
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include "dialogs/resource.h"

enum
{
    OpenDialogFileNameId = 1148,    // cmb13, the file name box of the explorer-style open dialog
    OpenDialogFilterId = 1136       // cmb1, the file type list
};

std::vector<std::string> SourceLines(HWND settingsDialog)
{
    std::vector<std::string> lines;
    HWND list = GetDlgItem(settingsDialog, IDC_SOURCE_LIST);
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++)
    {
        char line[1024] = "";
        // The length leaves out the terminating null, so at most 1023 characters fit. A longer
        // line is returned as an empty string, which keeps the later indexes in step with the list
        // box.
        if (SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0) < (LRESULT)sizeof(line))
            SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)line);
        lines.push_back(line);
    }
    return lines;
}

void FillSourceLines(HWND settingsDialog, const std::vector<std::string>& lines, int selected)
{
    HWND list = GetDlgItem(settingsDialog, IDC_SOURCE_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line.c_str());
    // Setting the selection by message sends the dialog no LBN_SELCHANGE. A selected value of -1
    // leaves no line selected.
    SendMessageA(list, LB_SETCURSEL, (WPARAM)selected, 0);
}

int SelectedSourceLine(HWND settingsDialog)
{
    return (int)SendDlgItemMessageA(settingsDialog, IDC_SOURCE_LIST, LB_GETCURSEL, 0, 0);
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    // Two lines a and b give "[a | b]", and an empty list gives "[]".
    for (size_t i = 0; i < lines.size(); i++)
        joined += (i > 0 ? " | " : "") + lines[i];
    return "[" + joined + "]";
}

bool IsSettingsDialog(HWND dialog)
{
    return GetDlgItem(dialog, IDC_SOURCE_LIST) != NULL;
}

bool IsEditEntryDialog(HWND dialog)
{
    return GetDlgItem(dialog, IDC_ENTRY_TEXT) != NULL && GetDlgItem(dialog, IDC_PICK_FOLDER) != NULL;
}

bool HasTitle(HWND dialog, const char* title)
{
    char text[256] = "";
    GetWindowTextA(dialog, text, sizeof(text));
    return strcmp(text, title) == 0;
}

// The edit field inside the file name box (a ComboBoxEx holding a combo box holding an edit).
static BOOL CALLBACK FindEdit(HWND window, LPARAM found)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof(className));
    // EnumChildWindows also visits the children of children, which is how the nested edit is
    // reached; returning FALSE stops at the first one.
    if (strcmp(className, "Edit") == 0)
    {
        *(HWND*)found = window;
        return FALSE;
    }
    return TRUE;
}

DialogStep ChooseInOpenDialog(const char* title, const char* typed, int filterIndex)
{
    std::vector<wchar_t> wide(strlen(typed) + 1, L'\0');
    // The -1 makes the conversion include the terminating null, which the wide string built from
    // this buffer relies on.
    MultiByteToWideChar(CP_ACP, 0, typed, -1, wide.data(), (int)wide.size());
    return ChooseInOpenDialogWide(title, wide.data(), filterIndex);
}

DialogStep ChooseInOpenDialogWide(const char* title, const std::wstring& typed, int filterIndex)
{
    // The step runs after this function has returned, so it keeps its own copies of the title and
    // the text.
    std::string wanted = title;
    std::wstring text = typed;
    return [wanted, text, filterIndex](HWND dialog) {
        if (!HasTitle(dialog, wanted.c_str()))
            return false;
        if (filterIndex > 0)
        {
            HWND filter = GetDlgItem(dialog, OpenDialogFilterId);
            // filterIndex counts from 1 and the combo box from 0, so 2 selects item 1, while 0
            // leaves the filter alone. CB_SETCURSEL notifies nobody, hence the two messages that
            // follow.
            SendMessageA(filter, CB_SETCURSEL, (WPARAM)(filterIndex - 1), 0);
            // What the combo box tells its owner when the user picks an item from its list.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(OpenDialogFilterId, CBN_SELENDOK), (LPARAM)filter);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(OpenDialogFilterId, CBN_SELCHANGE), (LPARAM)filter);
        }
        HWND edit = NULL;
        EnumChildWindows(GetDlgItem(dialog, OpenDialogFileNameId), FindEdit, (LPARAM)&edit);
        if (edit == NULL)
            return false;
        // The wide call keeps characters that the ANSI code page cannot spell.
        SetWindowTextW(edit, text.c_str());
        ClickButton(dialog, IDOK);
        return true;
    };
}

DialogStep CancelDialogTitled(const char* title)
{
    std::string wanted = title;
    return [wanted](HWND dialog) {
        if (!HasTitle(dialog, wanted.c_str()))
            return false;
        ClickButton(dialog, IDCANCEL);
        return true;
    };
}

enum
{
    FolderBrowserTitleId = 14146,   // the static that shows the caller's title text
    FolderBrowserTreeId = 14145
};

DialogStep AcceptFolderBrowser(std::string* shownTitle)
{
    return [shownTitle](HWND dialog) {
        if (GetDlgItem(dialog, FolderBrowserTreeId) == NULL)
            return false;
        // The title has to be read before OK is clicked, because the click may close the dialog. A
        // NULL shownTitle skips the reading.
        if (shownTitle != NULL)
            *shownTitle = ControlText(dialog, FolderBrowserTitleId);
        ClickButton(dialog, IDOK);
        return true;
    };
}

DialogStep AcceptParentInFolderBrowser(std::string* shownTitle)
{
    return [shownTitle](HWND dialog) {
        HWND tree = GetDlgItem(dialog, FolderBrowserTreeId);
        if (tree == NULL)
            return false;
        LPARAM opened = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
        // The caret item is the folder selected when the browser opened. With no selection, or at
        // a root item, parent is 0 and OK is clicked with the selection unchanged.
        LPARAM parent = opened != 0 ? SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, opened) : 0;
        if (parent != 0)
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, parent);
        if (shownTitle != NULL)
            *shownTitle = ControlText(dialog, FolderBrowserTitleId);
        ClickButton(dialog, IDOK);
        return true;
    };
}

DialogStep OnSettingsDialog(const std::function<void(HWND)>& action)
{
    return [action](HWND dialog) {
        // OK is disabled while Add File's trial loads are pending.
        if (!IsSettingsDialog(dialog) || !IsWindowEnabled(GetDlgItem(dialog, IDOK)))
            return false;
        action(dialog);
        return true;
    };
}

DialogStep ClickOnSettingsDialog(int controlId)
{
    return OnSettingsDialog([controlId](HWND dialog) { ClickButton(dialog, controlId); });
}

DialogStep ReadSourceLinesAndClick(std::vector<std::string>* lines, int buttonId)
{
    return OnSettingsDialog([lines, buttonId](HWND dialog) {
        *lines = SourceLines(dialog);
        // The click comes last because it can change the list or close the dialog.
        ClickButton(dialog, buttonId);
    });
}

DialogStep OnNestedDialog(const std::function<void(HWND)>& action)
{
    return [action](HWND dialog) {
        // Nested means no more than lacking the source list, so system dialogs and message boxes
        // qualify as well.
        if (IsSettingsDialog(dialog))
            return false;
        action(dialog);
        return true;
    };
}

DialogStep ClickOnNestedDialog(int controlId)
{
    return OnNestedDialog([controlId](HWND dialog) { ClickButton(dialog, controlId); });
}

int WritePictureIn(const char* folder, const char* name)
{
    char path[MAX_PATH] = "";
    JoinPath(path, sizeof(path), folder, name);
    const char* dot = strrchr(name, '.');
    // The extension picks the format: "a.b.png" gives "png", and a name without a dot is written
    // as "bmp".
    return WriteSolidPicture(path, dot != NULL ? dot + 1 : "bmp", 4, 4, RGB(200, 40, 40));
}

int WriteNonPictureIn(const char* folder, const char* name)
{
    char path[MAX_PATH] = "";
    JoinPath(path, sizeof(path), folder, name);
    return WriteTextFile(path, "this is no picture\r\n");
}

DialogStep WatchNoOtherDialog(int ticks, bool* sawOther)
{
    // Copying a std::function copies what its lambda captured, so the count sits behind a shared
    // pointer and all copies of the step advance the same one.
    std::shared_ptr<int> seen = std::make_shared<int>(0);
    return [ticks, sawOther, seen](HWND dialog) {
        if (!IsSettingsDialog(dialog))
        {
            *sawOther = true;
            ClickButton(dialog, IDCANCEL);
            return true;
        }
        // With ticks at 3 the calls return false, false, true; a value of 1 or less finishes on
        // the first call.
        return ++*seen >= ticks;
    };
}

int AgeLastAccess(const char* folder)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileA open a folder.
    HANDLE handle = CreateFileA(folder, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    // This is noon UTC on 1 January 2000; the conversion ignores the weekday field.
    SYSTEMTIME old = { 2000, 1, 6, 1, 12, 0, 0, 0 };
    FILETIME accessed;
    // The NULL arguments leave the creation and write times as they are.
    int done = SystemTimeToFileTime(&old, &accessed) && SetFileTime(handle, NULL, &accessed, NULL) ? 1 : 0;
    CloseHandle(handle);
    return done;
}
