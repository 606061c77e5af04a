#pragma once
// Worker threads for slow work off the window's thread: a queue of jobs, a
// stop event every wait wakes on, and a memory budget for pictures in flight.
// The thread that starts a pool owns it and is the only one to stop it.
#include <windows.h>
#include <stdint.h>

enum
{
    WorkerCapacity = 8,
    WorkerStopWait = 2000 // milliseconds an owner's stop waits for its workers before leaving them to the process
};

// Bytes of pictures that may be decoded at once.
const long long DefaultPictureMemoryBudget = 512ll * 1024 * 1024;

struct WorkerJobRecord;
struct WorkerPoolRecord; // made by StartWorkerPool, freed by StopWorkerPool
// Runs on a worker thread; the job is the function's from then on, to free.
typedef void (*WorkerJobFunction)(WorkerJobRecord* job, WorkerPoolRecord* pool);
// Frees a job left unread on the owner's thread: one that never ran, when the
// pool stops, or one posted back as its result and never taken.
typedef void (*WorkerJobDiscard)(WorkerJobRecord* job);

// The head of every job record; the rest of the record is the job's own.
struct WorkerJobRecord
{
    WorkerJobFunction run;
    WorkerJobDiscard discard;
    WorkerJobRecord* next; // the queue's link, the pool's to set
};

// The worker count for a request: requested when between 1 and 8, otherwise
// the number of cores, at most 8.
int WorkerCountFor(int requested);

// Starts WorkerCountFor(requested) workers, each with COM in the multithreaded
// apartment and an imaging factory of its own, and a memory budget of
// budgetBytes. The caller owns the result; NULL when no worker could be started.
WorkerPoolRecord* StartWorkerPool(int requested, long long budgetBytes);
int WorkerPoolThreadCount(const WorkerPoolRecord* pool);
// The manual-reset event that StopWorkerPool sets; a job's own waits wake on it too.
HANDLE WorkerPoolStopEvent(const WorkerPoolRecord* pool);

// Sets the stop event without waiting: the workers end their current job
// while the owner does other work, and StopWorkerPool then waits less.
void SignalWorkerPoolStop(WorkerPoolRecord* pool);

// Queues job; 0 when the pool is stopping (the job is then the caller's still).
int QueueWorkerJob(WorkerPoolRecord* pool, WorkerJobRecord* job);
// As QueueWorkerJob, before every job waiting: for a share of work a running job waits on.
int QueueWorkerJobFirst(WorkerPoolRecord* pool, WorkerJobRecord* job);

// Sets the stop event, waits at most waitMilliseconds for the workers and
// discards the jobs never started. A worker still running then keeps the
// pool's record, which is left to the process's exit; 1 when every worker ended.
int StopWorkerPool(WorkerPoolRecord* pool, DWORD waitMilliseconds);

// For a job: posts its result to the window of the thread that owns the
// work. A queue that is full (Windows holds ten thousand posted messages)
// empties as that thread reads it, so the post is tried again every 50 ms
// until it goes, the window is gone or the pool stops. 1 when posted; when 0,
// what lParam points to is still the caller's.
int PostWorkerResult(WorkerPoolRecord* pool, HWND window, UINT message, LPARAM lParam);

// On the owner's thread, before its window goes: no result is posted from
// now on, so the owner can take every one already posted off its queue and
// none comes to the window after it; a job's post then fails as to a window gone.
void CloseWorkerPosts(WorkerPoolRecord* pool);

// On the thread of window: takes every message posted to it off the queue
// and frees the job each carries, posted back as its result, with discard
// (NULL for a message that carries none).
void DropPostedWorkerResults(HWND window, UINT message, WorkerJobDiscard discard);

// For a job: waits until bytes more fit in the budget, or, for a picture
// larger than the whole budget, until nothing else is in flight, and behind
// every take that came first and waits. 1 when taken, 0 when the stop event
// was set first.
int TakePictureMemory(WorkerPoolRecord* pool, long long bytes);
void GivePictureMemory(WorkerPoolRecord* pool, long long bytes);
typedef void (*PictureWorkFunction)(void* context, WorkerPoolRecord* pool);
// For a job: runs work(context, pool) with the memory that a decode of the
// picture at path needs by its estimate (EstimatePictureBytes) taken, and gives
// it back after. 0, with work never run, when the stop event was set first.
int RunWithPictureMemory(WorkerPoolRecord* pool, const char* path, PictureWorkFunction work, void* context);
// Bytes taken now and the most ever taken at once.
long long PictureMemoryInFlight(WorkerPoolRecord* pool);
long long PictureMemoryPeak(WorkerPoolRecord* pool);
// Takes waiting now, for the first in line or behind it.
int PictureMemoryTakersWaiting(WorkerPoolRecord* pool);
