// One frame of the slideshow: a picture per monitor (or one over the whole
// window) through the back buffer, and the indices moved on after a settled frame.
#include "engine/Engine.h"
#include "engine/ComposeBackBuffer.h"
#include "engine/PictureCache.h"
#include "catalogue/Playlist.h"
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"

static int IsSettledFrame()
{
    return !IsFadeRunning();
}

static int WrapIndex(int index)
{
    if (Playlist.count <= 0)
        return 0;
    return index % Playlist.count;
}

// The index a monitor shows after shown. While the catalogue is incomplete
// nothing wraps: an index past the known entries waits for them (or for the
// wrap once the catalogue is complete).
static int NextPictureIndex(int shown, int step)
{
    if (!EngineState.playlistComplete)
        return shown + step;
    return WrapIndex(shown + step);
}

// With one picture over several monitors and none to show, each monitor shows
// its own date-time screen: centred on the whole window it would sit on the
// seam between two monitors, or where no monitor is.
static void ShowDateTimeScreensIn(HDC dc, const RECT* rect)
{
    if (Settings.SEPARATE_MONITOR || MonitorTable.monitorCount < 2)
    {
        ShowDateTimeScreen(dc, rect);
        return;
    }
    FillRect(dc, rect, (HBRUSH)GetStockObject(BLACK_BRUSH));
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
        ShowDateTimeScreen(dc, &MonitorTable.clientRects[k]);
}

// While the catalogue is incomplete: the monitor's entry, or the known ones
// after it by the step; nothing drawn (-1) leaves the monitor's picture as it
// is, and *untried receives the first entry not tried, where the monitor goes
// on from, so that an entry that failed to load costs one load and not one at
// every paint.
static int DrawFirstKnownPicture(HDC dc, int monitorNumber, const RECT* rect, int first, int step, int* untried)
{
    int index = first;
    for (; index >= 0 && index < Playlist.count; index += step)
        if (DrawPlaylistPicture(dc, monitorNumber, rect, index))
            return index;
    *untried = index;
    return -1;
}

// Draws the monitor's entry, or when that file no longer loads, the entries
// after it by the monitor's own step; when the step's round comes back to its
// start it goes on from the next entry, so every entry is tried once. Returns
// the index drawn, or -1 when none could be, after the date-time screen (which
// a clock on this run leaves out); *untried as DrawFirstKnownPicture gives it,
// else first.
static int DrawFirstLoadablePicture(HDC dc, int monitorNumber, const RECT* rect, int first, int step, int* untried)
{
    *untried = first;
    if (!EngineState.playlistComplete)
        return DrawFirstKnownPicture(dc, monitorNumber, rect, first, step, untried);
    int count = Playlist.count;
    if (count <= 0)
    {
        if (!Settings.SHOW_CLOCK)
            ShowDateTimeScreensIn(dc, rect);
        return -1;
    }
    int roundStart = WrapIndex(first);
    int index = roundStart;
    step = step % count;
    for (int tried = 0; tried < count; ++tried)
    {
        if (DrawPlaylistPicture(dc, monitorNumber, rect, index))
            return index;
        index = (index + step) % count;
        if (index == roundStart)
        {
            roundStart = (roundStart + 1) % count;
            index = roundStart;
        }
    }
    if (!Settings.SHOW_CLOCK)
        ShowDateTimeScreensIn(dc, rect);
    return -1;
}

static int IsDateTimeRectShown(const RECT* rect, const RECT* client)
{
    if (EqualRect(rect, client))
        return 1;
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
        if (EqualRect(rect, &MonitorTable.clientRects[k]))
            return 1;
    return 0;
}

// The date-time screens kept from an earlier frame on monitors (or on the
// whole client) that have since moved or gone would be drawn where pictures now are.
static void KeepDateTimeRectsShown(const RECT* client)
{
    int kept = 0;
    for (int i = 0; i < EngineState.dateTimeRectCount; ++i)
        if (IsDateTimeRectShown(&EngineState.dateTimeRects[i], client))
            EngineState.dateTimeRects[kept++] = EngineState.dateTimeRects[i];
    EngineState.dateTimeRectCount = kept;
}

// In the preview's miniature the space around and between the monitors
// belongs to none of them; it stays black.
static void BlackenOutsideMonitors(HWND window, HDC dc)
{
    if (!IsPreviewWindow(window))
        return;
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    HRGN outside = CreateRectRgnIndirect(&client);
    if (!outside)
        return;
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
    {
        HRGN monitor = CreateRectRgnIndirect(&MonitorTable.clientRects[k]);
        if (monitor)
        {
            CombineRgn(outside, outside, monitor, RGN_DIFF);
            DeleteObject(monitor);
        }
    }
    FillRgn(dc, outside, (HBRUSH)GetStockObject(BLACK_BRUSH));
    DeleteObject(outside);
}

