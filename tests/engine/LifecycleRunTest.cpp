// Start-up, timer ticks and shut-down of a real saver window.
#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "support/EngineSupport.h"
#include "support/TestFolders.h"
#include <string.h>
#include <string>

namespace
{

// Starts real saver windows with chosen settings, drives them by calling the timer handler and the
// frame composer directly, and checks EngineState, client pixels, the settings file and GDI
// handles. Calling HandleTimer by hand makes the number of fade steps exact instead of dependent
// on elapsed time. The tests share the global EngineState and Settings, so a loop that starts
// several runs ends each one with EndEngineRun before the next begins. The order is settings
// first, then the window, then ticks and paints, and last the shut-down, whose effects are read
// from the file or from handles copied beforehand.
const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);

// One start of the saver: three settings and the timer ids and fade step that must follow from
// them.
struct TimerRow
{
    int fadeIn;
    int showClock;
    int interval;
    // Zero means that the timer must not run; otherwise the id equals the timer's own constant.
    UINT_PTR expectedFadeTimer;
    UINT_PTR expectedClockTimer;
    // Derived from the interval even when FADE_IN is 0. For INTERVAL 3 half the interval is 1500
    // ms, or 15 ticks of 100 ms, and 100 / 15 gives 6; from 60 s on the default step of 2 is
    // already short enough.
    int expectedFadeStep;
};

class LifecycleRun : public EngineRunTest
{
};

// Starts one run per row and reads the state straight after the start, before a tick is handled.
// The picture timer is expected in every row, whatever the fade and clock settings are.
TEST_F(LifecycleRun, TimersFollowTheSettings)
{
    static const TimerRow rows[] = {
        {0, 0, 60, 0, 0, 2},
        {1, 0, 60, FadeTimer, 0, 2},
        {0, 1, 60, 0, ClockTimer, 2},
        {1, 1, 1, FadeTimer, ClockTimer, 20},
        {1, 0, 3, FadeTimer, 0, 6},
        // Longer than a 32-bit millisecond period: the timer still starts.
        {1, 0, 4294968, FadeTimer, 0, 2},
    };
    for (const TimerRow& row : rows)
    {
        const RunSettingRow settings[] = {
            {"FADE_IN", row.fadeIn}, {"SHOW_CLOCK", row.showClock}, {"INTERVAL", row.interval}};
        ASSERT_TRUE(StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 0, 0));
        EXPECT_EQ(row.expectedFadeTimer, EngineState.fadeTimerId)
            << "FADE_IN " << row.fadeIn << ": expected fade timer " << row.expectedFadeTimer << ", got "
            << EngineState.fadeTimerId;
        EXPECT_EQ(row.expectedClockTimer, EngineState.clockTimerId)
            << "SHOW_CLOCK " << row.showClock << ": expected clock timer " << row.expectedClockTimer << ", got "
            << EngineState.clockTimerId;
        EXPECT_EQ((UINT_PTR)PictureTimer, EngineState.pictureTimerId)
            << "INTERVAL " << row.interval << ": expected picture timer " << PictureTimer << ", got "
            << EngineState.pictureTimerId;
        EXPECT_EQ(row.expectedFadeStep, EngineState.fadeStep)
            << "INTERVAL " << row.interval << ": expected fade step " << row.expectedFadeStep << ", got "
            << EngineState.fadeStep;
        // No fade tick has been handled yet, so the level is still at its start.
        EXPECT_EQ(0, EngineState.fadeLevel);
        EndEngineRun(&run);
    }
}

