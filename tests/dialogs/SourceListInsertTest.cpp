// The three insertion operations on a list box of the test's own: the index
// rules, replacement, the 1024-line limit, and how typed text is classified.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "support/SourcesSupport.h"
#include "support/TestFolders.h"
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"

// Calls the insertion functions directly on a bare list box, without the settings dialog. Each
// test fills the list, makes one call per row and compares both the return value and the complete
// list, so a refused call that still changed a line is caught. The test folder holds two real
// pictures and fake.jpg, which has a picture's extension but not its content.
class SourceListInsert : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, MakeTestFolder(folder, sizeof(folder)));
        // Created without WS_VISIBLE, so nothing appears on screen; it serves only as the parent
        // that the child list box needs.
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
        // There is no LBS_SORT, so lines stay in the order they were added and the expected
        // indexes hold.
        list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 400, 300,
                               window, NULL, NULL, NULL);
        ASSERT_TRUE(list != NULL);
        ASSERT_EQ(1, WritePictureIn(folder, "good.bmp"));
        ASSERT_EQ(1, WritePictureIn(folder, "good.png"));
        ASSERT_EQ(1, WriteNonPictureIn(folder, "fake.jpg"));
        // Saved because TypedTextIsClassified moves the process into the test folder.
        GetCurrentDirectoryA(sizeof(previousDirectory), previousDirectory);
    }

    void TearDown() override
    {
        // Must come before the folder is removed: Windows does not delete a directory that is a
        // process's current one.
        SetCurrentDirectoryA(previousDirectory);
        // Destroys the child list box along with its parent.
        DestroyWindow(window);
        RemoveTestFolder(folder);
        // CollectChosenFiles changes the global Settings.DEFAULT_DIR, which would otherwise carry
        // over into later tests.
        ResetSettingsToDefaults();
    }

    std::string InFolder(const char* name) const
    {
        return std::string(folder) + "\\" + name;
    }

    void Fill(const std::vector<std::string>& lines)
    {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& line : lines)
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line.c_str());
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++)
        {
            // LB_GETTEXT takes no buffer size, so the buffer has to be larger than any line used
            // here; the longest expected one has 259 characters.
            char line[1024] = "";
            SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)line);
            lines.push_back(line);
        }
        return lines;
    }

    // The paths Add File takes from the open dialog's result, in the dialog's order.
    static std::vector<std::string> Collected(const std::string& chosen)
    {
        int count = 0;
        // The result is one block of fixed-size path rows that the caller releases with free. The
        // loop accepts a null result as no paths, and free ignores null.
        char (*paths)[PathBufferSize] = CollectChosenFiles(chosen.c_str(), &count);
        std::vector<std::string> collected;
        for (int k = 0; paths && k < count; k++)
            collected.push_back(paths[k]);
        free(paths);
        return collected;
    }

    char folder[MAX_PATH];
    char previousDirectory[MAX_PATH];
    HWND window;
    HWND list;
};

// The extension does not decide: fake.jpg must fail because of its content. A missing file and a
// folder count as failures too, not as errors of their own.
TEST_F(SourceListInsert, TrialLoadTellsPicturesFromOtherFiles)
{
    struct Row
    {
        std::string path;
        int expected;
    } rows[] = {
        { InFolder("good.bmp"), 1 },
        { InFolder("good.png"), 1 },
        { InFolder("fake.jpg"), 0 },
        { InFolder("missing.bmp"), 0 },
        { folder, 0 },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, TrialLoadPicture(row.path.c_str()))
            << row.path << ": expected " << row.expected;
}

