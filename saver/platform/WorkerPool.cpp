// The worker threads, their job queue, their stop event and the memory budget
// for pictures in flight.
#include "platform/WorkerPool.h"
#include "platform/ImageServiceStartup.h"
#include "platform/PictureSize.h"
#include <stdlib.h>
#include <string.h>

const DWORD FullQueueRetryMilliseconds = 50; // a full queue is tried again after this

// Shared by the owner and the workers; everything but the handles under lock.
struct WorkerPoolRecord
{
    HANDLE threads[WorkerCapacity];
    int32_t threadCount;
    HANDLE stopEvent;             // manual reset, set once by StopWorkerPool
    HANDLE jobsQueued;            // semaphore: one count per queued job
    HANDLE memoryGiven;           // manual reset: set when budget comes back; the first in line waits on it
    HANDLE lineMoved;             // manual reset: set when the first in line has taken its memory or left
    CRITICAL_SECTION lock;        // guards the queue and the budget
    WorkerJobRecord* firstJob;
    WorkerJobRecord* lastJob;
    long long budgetBytes;        // what may be in flight at once
    long long inFlightBytes;      // taken and not yet given back
    long long peakBytes;          // the most ever in flight
    int32_t picturesInFlight;     // takes not yet given back
    int32_t firstInLine;          // 1 while a take that did not fit waits, and every later take behind it
    int32_t takersWaiting;        // takes waiting, the first in line and those behind it
    int32_t postsClosed;          // 1 once CloseWorkerPosts ran
};

int WorkerCountFor(int requested)
{
    if (requested >= 1 && requested <= WorkerCapacity)
        return requested;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    int cores = (int)system.dwNumberOfProcessors;
    if (cores < 1)
        cores = 1;
    return cores > WorkerCapacity ? WorkerCapacity : cores;
}

static WorkerJobRecord* TakeQueuedJob(WorkerPoolRecord* pool)
{
    EnterCriticalSection(&pool->lock);
    WorkerJobRecord* job = pool->firstJob;
    if (job)
    {
        pool->firstJob = job->next;
        if (!pool->firstJob)
            pool->lastJob = NULL;
        job->next = NULL;
    }
    LeaveCriticalSection(&pool->lock);
    return job;
}

// A worker thread: jobs one after another until the stop event is set.
static DWORD WINAPI RunWorker(void* parameter)
{
    WorkerPoolRecord* pool = (WorkerPoolRecord*)parameter;
    int decoder = StartWorkerImageDecoder();
    HANDLE waits[2] = {pool->stopEvent, pool->jobsQueued};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
    {
        WorkerJobRecord* job = TakeQueuedJob(pool);
        if (job)
            job->run(job, pool);
    }
    if (decoder)
        StopWorkerImageDecoder();
    return 0;
}

static void FreePoolRecord(WorkerPoolRecord* pool)
{
    WorkerJobRecord* job = pool->firstJob;
    while (job)
    {
        WorkerJobRecord* next = job->next;
        job->discard(job);
        job = next;
    }
    if (pool->stopEvent)
        CloseHandle(pool->stopEvent);
    if (pool->jobsQueued)
        CloseHandle(pool->jobsQueued);
    if (pool->memoryGiven)
        CloseHandle(pool->memoryGiven);
    if (pool->lineMoved)
        CloseHandle(pool->lineMoved);
    DeleteCriticalSection(&pool->lock);
    free(pool);
}

WorkerPoolRecord* StartWorkerPool(int requested, long long budgetBytes)
{
    WorkerPoolRecord* pool = (WorkerPoolRecord*)calloc(1, sizeof(WorkerPoolRecord));
    if (!pool)
        return NULL;
    InitializeCriticalSection(&pool->lock);
    pool->budgetBytes = budgetBytes > 0 ? budgetBytes : DefaultPictureMemoryBudget;
    pool->stopEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    pool->jobsQueued = CreateSemaphoreA(NULL, 0, 0x7FFFFFFF, NULL);
    pool->memoryGiven = CreateEventA(NULL, TRUE, FALSE, NULL);
    pool->lineMoved = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!pool->stopEvent || !pool->jobsQueued || !pool->memoryGiven || !pool->lineMoved)
    {
        FreePoolRecord(pool);
        return NULL;
    }
    int count = WorkerCountFor(requested);
    for (int k = 0; k < count; ++k)
    {
        HANDLE thread = CreateThread(NULL, 0, RunWorker, pool, 0, NULL);
        if (thread)
            pool->threads[pool->threadCount++] = thread;
    }
    if (pool->threadCount == 0)
    {
        FreePoolRecord(pool);
        return NULL;
    }
    return pool;
}

int WorkerPoolThreadCount(const WorkerPoolRecord* pool)
{
    return pool ? pool->threadCount : 0;
}

HANDLE WorkerPoolStopEvent(const WorkerPoolRecord* pool)
{
    return pool->stopEvent;
}

static int QueueJob(WorkerPoolRecord* pool, WorkerJobRecord* job, int first)
{
    if (!pool || WaitForSingleObject(pool->stopEvent, 0) == WAIT_OBJECT_0)
        return 0;
    job->next = NULL;
    EnterCriticalSection(&pool->lock);
    if (first)
    {
        job->next = pool->firstJob;
        pool->firstJob = job;
        if (!pool->lastJob)
            pool->lastJob = job;
    }
    else
    {
        if (pool->lastJob)
            pool->lastJob->next = job;
        else
            pool->firstJob = job;
        pool->lastJob = job;
    }
    LeaveCriticalSection(&pool->lock);
    ReleaseSemaphore(pool->jobsQueued, 1, NULL);
    return 1;
}

