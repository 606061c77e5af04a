#pragma once
// The slideshow engine: the saver window's behaviour, its timers, the monitor
// table, frame composition, picture drawing and the caption and clock overlays.
#include <windows.h>
#include "platform/MemoryBitmap.h"
#include "platform/WorkerMessages.h"
#include <stdint.h>

struct WorkerPoolRecord;
struct CatalogueBuildRecord;
struct StartCopyMakerRecord;

enum
{
    MonitorCapacity = 256,
    PictureTimer = 32767,
    FadeTimer = 32766,
    ClockTimer = 32765
};

const UINT FadePeriod = 100;  // milliseconds between fade steps
const UINT ClockPeriod = 1000; // milliseconds between clock ticks

// What the next paint has to draw.
enum PendingPaint
{
    PaintAsAsked = 0,       // a paint the system asked for: every monitor, what it shows drawn again
    PaintNewMonitors = 1,   // entries came from the catalogue: only monitors that have shown nothing yet
    PaintWholeFrame = 2     // a timer moved the show: every monitor, whatever came meanwhile
};

struct EngineStateRecord
{
    int32_t fadeLevel;                   // percent the current fade has come; may pass 100 on the last step
    int32_t fadeStep;                    // percent added per FadeTimer tick, corrected at start
    DWORD fadeStartTick;                 // GetTickCount when the current fade started, 0 when not recorded
    UINT_PTR pictureTimerId;             // SetTimer's result for PictureTimer, 0 when not running
    UINT_PTR fadeTimerId;                // SetTimer's result for FadeTimer, 0 when no fade runs
    UINT_PTR clockTimerId;               // SetTimer's result for ClockTimer
    int32_t pictureIndex[MonitorCapacity]; // per monitor slot, the Playlist index shown next
    // The off-screen buffer, made at the first paint as large as the largest
    // rectangle a paint hands to DrawMonitorPicture and made again larger when
    // a larger one comes (a monitor attached during the run, the whole window
    // over several monitors).
    MemoryBitmapRecord backBuffer;
    HFONT captionFont;                   // file-name caption font, null when it could not be made
    HFONT clockFont;                     // clock font, null when it could not be made
    // The run's worker threads and its background build, owned by the window's
    // thread from StartSaver to FinishStopSaver; null when none could be started.
    WorkerPoolRecord* workers;
    CatalogueBuildRecord* catalogue;
    int32_t playlistComplete;            // 1 once the Playlist holds every entry it will have
    int32_t monitorStarted[MonitorCapacity]; // per slot, 1 once it has shown something
    int32_t shownIndex[MonitorCapacity];     // per slot, the Playlist index it drew last, once started
    int32_t waitsThisRound[MonitorCapacity]; // per slot, 1 when it waited for its next entry at this tick
    // Where the frame shows the date-time screen: its seconds are drawn anew
    // each ClockTimer tick, which runs for them even without the clock.
    RECT dateTimeRects[MonitorCapacity];
    int32_t dateTimeRectCount;
    int32_t pendingPaint;                // a PendingPaint
    int32_t settingsCompleted;           // 1 once this run has completed the settings file
    int32_t settingsUnread;              // 1 when the start found the settings file there but unreadable
    int32_t runGeneration;               // counts the runs; a worker's result of another run is freed unread
};

struct MonitorTableRecord
{
    RECT monitorRects[MonitorCapacity];  // virtual-screen rectangles in the system's order
    int32_t monitorCount;                // valid entries, 0 to 256
    int32_t largestWidth;                // greatest right - left over clientRects
    int32_t largestHeight;               // greatest bottom - top over clientRects
    // The same monitors where the saver window shows them, in its client
    // coordinates: the virtual-screen rectangles moved by the window's origin
    // in a top-level window, a scaled miniature of the whole layout in a child
    // (preview) window. Pictures and clocks are drawn into these.
    RECT clientRects[MonitorCapacity];
};

extern EngineStateRecord EngineState;
extern MonitorTableRecord MonitorTable;

