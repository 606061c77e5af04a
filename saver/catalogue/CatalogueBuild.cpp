// The background build: one listing thread numbers the candidates in the
// order BuildPlaylist meets them, the workers trial-decode them, and the
// window's thread applies the results in that order.
#include "catalogue/CatalogueBuild.h"
#include "platform/ImageService.h"
#include <stdlib.h>
#include <string.h>

// Candidates whose decode may be kept for a start entry: the first few, and
// more while refused ones leave start entries without a kept decode.
const int KeptCandidateCapacity = 32;

// What a worker found out about one candidate; made by the worker, owned by
// the outbox and then by the window's thread, which frees it.
struct CatalogueResultRecord
{
    int32_t candidate;            // its number in listing order
    int32_t admitted;             // it decoded and passed the size condition
    HBITMAP bitmap;               // its decoded picture when kept, else NULL
    PictureFileStampRecord stamp; // with bitmap: the file as it was before the decode
    void* copies;                 // what the maker made for it, else NULL
    char path[PathBufferSize];
    CatalogueResultRecord* next;  // the outbox's link
};

// A trial decode for a worker, with the record of its outcome made beside it,
// so a worker never lacks the memory to report a candidate: one never
// reported would hold every later one back.
struct CatalogueDecodeJobRecord
{
    WorkerJobRecord job;
    CatalogueBuildRecord* build;
    CatalogueResultRecord* result;
    int32_t candidate;
    int32_t foundInFolder;
    int32_t keep;                 // its decode may serve a start entry's first paint
    char path[PathBufferSize];
};

struct CatalogueBuildRecord
{
    // Set on the window's thread before the listing starts; read-only afterwards.
    HWND window;
    WorkerPoolRecord* pool;
    PictureSourceListRecord sources;          // a copy: the listing never reads PictureSourceList
    CatalogueConditionsRecord conditions;
    int32_t keepCount;                        // entries whose trial decode is kept
    StartCopyMakerRecord* maker;              // the build's copy, NULL for none
    HANDLE cancelEvent;                       // manual reset: nothing more is wanted
    volatile LONG cancelled;                  // 1 once cancelEvent is set: read for every file found
    HANDLE startSettled;                      // manual reset: the start entries are known
    HANDLE freeSlots;                         // semaphore: candidates that may be listed ahead
    HANDLE listingThread;

    // Shared by the listing thread, the workers and the window's thread.
    CRITICAL_SECTION lock;                    // guards the fields below
    CatalogueResultRecord* outbox;            // results not yet taken by the window
    int32_t messagePosted;                    // a CatalogueMessage is on its way
    int32_t listedCount;                      // candidates numbered so far
    int32_t listingDone;                      // the listing has ended
    int32_t rejectedCount;                    // candidates decoded and not admitted so far
    int32_t keepCandidates;                   // candidates below this number keep their decode
    // Of the candidates that keep their decode: 0 while its trial runs, 1 admitted, 2 not.
    int32_t keptOutcomes[KeptCandidateCapacity];

    // The window's thread only.
    CatalogueResultRecord* early[CatalogueReorderWindow]; // arrivals by candidate number modulo the window
    int32_t nextCandidate;                    // the next candidate to apply
    int32_t complete;
};

// The listing thread's visitor: numbers each candidate that passes the type
// filter and hands its trial decode to the workers.
struct CatalogueListingRecord
{
    CandidateVisitorRecord visitor;
    CatalogueBuildRecord* build;
    int32_t nextCandidate;
};

static void CancelBuild(CatalogueBuildRecord* build)
{
    InterlockedExchange(&build->cancelled, 1);
    SetEvent(build->cancelEvent);
}

static int IsBuildCancelled(CatalogueBuildRecord* build)
{
    return InterlockedCompareExchange(&build->cancelled, 0, 0) != 0;
}

static void FreeResult(CatalogueBuildRecord* build, CatalogueResultRecord* result)
{
    if (result->bitmap)
        DeleteObject(result->bitmap);
    if (result->copies)
        build->maker->discard(result->copies);
    free(result);
}

static void FreeResultList(CatalogueBuildRecord* build, CatalogueResultRecord* result)
{
    while (result)
    {
        CatalogueResultRecord* next = result->next;
        FreeResult(build, result);
        result = next;
    }
}

// On any thread: hands the outbox to the window with at most one message on its way.
static void AnnounceResults(CatalogueBuildRecord* build)
{
    int post = 0;
    EnterCriticalSection(&build->lock);
    if (!build->messagePosted)
    {
        build->messagePosted = 1;
        post = 1;
    }
    LeaveCriticalSection(&build->lock);
    // The window gone, the results stay in the outbox for StopCatalogueBuildAndPool.
    if (post && !PostWorkerResult(build->pool, build->window, CatalogueMessage, 0))
    {
        EnterCriticalSection(&build->lock);
        build->messagePosted = 0;
        LeaveCriticalSection(&build->lock);
    }
}

