// The picture each monitor shows next, decoded and scaled to its place on a
// worker while the current one is on show, so that a picture tick paints from
// memory. The window's thread hands over the geometry; the worker gives back
// a finished DIB section and never touches the window's DC, fonts or buffer.
#include "engine/Engine.h"
#include "engine/PictureCache.h"
#include "engine/PicturePlacement.h"
#include "catalogue/Playlist.h"
#include "platform/ImageService.h"
#include "platform/PictureSize.h"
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

// On a worker: draws picture scaled to dstW x dstH into a new 32-bit DIB
// section; the caller owns the result.
static HBITMAP ScaleIntoSection(ImageService* picture, int dstW, int dstH)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = dstW;
    info.bmiHeader.biHeight = -dstH;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP section = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!section)
        return NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HDC pictureDC = picture->GetDC();
    int drawn = 0;
    if (dc && pictureDC)
    {
        HGDIOBJ previous = SelectObject(dc, section);
        SetStretchBltMode(dc, COLORONCOLOR);
        drawn = StretchBlt(dc, 0, 0, dstW, dstH, pictureDC, 0, 0, picture->GetWidth(), picture->GetHeight(),
                           SRCCOPY);
        SelectObject(dc, previous);
    }
    if (pictureDC)
        picture->ReleaseDC();
    if (dc)
        DeleteDC(dc);
    // The window's thread reads the bits next: the batch must be done.
    GdiFlush();
    if (!drawn)
    {
        DeleteObject(section);
        return NULL;
    }
    return section;
}

// On a worker.
static void RunAheadJob(WorkerJobRecord* job, WorkerPoolRecord* pool)
{
    PictureAheadJobRecord* ahead = (PictureAheadJobRecord*)job;
    long long bytes = EstimatePictureBytes(ahead->path);
    if (!ReadPictureFileStamp(ahead->path, &ahead->stamp) || !TakePictureMemory(pool, bytes))
    {
        FreeAheadJob(ahead);
        return;
    }
    {
        ImageService picture;
        if (picture.Load(ahead->path) == S_OK && picture.GetWidth() > 0 && picture.GetHeight() > 0)
        {
            RECT area = {0, 0, ahead->areaWidth, ahead->areaHeight};
            PicturePlacementRecord placement =
                PlacePicture(&area, picture.GetWidth(), picture.GetHeight(), ahead->orgSize, ahead->keepRatio);
            ahead->imgW = picture.GetWidth();
            ahead->imgH = picture.GetHeight();
            ahead->dstW = placement.dstW;
            ahead->dstH = placement.dstH;
            if (placement.dstW > 0 && placement.dstH > 0)
                ahead->bitmap = ScaleIntoSection(&picture, placement.dstW, placement.dstH);
        }
    }
    GivePictureMemory(pool, bytes);
    if (!PostMessageA(ahead->window, PictureAheadMessage, 0, (LPARAM)ahead))
        FreeAheadJob(ahead);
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
        (current->copy.dc && strcmp(current->path, path) == 0))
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
    if (!QueueWorkerJob(EngineState.workers, &ahead->job))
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
        char* asked = PictureCache.aheadAsked[ahead->monitorNumber - 1];
        if (strcmp(asked, ahead->path) == 0)
            asked[0] = '\0';
        if (ahead->bitmap)
        {
            StoreAheadPicture(ahead->monitorNumber, ahead->path, &ahead->stamp, ahead->bitmap, ahead->imgW,
                              ahead->imgH, ahead->dstW, ahead->dstH);
            ahead->bitmap = NULL;
        }
    }
    FreeAheadJob(ahead);
}

void DiscardPicturesAhead(HWND window)
{
    MSG message;
    while (PeekMessageA(&message, window, PictureAheadMessage, PictureAheadMessage, PM_REMOVE))
        FreeAheadJob((PictureAheadJobRecord*)message.lParam);
}