// Valid insertion points in the three-line list are 0 to 3; -1 and 3 both append. Replacing needs
// an existing line, so replace with -1 falls back to appending and the list grows to four. The
// picture is tested before the list is touched, which is why a failed replacement still leaves x1
// in place.
TEST_F(SourceListInsert, FileEntryIndexAndReplace)
{
    std::string good = InFolder("good.bmp");
    std::string fake = InFolder("fake.jpg");
    struct Row
    {
        const char* what;
        std::string path;
        int index;
        int replace;
        int expectedResult;
        std::vector<std::string> expected;
    } rows[] = {
        { "at index 1", good, 1, 0, 1, { "x0", good, "x1", "x2" } },
        { "below 0 is the end", good, -1, 0, 1, { "x0", "x1", "x2", good } },
        { "at the count is the end", good, 3, 0, 1, { "x0", "x1", "x2", good } },
        { "replace index 1", good, 1, 1, 1, { "x0", good, "x2" } },
        { "replace below 0 inserts at the end", good, -1, 1, 1, { "x0", "x1", "x2", good } },
        { "not a picture", fake, 1, 0, 0, { "x0", "x1", "x2" } },
        { "not a picture, replace keeps the old line", fake, 1, 1, 0, { "x0", "x1", "x2" } },
        { "missing file", InFolder("missing.bmp"), 0, 0, 0, { "x0", "x1", "x2" } },
    };
    for (const Row& row : rows)
    {
        // Refilled for each row, since the row before may have added or replaced a line.
        Fill({ "x0", "x1", "x2" });
        int result = InsertFileEntry(list, row.index, row.path.c_str(), row.replace);
        EXPECT_EQ(row.expectedResult, result) << row.what << ": expected " << row.expectedResult << ", got " << result;
        EXPECT_EQ(row.expected, Lines()) << row.what << ": expected " << JoinLines(row.expected) << ", got "
                                         << JoinLines(Lines());
    }
}

// The line is the folder alone, or folder, backslash and pattern. The test creates none of these
// folders, so the entry is formed from the text without asking whether the folder exists.
TEST_F(SourceListInsert, FolderEntryFormsTheLine)
{
    // 3 + 250 = 253 characters. With a backslash and a.jpg that makes 259, which leaves room for
    // the terminating null in MAX_PATH (260); ab.jpg makes 260 and does not.
    std::string longFolder = std::string("C:\\") + std::string(250, 'f');
    struct Row
    {
        const char* what;
        const char* folder;
        // NULL and the empty string both mean the folder alone, without a trailing backslash.
        const char* pattern;
        int index;
        int replace;
        int expectedResult;
        std::vector<std::string> expected;
    } rows[] = {
        { "folder alone", "C:\\pictures", NULL, -1, 0, 1, { "x0", "x1", "C:\\pictures" } },
        { "empty pattern", "C:\\pictures", "", 0, 0, 1, { "C:\\pictures", "x0", "x1" } },
        { "with a pattern", "C:\\pictures", "*.jpg", 1, 0, 1, { "x0", "C:\\pictures\\*.jpg", "x1" } },
        { "replace", "C:\\pictures", "a?.png", 0, 1, 1, { "C:\\pictures\\a?.png", "x1" } },
        { "empty folder", "", "*.jpg", 0, 0, 0, { "x0", "x1" } },
        { "no folder", NULL, NULL, 0, 0, 0, { "x0", "x1" } },
        // 253 + 1 + 6 characters would not fit a line; cutting it would name another pattern.
        { "one character too long", longFolder.c_str(), "ab.jpg", 0, 0, 0, { "x0", "x1" } },
        { "259 characters fit", longFolder.c_str(), "a.jpg", 2, 0, 1, { "x0", "x1", longFolder + "\\a.jpg" } },
    };
    for (const Row& row : rows)
    {
        Fill({ "x0", "x1" });
        int result = InsertFolderEntry(list, row.index, row.folder, row.pattern, row.replace);
        EXPECT_EQ(row.expectedResult, result) << row.what << ": expected " << row.expectedResult << ", got " << result;
        EXPECT_EQ(row.expected, Lines()) << row.what << ": expected " << JoinLines(row.expected) << ", got "
                                         << JoinLines(Lines());
    }
}

