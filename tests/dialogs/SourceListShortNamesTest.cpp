// Files and folders named in Japanese, which the Western ANSI code page cannot
// spell, picked through the real open dialog and folder browser or typed into
// the edit-entry dialog: each line is a path that the ANSI calls can open (the
// short form where needed) and that reaches the picked file or folder.
#include "platform/ScreenSaverHost.h"
#include "SourceListFixture.h"
#include "settings/Settings.h"
#include "dialogs/resource.h"

static const wchar_t* const PhotoName = L"\u5199\u771f.bmp";        // "shashin"
static const wchar_t* const AlbumName = L"\u30a2\u30eb\u30d0\u30e0"; // "arubamu"

static std::wstring Wide(const std::string& text)
{
    wchar_t buffer[MAX_PATH * 2] = L"";
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, buffer, MAX_PATH * 2);
    return buffer;
}

// The full long name of what an ANSI line reaches, in UTF-16.
static std::wstring Reached(const std::string& line)
{
    wchar_t buffer[MAX_PATH * 2] = L"";
    DWORD length = GetLongPathNameW(Wide(line).c_str(), buffer, MAX_PATH * 2);
    return (length > 0 && length < MAX_PATH * 2) ? std::wstring(buffer) : std::wstring(L"(nothing)");
}

static std::string Utf8(const std::wstring& text)
{
    char buffer[MAX_PATH * 4] = "";
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer, sizeof(buffer), NULL, NULL);
    return buffer;
}

class SourceListShortNames : public SourceListTest
{
protected:
    void SetUp() override
    {
        SourceListTest::SetUp();
        BOOL usedDefault = FALSE;
        char probe[64];
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, PhotoName, -1, probe, sizeof(probe), NULL, &usedDefault);
        ASSERT_TRUE(usedDefault) << "code page " << GetACP()
                                 << " spells the Japanese names; run with LC_ALL=C.UTF-8 (code page 1252)";
        widePictures = Wide(pictures);
        album = widePictures + L"\\" + AlbumName;
        ASSERT_TRUE(CreateDirectoryW(album.c_str(), NULL));
        ASSERT_EQ(1, WritePictureIn(pictures, "made.bmp"));
        photo = widePictures + L"\\" + PhotoName;
        ASSERT_TRUE(MoveFileW(Wide(Picture("made.bmp")).c_str(), photo.c_str()));
        ASSERT_EQ(1, WritePictureIn(pictures, "made.bmp"));
        albumPhoto = album + L"\\" + PhotoName;
        ASSERT_TRUE(MoveFileW(Wide(Picture("made.bmp")).c_str(), albumPhoto.c_str()));
        ASSERT_EQ(1, WritePictureIn(pictures, "plain.bmp"));
    }

    // Checks that every line is ANSI that reaches what it should, in order.
    static void ExpectLinesReach(const std::vector<std::string>& lines, const std::vector<std::wstring>& expected,
                                 const char* what)
    {
        ASSERT_EQ(expected.size(), lines.size()) << what << ": got " << JoinLines(lines);
        for (size_t i = 0; i < lines.size(); i++)
        {
            EXPECT_EQ(std::string::npos, lines[i].find('?')) << what << ": line " << i << " " << lines[i];
            EXPECT_EQ(Utf8(expected[i]), Utf8(Reached(lines[i])))
                << what << ": line " << i << " \"" << lines[i] << "\" reaches the wrong file";
        }
    }

    std::wstring widePictures, album, photo, albumPhoto;
};

TEST_F(SourceListShortNames, AddFileTakesJapaneseNamesThroughTheirShortNames)
{
    struct Row
    {
        const char* what;
        std::wstring typed;
        std::vector<std::wstring> expected; // what the lines reach, in list order
    } rows[] = {
        { "one file", std::wstring(L"\"") + PhotoName + L"\"", { photo } },
        { "one file in a Japanese folder", std::wstring(L"\"") + albumPhoto + L"\"", { albumPhoto } },
        { "several files", std::wstring(L"\"") + PhotoName + L"\" \"plain.bmp\"",
          { widePictures + L"\\plain.bmp", photo } },
    };
    for (const Row& row : rows)
    {
        StartWith(pictures, 1, {});
        DialogRunRecord run;
        std::vector<std::string> after =
            LinesAfterPicker(IDC_ADD_FILE, ChooseInOpenDialogWide(OpenDialogTitle, row.typed, 0), IDOK, &run);
        EXPECT_EQ(3, run.stepsRun) << row.what;
        ExpectLinesReach(after, row.expected, row.what);
        // The settings file holds ANSI text, and the stored lines load back as they were.
        EXPECT_EQ(after.empty() ? std::string("<missing>") : after[0], FileValue("PICTURE_FILE_001")) << row.what;
    }
}

TEST_F(SourceListShortNames, EditEntryFilePickerFillsTheFieldWithTheShortName)
{
    StartWith(pictures, 1, {});
    std::string shown;
    DialogRunRecord run = RunSettingsDialog({
        OnSettingsDialog([](HWND dialog) { ClickButton(dialog, IDC_EDIT); }),
        [](HWND dialog) {
            if (!IsEditEntryDialog(dialog))
                return false;
            ClickButton(dialog, IDC_PICK_FILE);
            return true;
        },
        ChooseInOpenDialogWide(OpenDialogTitle, std::wstring(L"\"") + PhotoName + L"\"", 0),
        [&shown](HWND dialog) {
            if (!IsEditEntryDialog(dialog))
                return false;
            shown = ControlText(dialog, IDC_ENTRY_TEXT);
            ClickButton(dialog, IDCANCEL);
            return true;
        },
        ClickOnSettingsDialog(IDCANCEL),
    });
    EXPECT_EQ(5, run.stepsRun);
    ExpectLinesReach({ shown }, { photo }, "edit-entry file picker");
}

