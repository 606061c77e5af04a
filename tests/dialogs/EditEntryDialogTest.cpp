// Edit and the edit-entry dialog (IDD_EDIT_ENTRY): Add, Update, Cancel, Enter, text that
// makes no line, the selection afterwards, and its file and folder pickers.
#include "SourceListFixture.h"
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"
#include "dialogs/resource.h"

class EditEntryTest : public SourceListTest
{
protected:
    // Fills the list, selects a line and clicks Edit.
    static DialogStep StartEdit(const std::vector<std::string>& lines, int selected)
    {
        return OnSettingsDialog([lines, selected](HWND dialog) {
            FillSourceLines(dialog, lines, selected);
            ClickButton(dialog, IDC_EDIT);
        });
    }

    // Waits for the edit-entry dialog and runs action on it.
    static DialogStep OnEditDialog(const std::function<void(HWND)>& action)
    {
        return [action](HWND dialog) {
            if (!IsEditEntryDialog(dialog))
                return false;
            action(dialog);
            return true;
        };
    }

    // Types text and clicks button in the edit-entry dialog.
    static DialogStep TypeAndClick(const std::string& text, int button)
    {
        return OnEditDialog([text, button](HWND dialog) {
            SetControlText(dialog, IDC_ENTRY_TEXT, text.c_str());
            ClickButton(dialog, button);
        });
    }

    static DialogStep ReadLinesAndCancel(std::vector<std::string>* lines)
    {
        return OnSettingsDialog([lines](HWND dialog) {
            *lines = SourceLines(dialog);
            ClickButton(dialog, IDCANCEL);
        });
    }
};

// What the edit-entry dialog shows as it opens: its text, whether the caret is
// in the field, and how much of the text is selected.
struct OpenedEditDialogRecord
{
    std::string text;
    int focusInField;
    DWORD selectionStart, selectionEnd;
};

static OpenedEditDialogRecord ReadOpenedEditDialog(HWND dialog)
{
    OpenedEditDialogRecord shown;
    HWND field = GetDlgItem(dialog, IDC_ENTRY_TEXT);
    shown.text = ControlText(dialog, IDC_ENTRY_TEXT);
    shown.focusInField = GetFocus() == field ? 1 : 0;
    shown.selectionStart = 0xFFFF;
    shown.selectionEnd = 0xFFFF;
    SendMessageA(field, EM_GETSEL, (WPARAM)&shown.selectionStart, (LPARAM)&shown.selectionEnd);
    return shown;
}

// A pattern of length characters in the folder pictures, ending with "*.jpeg".
static std::string PatternOfLength(const char* pictures, size_t length)
{
    std::string pattern = std::string(pictures) + "\\";
    pattern += std::string(length - pattern.size() - strlen("*.jpeg"), 'p');
    return pattern + "*.jpeg";
}

// With no line selected, Edit opens the dialog empty and both Add and Update
// put the typed entry at the end of the list.
TEST_F(EditEntryTest, EditWithNothingSelectedOpensEmptyAndAppends)
{
    std::string pattern = std::string(pictures) + "\\*.jpg";
    struct Row
    {
        const char* what;
        std::vector<std::string> start;
        int button;
        std::vector<std::string> expected;
    } rows[] = {
        { "empty list, Add", {}, IDOK, { pattern } },
        { "empty list, Update", {}, IDC_UPDATE, { pattern } },
        { "no selection, Add", { "a", "b" }, IDOK, { "a", "b", pattern } },
        { "no selection, Update", { "a", "b" }, IDC_UPDATE, { "a", "b", pattern } },
        { "no selection, Cancel", { "a", "b" }, IDCANCEL, { "a", "b" } },
    };
    for (const Row& row : rows)
    {
        OpenedEditDialogRecord shown = { "<no dialog>", 0, 0, 0 };
        std::vector<std::string> after;
        DialogRunRecord run = RunSettingsDialog({
            StartEdit(row.start, -1),
            OnEditDialog([&](HWND dialog) {
                shown = ReadOpenedEditDialog(dialog);
                SetControlText(dialog, IDC_ENTRY_TEXT, pattern.c_str());
                ClickButton(dialog, row.button);
            }),
            ReadLinesAndCancel(&after),
        });
        EXPECT_EQ(3, run.stepsRun) << row.what << ": Edit must open the dialog";
        EXPECT_EQ("", shown.text) << row.what;
        EXPECT_EQ(1, shown.focusInField) << row.what << ": the caret must be in the text field";
        EXPECT_EQ(row.expected, after) << row.what << ": expected " << JoinLines(row.expected) << ", got "
                                       << JoinLines(after);
    }
}

