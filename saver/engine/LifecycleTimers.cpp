// The three window timers: fade steps, the clock, the next picture.
#include "engine/Engine.h"
#include "settings/Settings.h"

static void HandleFadeTick(HWND window)
{
    EngineState.fadeLevel += EngineState.fadeStep;
    if (EngineState.fadeLevel >= 100)
    {
        KillTimer(window, EngineState.fadeTimerId);
        EngineState.fadeTimerId = 0;
    }
    InvalidateRect(window, NULL, FALSE);
}

// The clock is drawn straight onto the window and invalidates nothing. A
// clock monitor that no longer exists is lowered to the last one, and stays so.
static void HandleClockTick(HWND window)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    if (Settings.CLOCK_MONITOR_NO == 0)
    {
        for (int number = 1; number <= MonitorTable.monitorCount; ++number)
            DrawClockOnMonitor(dc, number);
    }
    else
    {
        if (Settings.CLOCK_MONITOR_NO > MonitorTable.monitorCount)
            Settings.CLOCK_MONITOR_NO = MonitorTable.monitorCount;
        DrawClockOnMonitor(dc, Settings.CLOCK_MONITOR_NO);
    }
    ReleaseDC(window, dc);
}

// The last settled paint already moved the indices on; this only shows them,
// fading in again from the start even when a fade is still running.
static void HandlePictureTick(HWND window)
{
    if (Settings.FADE_IN)
    {
        EngineState.fadeLevel = 0;
        EngineState.fadeTimerId = SetTimer(window, FadeTimer, FadePeriod, NULL);
    }
    InvalidateRect(window, NULL, FALSE);
}

void HandleTimer(HWND window, WPARAM timerId)
{
    if (EngineState.fadeTimerId != 0 && timerId == EngineState.fadeTimerId)
        HandleFadeTick(window);
    else if (EngineState.clockTimerId != 0 && timerId == EngineState.clockTimerId)
        HandleClockTick(window);
    else
        HandlePictureTick(window);
}
