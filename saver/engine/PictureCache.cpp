/*
 * Keeps two scaled copies per monitor, the entry that paints copy from and the one made ahead,
 * plus a table of whole decodes for start entries. A paint asks FindCachedPicture first, which
 * moves a matching ahead copy into the entry; on a miss, or when the size differs,
 * StoreScaledPicture rebuilds the entry. A hit needs both the path and the file stamp to match, so
 * a rewritten file misses. Everything lives in the one PictureCache global without a lock, so
 * calls belong on the window's thread.
 */
#include "engine/PictureCache.h"
#include "platform/ImageService.h"
#include <new>
#include <stdio.h>
#include <string.h>

PictureCacheRecord PictureCache;

// Monitor numbers count from 1, so monitor 3 has slot 2. The null for a number outside 1 to 32
// also guards the ahead and lastArea arrays, which have the same capacity.
static PictureCacheEntryRecord* MonitorEntry(int monitorNumber)
{
    if (monitorNumber < 1 || monitorNumber > PictureCacheCapacity)
        return 0;
    return &PictureCache.entries[monitorNumber - 1];
}

static int IsEntryOf(const PictureCacheEntryRecord* entry, const char* path, const PictureFileStampRecord* stamp)
{
    return entry->copy.dc && strcmp(entry->path, path) == 0 && SamePictureFileStamp(&entry->stamp, stamp);
}

static void FreeEntry(PictureCacheEntryRecord* entry)
{
    FreeMemoryBitmap(&entry->copy);
    // Zeroing makes copy.dc null, which is how IsEntryOf recognises an empty entry.
    memset(entry, 0, sizeof(*entry));
}

const PictureCacheEntryRecord* FindCachedPicture(int monitorNumber, const char* path,
                                                 const PictureFileStampRecord* stamp)
{
    PictureCacheEntryRecord* entry = MonitorEntry(monitorNumber);
    if (!entry)
        return 0;
    if (IsEntryOf(entry, path, stamp))
        return entry;
    PictureCacheEntryRecord* ahead = &PictureCache.ahead[monitorNumber - 1];
    if (!IsEntryOf(ahead, path, stamp))
        return 0;
    // The old copy must go before the assignment overwrites its handles, or they would leak.
    FreeEntry(entry);
    *entry = *ahead;
    // Both records now hold the same handles. Clearing this one without FreeEntry leaves the entry
    // as their single owner.
    memset(ahead, 0, sizeof(*ahead));
    return entry;
}

void RememberPictureArea(int monitorNumber, int width, int height)
{
    if (!MonitorEntry(monitorNumber))
        return;
    // AskAhead requests nothing while this is zero, so a monitor's first decode ahead follows its
    // first paint.
    PictureCache.lastArea[monitorNumber - 1].cx = width;
    PictureCache.lastArea[monitorNumber - 1].cy = height;
}

// What the copy in entry was made from.
static void DescribeEntry(PictureCacheEntryRecord* entry, const char* path, const PictureFileStampRecord* stamp,
                          int imgW, int imgH, int dstW, int dstH)
{
    snprintf(entry->path, sizeof(entry->path), "%s", path);
    entry->stamp = *stamp;
    entry->imgW = imgW;
    entry->imgH = imgH;
    entry->dstW = dstW;
    entry->dstH = dstH;
}