// Gives the two fonts different values in nearly every attribute, so a mix-up between caption and
// clock settings shows. The fonts are checked twice: by the description GDI keeps and by the
// height GDI really draws.
TEST_F(LifecycleRun, FontsAreMadeFromTheTwoDescriptions)
{
    ASSERT_TRUE(BeginEngineRun(&run));
    SetRunSetting(&run, "FILENAME_FONT_SIZE", 30);
    SetRunSetting(&run, "FILENAME_FONT_WEIGHT", 700);
    SetRunSetting(&run, "FILENAME_FONT_ITALIC", 1);
    SetRunSettingText(&run, "FILENAME_FONT_NAME", "Tahoma");
    SetRunSetting(&run, "CLOCK_FONT_SIZE", 22);
    SetRunSetting(&run, "CLOCK_FONT_WEIGHT", 400);
    SetRunSetting(&run, "CLOCK_FONT_UNDERLINE", 1);
    SetRunSetting(&run, "CLOCK_FONT_STRIKEOUT", 1);
    SetRunSettingText(&run, "CLOCK_FONT_NAME", "Courier New");
    ASSERT_TRUE(StartRunWindow(&run, 0, 0));

    LOGFONTA caption;
    LOGFONTA clock;
    // For a font GetObjectA returns the number of bytes it stored. Anything but the full size
    // means a missing or wrong handle, and the fields read below would be uninitialised.
    ASSERT_EQ((int)sizeof(caption), GetObjectA(EngineState.captionFont, sizeof(caption), &caption));
    ASSERT_EQ((int)sizeof(clock), GetObjectA(EngineState.clockFont, sizeof(clock), &clock));
    // The stored sizes are character heights, as the font dialog chose them.
    EXPECT_EQ(-30, caption.lfHeight);
    // A width of 0 lets GDI choose the width that suits the height.
    EXPECT_EQ(0, caption.lfWidth);
    EXPECT_EQ(700, caption.lfWeight);
    EXPECT_EQ(1, caption.lfItalic);
    EXPECT_EQ(0, caption.lfUnderline);
    EXPECT_EQ(DEFAULT_CHARSET, caption.lfCharSet);
    EXPECT_STREQ("Tahoma", caption.lfFaceName);
    EXPECT_EQ(-22, clock.lfHeight);
    EXPECT_EQ(400, clock.lfWeight);
    EXPECT_EQ(0, clock.lfItalic);
    EXPECT_EQ(1, clock.lfUnderline);
    EXPECT_EQ(1, clock.lfStrikeOut);
    EXPECT_STREQ("Courier New", clock.lfFaceName);

    // What the person sees: letters as tall as the size chosen, whatever the face's leading.
    HDC dc = CreateCompatibleDC(NULL);
    ASSERT_NE((HDC)NULL, dc);
    const struct
    {
        HFONT font;
        int height;
    } drawn[] = {{EngineState.captionFont, 30}, {EngineState.clockFont, 22}};
    for (const auto& row : drawn)
    {
        // The previous font is kept because it has to go back into the DC: GDI does not delete a
        // font while it is selected.
        HGDIOBJ previous = SelectObject(dc, row.font);
        TEXTMETRICA metrics = {};
        EXPECT_TRUE(GetTextMetricsA(dc, &metrics));
        // The cell height includes the internal leading, so subtracting it gives the character
        // height. The tolerance of 1 allows for rounding to whole pixels.
        EXPECT_NEAR(row.height, metrics.tmHeight - metrics.tmInternalLeading, 1)
            << "cell " << metrics.tmHeight << ", leading " << metrics.tmInternalLeading;
        SelectObject(dc, previous);
    }
    DeleteDC(dc);
}

// The tick only restarts the fade: the indices moved in the last settled
// paint, and during a fade no paint moves them.
TEST_F(LifecycleRun, PictureTickDuringAFadeRestartsItWithoutAdvancing)
{
    // INTERVAL 1 gives a fade step of 20, so five fade ticks run a whole fade from 0 to 100.
    const RunSettingRow settings[] = {{"FADE_IN", 1}, {"INTERVAL", 1}};
    HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 2, 0, 0);
    ASSERT_TRUE(window);
    ASSERT_EQ(20, EngineState.fadeStep);
    RECT monitor = MonitorTable.clientRects[0];
    // A known white ground makes the blend measurable, since the fade draws over what the window
    // already shows.
    FillClient(window, White);

    HandleTimer(window, FadeTimer);
    HandleTimer(window, FadeTimer);
    ASSERT_EQ(40, EngineState.fadeLevel);
    ComposeWindowFrame(window);
    COLORREF blended = ClientPixelAtCentre(window, &monitor);
    // At level 40 the ground keeps 60 percent: for a pure red over white, green is 255 * 0.6 =
    // 153, while red stays at 255. The bounds leave room for rounding but exclude both plain white
    // and the finished picture.
    EXPECT_TRUE(GetRValue(blended) > 240 && GetGValue(blended) > 100 && GetGValue(blended) < 200)
        << "expected red blended over white at level 40, got " << DescribeColour(blended);
    EXPECT_EQ(0, EngineState.pictureIndex[0]) << "a paint during the fade advanced the index";

    // The tick arrives at level 40. It sets the level back to 0 and leaves the fade timer running,
    // and the index still names the picture that was fading in.
    HandleTimer(window, PictureTimer);
    EXPECT_EQ(0, EngineState.fadeLevel);
    EXPECT_EQ((UINT_PTR)FadeTimer, EngineState.fadeTimerId);
    EXPECT_EQ(0, EngineState.pictureIndex[0]);

    for (int tick = 0; tick < 5; ++tick)
        HandleTimer(window, FadeTimer);
    EXPECT_EQ(100, EngineState.fadeLevel);
    // A cleared id is what marks the fade as ended, so the next paint counts as settled.
    EXPECT_EQ(0u, EngineState.fadeTimerId) << "the fade timer was not stopped at 100";
    ComposeWindowFrame(window);
    COLORREF settled = ClientPixelAtCentre(window, &monitor);
    EXPECT_EQ(RunColours[0], settled) << "expected " << DescribeColour(RunColours[0]) << ", got " << DescribeColour(settled);
    // The index names the picture to show next, so it moves only after picture 0 has been drawn in
    // full.
    EXPECT_EQ(1, EngineState.pictureIndex[0]) << "the settled paint did not advance";

    // This time the tick comes after a settled paint, so the fade it starts brings in the second
    // picture.
    HandleTimer(window, PictureTimer);
    for (int tick = 0; tick < 5; ++tick)
        HandleTimer(window, FadeTimer);
    ComposeWindowFrame(window);
    COLORREF next = ClientPixelAtCentre(window, &monitor);
    EXPECT_EQ(RunColours[1], next) << "expected " << DescribeColour(RunColours[1]) << ", got " << DescribeColour(next);
}

