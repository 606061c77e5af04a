/*
 * Runs the real engine window inside a test: it writes an ini file and solid pictures into a fresh
 * folder, creates the window and waits for the catalogue. The order matters, as BeginEngineRun
 * clears the record and writes the base settings, extra settings and pictures follow, and
 * StartRunWindow comes last. Waiting dispatches a chosen range of messages, so paints and timer
 * ticks do not move the show on by themselves. Tests step frames by hand and read pixels back from
 * the window. EndEngineRun undoes it and resets the shared EngineState.
 */
#include "support/EngineSupport.h"
#include "platform/WorkerPool.h"
#include "support/DrawingSurface.h"
#include "support/PictureFixtures.h"
#include "support/SettingsSupport.h"
#include "support/TestFolders.h"
#include "engine/Engine.h"
#include "engine/PictureCache.h"
#include "platform/ScreenSaverHost.h"
#include "catalogue/CatalogueBuild.h"
#include "catalogue/Playlist.h"
#include "settings/SettingsFile.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The listed colours are all different, and two of them are at least 127 apart in some channel, so
// a pixel tells which picture is shown even with a moderate tolerance.
const COLORREF RunColours[EngineRunPictureCapacity] = {
    RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255),
    RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(0, 0, 128),   RGB(128, 128, 0), RGB(0, 128, 128), RGB(128, 0, 128),
    RGB(255, 128, 0), RGB(128, 255, 0), RGB(0, 128, 255), RGB(255, 0, 128)};

static const char PreviewParentClass[] = "SlidoraEnginePreviewParent";

// The run is not used: the file is found through SettingsFilePath, so BeginEngineRun must have set
// up the folder before.
int SetRunSetting(EngineRunRecord*, const char* key, int value)
{
    char path[MAX_PATH];
    if (!SettingsFilePath(path, sizeof(path)))
        return 0;
    char text[32];
    snprintf(text, sizeof(text), "%d", value);
    return WritePrivateProfileStringA("Setting", key, text, path) != 0;
}

int SetRunSettingText(EngineRunRecord*, const char* key, const char* value)
{
    char path[MAX_PATH];
    if (!SettingsFilePath(path, sizeof(path)))
        return 0;
    return WritePrivateProfileStringA("Setting", key, value, path) != 0;
}

// The number is padded to three digits: 1 becomes PICTURE_FILE_001. Using a number again replaces
// the earlier path.
int SetRunSource(EngineRunRecord* run, int number, const char* path)
{
    char key[32];
    snprintf(key, sizeof(key), "PICTURE_FILE_%03d", number);
    return SetRunSettingText(run, key, path);
}

int ListLargeRunPicture(EngineRunRecord* run, int number, COLORREF colour)
{
    char large[MAX_PATH];
    JoinPath(large, sizeof(large), run->folder, "large.jpg");
    // 4096 x 4096 is 16777216 pixels, far more work to decode than the 64 x 48 pictures of
    // AddRunPictures.
    return WriteSolidPicture(large, "jpg", 4096, 4096, colour) && SetRunSource(run, number, large);
}

int BeginEngineRun(EngineRunRecord* run)
{
    memset(run, 0, sizeof(*run));
    char iniPath[MAX_PATH];
    if (!BeginSettingsFolder(run->folder, sizeof(run->folder), iniPath, sizeof(iniPath)))
    {
        // An empty name tells EndEngineRun that there is no settings folder to end.
        run->folder[0] = '\0';
        return 0;
    }
    static const struct
    {
        const char* key;
        int value;
    } StartSettings[] = {{"INTERVAL", 60},       {"FADE_IN", 0},           {"SHOW_FILENAME", 0},
                         {"SHOW_CLOCK", 0},      {"ORG_SIZE", 0},          {"ORG_SIZE_RETIO", 0},
                         {"SEPARATE_MONITOR", 1}, {"DISP_SAME_PICTURE", 0}, {"SLIDE_PICTURE", 0},
                         {"CLOCK_MONITOR_NO", 0}, {"SPEC_SIZE_ENABLE", 0}};
    // Written before a test's own settings, so a row given to StartRunWith with the same key
    // replaces the value from here.
    for (const auto& setting : StartSettings)
        if (!SetRunSetting(run, setting.key, setting.value))
            return 0;
    return 1;
}

