// The worker threads: their count, their apartment and decoder, the memory
// budget (a picture larger than the whole budget runs alone) and the stop
// event that every wait wakes on.
#include "platform/WorkerPool.h"
#include "platform/WorkerPieces.h"
#include "platform/ImageService.h"
#include "platform/ImageServiceStartup.h"
#include "platform/PictureSize.h"
#include "support/PictureFixtures.h"
#include "support/TestFolderFixture.h"
#include <gtest/gtest.h>
#include <objbase.h>
#include <string.h>

namespace
{

// What one job saw of its thread.
struct ThreadProbeJobRecord
{
    WorkerJobRecord job;
    const char* path;
    DWORD threadId;
    HRESULT apartmentProbe;   // CoInitializeEx(COINIT_MULTITHREADED) on the worker
    IWICImagingFactory* factory;
    HRESULT loadResult;
    int width;
    HANDLE started; // set once the probe has looked at its thread
    HANDLE release; // one event for every probe: each holds its worker until it is set (or the stop)
    HANDLE done;
};

void RunThreadProbe(WorkerJobRecord* job, WorkerPoolRecord* pool)
{
    ThreadProbeJobRecord* probe = (ThreadProbeJobRecord*)job;
    probe->threadId = GetCurrentThreadId();
    probe->apartmentProbe = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    if (SUCCEEDED(probe->apartmentProbe))
        CoUninitialize();
    ImageService picture;
    probe->loadResult = picture.Load(probe->path);
    probe->factory = ImageDecoderFactory();
    probe->width = picture.GetWidth();
    // Holds its worker until every probe has started, each on a worker of its own.
    SetEvent(probe->started);
    HANDLE waits[2] = {WorkerPoolStopEvent(pool), probe->release};
    WaitForMultipleObjects(2, waits, FALSE, 30000);
    SetEvent(probe->done);
}

void DiscardNothing(WorkerJobRecord*)
{
}

// A job that takes memory, says so, and gives it back when released.
struct MemoryJobRecord
{
    WorkerJobRecord job;
    long long bytes;
    int taken;          // TakePictureMemory's result
    HANDLE tookEvent;   // set once the take returned
    HANDLE release;     // the job gives the memory back once this is set (or on stop)
};

void RunMemoryJob(WorkerJobRecord* job, WorkerPoolRecord* pool)
{
    MemoryJobRecord* memory = (MemoryJobRecord*)job;
    memory->taken = TakePictureMemory(pool, memory->bytes);
    SetEvent(memory->tookEvent);
    if (!memory->taken)
        return;
    HANDLE waits[2] = {WorkerPoolStopEvent(pool), memory->release};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    GivePictureMemory(pool, memory->bytes);
}

void MakeMemoryJob(MemoryJobRecord* job, long long bytes)
{
    memset(job, 0, sizeof(*job));
    job->job.run = RunMemoryJob;
    job->job.discard = DiscardNothing;
    job->bytes = bytes;
    job->taken = -1;
    job->tookEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    job->release = CreateEventA(NULL, TRUE, FALSE, NULL);
}

void CloseMemoryJob(MemoryJobRecord* job)
{
    CloseHandle(job->tookEvent);
    CloseHandle(job->release);
}

int HasTaken(MemoryJobRecord* job, DWORD wait)
{
    return WaitForSingleObject(job->tookEvent, wait) == WAIT_OBJECT_0;
}

// Every test has a fresh folder (the one that decodes keeps its picture there),
// and the pool and its jobs live here, so that after a failed ASSERT the pool
// is stopped before the jobs its workers still use go.
class WorkerPool : public TestFolderTest
{
protected:
    void TearDown() override
    {
        // Workers that did not end still use the jobs' events: those are left to the process's exit.
        if (pool && !StopWorkerPool(pool, StopWait))
        {
            TestFolderTest::TearDown();
            return;
        }
        for (ThreadProbeJobRecord& probe : probes)
            if (probe.done)
            {
                CloseHandle(probe.started);
                CloseHandle(probe.done);
            }
        if (probeRelease)
            CloseHandle(probeRelease);
        for (MemoryJobRecord& job : memoryJobs)
            if (job.tookEvent)
                CloseMemoryJob(&job);
        TestFolderTest::TearDown();
    }

