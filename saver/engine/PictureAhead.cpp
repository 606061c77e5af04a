// The picture each monitor shows next, decoded and scaled to its place on a
// worker while the current one is on show, so that a picture tick paints from
// memory; and each start entry scaled to the places of the monitors that
// start with it by the worker whose trial decode admitted it, so that the
// first paint too copies from memory. The window's thread hands over the
// geometry; the worker gives back finished DIB sections and never touches the
// window's DC, fonts or buffer.
#include "engine/Engine.h"
#include "engine/PictureCache.h"
#include "engine/PicturePlacement.h"
#include "catalogue/CatalogueBuild.h"
#include "catalogue/Playlist.h"
#include "platform/ImageService.h"
#include "platform/PictureScaling.h"
#include "platform/WorkerPool.h"
#include "settings/Settings.h"
#include <stdlib.h>
#include <string.h>

// One decode ahead: made on the window's thread, run on a worker, which posts
// the same record back as the result; the window's handler frees it.
struct PictureAheadJobRecord
{
    WorkerJobRecord job;
    HWND window;
    int32_t generation;            // the run it belongs to
    int32_t monitorNumber;
    char path[PathBufferSize];
    int32_t areaWidth;             // the picture area it is placed in
    int32_t areaHeight;
    int32_t orgSize;               // ORG_SIZE and ORG_SIZE_RETIO of the run
    int32_t keepRatio;
    // The result, filled on the worker.
    PictureFileStampRecord stamp;  // the file as it was before the decode
    int32_t imgW;
    int32_t imgH;
    int32_t dstW;
    int32_t dstH;
    HBITMAP bitmap;                // the scaled copy, NULL when the file did not decode
};

static void FreeAheadJob(PictureAheadJobRecord* ahead)
{
    if (ahead->bitmap)
        DeleteObject(ahead->bitmap);
    free(ahead);
}

static void DiscardAheadJob(WorkerJobRecord* job)
{
    FreeAheadJob((PictureAheadJobRecord*)job);
}