// One monitor here: a clock meant for monitor 3 (or 2) shows on monitor 1,
// and the setting and the file the run's end leaves keep the person's number.
TEST_F(LifecycleRun, ClockMonitorBeyondTheOnlyOneShowsOnItAndStaysSaved)
{
    // With a second monitor, numbers 2 and 3 could be real places for the clock and the corner
    // pixel below would prove nothing.
    ASSERT_EQ(1, GetSystemMetrics(SM_CMONITORS)) << "this test expects one monitor";
    static const int clockMonitors[] = {3, 2, 1, 0};
    for (int clockMonitor : clockMonitors)
    {
        const RunSettingRow settings[] = {
            {"SHOW_CLOCK", 1}, {"SHOW_CLOCK_POS", CornerTopLeft}, {"CLOCK_MONITOR_NO", clockMonitor}};
        HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 0, 0, 0);
        ASSERT_TRUE(window);
        // White beneath the clock makes its black box stand out at the corner.
        FillClient(window, White);
        HandleTimer(window, ClockTimer);
        EXPECT_EQ(clockMonitor, Settings.CLOCK_MONITOR_NO)
            << "CLOCK_MONITOR_NO " << clockMonitor << ": expected the setting to stay, got "
            << Settings.CLOCK_MONITOR_NO;
        // CornerTopLeft puts the box against the corner of the client area, so this pixel lies
        // inside it.
        COLORREF box = ClientPixel(window, 1, 1);
        EXPECT_EQ(Black, box) << "CLOCK_MONITOR_NO " << clockMonitor << ": expected the clock box, got "
                              << DescribeColour(box);

        // Destroying the window ends the run, which is when the settings reach the file; the file
        // is therefore read only afterwards. The handle is dead from here on, so run.window is
        // cleared.
        DestroyWindow(window);
        run.window = 0;
        char path[MAX_PATH];
        ASSERT_TRUE(SettingsFilePath(path, sizeof(path)));
        // The default of -1 tells a missing key from a stored 0, which is one of the values
        // tested.
        int saved = (int)GetPrivateProfileIntA("Setting", "CLOCK_MONITOR_NO", -1, path);
        EXPECT_EQ(clockMonitor, saved) << "CLOCK_MONITOR_NO " << clockMonitor << ": expected the file to hold "
                                       << clockMonitor << ", got " << saved;
        EndEngineRun(&run);
    }
}

// The whole file ("<no file>" when it cannot be read).
static std::string FileText(const char* path)
{
    // Static to keep 64 KB off the stack. Each call copies the text into its own string, so an
    // earlier result survives the next call.
    static char text[64 * 1024];
    int length = ReadTextFile(path, text, sizeof(text));
    return length < 0 ? std::string("<no file>") : std::string(text, length);
}

// Both rows expect the same untouched file; they differ only in whether it could have been written
// at the end.
struct HeldFileRow
{
    const char* what;
    int letGoBeforeTheEnd; // 1: the other program lets the file go while the run still shows
};