// A paint for entries that came from the catalogue draws only the monitors
// that have shown nothing yet; the others keep their picture until their tick.
static int IsMonitorPainted(int slot, int paint)
{
    return paint != PaintNewMonitors || !EngineState.monitorStarted[slot];
}

// The picture the slot showed last, drawn again: the system may have erased
// the window for this paint, and a fade step blends it onto itself.
static void DrawShownPicture(HDC dc, int slot, int monitorNumber, const RECT* rect)
{
    // A slot whose entry did not load showed the date-time screen, which goes on.
    if (EngineState.shownIndex[slot] < 0)
    {
        if (!Settings.SHOW_CLOCK)
            ShowDateTimeScreensIn(dc, rect);
        return;
    }
    DrawPlaylistPicture(dc, monitorNumber, rect, EngineState.shownIndex[slot]);
}

// While the catalogue is incomplete, a started slot whose next entry is not
// known keeps its picture, and waits for the entry until the next tick.
static void WaitWithShownPicture(HDC dc, int slot, int monitorNumber, const RECT* rect)
{
    if (EngineState.playlistComplete || !EngineState.monitorStarted[slot])
        return;
    DrawShownPicture(dc, slot, monitorNumber, rect);
    EngineState.waitsThisRound[slot] = 1;
}

// Only a timer's paint moves a slot on. One the system asks for (the window
// erased by a display change or a window over it gone) draws what the slot
// shows again: moving on there would cut the picture's interval short and
// change it without its fade. A slot that waited for its next entry at this
// tick keeps its picture until the next one, also when the entry comes during
// the tick's fade: moved on then, it would change pictures in the middle of
// the fade and show the new one for less than an interval.
static int KeepsPictureThisRound(int slot, int paint)
{
    return EngineState.monitorStarted[slot] && (paint == PaintAsAsked || EngineState.waitsThisRound[slot]);
}

// Draws the slot's entry from first on, by step, as DrawFirstLoadablePicture
// does, and moves the slot's index on from what it drew; none drawn, the slot
// goes on from the first entry not tried. Returns the index drawn, or -1.
static int ShowSlotPicture(HDC dc, int slot, int monitorNumber, const RECT* rect, int first, int step)
{
    int untried = 0;
    int shown = DrawFirstLoadablePicture(dc, monitorNumber, rect, first, step, &untried);
    if (EngineState.playlistComplete)
        EngineState.monitorStarted[slot] = 1;
    if (shown < 0)
    {
        WaitWithShownPicture(dc, slot, monitorNumber, rect);
        EngineState.pictureIndex[slot] = untried;
        // With the catalogue complete nothing could be shown: the date-time
        // screen is what the slot shows, and what a later paint draws again.
        if (EngineState.playlistComplete)
            EngineState.shownIndex[slot] = -1;
        return -1;
    }
    EngineState.monitorStarted[slot] = 1;
    EngineState.shownIndex[slot] = shown;
    EngineState.pictureIndex[slot] = shown;
    if (IsSettledFrame())
        EngineState.pictureIndex[slot] = NextPictureIndex(shown, step);
    return shown;
}

// Sliding monitors show neighbouring entries, so while the catalogue is
// incomplete they move on together, once every one's next entry is known: a
// monitor that moved on alone would reach the entry its waiting neighbour
// shows next, and the two would show the same pictures from then on. Each
// monitor goes on from the entry after its neighbour's, so the last one needs
// at least the first one's index plus the monitors before it.
static int SlidingMonitorsWait(int step, int paint)
{
    if (step != 1 || paint == PaintNewMonitors || EngineState.playlistComplete || MonitorTable.monitorCount <= 0)
        return 0;
    if (EngineState.pictureIndex[0] + MonitorTable.monitorCount - 1 >= Playlist.count)
        return 1;
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
        if (EngineState.pictureIndex[k] >= Playlist.count)
            return 1;
    return 0;
}