// The limit applies to the number of lines, so a replacement, which keeps the count at 1024, is
// still allowed, even on the last index, 1023.
TEST_F(SourceListInsert, FullListRefusesInsertionsButNotReplacements)
{
    std::vector<std::string> full;
    for (int i = 0; i < 1024; i++)
        full.push_back("x" + std::to_string(i));
    // A picture that loads, so a refused file row can only be due to the full list.
    std::string good = InFolder("good.bmp");
    struct Row
    {
        const char* what;
        // The lambdas capture nothing and therefore convert to this plain function pointer. The
        // folder rows ignore the path they are given and insert a fixed folder.
        int (*insert)(HWND, int, const std::string&, int);
        int index;
        int replace;
        int expectedResult;
    } rows[] = {
        { "file at the end", [](HWND l, int i, const std::string& p, int r) { return InsertFileEntry(l, i, p.c_str(), r); }, -1, 0, 0 },
        { "file at 0", [](HWND l, int i, const std::string& p, int r) { return InsertFileEntry(l, i, p.c_str(), r); }, 0, 0, 0 },
        { "folder", [](HWND l, int i, const std::string&, int r) { return InsertFolderEntry(l, i, "C:\\f", NULL, r); }, 3, 0, 0 },
        { "typed file", [](HWND l, int i, const std::string& p, int r) { return InsertTypedEntry(l, i, p.c_str(), r); }, 3, 0, 0 },
        { "file replacing 7", [](HWND l, int i, const std::string& p, int r) { return InsertFileEntry(l, i, p.c_str(), r); }, 7, 1, 1 },
        { "folder replacing 1023", [](HWND l, int i, const std::string&, int r) { return InsertFolderEntry(l, i, "C:\\f", NULL, r); }, 1023, 1, 1 },
    };
    for (const Row& row : rows)
    {
        Fill(full);
        int result = row.insert(list, row.index, good, row.replace);
        EXPECT_EQ(row.expectedResult, result) << row.what << ": expected " << row.expectedResult << ", got " << result;
        std::vector<std::string> lines = Lines();
        // Stops here on a wrong count, because the code below indexes lines by row.index.
        ASSERT_EQ(1024u, lines.size()) << row.what;
        // Rows that replace need an index from 0 to 1023, as it is used directly on both vectors;
        // -1 is only usable in rows that insert.
        if (row.replace)
            EXPECT_NE(full[row.index], lines[row.index]) << row.what << ": the line was not replaced";
        else
            EXPECT_EQ(full, lines) << row.what << ": a full list must stay as it was";
    }
}

// A wildcard in the last component makes the text a pattern, and its folder need not exist. Text
// without one has to name an existing folder or a picture that loads. In s*b\inner.gif the
// wildcard sits in a folder component, so it is no pattern, and as a plain path it names nothing.
TEST_F(SourceListInsert, TypedTextIsClassified)
{
    std::string sub = InFolder("sub");
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), NULL));
    ASSERT_EQ(1, WritePictureIn(sub.c_str(), "inner.gif"));
    // Relative texts are resolved against the current folder.
    ASSERT_TRUE(SetCurrentDirectoryA(folder));
    struct Row
    {
        const char* what;
        std::string typed;
        int expectedResult;
        std::string expectedLine; // the new line 0; "" when the list must stay empty
    } rows[] = {
        { "existing picture file", InFolder("good.png"), 1, InFolder("good.png") },
        { "relative picture file becomes absolute", "sub\\inner.gif", 1, sub + "\\inner.gif" },
        { "relative picture file with dots becomes absolute", ".\\sub\\..\\sub\\inner.gif", 1, sub + "\\inner.gif" },
        { "existing folder", sub, 1, sub },
        { "relative folder becomes absolute", "sub", 1, sub },
        { "the current folder becomes absolute", ".", 1, folder },
        { "existing folder and *.jpg", sub + "\\*.jpg", 1, sub + "\\*.jpg" },
        { "relative pattern becomes absolute", "sub\\a?c.png", 1, sub + "\\a?c.png" },
        { "pattern in a folder that does not exist", InFolder("none\\*.bmp"), 1, InFolder("none\\*.bmp") },
        { "existing file that is no picture", InFolder("fake.jpg"), 0, "" },
        { "names nothing and holds no wildcard", InFolder("missing.bmp"), 0, "" },
        { "folder that does not exist", InFolder("nowhere"), 0, "" },
        { "wildcard only in a folder component", InFolder("s*b\\inner.gif"), 0, "" },
    };
    for (const Row& row : rows)
    {
        // An empty list makes index 0 the only insertion point, so the stored line can be compared
        // alone.
        Fill({});
        int result = InsertTypedEntry(list, 0, row.typed.c_str(), 0);
        std::vector<std::string> expected;
        if (!row.expectedLine.empty())
            expected.push_back(row.expectedLine);
        EXPECT_EQ(row.expectedResult, result) << row.what << " (" << row.typed << "): expected " << row.expectedResult
                                              << ", got " << result;
        EXPECT_EQ(expected, Lines()) << row.what << ": expected " << JoinLines(expected) << ", got "
                                     << JoinLines(Lines());
    }
}

