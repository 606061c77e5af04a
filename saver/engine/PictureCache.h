#pragma once
// The picture each monitor showed last, kept already scaled to where it went,
// so that the paints of one fade copy it instead of decoding the file again.
#include <windows.h>
#include <stdint.h>
#include "catalogue/CatalogueBuild.h"
#include "platform/MemoryBitmap.h"
#include "platform/PictureFileStamp.h"
#include "settings/Settings.h"

class ImageService;

enum
{
    PictureCacheCapacity = 32, // monitors 1 to 32 keep their picture; later ones decode at every paint
    // Trial decodes of the catalogue kept for the first paint of start entries:
    // room for every one the catalogue hands over.
    StartPictureCapacity = KeptPictureCapacity
};

struct PictureCacheEntryRecord
{
    char path[PathBufferSize];           // the Playlist path the copy was made from, "" when empty
    PictureFileStampRecord stamp;        // the file as it was when decoded
    int32_t imgW;                        // the decoded picture's size
    int32_t imgH;
    int32_t dstW;                        // the scaled copy's size, the picture's size on the monitor
    int32_t dstH;
    MemoryBitmapRecord copy;             // the scaled copy, compatible with the back buffer
};

// A picture the catalogue decoded when it admitted the entry, kept whole
// until a frame has drawn it.
struct StartPictureRecord
{
    char path[PathBufferSize];           // the Playlist path, "" when empty
    PictureFileStampRecord stamp;        // the file as it was before the decode
    ImageService* picture;               // the decoded picture, null when empty
    int32_t used;                        // a paint of the current frame drew from it
};

struct PictureCacheRecord
{
    PictureCacheEntryRecord entries[PictureCacheCapacity]; // by monitor number - 1
    // The picture each monitor shows next, decoded and scaled ahead on a
    // worker; it becomes the monitor's entry when a paint finds it matching.
    PictureCacheEntryRecord ahead[PictureCacheCapacity];
    char aheadAsked[PictureCacheCapacity][PathBufferSize]; // path of the decode ahead on its way, "" when none
    // The path whose decode ahead failed last, "" when none, and its file's
    // stamp then (all 0 for a file that was gone): not asked for again while
    // the file stays as it was.
    char aheadFailed[PictureCacheCapacity][PathBufferSize];
    PictureFileStampRecord aheadFailedStamp[PictureCacheCapacity];
    SIZE lastArea[PictureCacheCapacity]; // the picture area of the monitor's last paint, which the next one gets
    StartPictureRecord startPictures[StartPictureCapacity];
    int32_t decodeCount;                 // pictures the drawing has decoded since the process started
};

extern PictureCacheRecord PictureCache;

// The monitor's entry when it was made from path as the file is now; 0 otherwise.
// A matching picture decoded ahead becomes the monitor's entry here.
const PictureCacheEntryRecord* FindCachedPicture(int monitorNumber, const char* path,
                                                 const PictureFileStampRecord* stamp);
// What a paint gave the monitor's picture area, for its next picture's decode ahead.
void RememberPictureArea(int monitorNumber, int width, int height);
// Takes a worker's scaled copy (a DIB section the cache owns from now on) of
// an imgW x imgH picture as the monitor's picture ahead; 1 when kept.
int StoreAheadPicture(int monitorNumber, const char* path, const PictureFileStampRecord* stamp, HBITMAP bitmap,
                      int imgW, int imgH, int dstW, int dstH);
// Replaces the monitor's entry by pictureDC's imgW x imgH picture scaled to
// dstW x dstH in likeDC's format and stretch mode; returns the DC holding the
// copy (the cache keeps it), 0 when the monitor has no entry or it could not be made.
HDC StoreScaledPicture(int monitorNumber, const char* path, const PictureFileStampRecord* stamp, HDC likeDC,
                       HDC pictureDC, int imgW, int imgH, int dstW, int dstH);
// Keeps a catalogue's trial decode of path (a DIB section the cache owns from
// now on), made of the file as stamp tells, for the first paint of that
// entry; freed when no slot is left.
void StoreStartPicture(const char* path, const PictureFileStampRecord* stamp, HBITMAP bitmap);
// The kept decode of path as the file is now, marked used, or 0; the cache keeps it.
ImageService* FindStartPicture(const char* path, const PictureFileStampRecord* stamp);
// Frees the kept decodes that a frame has drawn from, at the frame's end, or
// with usedOnly 0 all of them: a decode of a file changed since is never drawn.
void ReleaseStartPictures(int usedOnly);
// Frees every entry and every kept decode.
void ReleasePictureCache();
