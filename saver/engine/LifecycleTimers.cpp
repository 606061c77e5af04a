// The three window timers: fade steps, the clock, the next picture.
#include "engine/Engine.h"
#include "settings/Settings.h"
#include <string.h>

// Where the time since the fade started puts its level. Window timers do not
// queue up: when a paint costs more than the fade period (large photographs
// on a slow machine), counted in ticks alone a fade could outlast the picture
// interval, be restarted by every picture tick and never settle. One period
// of lateness is allowed, so that a fade on time goes by its steps alone.
static int32_t FadeLevelByClock(DWORD now)
{
    if (EngineState.fadeStartTick == 0 || EngineState.fadeStep <= 0)
        return 0;
    DWORD elapsed = now - EngineState.fadeStartTick;
    if (elapsed <= FadePeriod)
        return 0;
    long long ticks = (100 + EngineState.fadeStep - 1) / EngineState.fadeStep;
    long long level = (long long)(elapsed - FadePeriod) * 100 / (ticks * FadePeriod);
    return level > 100 ? 100 : (int32_t)level;
}

int IsFadeRunning()
{
    return Settings.FADE_IN && EngineState.fadeTimerId != 0 && EngineState.fadeLevel < 100;
}

void HandleFadeTick(HWND window, DWORD now)
{
    EngineState.fadeLevel += EngineState.fadeStep;
    int32_t byClock = FadeLevelByClock(now);
    if (EngineState.fadeLevel < byClock)
        EngineState.fadeLevel = byClock;
    if (EngineState.fadeLevel >= 100)
    {
        KillTimer(window, EngineState.fadeTimerId);
        EngineState.fadeTimerId = 0;
    }
    EngineState.pendingPaint = PaintWholeFrame;
    InvalidateRect(window, NULL, FALSE);
}

// The clock is drawn straight onto the window and invalidates nothing.
static void HandleClockTick(HWND window)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    int savedDC = SaveDC(dc);
    if (Settings.SHOW_CLOCK)
    {
        int clockMonitor = EffectiveClockMonitor();
        if (clockMonitor == 0)
        {
            for (int number = 1; number <= MonitorTable.monitorCount; ++number)
                DrawClockOnMonitor(dc, number);
        }
        else
            DrawClockOnMonitor(dc, clockMonitor);
    }
    for (int i = 0; i < EngineState.dateTimeRectCount; ++i)
        DrawDateTimeScreen(dc, &EngineState.dateTimeRects[i]);
    RestoreDC(dc, savedDC);
    ReleaseDC(window, dc);
    if (!Settings.SHOW_CLOCK && EngineState.dateTimeRectCount == 0)
    {
        KillTimer(window, ClockTimer);
        EngineState.clockTimerId = 0;
    }
}

// The last settled paint already moved the indices on (a start sets them); this
// only shows them, fading in again from the start even when a fade is still running.
static void FadeInWholeFrame(HWND window)
{
    if (Settings.FADE_IN)
    {
        EngineState.fadeLevel = 0;
        EngineState.fadeStartTick = GetTickCount();
        EngineState.fadeTimerId = SetTimer(window, FadeTimer, FadePeriod, NULL);
    }
    EngineState.pendingPaint = PaintWholeFrame;
    InvalidateRect(window, NULL, FALSE);
}

void ShowPicturesFromStart(HWND window)
{
    memset(EngineState.waitsThisRound, 0, sizeof(EngineState.waitsThisRound));
    FadeInWholeFrame(window);
}

void FadeInStartingMonitors(HWND window)
{
    for (int slot = 0; slot < PictureSlotCount(); ++slot)
        if (EngineState.monitorStarted[slot])
            EngineState.waitsThisRound[slot] = 1;
    FadeInWholeFrame(window);
}

void StartClockTimer(HWND window)
{
    if (EngineState.clockTimerId == 0)
        EngineState.clockTimerId = SetTimer(window, ClockTimer, ClockPeriod, NULL);
}

void StartPictureTimer(HWND window)
{
    EngineState.pictureTimerId = SetTimer(window, PictureTimer, PictureTimerPeriod(Settings.INTERVAL), NULL);
}

void HandleTimer(HWND window, WPARAM timerId)
{
    // A fade or clock tick already queued when its timer was killed is passed over.
    switch (timerId)
    {
    case FadeTimer:
        if (EngineState.fadeTimerId != 0)
            HandleFadeTick(window, GetTickCount());
        break;
    case ClockTimer:
        if (EngineState.clockTimerId != 0)
            HandleClockTick(window);
        break;
    case PictureTimer:
        ShowPicturesFromStart(window);
        break;
    }
}