// Each monitor its own picture: sliding along the monitors by one, or taking
// turns through the list by the monitor count. Sliding, a monitor goes on from
// the entry after the one its left neighbour drew in this frame: a file passed
// over by the neighbour would otherwise bring both onto the same entry, and
// from then on they would show the same pictures.
static void ComposeOwnPictures(HDC dc, int paint)
{
    int step = Settings.SLIDE_PICTURE ? 1 : MonitorTable.monitorCount;
    int slidingWait = SlidingMonitorsWait(step, paint);
    int neighbourShown = -1;
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
    {
        int first = EngineState.pictureIndex[k];
        if (step == 1 && neighbourShown >= 0)
            first = NextPictureIndex(neighbourShown, 1);
        neighbourShown = -1;
        if (!IsMonitorPainted(k, paint))
            continue;
        if (KeepsPictureThisRound(k, paint))
        {
            DrawShownPicture(dc, k, k + 1, &MonitorTable.clientRects[k]);
            // A monitor added since goes on from the entry after its neighbour's.
            if (paint == PaintAsAsked && step == 1 && EngineState.shownIndex[k] >= 0)
                neighbourShown = EngineState.shownIndex[k];
            continue;
        }
        if (slidingWait && EngineState.monitorStarted[k])
        {
            // It moves on with the others at a later tick.
            WaitWithShownPicture(dc, k, k + 1, &MonitorTable.clientRects[k]);
            if (IsSettledFrame())
                EngineState.pictureIndex[k] = NextPictureIndex(EngineState.shownIndex[k], step);
            continue;
        }
        neighbourShown = ShowSlotPicture(dc, k, k + 1, &MonitorTable.clientRects[k], first, step);
    }
}

// The same picture everywhere; it moves on whether or not it could be shown,
// once it is known.
static void ComposeSamePicture(HDC dc, int paint)
{
    if (!IsMonitorPainted(0, paint))
        return;
    if (KeepsPictureThisRound(0, paint))
    {
        for (int k = 0; k < MonitorTable.monitorCount; ++k)
            DrawShownPicture(dc, 0, k + 1, &MonitorTable.clientRects[k]);
        return;
    }
    int index = EngineState.pictureIndex[0];
    if (!EngineState.playlistComplete && index >= Playlist.count)
    {
        for (int k = 0; k < MonitorTable.monitorCount; ++k)
            WaitWithShownPicture(dc, 0, k + 1, &MonitorTable.clientRects[k]);
        return;
    }
    int drawn = 0;
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
        drawn |= DrawMonitorPicture(dc, k + 1, &MonitorTable.clientRects[k], index);
    EngineState.monitorStarted[0] = 1;
    // An entry that did not load is not tried again while the slot waits.
    EngineState.shownIndex[0] = drawn ? index : -1;
    if (IsSettledFrame())
    {
        EngineState.pictureIndex[0] += 1;
        if (EngineState.playlistComplete && EngineState.pictureIndex[0] >= Playlist.count)
            EngineState.pictureIndex[0] = 0;
    }
}

static void ComposeOnePicture(HDC dc, const RECT* client, int paint)
{
    if (!IsMonitorPainted(0, paint))
        return;
    if (KeepsPictureThisRound(0, paint))
    {
        DrawShownPicture(dc, 0, 1, client);
        return;
    }
    ShowSlotPicture(dc, 0, 1, client, EngineState.pictureIndex[0], 1);
}

void ComposeFrame(HWND window, HDC dc)
{
    int paint = EngineState.pendingPaint;
    EngineState.pendingPaint = PaintAsAsked;
    // A paint of the new monitors alone leaves the others as they were, date-time screens too.
    if (paint != PaintNewMonitors)
        EngineState.dateTimeRectCount = 0;
    // The window's class has CS_OWNDC: what a frame selects or sets would stay in the DC.
    int savedDC = SaveDC(dc);
    SetStretchBltMode(dc, COLORONCOLOR);
    // Monitors can come and go during a run: the table is read anew, and the
    // pictures, the caption's corner and the date-time screens go by it.
    RefreshMonitorTable(window);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    KeepDateTimeRectsShown(&client);
    if (Settings.SEPARATE_MONITOR)
    {
        // The buffer grows when a larger monitor has come.
        EnsureBackBuffer(dc, MonitorTable.largestWidth, MonitorTable.largestHeight);
        BlackenOutsideMonitors(window, dc);
        if (Settings.DISP_SAME_PICTURE)
            ComposeSamePicture(dc, paint);
        else
            ComposeOwnPictures(dc, paint);
    }
    else
    {
        // One picture over the whole window, which on several monitors is
        // larger than any one of them: the buffer is made as large as the window.
        EnsureBackBuffer(dc, client.right - client.left, client.bottom - client.top);
        ComposeOnePicture(dc, &client, paint);
    }
    RestoreDC(dc, savedDC);
    if (EngineState.dateTimeRectCount > 0)
        StartClockTimer(window);
    // A start decode also serves the monitors whose index wraps round to its
    // entry when the catalogue ends, as long as one of them has shown nothing;
    // once every one has shown something, none serves any more.
    if (StartedSlotCount() == PictureSlotCount())
        ReleaseStartPictures(0);
    else if (EngineState.playlistComplete)
        ReleaseStartPictures(1);
    RequestPicturesAhead(window);
}
