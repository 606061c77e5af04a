// The show fed by the background build: entries applied as they come, each
// monitor started as soon as its start entry is known.
#include "engine/Engine.h"
#include "engine/PictureCache.h"
#include "catalogue/CatalogueBuild.h"
#include "settings/Settings.h"

void WrapPictureIndices()
{
    for (int slot = 0; slot < MonitorTable.monitorCount; ++slot)
    {
        if (Playlist.count <= 0)
            EngineState.pictureIndex[slot] = 0;
        else
            EngineState.pictureIndex[slot] %= Playlist.count;
    }
}

// Whether a slot that has shown nothing has its start entry known now.
static int SomeSlotStartsNow()
{
    for (int slot = 0; slot < PictureSlotCount(); ++slot)
        if (!EngineState.monitorStarted[slot] && Playlist.count > 0 &&
            (EngineState.playlistComplete || EngineState.pictureIndex[slot] < Playlist.count))
            return 1;
    return 0;
}

// Applies the results that arrived and hands the kept decodes of the start
// entries to the picture cache. Returns the number of entries added.
static int TakeCatalogueEntries()
{
    KeptPictureRecord kept[KeptPictureCapacity];
    int keptCount = 0;
    int added = ApplyCatalogueResults(EngineState.catalogue, kept, &keptCount);
    if (IsCatalogueComplete(EngineState.catalogue))
    {
        EngineState.playlistComplete = 1;
        WrapPictureIndices();
    }
    for (int k = 0; k < keptCount; ++k)
    {
        StoreStartPicture(Playlist.entries[kept[k].index], &kept[k].stamp, kept[k].bitmap);
        TakeStartCopies(kept[k].index, kept[k].copies);
    }
    return added;
}

// Shows what the added entries, or the catalogue's end, let the monitors show.
static void ShowArrivedEntries(HWND window, int added)
{
    // The end can also wrap an index round to an entry no monitor has asked for yet.
    if (added <= 0 && !EngineState.playlistComplete)
        return;
    RequestPicturesAhead(window);
    // The first pictures get a whole interval: the picture timer starts again
    // with them, so that its tick neither cuts them short nor comes in the
    // middle of their fade. They fade in from black as at a start, also when
    // they come late in a fade on the black window, or after it ran its course.
    int started = StartedSlotCount();
    if (added > 0 && started == 0 && EngineState.pictureTimerId)
        StartPictureTimer(window);
    if (added > 0 && Settings.FADE_IN && started == 0)
    {
        ShowPicturesFromStart(window);
        return;
    }
    // Not while the settled frame of a fade just ended is still to paint: it
    // moves the started monitors on, which, kept from here, would show their
    // pictures for another interval; the new ones start in it unfaded.
    if (Settings.FADE_IN && !IsFadeRunning() && EngineState.pendingPaint != PaintWholeFrame &&
        started < PictureSlotCount() && SomeSlotStartsNow())
    {
        FadeInStartingMonitors(window);
        return;
    }
    // Monitors that show something already wait for their tick; a paint for
    // the others leaves them as they are, unless the system asked for a paint
    // it has not had yet (after it erased the window, say).
    if (started < PictureSlotCount())
    {
        if (EngineState.pendingPaint == PaintAsAsked && !GetUpdateRect(window, NULL, FALSE))
            EngineState.pendingPaint = PaintNewMonitors;
        InvalidateRect(window, NULL, FALSE);
    }
}

void HandleCatalogueResults(HWND window)
{
    if (!EngineState.catalogue || EngineState.playlistComplete)
        return;
    ShowArrivedEntries(window, TakeCatalogueEntries());
}
