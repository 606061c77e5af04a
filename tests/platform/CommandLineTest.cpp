/*
 * Runs ParseScreenSaverCommandLine over a table of command lines and compares its result and the
 * four fields of the record with each row. The table covers how the program's name is skipped, how
 * the switch letter picks a mode, and how a window number is read after it. A new case needs just
 * a new row.
 */
#include "platform/ScreenSaverHost.h"
#include <gtest/gtest.h>
#include <string.h>

namespace
{

struct CommandLineRow
{
    const char* commandLine;
    // 1 when the line is understood, 0 together with ScreenSaverModeInvalid when it is not.
    int expectedResult;
    int expectedMode;
    unsigned long long expectedWindow;
    // Tells a window number of 0 from none at all: "/p 0" expects 1 here and "/p" expects 0,
    // though the window is 0 in both.
    int expectedHasWindow;
    // 1 in the rows with the switch c, whether or not a window follows, and 0 for a line without a
    // switch, although both mean configure.
    int expectedOwnedByForeground;
};

// The first letter after blanks, '-' and '/' decides, so "/save" equals "/s". Digits may follow p
// or l directly or after blanks, but c takes them just after a colon. Reading stops at the first
// other character: "12ab" gives 12. A number too large gives window 0, still counted as present.
// In "C:\Ann Lee\Slidora.scrx /s" no ".scr" is followed by a blank, so the name ends at "C:\Ann";
// the L of "Lee" is then read as the switch l, which gives a preview without a window.
const CommandLineRow CommandLineRows[] = {
    {"", 1, ScreenSaverModeConfigure, 0, 0, 0},
    {"Slidora.scr", 1, ScreenSaverModeConfigure, 0, 0, 0},
    {"Slidora.scr   ", 1, ScreenSaverModeConfigure, 0, 0, 0},
    {"Slidora.scr /", 1, ScreenSaverModeConfigure, 0, 0, 0},
    {"\"C:\\Program Files\\Slidora.scr\"", 1, ScreenSaverModeConfigure, 0, 0, 0},
    {"Slidora.scr /s", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"Slidora.scr /S", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"Slidora.scr -s", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"Slidora.scr s", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"Slidora.scr \t - / -S", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"Slidora.scr /save", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"\"C:\\My Savers\\Slidora.scr\" /s", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"\"C:\\x /p 5\\Slidora.scr\" /s", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"\"Slidora.scr\"/s", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    // Unquoted, the name runs up to the first blank.
    {"Slidora.scr/s", 1, ScreenSaverModeConfigure, 0, 0, 0},
    {"C:\\Savers\\Slidora.scr /p 1234", 1, ScreenSaverModePreview, 1234, 1, 0},
    {"Slidora.scr /P 1234", 1, ScreenSaverModePreview, 1234, 1, 0},
    {"Slidora.scr /l 987", 1, ScreenSaverModePreview, 987, 1, 0},
    {"Slidora.scr -L\t \t42", 1, ScreenSaverModePreview, 42, 1, 0},
    {"Slidora.scr /p4321", 1, ScreenSaverModePreview, 4321, 1, 0},
    {"\"C:\\My Savers\\Slidora.scr\" /p 65598", 1, ScreenSaverModePreview, 65598, 1, 0},
    {"Slidora.scr /p 12ab", 1, ScreenSaverModePreview, 12, 1, 0},
    {"Slidora.scr /p", 1, ScreenSaverModePreview, 0, 0, 0},
    {"Slidora.scr /p abc", 1, ScreenSaverModePreview, 0, 0, 0},
    {"Slidora.scr /p 0", 1, ScreenSaverModePreview, 0, 1, 0},
    {"Slidora.scr /p 99999999999999999999999", 1, ScreenSaverModePreview, 0, 1, 0},
    {"Slidora.scr /p :1234", 1, ScreenSaverModePreview, 0, 0, 0},
    {"Slidora.scr /c", 1, ScreenSaverModeConfigure, 0, 0, 1},
    {"Slidora.scr /c:4567", 1, ScreenSaverModeConfigure, 4567, 1, 1},
    {"Slidora.scr -C:12", 1, ScreenSaverModeConfigure, 12, 1, 1},
    {"Slidora.scr /c:", 1, ScreenSaverModeConfigure, 0, 0, 1},
    {"Slidora.scr /c 4567", 1, ScreenSaverModeConfigure, 0, 0, 1},
    {"Slidora.scr /a", 1, ScreenSaverModePassword, 0, 0, 0},
    {"Slidora.scr /A 1234", 1, ScreenSaverModePassword, 0, 0, 0},
    {"Slidora.scr /x", 0, ScreenSaverModeInvalid, 0, 0, 0},
    {"Slidora.scr 5", 0, ScreenSaverModeInvalid, 0, 0, 0},
    {"Slidora.scr :s", 0, ScreenSaverModeInvalid, 0, 0, 0},
    {"\"Slidora.scr\" /?", 0, ScreenSaverModeInvalid, 0, 0, 0},
    // Unquoted with blanks, as Windows starts the registered long path: the
    // name ends after the last ".scr" that a blank or the end follows.
    {"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Slidora\\Slidora.scr /s", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"C:\\Users\\Ann Lee\\Slidora.scr /p 1234", 1, ScreenSaverModePreview, 1234, 1, 0},
    {"C:\\Users\\Ann Lee\\Slidora.scr /c:5678", 1, ScreenSaverModeConfigure, 5678, 1, 1},
    {"C:\\Users\\Ann Lee\\Slidora.scr", 1, ScreenSaverModeConfigure, 0, 0, 0},
    {"C:\\Users\\Ann Lee\\Slidora.scr   ", 1, ScreenSaverModeConfigure, 0, 0, 0},
    {"C:\\Users\\Ann Lee\\SLIDORA.SCR\t/S", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"C:\\Sam Smith\\Slidora.Scr /p 42", 1, ScreenSaverModePreview, 42, 1, 0},
    {"C:\\My.scr files\\Slidora.scr /s", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"C:\\My.scr files\\Slidora.scr", 1, ScreenSaverModeConfigure, 0, 0, 0},
    {"C:\\My.scr files\\Slidora.scr /l 77", 1, ScreenSaverModePreview, 77, 1, 0},
    {"C:\\Savers\\Slidora.scr.bak /s", 1, ScreenSaverModeFullScreen, 0, 0, 0},
    {"C:\\Ann Lee\\Slidora.scrx /s", 1, ScreenSaverModePreview, 0, 0, 0},
    {"C:\\Ann Lee\\Slidora.scr /x", 0, ScreenSaverModeInvalid, 0, 0, 0},
};

} // namespace

TEST(ScreenSaverCommandLine, EachLineGivesItsModeAndWindow)
{
    // The checks in the loop are EXPECTs, so one wrong row does not hide the rows after it.
    for (const CommandLineRow& row : CommandLineRows)
    {
        ScreenSaverCommandRecord command;
        memset(&command, 0xA5, sizeof(command)); // shows a field the parser leaves unwritten
        // The fields are compared for refused lines too, so the parser has to fill in the whole
        // record even when it returns 0.
        int result = ParseScreenSaverCommandLine(row.commandLine, &command);
        // Adds the command line to the failure messages of this pass; the brackets make blanks at
        // its end visible.
        SCOPED_TRACE(testing::Message() << "command line [" << row.commandLine << "]");
        EXPECT_EQ(row.expectedResult, result) << "result: expected " << row.expectedResult << ", got " << result;
        EXPECT_EQ(row.expectedMode, command.mode) << "mode: expected " << row.expectedMode << ", got " << command.mode;
        // Goes through ULONG_PTR, an integer as wide as a pointer, before widening, so the handle
        // compares as a plain number in 32-bit and 64-bit builds.
        unsigned long long window = (unsigned long long)(ULONG_PTR)command.window;
        EXPECT_EQ(row.expectedWindow, window) << "window: expected " << row.expectedWindow << ", got " << window;
        EXPECT_EQ(row.expectedHasWindow, command.hasWindow)
            << "hasWindow: expected " << row.expectedHasWindow << ", got " << command.hasWindow;
        EXPECT_EQ(row.expectedOwnedByForeground, command.ownedByForeground)
            << "ownedByForeground: expected " << row.expectedOwnedByForeground << ", got "
            << command.ownedByForeground;
    }
}