    // Stops the pool (the test's own stop, which it checks); 1 when every worker ended.
    // The pool stays set when a worker did not end, so that TearDown leaves its jobs alone.
    int StopPool()
    {
        int ended = StopWorkerPool(pool, StopWait);
        if (ended)
            pool = NULL;
        return ended;
    }

    // Long enough for a worker on a busy machine; a worker that never sees the stop still fails.
    static const DWORD StopWait = 30000;

    WorkerPoolRecord* pool = NULL;
    ThreadProbeJobRecord probes[2] = {};
    HANDLE probeRelease = NULL;
    char probePath[MAX_PATH] = "";
    MemoryJobRecord memoryJobs[6] = {};
};

TEST_F(WorkerPool, CountIsTheRequestOrTheCoresAtMostEight)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    int cores = (int)system.dwNumberOfProcessors;
    int byCores = cores > 8 ? 8 : cores;
    static const struct
    {
        int requested;
        int expected; // 0: by the cores
    } Rows[] = {{1, 1}, {3, 3}, {8, 8}, {0, 0}, {-1, 0}, {9, 0}, {64, 0}};
    for (const auto& row : Rows)
    {
        int expected = row.expected ? row.expected : byCores;
        EXPECT_EQ(expected, WorkerCountFor(row.requested)) << "requested " << row.requested;
    }
    pool = StartWorkerPool(8, DefaultPictureMemoryBudget);
    EXPECT_EQ(8, WorkerPoolThreadCount(pool));
    EXPECT_EQ(1, StopPool());
}

TEST_F(WorkerPool, EachWorkerDecodesInTheMultithreadedApartmentWithItsOwnFactory)
{
    JoinPath(probePath, sizeof(probePath), folder, "probe.png");
    ASSERT_TRUE(WriteSolidPicture(probePath, "png", 33, 20, RGB(0, 200, 0)));
    pool = StartWorkerPool(2, DefaultPictureMemoryBudget);
    ASSERT_TRUE(pool != NULL);
    probeRelease = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE started[2];
    for (int k = 0; k < 2; ++k)
    {
        ThreadProbeJobRecord& probe = probes[k];
        probe.job.run = RunThreadProbe;
        probe.job.discard = DiscardNothing;
        probe.path = probePath;
        probe.loadResult = E_UNEXPECTED;
        probe.started = CreateEventA(NULL, TRUE, FALSE, NULL);
        probe.release = probeRelease;
        probe.done = CreateEventA(NULL, TRUE, FALSE, NULL);
        started[k] = probe.started;
        ASSERT_EQ(1, QueueWorkerJob(pool, &probe.job));
    }
    ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, started, TRUE, 30000))
        << "expected both probes running at once, one on each worker";
    SetEvent(probeRelease);
    for (ThreadProbeJobRecord& probe : probes)
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(probe.done, 30000));
    EXPECT_EQ(1, StopPool());
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_NE(GetCurrentThreadId(), probes[k].threadId) << "probe " << k;
        EXPECT_EQ(S_FALSE, probes[k].apartmentProbe)
            << "probe " << k << ": expected the worker already in the multithreaded apartment, got 0x" << std::hex
            << probes[k].apartmentProbe;
        EXPECT_TRUE(probes[k].factory != NULL) << "probe " << k << ": no decoder running on the worker";
        EXPECT_EQ(S_OK, probes[k].loadResult) << "probe " << k;
        EXPECT_EQ(33, probes[k].width) << "probe " << k;
    }
    EXPECT_NE(probes[0].threadId, probes[1].threadId);
    EXPECT_TRUE(probes[0].factory != probes[1].factory) << "expected a factory of each worker's own";
    EXPECT_TRUE(ImageDecoderFactory() == NULL) << "expected nothing started on the test's thread";
}

// Pictures in a budget of 100 bytes: the first fits, the large one is larger
// than the whole budget, the next comes while the large one runs.
struct BudgetCaseRecord
{
    const char* name;
    long long first;
    long long large;
    long long next;
};

const BudgetCaseRecord BudgetCases[] = {
    {"a small picture after the large one", 60, 500, 30},
    // Their sum would overflow a long long and, unchecked, pass as fitting.
    {"two pictures of the largest estimate", 60, 1ll << 62, 1ll << 62},
};

