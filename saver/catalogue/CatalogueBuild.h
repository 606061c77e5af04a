#pragma once
// The Playlist built in the background: the candidates listed on a thread of
// the build, decoded on the workers, and applied on the window's thread in
// candidate order, so that the Playlist has one writer and comes out exactly
// as BuildPlaylist makes it.
#include <windows.h>
#include "catalogue/Playlist.h"
#include "platform/PictureFileStamp.h"
#include "platform/WorkerMessages.h"
#include "platform/WorkerPool.h"

enum
{
    CatalogueReorderWindow = 64,   // candidates listed ahead of the next one to apply
    KeptPictureCapacity = 8        // start entries whose trial decode is kept for their first paint
};

struct CatalogueBuildRecord; // made by StartCatalogueBuild, freed by StopCatalogueBuildAndPool
class ImageService;

// Given by the one who starts the build, which keeps a copy of makerBytes:
// what a start entry's first paint needs besides its decode, made on the
// worker that admitted it, from the picture it decoded. The record may go on
// with the maker's own fields.
struct StartCopyMakerRecord
{
    // On a worker: the copies of a candidate decoded in picture from its file
    // as stamp tells, for an entry numbered between firstEntry and lastEntry
    // (earlier trials may still be running) of a catalogue presumably ending
    // with entryCount entries (0 while the listing goes on); the caller owns
    // the result, NULL for none.
    void* (*make)(const StartCopyMakerRecord* maker, const PictureFileStampRecord* stamp, ImageService* picture,
                  int firstEntry, int lastEntry, int entryCount, WorkerPoolRecord* pool);
    // Frees what make returned, on any thread.
    void (*discard)(void* copies);
};

// A trial decode kept for an entry's first paint; the receiver owns bitmap and copies.
struct KeptPictureRecord
{
    int32_t index;                // the Playlist entry
    HBITMAP bitmap;               // its decoded picture, a DIB section
    PictureFileStampRecord stamp; // the file as it was before the decode
    void* copies;                 // what the StartCopyMakerRecord made for it, NULL for none
};

// On the window's thread: empties the Playlist and starts listing
// PictureSourceList under the folder conditions of Settings, decoding on
// pool's workers; results are announced by CatalogueMessage to window. The
// trial decodes of the first keepCount entries (at most KeptPictureCapacity)
// are kept for their first paint, with what maker (if any) makes for them.
// The caller owns the result; NULL when the build could not start (the
// Playlist is then empty and complete).
CatalogueBuildRecord* StartCatalogueBuild(HWND window, WorkerPoolRecord* pool, int keepCount,
                                          const StartCopyMakerRecord* maker = NULL, size_t makerBytes = 0);

// On CatalogueMessage: applies the results that arrived, in candidate order,
// and hands over the kept decodes of the entries added (at most
// KeptPictureCapacity). Returns the number of entries added.
int ApplyCatalogueResults(CatalogueBuildRecord* build, KeptPictureRecord* kept, int* keptCount);

// 1 once every candidate is applied or the Playlist is full.
int IsCatalogueComplete(const CatalogueBuildRecord* build);

// On any thread: the candidates the listing has numbered so far.
int CountListedCandidates(CatalogueBuildRecord* build);

// Ends the listing and the decodes of this build that have not started.
void CancelCatalogueBuild(CatalogueBuildRecord* build);

// On the thread that started both: cancels the build and signals the pool,
// then within waitMilliseconds in all waits first for the listing thread,
// which queues its decodes on the pool, then for the workers, which use the
// build. What still runs after the wait is left to the process's exit with
// the records it uses; the rest is freed, the build with every result not
// applied. Either may be NULL. 1 when both were freed.
int StopCatalogueBuildAndPool(CatalogueBuildRecord* build, WorkerPoolRecord* pool, DWORD waitMilliseconds);
