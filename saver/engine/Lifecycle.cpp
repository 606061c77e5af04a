// Start-up and shut-down of the slideshow: settings, playlist, fonts, timers.
#include "engine/Engine.h"
#include "engine/ComposeBackBuffer.h"
#include "engine/PictureCache.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include <string.h>

enum
{
    StartFadeStep = 2,        // percent per fade tick before the correction: 50 ticks, 5 s
    ClockPeriod = 1000        // milliseconds between clock ticks
};

static EngineStateRecord StartEngineState()
{
    EngineStateRecord state;
    memset(&state, 0, sizeof(state));
    state.fadeStep = StartFadeStep;
    return state;
}

EngineStateRecord EngineState = StartEngineState();

void ResetEngineState()
{
    EngineState = StartEngineState();
}

UINT PictureTimerPeriod(int32_t interval)
{
    if (interval < 1)
        interval = 1;
    // SetTimer takes at most USER_TIMER_MAXIMUM; longer intervals would also
    // wrap when formed as 32-bit milliseconds.
    long long period = (long long)interval * 1000;
    if (period > USER_TIMER_MAXIMUM)
        period = USER_TIMER_MAXIMUM;
    return (UINT)period;
}

int32_t CorrectedFadeStep(int32_t interval, int32_t fadeStep)
{
    if (fadeStep <= 0)
        return fadeStep;
    // Measured against the period the picture timer really gets, so half a
    // period is never less than 500 ms and the divisor never 0.
    UINT half = PictureTimerPeriod(interval) / 2;
    UINT full = (UINT)((100 / fadeStep) * (int32_t)FadePeriod);
    if (half < full)
        return (int32_t)(100 / (half / FadePeriod));
    return fadeStep;
}

static HFONT CreateFontFromDescription(const LOGFONTA* font)
{
    return CreateFontA(font->lfHeight, 0, 0, 0, font->lfWeight, font->lfItalic, font->lfUnderline,
                       font->lfStrikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, font->lfFaceName);
}

// Monitor k starts at picture k, wrapping round the playlist.
static void SetInitialPictureIndices()
{
    int next = 0;
    for (int slot = 0; slot < MonitorTable.monitorCount; ++slot)
    {
        EngineState.pictureIndex[slot] = next;
        ++next;
        if (next >= Playlist.count)
            next = 0;
    }
}

void StartSaver(HWND window)
{
    // A window is a fresh run: no buffer, no timers, the start fade step.
    ResetEngineState();
    LoadSettings();
    BuildPlaylist();
    EngineState.fadeStep = CorrectedFadeStep(Settings.INTERVAL, EngineState.fadeStep);
    RefreshMonitorTable(window);
    SetInitialPictureIndices();
    EngineState.captionFont = CreateFontFromDescription(&Settings.filenameFont);
    EngineState.clockFont = CreateFontFromDescription(&Settings.clockFont);
    if (Settings.FADE_IN)
    {
        EngineState.fadeLevel = 0;
        EngineState.fadeStartTick = GetTickCount();
        EngineState.fadeTimerId = SetTimer(window, FadeTimer, FadePeriod, NULL);
    }
    InvalidateRect(window, NULL, FALSE);
    if (Settings.SHOW_CLOCK)
        EngineState.clockTimerId = SetTimer(window, ClockTimer, ClockPeriod, NULL);
    EngineState.pictureTimerId = SetTimer(window, PictureTimer, PictureTimerPeriod(Settings.INTERVAL), NULL);
}

static void DeleteFontHandle(HFONT* font)
{
    if (*font)
    {
        DeleteObject(*font);
        *font = NULL;
    }
}

void StopSaver(HWND window)
{
    if (EngineState.pictureTimerId)
    {
        KillTimer(window, EngineState.pictureTimerId);
        EngineState.pictureTimerId = 0;
    }
    ReleaseBackBuffer();
    ReleasePictureCache();
    DeleteFontHandle(&EngineState.captionFont);
    DeleteFontHandle(&EngineState.clockFont);
    // The run changes no setting: it only completes a new or incomplete file,
    // so a long preview does not undo what the settings dialog saved meanwhile.
    AddMissingSettingsKeys();
    PostQuitMessage(0);
}