TEST_F(SourceListShortNames, AddFolderTakesAJapaneseFolderThroughItsShortName)
{
    // The browser opens with DEFAULT_DIR selected: the folder's short form, as stored.
    wchar_t shortAlbum[MAX_PATH] = L"";
    ASSERT_GT(GetShortPathNameW(album.c_str(), shortAlbum, MAX_PATH), 0u);
    char defaultDir[MAX_PATH] = "";
    WideCharToMultiByte(CP_ACP, 0, shortAlbum, -1, defaultDir, sizeof(defaultDir), NULL, NULL);
    StartWith(defaultDir, 1, {});
    // Folders on the way that are read for the first time since they changed.
    ASSERT_EQ(1, AgeLastAccess(folder));
    ASSERT_EQ(1, AgeLastAccess(pictures));
    DialogRunRecord run;
    std::vector<std::string> after = LinesAfterPicker(IDC_ADD_FOLDER, AcceptFolderBrowser(NULL), IDCANCEL, &run);
    EXPECT_EQ(3, run.stepsRun);
    ExpectLinesReach(after, { album }, "Add Folder");
}

// Typed or pasted into the edit-entry dialog: a name that exists goes in as
// its short form; one that has none keeps the dialog open and the old line,
// where its ANSI text would have made "?" a wildcard in another entry.
TEST_F(SourceListShortNames, EditEntryTakesTypedJapaneseNamesThroughTheirShortNames)
{
    const std::wstring plain = widePictures + L"\\plain.bmp";
    struct Row
    {
        const char* what;
        std::wstring typed;
        int button;
        int expectedOpen;
        std::vector<std::wstring> expected; // what the lines reach, in list order
        std::string pattern;                // a wildcard pattern that the first line ends in, after its folder
    } rows[] = {
        { "Update with a picture", photo, IDC_UPDATE, 0, { photo } },
        { "Update with a pattern in a Japanese folder", album + L"\\*.bmp", IDC_UPDATE, 0, { album }, "*.bmp" },
        { "Add of a picture in a Japanese folder", albumPhoto, IDOK, 0, { albumPhoto, plain } },
        { "Add of a Japanese folder", album, IDOK, 0, { album, plain } },
        { "Update with a quoted picture path", L"\"" + photo + L"\"", IDC_UPDATE, 0, { photo } },
        { "Update with a folder that is not there", widePictures + L"\\\u5199\u771f", IDC_UPDATE, 1, { plain } },
        { "Add of a Cyrillic name of nothing", widePictures + L"\\\u0444\u043e\u0442\u043e.bmp", IDOK, 1, { plain } },
    };
    for (const Row& row : rows)
    {
        std::wstring shown;
        int unicodeField = -1;
        int open = -1;
        std::vector<std::string> after;
        DialogRunRecord run = RunSettingsDialog({
            OnSettingsDialog([this](HWND dialog) {
                FillSourceLines(dialog, { Picture("plain.bmp") }, 0);
                ClickButton(dialog, IDC_EDIT);
            }),
            [&row, &shown, &unicodeField](HWND dialog) {
                if (!IsEditEntryDialog(dialog))
                    return false;
                unicodeField = IsWindowUnicode(dialog) ? 1 : 0;
                SetDlgItemTextW(dialog, IDC_ENTRY_TEXT, row.typed.c_str());
                wchar_t text[MAX_PATH * 2] = L"";
                GetDlgItemTextW(dialog, IDC_ENTRY_TEXT, text, MAX_PATH * 2);
                shown = text;
                ClickButton(dialog, row.button);
                return true;
            },
            [&open](HWND dialog) {
                open = IsEditEntryDialog(dialog) ? 1 : 0;
                if (open)
                    ClickButton(dialog, IDCANCEL);
                return true;
            },
            ReadSourceLinesAndClick(&after, IDCANCEL),
        });
        EXPECT_EQ(4, run.stepsRun) << row.what;
        // On Windows the controls of an ANSI dialog are ANSI, and an ANSI edit
        // control keeps the ANSI code page's spelling, "?" for what it cannot
        // spell. Wine's edit control keeps the wide text in either dialog, and
        // tells itself Unicode in both, so the dialog is what shows it here.
        EXPECT_EQ(1, unicodeField) << row.what << ": the edit-entry dialog must be a Unicode dialog";
        ASSERT_EQ(Utf8(row.typed), Utf8(shown)) << row.what << ": the field must hold the wide text";
        EXPECT_EQ(row.expectedOpen, open) << row.what << ": expected the dialog " << (row.expectedOpen ? "open" : "closed");
        if (!row.pattern.empty() && !after.empty())
        {
            std::string ending = "\\" + row.pattern;
            ASSERT_GT(after[0].size(), ending.size()) << row.what << ": got " << after[0];
            EXPECT_EQ(ending, after[0].substr(after[0].size() - ending.size())) << row.what;
            after[0].resize(after[0].size() - ending.size());
        }
        ExpectLinesReach(after, row.expected, row.what);
    }
}