// Under the lock: whether the entries kept for the start are known, every
// candidate before the last of them decided, or every kept candidate decided.
static int StartEntriesSettled(const CatalogueBuildRecord* build)
{
    int admitted = 0;
    for (int candidate = 0; candidate < build->keepCandidates; ++candidate)
    {
        if (build->keptOutcomes[candidate] == 0)
            return 0;
        admitted += build->keptOutcomes[candidate] == 1;
        if (admitted >= build->keepCount)
            return 1;
    }
    return 1;
}

// On a worker: records whether candidate was admitted and gives the entry
// numbers it can get, by the earlier trials admitted and by those not
// refused, and the entry count the catalogue ends with if every trial not yet
// ended admits (0 while the listing goes on).
static void NoteOutcome(CatalogueBuildRecord* build, int candidate, int admitted, int* firstEntry, int* lastEntry,
                        int* entryCount)
{
    EnterCriticalSection(&build->lock);
    if (!admitted)
        ++build->rejectedCount;
    if (candidate < build->keepCandidates)
    {
        build->keptOutcomes[candidate] = admitted ? 1 : 2;
        if (StartEntriesSettled(build))
            SetEvent(build->startSettled);
    }
    *firstEntry = 0;
    *lastEntry = 0;
    for (int earlier = 0; earlier < candidate && earlier < build->keepCandidates; ++earlier)
    {
        *firstEntry += build->keptOutcomes[earlier] == 1;
        *lastEntry += build->keptOutcomes[earlier] != 2;
    }
    *entryCount = 0;
    if (build->listingDone)
    {
        int count = build->listedCount - build->rejectedCount;
        *entryCount = count > PlaylistCapacity ? PlaylistCapacity : count;
    }
    LeaveCriticalSection(&build->lock);
}

static void DiscardDecodeJob(WorkerJobRecord* job)
{
    free(((CatalogueDecodeJobRecord*)job)->result);
    free(job);
}

// On a worker: the trial decode of one candidate, into its result.
static void DecodeCandidate(void* context, WorkerPoolRecord* pool)
{
    CatalogueDecodeJobRecord* decode = (CatalogueDecodeJobRecord*)context;
    CatalogueBuildRecord* build = decode->build;
    CatalogueResultRecord* result = decode->result;
    result->candidate = decode->candidate;
    memcpy(result->path, decode->path, sizeof(result->path));
    // Only the start entries' decodes serve a paint; the others only tell
    // whether a candidate decodes. A kept decode is stamped first: a file
    // rewritten meanwhile is then found out by its first paint.
    int kept = decode->keep && ReadPictureFileStamp(decode->path, &result->stamp);
    ImageService picture;
    result->admitted = AdmitCandidate(&build->conditions, decode->path, decode->foundInFolder, &picture, kept, pool);
    kept = kept && !picture.IsNull();
    int firstEntry = 0;
    int lastEntry = 0;
    int entryCount = 0;
    NoteOutcome(build, decode->candidate, result->admitted, &firstEntry, &lastEntry, &entryCount);
    if (result->admitted && kept)
    {
        if (build->maker)
            result->copies =
                build->maker->make(build->maker, &result->stamp, &picture, firstEntry, lastEntry, entryCount, pool);
        result->bitmap = picture.Detach();
    }
}

// On a worker: a candidate's decode, and its result handed to the window.
static void RunDecodeJob(WorkerJobRecord* job, WorkerPoolRecord* pool)
{
    CatalogueDecodeJobRecord* decode = (CatalogueDecodeJobRecord*)job;
    CatalogueBuildRecord* build = decode->build;
    CatalogueResultRecord* result = decode->result;
    if (IsBuildCancelled(build) || !RunWithPictureMemory(pool, decode->path, DecodeCandidate, decode))
    {
        DiscardDecodeJob(job);
        return;
    }
    EnterCriticalSection(&build->lock);
    result->next = build->outbox;
    build->outbox = result;
    LeaveCriticalSection(&build->lock);
    AnnounceResults(build);
    free(decode);
}

static int KeepCandidates(CatalogueBuildRecord* build)
{
    EnterCriticalSection(&build->lock);
    int keepCandidates = build->keepCandidates;
    LeaveCriticalSection(&build->lock);
    return keepCandidates;
}