// Lifecycle and timers.
void StartSaver(HWND window);
void HandleTimer(HWND window, WPARAM timerId);
// One step of the running fade at now, a GetTickCount count: FadeTimer's tick.
void HandleFadeTick(HWND window, DWORD now);
// Paints the whole frame with the pictures the indices name, the fade (under
// FADE_IN) starting again from black: the start of a run and every picture tick.
void ShowPicturesFromStart(HWND window);
// Monitors that start while the others already show fade in alone: the others
// keep their pictures until the tick, which the fade blends onto themselves.
void FadeInStartingMonitors(HWND window);
// Starts PictureTimer with the interval's period, or starts it again from now.
void StartPictureTimer(HWND window);
// Starts ClockTimer unless it runs.
void StartClockTimer(HWND window);
// On WM_CLOSE, which the window's destruction follows: completes the settings
// file and tells the workers to stop, so that they end while the window goes.
void BeginStopSaver();
// On WM_DESTROY: saves, tells the workers to stop and frees what the window
// used, without waiting: the window's destruction may hold another process
// (the display settings end a preview by destroying its parent), and a
// second saver must not find a window that is about to go.
void StopSaver(HWND window);
// Once the window is gone: waits at most waitMilliseconds (the saver's end
// WorkerStopWait) for the workers and frees the catalogue; nothing when no run
// is left to finish. 1 when nothing of the run still runs; 0 when the listing
// or a worker outlasted the wait.
int FinishStopSaver(DWORD waitMilliseconds);
// On CatalogueMessage: applies what the background build found and shows the
// start entries that have become known.
void HandleCatalogueResults(HWND window);
// Once the Playlist is complete: indices past its end wrap round it (all 0 when it is empty).
void WrapPictureIndices();
// The pictureIndex slots the settings' mode shows: one per monitor when each
// shows its own picture, else slot 0 alone, which every monitor shares.
int PictureSlotCount();
// The slots PictureSlotCount counts that have shown something.
int StartedSlotCount();
// Hands the workers the pictures the monitors show next, each to be decoded
// and scaled to the area its monitor's last paint gave a picture.
void RequestPicturesAhead(HWND window);
// At the start, on the window's thread, before the catalogue is started: the
// maker of the start entries' copies, each scaled to the place of a monitor
// that starts with it; *makerBytes receives its size.
const StartCopyMakerRecord* PrepareStartCopies(HWND window, size_t* makerBytes);
// Keeps the start copies made for Playlist entry index as the pictures ahead
// of the monitors that start with it (once the indices have wrapped, when the
// catalogue is complete); the others are freed, and so is copies.
void TakeStartCopies(int index, void* copies);
// On PictureAheadMessage: keeps the worker's picture for its monitor's next paint.
void HandlePictureAhead(HWND window, LPARAM result);
// Frees the pictures decoded ahead that wait in the queue for window.
void DiscardPicturesAhead(HWND window);
// Puts EngineState back to its start values: fadeStep 2, playlistComplete 1
// (no build runs, so the Playlist is what it is), all else 0.
void ResetEngineState();
// The fade-step correction for an interval in seconds, from a step in percent.
int32_t CorrectedFadeStep(int32_t interval, int32_t fadeStep);
// The PictureTimer period in milliseconds for an interval in seconds.
UINT PictureTimerPeriod(int32_t interval);
// 1 while a fade is under way: FADE_IN on, the fade timer running and the level
// below 100. Without a fade timer no step would ever come, so pictures are drawn
// at full strength.
int IsFadeRunning();

// Monitor table and frame composition.
// Fills monitorRects from the system and clientRects for window.
void RefreshMonitorTable(HWND window);
// Draws a whole frame of window into dc, the window's DC or one with the same
// coordinates; what dc held before is put back.
void ComposeFrame(HWND window, HDC dc);
// Monitor n's (counted from 1) MonitorTable rectangle in the saver window's client
// coordinates, where the window's DC draws that monitor; 0 when n is not between 1
// and monitorCount. Lives with RefreshMonitorTable; the clock tick's DrawClockOnMonitor uses it.
int MonitorRectInWindow(int monitorNumber, RECT* rect);

// Draws Playlist entry index into rect of the window's DC; 1 when a picture was shown.
int DrawMonitorPicture(HDC windowDC, int monitorNumber, const RECT* rect, int index);
// The picture area a paint into rect of the window's DC leaves a picture once
// the caption and the clock are placed; it does not depend on the picture.
RECT PictureAreaFor(HDC windowDC, const RECT* rect);
// DrawMonitorPicture without the date-time screen: a 0 leaves the rectangle as it was,
// so a caller can pass on to the next entry and draw the date-time screen only at the end.
int DrawPlaylistPicture(HDC windowDC, int monitorNumber, const RECT* rect, int index);
// The date-time screen: rect turns black, the local date and time centred on it in white.
void DrawDateTimeScreen(HDC windowDC, const RECT* rect);
// DrawDateTimeScreen for a frame: the rectangle is kept, so the clock tick shows the time going on.
void ShowDateTimeScreen(HDC windowDC, const RECT* rect);

// Overlays.
// The box around "88:88:88" in the clock font on dc, margins included.
SIZE MeasureClockBox(HDC dc);
RECT PlaceClockBox(HDC dc, const RECT* rect);
void DrawClock(HDC dc, const RECT* rect);
void DrawClockOnMonitor(HDC dc, int monitorNumber);
// The monitor the clock goes to in this run: CLOCK_MONITOR_NO (0 for every
// monitor), or the last monitor while it names one that is not there. The
// setting itself keeps the person's choice, for the day that monitor is back.
int EffectiveClockMonitor();
// The box around text in the caption font on dc, margins included.
SIZE MeasureCaptionBox(HDC dc, const char* text, int length);
// Draws the caption of Playlist entry index on rect; in the clock's row it
// gives way to a clock box of clockBox's size. Returns the caption's band.
RECT DrawCaption(HDC dc, int monitorNumber, const RECT* rect, int index, SIZE clockBox);
// The caption text for a Playlist path under SHOW_FILE_PATH and SHOW_FILE_EXT.
void CaptionText(const char* path, char* text, int textSize);