// Typed text follows the same replace rule as a file entry: the refused fake.jpg leaves x1 alone.
// The second call then shows that the same index can be replaced once the text is acceptable, here
// by a pattern.
TEST_F(SourceListInsert, TypedReplaceKeepsTheOldLineWhenTheFileDoesNotDecode)
{
    Fill({ "x0", "x1" });
    EXPECT_EQ(0, InsertTypedEntry(list, 1, InFolder("fake.jpg").c_str(), 1));
    EXPECT_EQ((std::vector<std::string>{ "x0", "x1" }), Lines());
    EXPECT_EQ(1, InsertTypedEntry(list, 1, (std::string(folder) + "\\*.png").c_str(), 1));
    EXPECT_EQ((std::vector<std::string>{ "x0", std::string(folder) + "\\*.png" }), Lines());
}

// Wine's open dialog refuses to return a name whose path is longer than MAX_PATH,
// so the open dialog's result is made here as the dialog would give it.
TEST_F(SourceListInsert, ChosenFileTooLongForALineIsSkippedAlone)
{
    std::string deep = std::string(folder) + "\\";
    // Pads the path with d to exactly 245 characters, whatever the length of the test folder,
    // which must itself be shorter than that. CreateDirectoryA accepts paths only up to a little
    // below MAX_PATH, and 245 still fits.
    deep += std::string(245 - deep.size(), 'd');
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), NULL));
    ASSERT_EQ(1, WritePictureIn(deep.c_str(), "a.bmp"));
    ASSERT_EQ(1, WritePictureIn(deep.c_str(), "c.bmp"));
    // 270 characters in all, beyond MAX_PATH. The file is never created; only its name appears in
    // the dialog's result.
    std::string longName = std::string(20, 'b') + ".bmp";   // 245 + 1 + 24 characters
    std::string fitting = std::string(8, 'e') + ".bmp";     // 245 + 1 + 12 = 258 characters
    ASSERT_EQ(1, WritePictureIn(deep.c_str(), fitting.c_str()));
    // The layout of a multiple selection: the folder, then each name, separated by nulls and ended
    // by an extra one. Appending '\0' as a character keeps it inside the std::string, where a
    // string literal would stop at it.
    std::string chosen = deep + '\0' + "a.bmp" + '\0' + longName + '\0' + fitting + '\0' + "c.bmp" + '\0' + '\0';
    std::vector<std::string> collected = Collected(chosen);
    // The names after the skipped one must still be collected, so one long name costs only itself.
    std::vector<std::string> expected = { deep + "\\a.bmp", deep + "\\" + fitting, deep + "\\c.bmp" };
    EXPECT_EQ(expected, collected) << "expected " << JoinLines(expected) << ", got " << JoinLines(collected);
    // With several files the folder stands by itself in the result and is stored as given, without
    // a trailing backslash.
    EXPECT_EQ(deep, std::string(Settings.DEFAULT_DIR));
}

// A single choice arrives as one full path, not as folder and name. DEFAULT_DIR is then the part
// up to and including the last backslash, unlike the multiple selection above.
TEST_F(SourceListInsert, OneChosenFileKeepsItsFolderWithBackslash)
{
    std::string chosen = InFolder("good.png") + '\0' + '\0';
    EXPECT_EQ(std::vector<std::string>{ InFolder("good.png") }, Collected(chosen));
    EXPECT_EQ(std::string(folder) + "\\", std::string(Settings.DEFAULT_DIR));
}