// On the listing thread, before the candidate numbered next: the first
// pictures on screen wait for their decodes alone, since the later candidates
// would share the cores and the memory with them. When those decodes leave
// start entries without a kept decode (refused files first), the candidates
// after them keep theirs too, so that no start entry is decoded again for its
// first paint on the window's thread. Returns how many candidates keep their
// decode, or -1 when the build ends meanwhile.
static int WaitForStartEntries(CatalogueListingRecord* listing)
{
    CatalogueBuildRecord* build = listing->build;
    int keepCandidates = KeepCandidates(build);
    if (listing->nextCandidate != keepCandidates)
        return keepCandidates;
    HANDLE startWaits[3] = {build->cancelEvent, WorkerPoolStopEvent(build->pool), build->startSettled};
    if (WaitForMultipleObjects(3, startWaits, FALSE, INFINITE) != WAIT_OBJECT_0 + 2)
        return -1;
    EnterCriticalSection(&build->lock);
    int admitted = 0;
    for (int candidate = 0; candidate < build->keepCandidates; ++candidate)
        admitted += build->keptOutcomes[candidate] == 1;
    int missing = build->keepCount - admitted;
    if (missing > 0 && build->keepCandidates < KeptCandidateCapacity)
    {
        int more = build->keepCandidates + missing + 2;
        build->keepCandidates = more < KeptCandidateCapacity ? more : KeptCandidateCapacity;
        ResetEvent(build->startSettled);
    }
    keepCandidates = build->keepCandidates;
    LeaveCriticalSection(&build->lock);
    return keepCandidates;
}