// A run that started while another program held the settings file without
// sharing knows nothing of what the file holds, so its end adds nothing to it,
// also when the file can be written by then.
TEST_F(LifecycleRun, FileHeldWithoutSharingAtTheStartIsLeftAsItWas)
{
    static const HeldFileRow rows[] = {
        {"let go before the run ends", 1},
        {"held until the run has ended", 0},
    };
    for (const HeldFileRow& row : rows)
    {
        ASSERT_TRUE(BeginEngineRun(&run)) << row.what;
        ASSERT_TRUE(AddRunPictures(&run, RunColours, 1)) << row.what;
        ASSERT_TRUE(SetRunSetting(&run, "INTERVAL", 30)) << row.what;
        char path[MAX_PATH];
        ASSERT_TRUE(SettingsFilePath(path, sizeof(path))) << row.what;
        // Taken before the file is held, because a share mode of 0 would make this read fail as
        // well.
        std::string before = FileText(path);
        // Proves that the file was read and lists a picture. Otherwise two failed reads would
        // compare as equal, and a count of 0 sources would not show that the run missed the file.
        ASSERT_NE(std::string::npos, before.find("PICTURE_FILE_001=")) << row.what;
        ASSERT_EQ(std::string::npos, before.find("FONTSIZE=")) << row.what << ": the file must lack keys a run adds";
        // Share mode 0 makes every other attempt to open the file fail until this handle is
        // closed.
        HANDLE held = CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, held) << row.what;
        HWND window = StartRunWindow(&run, 0, 0);
        // Copied while the run still shows. The checks wait until the handle is closed, so that a
        // failure cannot leave the file held.
        int interval = Settings.INTERVAL;
        int sources = PictureSourceList.count;
        if (row.letGoBeforeTheEnd)
            CloseHandle(held);
        if (window)
            DestroyWindow(window);
        run.window = 0;
        if (!row.letGoBeforeTheEnd)
            CloseHandle(held);
        // In both rows the handle is closed by now; while it was held, this read would give "<no
        // file>".
        std::string after = FileText(path);
        EXPECT_TRUE(window != NULL) << row.what << ": the run must start all the same";
        EXPECT_EQ(10, interval) << row.what << ": expected the built-in interval, got " << interval;
        EXPECT_EQ(0, sources) << row.what << ": expected no source, got " << sources;
        EXPECT_EQ(before, after) << row.what << ": the file must be as it was";
        EndEngineRun(&run);
    }
}

// Sends WM_DESTROY straight to the window procedure, so the shut-down runs while the window itself
// lives on and its timers can still be queried.
TEST_F(LifecycleRun, DestroyReturnsZeroAndFreesFontsAndBuffer)
{
    const RunSettingRow settings[] = {{"SHOW_CLOCK", 1}};
    HWND window = StartRunWith(&run, settings, sizeof(settings) / sizeof(settings[0]), 1, 0, 0);
    ASSERT_TRUE(window);
    ComposeWindowFrame(window);
    // The handles are copied because the shut-down sets the EngineState fields to NULL. Their
    // types are checked first, so that a 0 afterwards can only mean that the object was deleted.
    HFONT captionFont = EngineState.captionFont;
    HFONT clockFont = EngineState.clockFont;
    HDC bufferDC = EngineState.backBuffer.dc;
    HBITMAP bufferBitmap = EngineState.backBuffer.bitmap;
    ASSERT_EQ((DWORD)OBJ_FONT, GetObjectType(captionFont));
    ASSERT_EQ((DWORD)OBJ_FONT, GetObjectType(clockFont));
    ASSERT_EQ((DWORD)OBJ_MEMDC, GetObjectType(bufferDC));
    ASSERT_EQ((DWORD)OBJ_BITMAP, GetObjectType(bufferBitmap));

    MSG quit;
    // Removes quit messages already waiting on this thread, so the one found below must come from
    // this WM_DESTROY.
    while (PeekMessageA(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
    EXPECT_EQ(0, ScreenSaverProc(window, WM_DESTROY, 0, 0));
    EXPECT_TRUE(PeekMessageA(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit message was posted";
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(0u, GetObjectType(captionFont)) << "the caption font was not deleted";
    EXPECT_EQ(0u, GetObjectType(clockFont)) << "the clock font was not deleted";
    EXPECT_EQ(0u, GetObjectType(bufferDC)) << "the buffer's DC was not deleted";
    EXPECT_EQ(0u, GetObjectType(bufferBitmap)) << "the buffer's bitmap was not deleted";
    // The fields must be cleared too: the window still exists, and its real destruction sends
    // WM_DESTROY again, which must not meet deleted handles.
    EXPECT_TRUE(EngineState.captionFont == NULL && EngineState.clockFont == NULL);
    EXPECT_TRUE(EngineState.backBuffer.dc == NULL && EngineState.backBuffer.bitmap == NULL &&
                EngineState.backBuffer.previousBitmap == NULL);
    // The picture timer is gone; the clock timer ends only with the window.
    EXPECT_FALSE(KillTimer(window, PictureTimer));
    // KillTimer succeeds only for a timer that exists, so its result tells whether the timer was
    // still running; the call also stops it.
    EXPECT_TRUE(KillTimer(window, ClockTimer));
}

} // namespace