// On a worker: decodes the picture and scales it to its place.
static void DecodeAhead(void* context, WorkerPoolRecord* pool)
{
    PictureAheadJobRecord* ahead = (PictureAheadJobRecord*)context;
    ImageService picture;
    if (picture.Load(ahead->path, pool) != S_OK || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return;
    RECT area = {0, 0, ahead->areaWidth, ahead->areaHeight};
    PicturePlacementRecord placement =
        PlacePicture(&area, picture.GetWidth(), picture.GetHeight(), ahead->orgSize, ahead->keepRatio);
    ahead->imgW = picture.GetWidth();
    ahead->imgH = picture.GetHeight();
    ahead->dstW = placement.dstW;
    ahead->dstH = placement.dstH;
    SIZE size = {placement.dstW, placement.dstH};
    ScalePictureOnWorkers(pool, &picture, &size, 1, &ahead->bitmap);
}

// On a worker. A file that is gone is answered like one that does not
// decode, with no bitmap.
static void RunAheadJob(WorkerJobRecord* job, WorkerPoolRecord* pool)
{
    PictureAheadJobRecord* ahead = (PictureAheadJobRecord*)job;
    if (ReadPictureFileStamp(ahead->path, &ahead->stamp) &&
        !RunWithPictureMemory(pool, ahead->path, DecodeAhead, ahead))
    {
        FreeAheadJob(ahead);
        return;
    }
    if (!PostWorkerResult(pool, ahead->window, PictureAheadMessage, (LPARAM)ahead))
        FreeAheadJob(ahead);
}

// 1 when the monitor's last decode ahead of path failed and the file is as it
// was then: another would fail the same way, on a worker, at every paint.
static int FailedAheadAsBefore(int monitorNumber, const char* path)
{
    if (strcmp(PictureCache.aheadFailed[monitorNumber - 1], path) != 0)
        return 0;
    PictureFileStampRecord now = {};
    ReadPictureFileStamp(path, &now);
    return SamePictureFileStamp(&now, &PictureCache.aheadFailedStamp[monitorNumber - 1]);
}

static void AskAhead(HWND window, int monitorNumber, int index)
{
    if (monitorNumber < 1 || monitorNumber > PictureCacheCapacity || index < 0 || index >= Playlist.count)
        return;
    const char* path = Playlist.entries[index];
    SIZE area = PictureCache.lastArea[monitorNumber - 1];
    char* asked = PictureCache.aheadAsked[monitorNumber - 1];
    const PictureCacheEntryRecord* current = &PictureCache.entries[monitorNumber - 1];
    const PictureCacheEntryRecord* ready = &PictureCache.ahead[monitorNumber - 1];
    if (area.cx <= 0 || area.cy <= 0 || strcmp(asked, path) == 0 || (ready->copy.dc && strcmp(ready->path, path) == 0) ||
        (current->copy.dc && strcmp(current->path, path) == 0) || FailedAheadAsBefore(monitorNumber, path))
        return;
    PictureAheadJobRecord* ahead = (PictureAheadJobRecord*)calloc(1, sizeof(PictureAheadJobRecord));
    if (!ahead)
        return;
    ahead->job.run = RunAheadJob;
    ahead->job.discard = DiscardAheadJob;
    ahead->window = window;
    ahead->generation = EngineState.runGeneration;
    ahead->monitorNumber = monitorNumber;
    memcpy(ahead->path, path, PathBufferSize);
    ahead->areaWidth = area.cx;
    ahead->areaHeight = area.cy;
    ahead->orgSize = Settings.ORG_SIZE;
    ahead->keepRatio = Settings.ORG_SIZE_RETIO;
    // Before the catalogue's trial decodes that wait: the tick needs this one first.
    if (!QueueWorkerJobFirst(EngineState.workers, &ahead->job))
    {
        free(ahead);
        return;
    }
    memcpy(asked, path, PathBufferSize);
}

void RequestPicturesAhead(HWND window)
{
    if (!EngineState.workers)
        return;
    if (!Settings.SEPARATE_MONITOR)
        AskAhead(window, 1, EngineState.pictureIndex[0]);
    else
        for (int k = 0; k < MonitorTable.monitorCount && k < PictureCacheCapacity; ++k)
            AskAhead(window, k + 1, EngineState.pictureIndex[Settings.DISP_SAME_PICTURE ? 0 : k]);
}

void HandlePictureAhead(HWND, LPARAM result)
{
    PictureAheadJobRecord* ahead = (PictureAheadJobRecord*)result;
    if (!ahead)
        return;
    // A result of an earlier run, or one after the end of this one, is freed unread.
    if (ahead->generation == EngineState.runGeneration && EngineState.workers && ahead->monitorNumber >= 1 &&
        ahead->monitorNumber <= PictureCacheCapacity)
    {
        // Only the decode asked for last is kept: one asked for earlier and
        // ending later would take the place of the picture its monitor shows next.
        int slot = ahead->monitorNumber - 1;
        char* asked = PictureCache.aheadAsked[slot];
        if (strcmp(asked, ahead->path) == 0)
        {
            asked[0] = '\0';
            if (ahead->bitmap)
            {
                StoreAheadPicture(ahead->monitorNumber, ahead->path, &ahead->stamp, ahead->bitmap, ahead->imgW,
                                  ahead->imgH, ahead->dstW, ahead->dstH);
                ahead->bitmap = NULL;
                PictureCache.aheadFailed[slot][0] = '\0';
            }
            else
            {
                memcpy(PictureCache.aheadFailed[slot], ahead->path, PathBufferSize);
                PictureCache.aheadFailedStamp[slot] = ahead->stamp;
            }
        }
    }
    FreeAheadJob(ahead);
}

void DiscardPicturesAhead(HWND window)
{
    DropPostedWorkerResults(window, PictureAheadMessage, DiscardAheadJob);
}

enum
{
    // Monitors that start with a catalogue entry: one scaling call makes an
    // entry's copies for all of them.
    StartPlaceCapacity = ScaledSizeCapacity
};

// A monitor whose start entry's decode the catalogue keeps also gets its copy.
static_assert((int)KeptPictureCapacity <= (int)StartPlaceCapacity, "a kept start entry's monitor has no start place");

// The start places, worked out on the window's thread at the start and
// copied by the catalogue build, which hands them to its workers read-only.
struct StartPlacesRecord
{
    StartCopyMakerRecord maker;
    int32_t placeCount;            // monitors that start with a catalogue entry
    int32_t sharedEntry;           // 1: every place starts with the first entry; 0: place m with entry m
    SIZE area[StartPlaceCapacity]; // each place's picture area
    int32_t orgSize;               // ORG_SIZE and ORG_SIZE_RETIO of the run
    int32_t keepRatio;
};

// Made on a worker, owned by the window's thread once received.
struct StartCopiesRecord
{
    PictureFileStampRecord stamp;  // the file as it was before the decode
    int32_t imgW;
    int32_t imgH;
    int32_t count;
    int32_t monitorNumber[StartPlaceCapacity];
    SIZE size[StartPlaceCapacity];
    HBITMAP bitmap[StartPlaceCapacity];
};

static void DiscardStartCopies(void* copies)
{
    StartCopiesRecord* start = (StartCopiesRecord*)copies;
    for (int k = 0; k < start->count; ++k)
        if (start->bitmap[k])
            DeleteObject(start->bitmap[k]);
    free(start);
}

// Whether place starts with entry: once the catalogue ends with fewer entries
// than places, the places past its end wrap round it.
static int StartsWith(const StartPlacesRecord* places, int place, int entry, int entryCount)
{
    if (places->sharedEntry)
        return entry == 0;
    if (entryCount > 0 && place >= entryCount)
        return place % entryCount == entry;
    return place == entry;
}

// On a worker.
static void* MakeStartCopies(const StartCopyMakerRecord* maker, const PictureFileStampRecord* stamp,
                             ImageService* picture, int firstEntry, int lastEntry, int entryCount,
                             WorkerPoolRecord* pool)
{
    const StartPlacesRecord* places = (const StartPlacesRecord*)maker;
    StartCopiesRecord* copies = (StartCopiesRecord*)calloc(1, sizeof(StartCopiesRecord));
    if (!copies)
        return NULL;
    copies->stamp = *stamp;
    copies->imgW = picture->GetWidth();
    copies->imgH = picture->GetHeight();
    for (int place = 0; place < places->placeCount; ++place)
    {
        int starts = 0;
        for (int entry = firstEntry; entry <= lastEntry && !starts; ++entry)
            starts = StartsWith(places, place, entry, entryCount);
        if (!starts)
            continue;
        RECT area = {0, 0, places->area[place].cx, places->area[place].cy};
        PicturePlacementRecord placement =
            PlacePicture(&area, copies->imgW, copies->imgH, places->orgSize, places->keepRatio);
        if (placement.dstW <= 0 || placement.dstH <= 0)
            continue;
        copies->monitorNumber[copies->count] = place + 1;
        copies->size[copies->count].cx = placement.dstW;
        copies->size[copies->count].cy = placement.dstH;
        ++copies->count;
    }
    if (copies->count == 0)
    {
        free(copies);
        return NULL;
    }
    ScalePictureOnWorkers(pool, picture, copies->size, copies->count, copies->bitmap);
    return copies;
}

static StartPlacesRecord StartPlaces;

const StartCopyMakerRecord* PrepareStartCopies(HWND window, size_t* makerBytes)
{
    memset(&StartPlaces, 0, sizeof(StartPlaces));
    StartPlaces.maker.make = MakeStartCopies;
    StartPlaces.maker.discard = DiscardStartCopies;
    StartPlaces.orgSize = Settings.ORG_SIZE;
    StartPlaces.keepRatio = Settings.ORG_SIZE_RETIO;
    *makerBytes = sizeof(StartPlaces);
    HDC dc = GetDC(window);
    if (!dc)
        return &StartPlaces.maker;
    int savedDC = SaveDC(dc);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    StartPlaces.sharedEntry = !Settings.SEPARATE_MONITOR || Settings.DISP_SAME_PICTURE;
    StartPlaces.placeCount = Settings.SEPARATE_MONITOR ? MonitorTable.monitorCount : 1;
    if (StartPlaces.placeCount > StartPlaceCapacity)
        StartPlaces.placeCount = StartPlaceCapacity;
    for (int place = 0; place < StartPlaces.placeCount; ++place)
    {
        RECT area = PictureAreaFor(dc, Settings.SEPARATE_MONITOR ? &MonitorTable.clientRects[place] : &client);
        StartPlaces.area[place].cx = area.right - area.left;
        StartPlaces.area[place].cy = area.bottom - area.top;
    }
    RestoreDC(dc, savedDC);
    ReleaseDC(window, dc);
    return &StartPlaces.maker;
}

// Whether the monitor has shown nothing yet and shows entry index first.
static int MonitorStartsWith(int monitorNumber, int index)
{
    int slot = PictureSlotCount() > 1 ? monitorNumber - 1 : 0;
    if (monitorNumber < 1 || monitorNumber > MonitorTable.monitorCount || slot >= MonitorCapacity)
        return 0;
    return !EngineState.monitorStarted[slot] && EngineState.pictureIndex[slot] == index;
}

void TakeStartCopies(int index, void* copies)
{
    StartCopiesRecord* start = (StartCopiesRecord*)copies;
    if (!start)
        return;
    for (int k = 0; k < start->count; ++k)
    {
        // A copy made for a number the entry did not get is of no use.
        if (start->bitmap[k] && MonitorStartsWith(start->monitorNumber[k], index))
            StoreAheadPicture(start->monitorNumber[k], Playlist.entries[index], &start->stamp, start->bitmap[k],
                              start->imgW, start->imgH, start->size[k].cx, start->size[k].cy);
        else if (start->bitmap[k])
            DeleteObject(start->bitmap[k]);
        start->bitmap[k] = NULL;
    }
    free(start);
}