TEST_F(WorkerPool, PicturesWaitForTheBudgetAndOneLargerThanItRunsAlone)
{
    for (int c = 0; c < (int)(sizeof(BudgetCases) / sizeof(BudgetCases[0])); ++c)
    {
        const BudgetCaseRecord& row = BudgetCases[c];
        SCOPED_TRACE(row.name);
        pool = StartWorkerPool(3, 100);
        ASSERT_TRUE(pool != NULL);
        MemoryJobRecord& first = memoryJobs[3 * c];
        MemoryJobRecord& large = memoryJobs[3 * c + 1];
        MemoryJobRecord& next = memoryJobs[3 * c + 2];
        MakeMemoryJob(&first, row.first);
        MakeMemoryJob(&large, row.large);
        MakeMemoryJob(&next, row.next);

        ASSERT_EQ(1, QueueWorkerJob(pool, &first.job));
        ASSERT_TRUE(HasTaken(&first, 5000));
        EXPECT_EQ(row.first, PictureMemoryInFlight(pool));
        ASSERT_EQ(1, QueueWorkerJob(pool, &large.job));
        EXPECT_FALSE(HasTaken(&large, 300)) << "a picture larger than the budget ran beside another";
        SetEvent(first.release);
        ASSERT_TRUE(HasTaken(&large, 5000)) << "the large picture did not run once nothing else was in flight";
        EXPECT_EQ(1, large.taken);
        ASSERT_EQ(1, QueueWorkerJob(pool, &next.job));
        EXPECT_FALSE(HasTaken(&next, 300)) << "a picture ran beside the one larger than the budget";
        SetEvent(large.release);
        ASSERT_TRUE(HasTaken(&next, 5000));
        EXPECT_EQ(1, next.taken);
        EXPECT_EQ(row.large, PictureMemoryPeak(pool));
        SetEvent(next.release);
        EXPECT_EQ(1, StopPool());
    }
}

// Waits until count takes wait for memory, or job has taken; 1 when they wait.
int TakersWaitWhileJobWaits(WorkerPoolRecord* pool, int count, MemoryJobRecord* job)
{
    for (int tries = 0; tries < 500; ++tries)
    {
        if (HasTaken(job, 0))
            return 0;
        if (PictureMemoryTakersWaiting(pool) == count)
            return 1;
        Sleep(10);
    }
    return 0;
}

// A picture larger than the budget waits until nothing else is in flight;
// smaller ones coming after it, which would fit beside what runs, wait their
// turn behind it, or it could wait for as long as they keep coming.
TEST_F(WorkerPool, APictureWaitingForTheBudgetIsNotPassedByLaterOnes)
{
    pool = StartWorkerPool(3, 100);
    ASSERT_TRUE(pool != NULL);
    MemoryJobRecord& first = memoryJobs[0];
    MemoryJobRecord& large = memoryJobs[1];
    MemoryJobRecord& small = memoryJobs[2];
    MakeMemoryJob(&first, 60);
    MakeMemoryJob(&large, 500);
    MakeMemoryJob(&small, 30);

    ASSERT_EQ(1, QueueWorkerJob(pool, &first.job));
    ASSERT_TRUE(HasTaken(&first, 5000));
    ASSERT_EQ(1, QueueWorkerJob(pool, &large.job));
    ASSERT_EQ(1, TakersWaitWhileJobWaits(pool, 1, &large)) << "the large picture did not wait for the budget";
    ASSERT_EQ(1, QueueWorkerJob(pool, &small.job));
    EXPECT_EQ(1, TakersWaitWhileJobWaits(pool, 2, &small)) << "a later picture took memory before the large one";
    EXPECT_FALSE(HasTaken(&small, 0));

    SetEvent(first.release);
    ASSERT_TRUE(HasTaken(&large, 5000));
    EXPECT_EQ(1, large.taken);
    EXPECT_FALSE(HasTaken(&small, 0)) << "a picture ran beside the one larger than the budget";
    SetEvent(large.release);
    ASSERT_TRUE(HasTaken(&small, 5000));
    EXPECT_EQ(1, small.taken);
    EXPECT_EQ(0, PictureMemoryTakersWaiting(pool));
    SetEvent(small.release);
    EXPECT_EQ(1, StopPool());
}

int DiscardCount = 0;

void CountDiscard(WorkerJobRecord*)
{
    ++DiscardCount;
}