// On the listing thread: waits for room in the reorder window, then numbers the candidate.
static int ListCandidate(CandidateVisitorRecord* visitor, const char* path, int foundInFolder)
{
    CatalogueListingRecord* listing = (CatalogueListingRecord*)visitor;
    CatalogueBuildRecord* build = listing->build;
    // A folder of files the filter passes over can be long; the walk ends between any two.
    if (IsBuildCancelled(build))
        return 0;
    if (!PassesTypeFilter(&build->conditions, path, foundInFolder))
        return 1;
    int keepCandidates = WaitForStartEntries(listing);
    if (keepCandidates < 0)
        return 0;
    HANDLE waits[3] = {build->cancelEvent, WorkerPoolStopEvent(build->pool), build->freeSlots};
    if (WaitForMultipleObjects(3, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 2)
        return 0;
    CatalogueDecodeJobRecord* decode = (CatalogueDecodeJobRecord*)calloc(1, sizeof(CatalogueDecodeJobRecord));
    CatalogueResultRecord* result = (CatalogueResultRecord*)calloc(1, sizeof(CatalogueResultRecord));
    if (!decode || !result)
    {
        free(decode);
        free(result);
        return 0;
    }
    decode->result = result;
    decode->job.run = RunDecodeJob;
    decode->job.discard = DiscardDecodeJob;
    decode->build = build;
    decode->candidate = listing->nextCandidate;
    decode->foundInFolder = foundInFolder;
    decode->keep = listing->nextCandidate < keepCandidates;
    strncpy(decode->path, path, PathBufferSize - 1);
    if (!QueueWorkerJob(build->pool, &decode->job))
    {
        DiscardDecodeJob(&decode->job);
        return 0;
    }
    ++listing->nextCandidate;
    EnterCriticalSection(&build->lock);
    build->listedCount = listing->nextCandidate;
    LeaveCriticalSection(&build->lock);
    return 1;
}

// The listing thread: may block on a slow share, so never the window's.
static DWORD WINAPI RunListing(void* parameter)
{
    CatalogueBuildRecord* build = (CatalogueBuildRecord*)parameter;
    CatalogueListingRecord listing = {{ListCandidate}, build, 0};
    if (build->sources.count > 0)
        WalkSources(&build->sources, &listing.visitor);
    EnterCriticalSection(&build->lock);
    build->listedCount = listing.nextCandidate;
    build->listingDone = 1;
    LeaveCriticalSection(&build->lock);
    AnnounceResults(build);
    return 0;
}

static void FreeBuild(CatalogueBuildRecord* build)
{
    FreeResultList(build, build->outbox);
    for (int slot = 0; slot < CatalogueReorderWindow; ++slot)
        if (build->early[slot])
            FreeResult(build, build->early[slot]);
    if (build->listingThread)
        CloseHandle(build->listingThread);
    if (build->cancelEvent)
        CloseHandle(build->cancelEvent);
    if (build->startSettled)
        CloseHandle(build->startSettled);
    if (build->freeSlots)
        CloseHandle(build->freeSlots);
    DeleteCriticalSection(&build->lock);
    free(build->maker);
    free(build);
}

CatalogueBuildRecord* StartCatalogueBuild(HWND window, WorkerPoolRecord* pool, int keepCount,
                                          const StartCopyMakerRecord* maker, size_t makerBytes)
{
    Playlist.count = 0;
    if (!pool)
        return NULL;
    CatalogueBuildRecord* build = (CatalogueBuildRecord*)calloc(1, sizeof(CatalogueBuildRecord));
    if (!build)
        return NULL;
    InitializeCriticalSection(&build->lock);
    build->window = window;
    build->pool = pool;
    build->sources = PictureSourceList;
    ReadCatalogueConditions(&build->conditions);
    if (keepCount < 0)
        keepCount = 0;
    build->keepCount = keepCount > KeptPictureCapacity ? KeptPictureCapacity : keepCount;
    // A candidate's entry is never later than its number; a few more than the
    // entries wanted cover broken files among the first ones.
    build->keepCandidates = build->keepCount > 0 ? build->keepCount + 2 : 0;
    if (maker && makerBytes >= sizeof(StartCopyMakerRecord))
    {
        build->maker = (StartCopyMakerRecord*)malloc(makerBytes);
        if (build->maker)
            memcpy(build->maker, maker, makerBytes);
    }
    build->cancelEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    build->startSettled = CreateEventA(NULL, TRUE, build->keepCandidates == 0, NULL);
    build->freeSlots = CreateSemaphoreA(NULL, CatalogueReorderWindow, CatalogueReorderWindow, NULL);
    if (build->cancelEvent && build->startSettled && build->freeSlots)
        build->listingThread = CreateThread(NULL, 0, RunListing, build, 0, NULL);
    if (!build->listingThread)
    {
        FreeBuild(build);
        return NULL;
    }
    return build;
}

static void ApplyResult(CatalogueBuildRecord* build, CatalogueResultRecord* result, KeptPictureRecord* kept,
                        int* keptCount, int* added)
{
    if (result->admitted && Playlist.count < PlaylistCapacity)
    {
        int index = Playlist.count;
        memcpy(Playlist.entries[index], result->path, PathBufferSize);
        Playlist.count = index + 1;
        ++*added;
        if (result->bitmap && index < build->keepCount && *keptCount < KeptPictureCapacity)
        {
            kept[*keptCount].index = index;
            kept[*keptCount].bitmap = result->bitmap;
            kept[*keptCount].stamp = result->stamp;
            kept[*keptCount].copies = result->copies;
            ++*keptCount;
            result->bitmap = NULL;
            result->copies = NULL;
        }
    }
    FreeResult(build, result);
}

int ApplyCatalogueResults(CatalogueBuildRecord* build, KeptPictureRecord* kept, int* keptCount)
{
    *keptCount = 0;
    if (!build)
        return 0;
    EnterCriticalSection(&build->lock);
    CatalogueResultRecord* arrived = build->outbox;
    build->outbox = NULL;
    build->messagePosted = 0;
    int listedCount = build->listedCount;
    int listingDone = build->listingDone;
    LeaveCriticalSection(&build->lock);

    while (arrived)
    {
        CatalogueResultRecord* next = arrived->next;
        int slot = arrived->candidate % CatalogueReorderWindow;
        if (build->complete || build->early[slot])
            FreeResult(build, arrived); // after the Playlist filled up, or a number seen twice
        else
            build->early[slot] = arrived;
        arrived = next;
    }
    int added = 0;
    while (!build->complete)
    {
        int slot = build->nextCandidate % CatalogueReorderWindow;
        CatalogueResultRecord* result = build->early[slot];
        if (!result || result->candidate != build->nextCandidate)
            break;
        build->early[slot] = NULL;
        ApplyResult(build, result, kept, keptCount, &added);
        ++build->nextCandidate;
        ReleaseSemaphore(build->freeSlots, 1, NULL);
        if (Playlist.count >= PlaylistCapacity)
            build->complete = 1;
    }
    if (listingDone && build->nextCandidate >= listedCount)
        build->complete = 1;
    if (build->complete)
        CancelBuild(build);
    return added;
}

int IsCatalogueComplete(const CatalogueBuildRecord* build)
{
    return !build || build->complete;
}

int CountListedCandidates(CatalogueBuildRecord* build)
{
    if (!build)
        return 0;
    EnterCriticalSection(&build->lock);
    int listed = build->listedCount;
    LeaveCriticalSection(&build->lock);
    return listed;
}

void CancelCatalogueBuild(CatalogueBuildRecord* build)
{
    if (build)
        CancelBuild(build);
}

int StopCatalogueBuildAndPool(CatalogueBuildRecord* build, WorkerPoolRecord* pool, DWORD waitMilliseconds)
{
    if (build)
        CancelBuild(build);
    SignalWorkerPoolStop(pool);
    DWORD started = GetTickCount();
    int listingEnded = !build || WaitForSingleObject(build->listingThread, waitMilliseconds) == WAIT_OBJECT_0;
    if (!listingEnded)
        return 0;
    DWORD spent = GetTickCount() - started;
    if (!StopWorkerPool(pool, spent < waitMilliseconds ? waitMilliseconds - spent : 0))
        return 0;
    if (build)
        FreeBuild(build);
    return 1;
}