TEST_F(EditEntryTest, DialogOpensWithTheCaretInTheFieldAndItsTextSelected)
{
    const std::string line = "C:\\second\\*.jpg";
    OpenedEditDialogRecord shown = { "<no dialog>", 0, 0, 0 };
    std::string typed;
    DialogRunRecord run = RunSettingsDialog({
        StartEdit({ "first", line }, 1),
        OnEditDialog([&](HWND dialog) {
            shown = ReadOpenedEditDialog(dialog);
            // A key typed now goes where the focus is and replaces the selection.
            SendMessageA(GetFocus(), WM_CHAR, 'x', 0);
            typed = ControlText(dialog, IDC_ENTRY_TEXT);
            ClickButton(dialog, IDCANCEL);
        }),
        ClickOnSettingsDialog(IDCANCEL),
    });
    EXPECT_EQ(3, run.stepsRun);
    EXPECT_EQ(line, shown.text);
    EXPECT_EQ(1, shown.focusInField) << "the caret must be in the text field";
    EXPECT_EQ(0u, shown.selectionStart) << "the whole text must be selected";
    EXPECT_EQ((DWORD)line.size(), shown.selectionEnd) << "the whole text must be selected";
    EXPECT_EQ("x", typed) << "a typed character must replace the selected text";
}

TEST_F(EditEntryTest, DialogShowsTheSelectedLineAndIsOwnedByTheSettingsDialog)
{
    std::string shown, title;
    HWND owner = NULL;
    HWND settings = NULL;
    std::vector<std::string> after;
    DialogRunRecord run = RunSettingsDialog({
        OnSettingsDialog([&settings](HWND dialog) {
            settings = dialog;
            FillSourceLines(dialog, { "first", "C:\\second\\*.jpg", "third" }, 1);
            ClickButton(dialog, IDC_EDIT);
        }),
        OnEditDialog([&](HWND dialog) {
            shown = ControlText(dialog, IDC_ENTRY_TEXT);
            char text[64] = "";
            GetWindowTextA(dialog, text, sizeof(text));
            title = text;
            owner = GetWindow(dialog, GW_OWNER);
            ClickButton(dialog, IDCANCEL);
        }),
        ReadLinesAndCancel(&after),
    });
    EXPECT_EQ(3, run.stepsRun);
    EXPECT_EQ("C:\\second\\*.jpg", shown);
    EXPECT_EQ("Edit", title);
    EXPECT_EQ(settings, owner);
    EXPECT_EQ((std::vector<std::string>{ "first", "C:\\second\\*.jpg", "third" }), after) << "Cancel changes nothing";
}

TEST_F(EditEntryTest, AddAndUpdateOfTypedText)
{
    ASSERT_EQ(1, WritePictureIn(pictures, "good.jpg"));
    ASSERT_EQ(1, WriteNonPictureIn(pictures, "fake.jpg"));
    std::string good = Picture("good.jpg");
    std::string pattern = std::string(pictures) + "\\*.jpg";
    // The longest line, 259 characters; its last letters are the ones a cut would change.
    std::string longest = PatternOfLength(pictures, 259);
    ASSERT_EQ(259u, longest.size());
    struct Row
    {
        const char* what;
        std::string typed;
        int button;
        std::vector<std::string> expected;
    } rows[] = {
        { "Add of an existing folder with *.jpg", pattern, IDOK, { "a", pattern, "b", "c" } },
        { "Update of an existing folder with *.jpg", pattern, IDC_UPDATE, { "a", pattern, "c" } },
        { "Add of a picture", good, IDOK, { "a", good, "b", "c" } },
        { "Update with a picture", good, IDC_UPDATE, { "a", good, "c" } },
        { "Update with a file that does not decode", Picture("fake.jpg"), IDC_UPDATE, { "a", "b", "c" } },
        { "Add of a file that does not decode", Picture("fake.jpg"), IDOK, { "a", "b", "c" } },
        { "Add of a name of nothing", Picture("missing.jpg"), IDOK, { "a", "b", "c" } },
        { "Update of an existing folder", pictures, IDC_UPDATE, { "a", pictures, "c" } },
        { "Cancel", good, IDCANCEL, { "a", "b", "c" } },
        // Explorer's "Copy as path" puts quotes around the path.
        { "Update with a quoted picture path", "\"" + good + "\"", IDC_UPDATE, { "a", good, "c" } },
        { "Add of a picture path between blanks", "  " + good + " ", IDOK, { "a", good, "b", "c" } },
        { "Add of a quoted pattern between blanks", " \"" + pattern + "\"\t", IDOK, { "a", pattern, "b", "c" } },
        { "Update with a pattern of 259 characters", longest, IDC_UPDATE, { "a", longest, "c" } },
        { "Add of a pattern of 259 characters between blanks", "   " + longest + "  ", IDOK,
          { "a", longest, "b", "c" } },
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> after;
        DialogRunRecord run = RunSettingsDialog({ StartEdit({ "a", "b", "c" }, 1), TypeAndClick(row.typed, row.button),
                                            ReadLinesAndCancel(&after) });
        EXPECT_EQ(3, run.stepsRun) << row.what;
        EXPECT_EQ(row.expected, after) << row.what << ": expected " << JoinLines(row.expected) << ", got "
                                       << JoinLines(after);
    }
}