TEST_F(WorkerPool, StopWakesAWaitForMemoryAndDiscardsJobsNeverStarted)
{
    pool = StartWorkerPool(2, 100);
    ASSERT_TRUE(pool != NULL);
    MemoryJobRecord& holder = memoryJobs[0];
    MemoryJobRecord& waiter = memoryJobs[1];
    MakeMemoryJob(&holder, 100);
    MakeMemoryJob(&waiter, 50);
    ASSERT_EQ(1, QueueWorkerJob(pool, &holder.job));
    ASSERT_TRUE(HasTaken(&holder, 5000));
    ASSERT_EQ(1, QueueWorkerJob(pool, &waiter.job));
    EXPECT_FALSE(HasTaken(&waiter, 300));
    DiscardCount = 0;
    for (int k = 2; k < 5; ++k)
    {
        MemoryJobRecord& job = memoryJobs[k]; // never started: both workers are busy
        MakeMemoryJob(&job, 10);
        job.job.discard = CountDiscard;
        ASSERT_EQ(1, QueueWorkerJob(pool, &job.job));
    }
    EXPECT_EQ(1, StopPool()) << "a worker went on waiting after the stop";
    ASSERT_TRUE(HasTaken(&waiter, 0));
    EXPECT_EQ(0, waiter.taken) << "expected the wait for memory to end without memory";
    EXPECT_EQ(3, DiscardCount) << "expected the jobs never started to be discarded";
}

// What a picture's work saw of the budget while it ran.
struct PictureWorkProbeRecord
{
    int runs;
    long long inFlight;
};

void ProbePictureWork(void* context, WorkerPoolRecord* pool)
{
    PictureWorkProbeRecord* probe = (PictureWorkProbeRecord*)context;
    ++probe->runs;
    probe->inFlight = PictureMemoryInFlight(pool);
}

TEST_F(WorkerPool, WorkOnAPictureHoldsItsEstimateWhileItRunsAndRunsNotAfterTheStop)
{
    char picture[MAX_PATH];
    JoinPath(picture, sizeof(picture), folder, "work.png");
    ASSERT_TRUE(WriteSolidPicture(picture, "png", 300, 200, RGB(0, 0, 200)));
    char gone[MAX_PATH];
    JoinPath(gone, sizeof(gone), folder, "gone.png");
    long long estimate = EstimatePictureBytes(picture);
    ASSERT_GT(estimate, 300ll * 200);
    pool = StartWorkerPool(1, 1024 * 1024 * 1024);
    ASSERT_TRUE(pool != NULL);

    const struct
    {
        const char* name;
        const char* path;
        long long inFlight;
    } rows[] = {{"a picture", picture, estimate}, {"a file that is gone", gone, 0}};
    for (const auto& row : rows)
    {
        PictureWorkProbeRecord probe = {0, -1};
        EXPECT_EQ(1, RunWithPictureMemory(pool, row.path, ProbePictureWork, &probe)) << row.name;
        EXPECT_EQ(1, probe.runs) << row.name;
        EXPECT_EQ(row.inFlight, probe.inFlight) << row.name << ": bytes in flight while the work ran";
        EXPECT_EQ(0, PictureMemoryInFlight(pool)) << row.name << ": bytes left in flight after the work";
    }

    // The whole budget held elsewhere, the stop ends the wait for it before the work.
    ASSERT_EQ(1, TakePictureMemory(pool, 1024 * 1024 * 1024));
    SignalWorkerPoolStop(pool);
    PictureWorkProbeRecord stopped = {0, -1};
    EXPECT_EQ(0, RunWithPictureMemory(pool, picture, ProbePictureWork, &stopped));
    EXPECT_EQ(0, stopped.runs) << "the work ran after the stop";
    GivePictureMemory(pool, 1024 * 1024 * 1024);
    EXPECT_EQ(0, PictureMemoryInFlight(pool)) << "the refused work left bytes in flight";
}

// A job that posts itself to a window and says what the post returned.
struct PostingJobRecord
{
    WorkerJobRecord job;
    HWND window;
    int posted;
    HANDLE done;
};

const UINT PostedResultMessage = WM_APP + 40;

void RunPostingJob(WorkerJobRecord* job, WorkerPoolRecord* pool)
{
    PostingJobRecord* posting = (PostingJobRecord*)job;
    posting->posted = PostWorkerResult(pool, posting->window, PostedResultMessage, (LPARAM)posting);
    SetEvent(posting->done);
}

void MakePostingJob(PostingJobRecord* job, HWND window)
{
    job->job.run = RunPostingJob;
    job->job.discard = DiscardNothing;
    job->window = window;
    job->posted = -1;
    job->done = CreateEventA(NULL, TRUE, FALSE, NULL);
}