// Continues after the pictures already added while colours is read from its start: with three
// present, the next is picture03.bmp under PICTURE_FILE_004, in colours[0]. At the capacity the
// remaining colours are left out and the result is still 1.
int AddRunPictures(EngineRunRecord* run, const COLORREF* colours, int count)
{
    for (int i = 0; i < count && run->pictureCount < EngineRunPictureCapacity; ++i)
    {
        char name[32];
        snprintf(name, sizeof(name), "picture%02d.bmp", run->pictureCount);
        char* picture = run->picturePaths[run->pictureCount];
        JoinPath(picture, MAX_PATH, run->folder, name);
        if (!WriteSolidPicture(picture, "bmp", 64, 48, colours[i]))
            return 0;
        if (!SetRunSource(run, run->pictureCount + 1, picture))
            return 0;
        // Raised once both the file and its setting are written, so a failed picture is not
        // counted.
        run->pictureCount += 1;
    }
    return 1;
}

// A result of 0 can come after the folder or the parent was made, so EndEngineRun is needed then
// too. A pictureCount above the capacity does not read past RunColours, because AddRunPictures
// stops there.
HWND StartRunWith(EngineRunRecord* run, const RunSettingRow* settings, int settingCount, int pictureCount,
                  int previewWidth, int previewHeight)
{
    if (!BeginEngineRun(run))
        return 0;
    for (int i = 0; i < settingCount; ++i)
        if (!SetRunSetting(run, settings[i].key, settings[i].value))
            return 0;
    if (pictureCount > 0 && !AddRunPictures(run, RunColours, pictureCount))
        return 0;
    return StartRunWindow(run, previewWidth, previewHeight);
}

HWND StartRunWindow(EngineRunRecord* run, int previewWidth, int previewHeight)
{
    // With a width of 0 or less no parent is made, and the saver window is created with parent 0.
    if (previewWidth > 0)
    {
        run->parent = MakeTopmostPopup(PreviewParentClass, WHITE_BRUSH, 40, 40, previewWidth, previewHeight);
        if (!run->parent)
            return 0;
    }
    // The host makes its instance the one the settings file is found by.
    run->window = CreateScreenSaverWindow((HINSTANCE)SettingsModule(), run->parent);
    if (run->window)
        WaitForPlaylist(run->window);
    return run->window;
}

// Dispatches messages of the given range for one window until reached says yes, and leaves others
// in the queue. The condition is asked once at the start and then after each dispatched message,
// so a change that comes without such a message is not noticed.
int DispatchWindowMessagesUntil(HWND window, UINT firstMessage, UINT lastMessage, DispatchedTestFunction reached,
                                void* context, DWORD limitMilliseconds)
{
    // The unsigned difference from this start stays right when the tick count wraps round to 0.
    DWORD start = GetTickCount();
    // Asked with no message first, so a condition that already holds returns without dispatching
    // anything; reached must therefore accept NULL.
    int done = reached(NULL, context);
    while (!done && GetTickCount() - start < limitMilliseconds)
    {
        MSG message;
        if (PeekMessageA(&message, window, firstMessage, lastMessage, PM_REMOVE))
        {
            DispatchMessageA(&message);
            done = reached(&message, context);
        }
        else
            MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_POSTMESSAGE);
    }
    return done;
}

// context: the entries wanted in the Playlist, or below 0 for the catalogue complete.
static int CatalogueReached(const MSG*, void* context)
{
    int entries = *(const int*)context;
    return entries < 0 ? EngineState.playlistComplete : Playlist.count >= entries;
}

int WaitForPlaylist(HWND window)
{
    // A value below 0 makes CatalogueReached wait for the complete catalogue instead of a number
    // of entries.
    int complete = -1;
    return DispatchWindowMessagesUntil(window, CatalogueMessage, CatalogueMessage, CatalogueReached, &complete,
                                       60000);
}

// Returns as soon as the Playlist holds at least this many entries, at once when it already does,
// and 0 after 30 seconds without them.
int WaitForEntries(HWND window, int entries)
{
    return DispatchWindowMessagesUntil(window, CatalogueMessage, CatalogueMessage, CatalogueReached, &entries,
                                       30000);
}