TEST_F(EditEntryTest, EnterMeansAdd)
{
    std::string pattern = std::string(pictures) + "\\*.png";
    std::vector<std::string> after;
    DialogRunRecord run = RunSettingsDialog({
        StartEdit({ "a", "b" }, 0),
        OnEditDialog([&pattern](HWND dialog) {
            SetControlText(dialog, IDC_ENTRY_TEXT, pattern.c_str());
            SetFocus(GetDlgItem(dialog, IDC_ENTRY_TEXT));
            PressKey(VK_RETURN);
        }),
        ReadLinesAndCancel(&after),
    });
    EXPECT_EQ(3, run.stepsRun);
    std::vector<std::string> expected = { pattern, "a", "b" };
    EXPECT_EQ(expected, after) << "Enter must insert before the selected line (Add), expected " << JoinLines(expected)
                               << ", got " << JoinLines(after);
}

// Text that would make no line, or a line that reads back as another entry or
// none, keeps the dialog open with the caret in the field and the text selected,
// so the next key typed replaces it; the list stays as it was.
TEST_F(EditEntryTest, TextThatMakesNoLineKeepsTheDialogOpen)
{
    std::string tooLong = PatternOfLength(pictures, 260);
    ASSERT_EQ(260u, tooLong.size());
    struct Row
    {
        const char* what;
        std::string typed;
    } rows[] = {
        { "empty text", "" },
        // The settings file drops blanks and one pair of quotes around a value,
        // and an empty value ends the source list there.
        { "blanks", "   " },
        { "a tab", "\t" },
        { "empty quotes", "\"\"" },
        { "quotes around a blank", "\" \"" },
        { "blanks around empty quotes", "  \"\" " },
        // Cut to 259 characters, "*.jpeg" would become "*.jpe", another pattern.
        { "260 characters", tooLong },
    };
    for (const Row& row : rows)
    {
        std::vector<int> stillOpen;
        std::vector<std::string> typedOver;
        std::vector<std::string> after;
        auto checkOpen = [&stillOpen, &typedOver](HWND dialog) {
            stillOpen.push_back(IsEditEntryDialog(dialog) ? 1 : 0);
            // A key typed now goes where the focus is and replaces the selection.
            SendMessageA(GetFocus(), WM_CHAR, 'x', 0);
            typedOver.push_back(ControlText(dialog, IDC_ENTRY_TEXT));
            return true;
        };
        DialogRunRecord run = RunSettingsDialog({
            StartEdit({ "a", "b" }, 1),
            TypeAndClick(row.typed, IDOK),
            checkOpen,
            TypeAndClick(row.typed, IDC_UPDATE),
            checkOpen,
            OnEditDialog([](HWND dialog) { ClickButton(dialog, IDCANCEL); }),
            ReadLinesAndCancel(&after),
        });
        EXPECT_EQ(7, run.stepsRun) << row.what;
        EXPECT_EQ((std::vector<int>{ 1, 1 }), stillOpen) << row.what << ": Add and Update must leave the dialog open";
        EXPECT_EQ((std::vector<std::string>{ "x", "x" }), typedOver)
            << row.what << ": the caret must be back in the field with the whole text selected, got "
            << JoinLines(typedOver);
        EXPECT_EQ((std::vector<std::string>{ "a", "b" }), after) << row.what << ": got " << JoinLines(after);
    }
}