// The posted result, read from this thread's queue within waitMilliseconds; 0 when none came.
LPARAM ReceivePostedResult(HWND window, DWORD waitMilliseconds)
{
    DWORD start = GetTickCount();
    MSG message;
    do
    {
        if (PeekMessageA(&message, window, PostedResultMessage, PostedResultMessage, PM_REMOVE))
            return message.lParam;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_POSTMESSAGE);
    } while (GetTickCount() - start < waitMilliseconds);
    return 0;
}

// Once its owner closes the posts (its window about to go), a result is no
// longer posted and stays the job's, so none reaches a window gone unread.
TEST_F(WorkerPool, AResultReachesTheWindowThatOwnsTheWorkUntilThePostsCloseOrTheWindowGoes)
{
    pool = StartWorkerPool(1, DefaultPictureMemoryBudget);
    ASSERT_TRUE(pool != NULL);
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, NULL, NULL, NULL);
    ASSERT_TRUE(window != NULL);
    PostingJobRecord jobs[3] = {};
    for (PostingJobRecord& job : jobs)
        MakePostingJob(&job, window);

    ASSERT_EQ(1, QueueWorkerJob(pool, &jobs[0].job));
    EXPECT_EQ((LPARAM)&jobs[0], ReceivePostedResult(window, 5000)) << "expected the job's own record in the message";
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(jobs[0].done, 5000));
    EXPECT_EQ(1, jobs[0].posted);

    CloseWorkerPosts(pool);
    ASSERT_EQ(1, QueueWorkerJob(pool, &jobs[2].job));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(jobs[2].done, 5000));
    EXPECT_EQ(0, jobs[2].posted) << "expected no post once the posts were closed";
    EXPECT_EQ(0, ReceivePostedResult(window, 200)) << "a result came after the posts were closed";

    DestroyWindow(window);
    ASSERT_EQ(1, QueueWorkerJob(pool, &jobs[1].job));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(jobs[1].done, 5000)) << "the post went on trying for a window gone";
    EXPECT_EQ(0, jobs[1].posted) << "expected the record to stay the job's when its window is gone";
    EXPECT_EQ(1, StopPool());
    for (PostingJobRecord& job : jobs)
        CloseHandle(job.done);
}

// What the owner drops as its window goes: every result of one message freed
// by its discard, and no other message touched.
TEST_F(WorkerPool, DroppingPostedResultsFreesEachOfTheMessageAndLeavesTheOthers)
{
    pool = StartWorkerPool(2, DefaultPictureMemoryBudget);
    ASSERT_TRUE(pool != NULL);
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, NULL, NULL, NULL);
    ASSERT_TRUE(window != NULL);
    const UINT OtherMessage = PostedResultMessage + 1;
    PostingJobRecord jobs[3] = {};
    for (PostingJobRecord& job : jobs)
    {
        MakePostingJob(&job, window);
        ASSERT_EQ(1, QueueWorkerJob(pool, &job.job));
    }
    for (PostingJobRecord& job : jobs)
    {
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(job.done, 5000));
        ASSERT_EQ(1, job.posted);
    }
    ASSERT_TRUE(PostMessageA(window, OtherMessage, 0, 7));

    DiscardCount = 0;
    DropPostedWorkerResults(window, PostedResultMessage, CountDiscard);
    EXPECT_EQ(3, DiscardCount) << "expected every posted result freed";
    EXPECT_EQ(0, ReceivePostedResult(window, 0)) << "a posted result was left on the queue";
    MSG other;
    EXPECT_TRUE(PeekMessageA(&other, window, OtherMessage, OtherMessage, PM_NOREMOVE))
        << "another message was taken off the queue";

    DropPostedWorkerResults(window, OtherMessage, NULL);
    EXPECT_FALSE(PeekMessageA(&other, window, OtherMessage, OtherMessage, PM_NOREMOVE))
        << "a message that carries no result was left on the queue";
    EXPECT_EQ(3, DiscardCount);
    DestroyWindow(window);
    EXPECT_EQ(1, StopPool());
    for (PostingJobRecord& job : jobs)
        CloseHandle(job.done);
}

struct PieceTallyRecord
{
    LONG runs[WorkerPieceCapacity + 8];
    DWORD threads[WorkerPieceCapacity + 8];
    HANDLE secondThread; // when set up: set once a piece runs on another thread than the first piece's
    LONG firstThread;
};