int QueueWorkerJob(WorkerPoolRecord* pool, WorkerJobRecord* job)
{
    return QueueJob(pool, job, 0);
}

int QueueWorkerJobFirst(WorkerPoolRecord* pool, WorkerJobRecord* job)
{
    return QueueJob(pool, job, 1);
}

void SignalWorkerPoolStop(WorkerPoolRecord* pool)
{
    if (pool)
        SetEvent(pool->stopEvent);
}

int StopWorkerPool(WorkerPoolRecord* pool, DWORD waitMilliseconds)
{
    if (!pool)
        return 1;
    SetEvent(pool->stopEvent);
    DWORD result = WaitForMultipleObjects((DWORD)pool->threadCount, pool->threads, TRUE, waitMilliseconds);
    int ended = result < WAIT_OBJECT_0 + (DWORD)pool->threadCount;
    for (int k = 0; k < pool->threadCount; ++k)
        CloseHandle(pool->threads[k]);
    pool->threadCount = 0;
    // A worker still decoding keeps using the record until it sees the stop.
    if (ended)
        FreePoolRecord(pool);
    return ended;
}

int PostWorkerResult(WorkerPoolRecord* pool, HWND window, UINT message, LPARAM lParam)
{
    for (;;)
    {
        // Posted under the lock, so that CloseWorkerPosts never returns while a post is under way.
        EnterCriticalSection(&pool->lock);
        int closed = pool->postsClosed;
        int posted = !closed && PostMessageA(window, message, 0, lParam);
        DWORD error = GetLastError();
        LeaveCriticalSection(&pool->lock);
        if (posted)
            return 1;
        if (closed || error != ERROR_NOT_ENOUGH_QUOTA || !IsWindow(window) ||
            WaitForSingleObject(pool->stopEvent, FullQueueRetryMilliseconds) != WAIT_TIMEOUT)
            return 0;
    }
}

void CloseWorkerPosts(WorkerPoolRecord* pool)
{
    if (!pool)
        return;
    EnterCriticalSection(&pool->lock);
    pool->postsClosed = 1;
    LeaveCriticalSection(&pool->lock);
}

void DropPostedWorkerResults(HWND window, UINT message, WorkerJobDiscard discard)
{
    MSG posted;
    while (PeekMessageA(&posted, window, message, message, PM_REMOVE))
        if (discard && posted.lParam)
            discard((WorkerJobRecord*)posted.lParam);
}

// Takes are served in turn: a picture that waits for the budget (one larger
// than all of it waits until nothing else is in flight) would otherwise wait
// for as long as smaller ones behind it keep fitting in what is left.
// Only the first in line waits for memory; the others wait for it to move.
int TakePictureMemory(WorkerPoolRecord* pool, long long bytes)
{
    if (bytes < 0)
        bytes = 0;
    int first = 0;
    int waiting = 0;
    for (;;)
    {
        EnterCriticalSection(&pool->lock);
        int mayTake = first || !pool->firstInLine;
        // No sum: two estimates near the largest would overflow it and pass.
        int fits = mayTake && (pool->picturesInFlight == 0 || bytes <= pool->budgetBytes - pool->inFlightBytes);
        if (fits)
        {
            pool->inFlightBytes += bytes;
            pool->picturesInFlight += 1;
            if (pool->inFlightBytes > pool->peakBytes)
                pool->peakBytes = pool->inFlightBytes;
            if (first)
            {
                pool->firstInLine = 0;
                SetEvent(pool->lineMoved);
            }
        }
        else if (mayTake)
        {
            first = 1;
            pool->firstInLine = 1;
            ResetEvent(pool->memoryGiven);
            ResetEvent(pool->lineMoved);
        }
        if (!fits && !waiting)
            pool->takersWaiting += 1;
        else if (fits && waiting)
            pool->takersWaiting -= 1;
        waiting = !fits;
        LeaveCriticalSection(&pool->lock);
        if (fits)
            return 1;
        HANDLE waits[2] = {pool->stopEvent, first ? pool->memoryGiven : pool->lineMoved};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
        {
            EnterCriticalSection(&pool->lock);
            pool->takersWaiting -= 1;
            if (first)
            {
                pool->firstInLine = 0;
                SetEvent(pool->lineMoved);
            }
            LeaveCriticalSection(&pool->lock);
            return 0;
        }
    }
}

void GivePictureMemory(WorkerPoolRecord* pool, long long bytes)
{
    if (bytes < 0)
        bytes = 0;
    EnterCriticalSection(&pool->lock);
    pool->inFlightBytes -= bytes;
    if (pool->picturesInFlight > 0)
        pool->picturesInFlight -= 1;
    SetEvent(pool->memoryGiven);
    LeaveCriticalSection(&pool->lock);
}

int RunWithPictureMemory(WorkerPoolRecord* pool, const char* path, PictureWorkFunction work, void* context)
{
    long long bytes = EstimatePictureBytes(path);
    if (!TakePictureMemory(pool, bytes))
        return 0;
    work(context, pool);
    GivePictureMemory(pool, bytes);
    return 1;
}

long long PictureMemoryInFlight(WorkerPoolRecord* pool)
{
    EnterCriticalSection(&pool->lock);
    long long bytes = pool->inFlightBytes;
    LeaveCriticalSection(&pool->lock);
    return bytes;
}

int PictureMemoryTakersWaiting(WorkerPoolRecord* pool)
{
    EnterCriticalSection(&pool->lock);
    int waiting = pool->takersWaiting;
    LeaveCriticalSection(&pool->lock);
    return waiting;
}

long long PictureMemoryPeak(WorkerPoolRecord* pool)
{
    EnterCriticalSection(&pool->lock);
    long long bytes = pool->peakBytes;
    LeaveCriticalSection(&pool->lock);
    return bytes;
}