static int NoPictureAheadAsked(const MSG*, void*)
{
    for (int k = 0; k < PictureCacheCapacity; ++k)
        if (PictureCache.aheadAsked[k][0])
            return 0;
    return 1;
}

int WaitForPicturesAhead(HWND window)
{
    return DispatchWindowMessagesUntil(window, PictureAheadMessage, PictureAheadMessage, NoPictureAheadAsked, NULL,
                                       60000);
}

// Calls the timer handler directly instead of waiting for real ticks, and draws a frame after each
// step. The limit of 100 steps ends the loop even if the fade does not finish.
void RunFadeToItsEnd(HWND window)
{
    for (int step = 0; step < 100 && IsFadeRunning(); ++step)
    {
        HandleTimer(window, FadeTimer);
        ComposeWindowFrame(window);
    }
}

// Nothing is dispatched: a stray paint or tick would move the show on behind
// the test's back.
static void DropPostedMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE | PM_NOYIELD))
    {
        // Removing WM_PAINT from the queue does not clear the window's update region, so without
        // validating it the same message would come back and this loop would not end.
        if (message.message == WM_PAINT)
            ValidateRect(message.hwnd, NULL);
    }
}

// The saver window goes first, then its parent, and the folder after both. Fields are cleared on
// the way, so a second call finds no window, parent or folder to end.
void EndEngineRun(EngineRunRecord* run)
{
    // A test may have closed the window itself, so the handle is checked before it is destroyed.
    if (run->window && IsWindow(run->window))
        DestroyWindow(run->window);
    FinishStopSaver(WorkerStopWait);
    run->window = 0;
    if (run->parent)
        DestroyWindow(run->parent);
    run->parent = 0;
    DropPostedMessages();
    if (run->folder[0])
        EndSettingsFolder(run->folder);
    run->folder[0] = '\0';
    ResetEngineState();
}

void ComposeWindowFrame(HWND window)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    // This drawing happens outside a paint message, so a pending PaintAsAsked is turned into a
    // whole frame; other pending values are kept.
    if (EngineState.pendingPaint == PaintAsAsked)
        EngineState.pendingPaint = PaintWholeFrame;
    ComposeFrame(window, dc);
    ReleaseDC(window, dc);
}

SIZE MeasureWindowClockBox(HWND window)
{
    SIZE size = {0, 0};
    HDC dc = GetDC(window);
    if (!dc)
        return size;
    size = MeasureClockBox(dc);
    ReleaseDC(window, dc);
    return size;
}

// Paints straight onto the window without the engine, so places a later frame leaves alone can be
// told by this colour.
void FillClient(HWND window, COLORREF colour)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

COLORREF ClientPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    if (!dc)
        return CLR_INVALID;
    COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

COLORREF ClientPixelAtCentre(HWND window, const RECT* rect)
{
    // Halves are rounded down: a rectangle from 10 to 21 is read at 10 + 11 / 2 = 15.
    return ClientPixel(window, rect->left + (rect->right - rect->left) / 2, rect->top + (rect->bottom - rect->top) / 2);
}

void ExpectClientPixels(HWND window, const char* what, const ClientPixelRow* rows, int count, int tolerance)
{
    for (int r = 0; r < count; ++r)
    {
        COLORREF pixel = ClientPixel(window, rows[r].x, rows[r].y);
        // EXPECT rather than ASSERT lets the remaining rows be checked after a wrong one, so one
        // run reports each bad pixel.
        EXPECT_TRUE(ColoursNear(rows[r].expected, pixel, tolerance))
            << what << " at (" << rows[r].x << ", " << rows[r].y << "): expected " << DescribeColour(rows[r].expected)
            << ", got " << DescribeColour(pixel);
    }
}

// Takes the whole amount or nothing. Hand the result to LetPictureMemoryGo, so that exactly what
// was taken is given back.
long long HoldPictureMemory(WorkerPoolRecord* pool, long long bytes)
{
    return TakePictureMemory(pool, bytes) ? bytes : 0;
}

void LetPictureMemoryGo(WorkerPoolRecord* pool, long long held)
{
    // A held amount of 0 means the taking failed, so nothing is returned to the pool.
    if (held > 0)
        GivePictureMemory(pool, held);
}