// A pointer FindCachedPicture returned for this monitor refers to the entry emptied here, so its
// old fields are gone after this call.
HDC StoreScaledPicture(int monitorNumber, const char* path, const PictureFileStampRecord* stamp, HDC likeDC,
                       HDC pictureDC, int imgW, int imgH, int dstW, int dstH)
{
    PictureCacheEntryRecord* entry = MonitorEntry(monitorNumber);
    if (!entry || strlen(path) >= sizeof(entry->path) || dstW <= 0 || dstH <= 0)
        return 0;
    // The old copy goes first, so that at most one per monitor is ever held.
    FreeEntry(entry);
    if (!MakeMemoryBitmap(&entry->copy, likeDC, dstW, dstH))
        return 0;
    HDC dc = entry->copy.dc;
    // Scaled as the drawing would scale it, so the copy holds the very pixels
    // a direct stretch into the back buffer gives.
    SetStretchBltMode(dc, GetStretchBltMode(likeDC));
    if (!StretchBlt(dc, 0, 0, dstW, dstH, pictureDC, 0, 0, imgW, imgH, SRCCOPY))
    {
        FreeEntry(entry);
        return 0;
    }
    DescribeEntry(entry, path, stamp, imgW, imgH, dstW, dstH);
    return dc;
}

static void FreeStartPicture(StartPictureRecord* start)
{
    delete start->picture;
    memset(start, 0, sizeof(*start));
}

// The bitmap ends up either attached to a slot or deleted. A path too long for the field passes
// over every slot and reaches the DeleteObject at the end.
void StoreStartPicture(const char* path, const PictureFileStampRecord* stamp, HBITMAP bitmap)
{
    for (int k = 0; k < StartPictureCapacity; ++k)
    {
        StartPictureRecord* start = &PictureCache.startPictures[k];
        if (start->picture || strlen(path) >= sizeof(start->path))
            continue;
        start->picture = new (std::nothrow) ImageService;
        if (!start->picture)
            break;
        if (start->picture->Attach(bitmap) == S_OK)
        {
            start->stamp = *stamp;
            snprintf(start->path, sizeof(start->path), "%s", path);
            return;
        }
        FreeStartPicture(start);
        break;
    }
    DeleteObject(bitmap);
}

ImageService* FindStartPicture(const char* path, const PictureFileStampRecord* stamp)
{
    for (int k = 0; k < StartPictureCapacity; ++k)
    {
        StartPictureRecord* start = &PictureCache.startPictures[k];
        if (start->picture && strcmp(start->path, path) == 0 && SamePictureFileStamp(&start->stamp, stamp))
        {
            start->used = 1;
            return start->picture;
        }
    }
    return 0;
}

void ReleaseStartPictures(int usedOnly)
{
    for (int k = 0; k < StartPictureCapacity; ++k)
        if (!usedOnly || PictureCache.startPictures[k].used)
            FreeStartPicture(&PictureCache.startPictures[k]);
}

// Callers give up the bitmap whatever the result, and must not delete it after a 0.
int StoreAheadPicture(int monitorNumber, const char* path, const PictureFileStampRecord* stamp, HBITMAP bitmap,
                      int imgW, int imgH, int dstW, int dstH)
{
    PictureCacheEntryRecord* entry = MonitorEntry(monitorNumber);
    if (!entry || strlen(path) >= sizeof(entry->path))
    {
        DeleteObject(bitmap);
        return 0;
    }
    // The lookup above served only as a range and length check; the copy goes to the ahead slot,
    // leaving the picture on show untouched.
    entry = &PictureCache.ahead[monitorNumber - 1];
    FreeEntry(entry);
    if (!HoldMemoryBitmap(&entry->copy, NULL, bitmap))
        return 0;
    DescribeEntry(entry, path, stamp, imgW, imgH, dstW, dstH);
    return 1;
}

void ReleasePictureCache()
{
    for (int k = 0; k < PictureCacheCapacity; ++k)
    {
        FreeEntry(&PictureCache.entries[k]);
        FreeEntry(&PictureCache.ahead[k]);
        // With this cleared, HandlePictureAhead frees a result still on its way, unless the same
        // path has been asked for again.
        PictureCache.aheadAsked[k][0] = '\0';
        PictureCache.aheadFailed[k][0] = '\0';
        PictureCache.lastArea[k].cx = 0;
        PictureCache.lastArea[k].cy = 0;
    }
    for (int k = 0; k < StartPictureCapacity; ++k)
        FreeStartPicture(&PictureCache.startPictures[k]);
}