void RunTalliedPiece(void* context, int piece)
{
    PieceTallyRecord* tally = (PieceTallyRecord*)context;
    InterlockedIncrement(&tally->runs[piece]);
    DWORD thread = GetCurrentThreadId();
    tally->threads[piece] = thread;
    if (!tally->secondThread)
    {
        Sleep(10); // time for a worker that should not take a piece to take one
        return;
    }
    // Held until an idle worker has taken a piece too; a wait that runs out
    // lets the others through at once, and the threads' count tells.
    InterlockedCompareExchange(&tally->firstThread, (LONG)thread, 0);
    if ((DWORD)tally->firstThread != thread)
        SetEvent(tally->secondThread);
    if (WaitForSingleObject(tally->secondThread, 10000) != WAIT_OBJECT_0)
        SetEvent(tally->secondThread);
}

// Holds the one worker of a pool until released.
struct BusyJobRecord
{
    WorkerJobRecord job;
    HANDLE started;
    HANDLE release;
};

void RunBusyJob(WorkerJobRecord* job, WorkerPoolRecord*)
{
    BusyJobRecord* busy = (BusyJobRecord*)job;
    SetEvent(busy->started);
    WaitForSingleObject(busy->release, 10000);
}

TEST_F(WorkerPool, EveryPieceRunsOnceWhereverItRunsAndThePiecesNoWorkerTookRunOnTheCaller)
{
    enum
    {
        NoPool = 0,
        Idle = 1,
        Stopped = 2,
        Busy = 3
    };
    static const struct
    {
        const char* name;
        int workers;
        int state;
        int count;
        int expectedPieces;
        int otherThreadsRun; // 1: some piece must run on a worker, 0: none may
    } Rows[] = {
        {"no pool", 0, NoPool, 6, 6, 0},
        {"one piece on 8 idle workers", 8, Idle, 1, 1, 0},
        {"8 idle workers", 8, Idle, WorkerPieceCapacity, WorkerPieceCapacity, 1},
        {"more than the capacity", 8, Idle, WorkerPieceCapacity + 5, WorkerPieceCapacity, 1},
        {"a stopped pool", 4, Stopped, 12, 12, 0},
        {"its only worker busy", 1, Busy, 12, 12, 0},
    };
    for (const auto& row : Rows)
    {
        SCOPED_TRACE(row.name);
        if (row.workers > 0)
        {
            pool = StartWorkerPool(row.workers, DefaultPictureMemoryBudget);
            ASSERT_TRUE(pool != NULL);
        }
        BusyJobRecord busy = {{RunBusyJob, DiscardNothing, NULL}, CreateEventA(NULL, TRUE, FALSE, NULL),
                              CreateEventA(NULL, TRUE, FALSE, NULL)};
        if (row.state == Busy)
        {
            ASSERT_EQ(1, QueueWorkerJob(pool, &busy.job));
            ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(busy.started, 5000));
        }
        if (row.state == Stopped)
            SignalWorkerPoolStop(pool);
        PieceTallyRecord tally;
        memset(&tally, 0, sizeof(tally));
        if (row.otherThreadsRun)
            tally.secondThread = CreateEventA(NULL, TRUE, FALSE, NULL);
        RunPiecesOnWorkers(pool, row.count, RunTalliedPiece, &tally);
        if (tally.secondThread)
            CloseHandle(tally.secondThread);
        int otherThreads = 0;
        for (int piece = 0; piece < row.expectedPieces; ++piece)
        {
            EXPECT_EQ(1, tally.runs[piece]) << "piece " << piece;
            otherThreads += tally.threads[piece] != GetCurrentThreadId();
        }
        for (int piece = row.expectedPieces; piece < WorkerPieceCapacity + 8; ++piece)
            EXPECT_EQ(0, tally.runs[piece]) << "piece " << piece << " is past the call's pieces";
        EXPECT_EQ(row.otherThreadsRun, otherThreads > 0) << otherThreads << " pieces ran on workers";
        // The pieces queued behind the busy job find theirs done and run nothing again.
        SetEvent(busy.release);
        if (pool)
            EXPECT_EQ(1, StopPool());
        for (int piece = 0; piece < row.expectedPieces; ++piece)
            EXPECT_EQ(1, tally.runs[piece]) << "piece " << piece << " after the pool stopped";
        CloseHandle(busy.started);
        CloseHandle(busy.release);
    }
}

} // namespace