// The line that Update put in or Add put before stays the selected one, so a
// second Edit or a Delete works on it.
TEST_F(EditEntryTest, TheEditedLineStaysSelected)
{
    ASSERT_EQ(1, WritePictureIn(pictures, "good.jpg"));
    ASSERT_EQ(1, WriteNonPictureIn(pictures, "fake.jpg"));
    std::string good = Picture("good.jpg");
    std::string pattern = std::string(pictures) + "\\*.jpg";
    struct Row
    {
        const char* what;
        int selected;
        std::string typed;
        int button;
        std::vector<std::string> expected;
        int expectedSelection;
        std::vector<std::string> expectedAfterDelete;
    } rows[] = {
        { "Update of a middle line", 1, good, IDC_UPDATE, { "a", good, "c" }, 1, { "a", "c" } },
        { "Update of the first line", 0, pattern, IDC_UPDATE, { pattern, "b", "c" }, 0, { "b", "c" } },
        { "Update of the last line", 2, pattern, IDC_UPDATE, { "a", "b", pattern }, 2, { "a", "b" } },
        { "Update with a file that does not decode", 1, Picture("fake.jpg"), IDC_UPDATE, { "a", "b", "c" }, 1,
          { "a", "c" } },
        { "Add before a middle line", 1, good, IDOK, { "a", good, "b", "c" }, 2, { "a", good, "c" } },
        { "Update with nothing selected", -1, good, IDC_UPDATE, { "a", "b", "c", good }, -1,
          { "a", "b", "c", good } },
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> edited, deleted;
        int selection = -2;
        DialogRunRecord run = RunSettingsDialog({
            StartEdit({ "a", "b", "c" }, row.selected),
            TypeAndClick(row.typed, row.button),
            OnSettingsDialog([&](HWND dialog) {
                edited = SourceLines(dialog);
                selection = SelectedSourceLine(dialog);
                ClickButton(dialog, IDC_DELETE);
            }),
            ReadLinesAndCancel(&deleted),
        });
        EXPECT_EQ(4, run.stepsRun) << row.what;
        EXPECT_EQ(row.expected, edited) << row.what << ": expected " << JoinLines(row.expected) << ", got "
                                        << JoinLines(edited);
        EXPECT_EQ(row.expectedSelection, selection)
            << row.what << ": expected selection " << row.expectedSelection << ", got " << selection;
        EXPECT_EQ(row.expectedAfterDelete, deleted) << row.what << ": after Delete expected "
                                                    << JoinLines(row.expectedAfterDelete) << ", got "
                                                    << JoinLines(deleted);
    }
}

static std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// A folder inside pictures whose files named name have paths of length characters.
static std::string FolderForPathLength(const char* pictures, const char* name, size_t length)
{
    std::string folder = std::string(pictures) + "\\";
    folder += std::string(length - strlen(name) - 1 - folder.size(), 'd');
    return CreateDirectoryA(folder.c_str(), NULL) ? folder : std::string();
}

TEST_F(EditEntryTest, FilePickerFillsTheFieldOnlyWithAPicture)
{
    ASSERT_EQ(1, WritePictureIn(pictures, "good.bmp"));
    ASSERT_EQ(1, WriteNonPictureIn(pictures, "fake.bmp"));
    const char longName[] = "longname.bmp";
    std::string folder258 = FolderForPathLength(pictures, longName, 258);
    ASSERT_FALSE(folder258.empty());
    ASSERT_EQ(1, WritePictureIn(folder258.c_str(), longName));
    std::string path258 = folder258 + "\\" + longName;
    struct Row
    {
        std::string chosen;
        std::string folder;
        std::string expectedText;
    } rows[] = {
        { "good.bmp", pictures, Picture("good.bmp") },
        { "fake.bmp", pictures, "old text" },
        // Wine's open dialog refuses a path of 259 characters in a buffer of
        // 260, which Windows fills; ChosenFilesTakeTheBufferTheDialogFilled covers it.
        { path258, folder258, path258 },
    };
    for (const Row& row : rows)
    {
        StartWith(pictures, 1, {});
        std::string shown;
        DialogRunRecord run = RunSettingsDialog({
            StartEdit({ "old text" }, 0),
            OnEditDialog([](HWND dialog) { ClickButton(dialog, IDC_PICK_FILE); }),
            ChooseInOpenDialog(OpenDialogTitle, row.chosen.c_str(), 3),
            OnEditDialog([&shown](HWND dialog) {
                shown = ControlText(dialog, IDC_ENTRY_TEXT);
                ClickButton(dialog, IDCANCEL);
            }),
            ClickOnSettingsDialog(IDCANCEL),
        });
        EXPECT_EQ(5, run.stepsRun) << row.chosen;
        EXPECT_EQ(row.expectedText, shown) << row.chosen << ": expected \"" << row.expectedText << "\", got \"" << shown << "\"";
        EXPECT_EQ(row.folder + "\\", Settings.DEFAULT_DIR) << row.chosen;
        EXPECT_EQ(3, Settings.FILE_FILTER_INDEX) << row.chosen;
    }
}

