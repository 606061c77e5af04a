// Start-up and shut-down of the slideshow: settings, playlist, fonts, timers.
#include "engine/Engine.h"
#include "engine/ComposeBackBuffer.h"
#include "engine/PictureCache.h"
#include "catalogue/Playlist.h"
#include "catalogue/CatalogueBuild.h"
#include "platform/WorkerPool.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include <string.h>

enum
{
    StartFadeStep = 2 // percent per fade tick before the correction: 50 ticks, 5 s
};

static EngineStateRecord StartEngineState()
{
    EngineStateRecord state;
    memset(&state, 0, sizeof(state));
    state.fadeStep = StartFadeStep;
    state.playlistComplete = 1; // no build runs: the Playlist is what it is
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

// The stored height is the size the font dialog chose, a character height;
// given as a positive height, CreateFontA would take it for the cell's and
// draw the text smaller by the face's internal leading.
static HFONT CreateFontFromDescription(const LOGFONTA* font)
{
    LONG characterHeight = font->lfHeight < 0 ? font->lfHeight : -font->lfHeight;
    return CreateFontA(characterHeight, 0, 0, 0, font->lfWeight, font->lfItalic, font->lfUnderline,
                       font->lfStrikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, font->lfFaceName);
}

// Monitor k starts at picture k; the wrap round the playlist waits until the
// catalogue is complete (HandleCatalogueResults).
static void SetInitialPictureIndices()
{
    for (int slot = 0; slot < MonitorTable.monitorCount; ++slot)
        EngineState.pictureIndex[slot] = slot;
}

int PictureSlotCount()
{
    if (Settings.SEPARATE_MONITOR && !Settings.DISP_SAME_PICTURE)
        return MonitorTable.monitorCount;
    return 1;
}

int StartedSlotCount()
{
    int slots = PictureSlotCount();
    int started = 0;
    for (int slot = 0; slot < slots; ++slot)
        started += EngineState.monitorStarted[slot] ? 1 : 0;
    return started;
}

// The catalogue is listed and decoded on the workers; when they cannot be
// started, it is built here one by one as the only way left.
static void StartPlaylistBuild(HWND window)
{
    size_t makerBytes = 0;
    const StartCopyMakerRecord* maker = PrepareStartCopies(window, &makerBytes);
    // A start paint can take a trial decode for every slot's first entry.
    EngineState.catalogue = StartCatalogueBuild(window, EngineState.workers, PictureSlotCount(), maker, makerBytes);
    EngineState.playlistComplete = EngineState.catalogue == NULL;
    if (!EngineState.catalogue)
        BuildPlaylist();
}

void StartSaver(HWND window)
{
    FinishStopSaver(WorkerStopWait);
    // A window is a fresh run: no buffer, no timers, the start fade step.
    int32_t generation = EngineState.runGeneration + 1;
    ResetEngineState();
    EngineState.runGeneration = generation;
    // The workers first: they make their decoders while the settings are read.
    EngineState.workers = StartWorkerPool(0, DefaultPictureMemoryBudget);
    EngineState.settingsUnread = LoadSettings() != ERROR_SUCCESS;
    EngineState.fadeStep = CorrectedFadeStep(Settings.INTERVAL, EngineState.fadeStep);
    RefreshMonitorTable(window);
    // The fonts first: the start entries' places leave room for the caption and the clock.
    EngineState.captionFont = CreateFontFromDescription(&Settings.filenameFont);
    EngineState.clockFont = CreateFontFromDescription(&Settings.clockFont);
    StartPlaylistBuild(window);
    SetInitialPictureIndices();
    if (EngineState.playlistComplete)
        WrapPictureIndices();
    ShowPicturesFromStart(window);
    if (Settings.SHOW_CLOCK)
        StartClockTimer(window);
    StartPictureTimer(window);
}

static void DeleteFontHandle(HFONT* font)
{
    if (*font)
    {
        DeleteObject(*font);
        *font = NULL;
    }
}

// No worker posts to the window from now on; what they posted already is
// taken off the queue while the window is there to read it for.
static void CloseWorkerResults(HWND window)
{
    CloseWorkerPosts(EngineState.workers);
    DropPostedWorkerResults(window, CatalogueMessage, NULL);
    DiscardPicturesAhead(window);
}

// The run changes no setting: it only completes a new or incomplete file,
// so a long preview does not undo what the settings dialog saved meanwhile.
// Saved before the workers stop: nothing they do can keep it from the file.
// A file the start could not read is left as it is: the run knows nothing of
// what it holds.
static void CompleteSettingsFile()
{
    if (EngineState.settingsCompleted || EngineState.settingsUnread)
        return;
    AddMissingSettingsKeys();
    EngineState.settingsCompleted = 1;
}

void BeginStopSaver()
{
    CompleteSettingsFile();
    CancelCatalogueBuild(EngineState.catalogue);
    SignalWorkerPoolStop(EngineState.workers);
}

void StopSaver(HWND window)
{
    if (EngineState.pictureTimerId)
    {
        KillTimer(window, EngineState.pictureTimerId);
        EngineState.pictureTimerId = 0;
    }
    BeginStopSaver();
    CloseWorkerResults(window);
    ReleaseBackBuffer();
    ReleasePictureCache();
    DeleteFontHandle(&EngineState.captionFont);
    DeleteFontHandle(&EngineState.clockFont);
    PostQuitMessage(0);
}

// A decode still running after the wait is left to the process's exit, which
// follows at once; its result then finds no window and frees itself.
int FinishStopSaver(DWORD waitMilliseconds)
{
    if (!EngineState.workers && !EngineState.catalogue)
        return 1;
    int stopped = StopCatalogueBuildAndPool(EngineState.catalogue, EngineState.workers, waitMilliseconds);
    EngineState.workers = NULL;
    EngineState.catalogue = NULL;
    return stopped;
}