// The open dialog's result as the ANSI run the actions read, in the buffer the
// dialog filled: the longest path a line holds, 259 characters, fits the
// edit-entry dialog's buffer of 260 with its NUL; a run of several names needs
// room for its ending empty string too.
TEST(ChosenFiles, ChosenFilesTakeTheBufferTheDialogFilled)
{
    const std::wstring longest = L"C:\\" + std::wstring(256, L'p');
    const std::wstring tooLong = longest + L"p";
    const std::wstring run(L"C:\\f\0a.bmp\0b.bmp\0", 17);
    struct Row
    {
        const char* what;
        std::wstring chosen; // as the dialog leaves it: the NUL of c_str() ends the run
        int capacity;
        int expectedResult;
        std::string expectedFiles; // the run up to and with its last NUL
    } rows[] = {
        { "a path of 259 characters in 260", longest + L'\0', 260, PickerChosen, Narrow(longest) + '\0' },
        { "a path longer than a line", tooLong + L'\0', 270, PickerCancelled, std::string(1, '\0') },
        { "a folder and two names with room for the empty string", run, 18, PickerChosen,
          std::string("C:\\f\0a.bmp\0b.bmp\0\0", 18) },
        { "one character short of the empty string", run, 17, PickerTooManyFiles, "" },
    };
    for (const Row& row : rows)
    {
        std::vector<char> files(row.capacity + 1, 'x');
        int result = ChosenFilesToAnsi(row.chosen.c_str(), files.data(), row.capacity);
        EXPECT_EQ(row.expectedResult, result) << row.what;
        if (row.expectedResult != PickerTooManyFiles)
            EXPECT_EQ(row.expectedFiles, std::string(files.data(), row.expectedFiles.size())) << row.what;
        EXPECT_EQ('x', files[row.capacity]) << row.what << ": written past the buffer";
    }
}

TEST_F(EditEntryTest, FolderPickerOpensAtDefaultDirAndFillsTheField)
{
    struct Row
    {
        bool chooseParent;   // the browser's selection moves up before OK
        const char* chosen;  // what the field, the line and DEFAULT_DIR then hold
    } rows[] = {
        { false, pictures },
        { true, folder },
    };
    for (const Row& row : rows)
    {
        StartWith(pictures, 1, {});
        std::string shown;
        std::vector<std::string> after;
        DialogRunRecord run = RunSettingsDialog({
            StartEdit({ "old text" }, 0),
            OnEditDialog([this](HWND dialog) {
                // Folders on the way that are read for the first time since they changed.
                EXPECT_EQ(1, AgeLastAccess(folder));
                EXPECT_EQ(1, AgeLastAccess(pictures));
                ClickButton(dialog, IDC_PICK_FOLDER);
            }),
            row.chooseParent ? AcceptParentInFolderBrowser(NULL) : AcceptFolderBrowser(NULL),
            OnEditDialog([&shown](HWND dialog) {
                shown = ControlText(dialog, IDC_ENTRY_TEXT);
                ClickButton(dialog, IDC_UPDATE);
            }),
            ReadLinesAndCancel(&after),
        });
        EXPECT_EQ(5, run.stepsRun) << row.chosen;
        EXPECT_EQ(row.chosen, shown);
        EXPECT_EQ(std::vector<std::string>{ row.chosen }, after);
        EXPECT_STREQ(row.chosen, Settings.DEFAULT_DIR);
    }
}
