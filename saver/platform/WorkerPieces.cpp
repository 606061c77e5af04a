/*
 * Splits one call into pieces, queues a helper job for each piece after the first, then has the
 * asking thread try every piece itself. An atomic claim decides who runs a piece, so work goes on
 * even if no helper gets queued. The shared record is reference counted because a late helper can
 * outlive the call.
 */
#include "platform/WorkerPieces.h"
#include <stdlib.h>

// Shared by the asking thread and the helpers it queued; the last one to let
// go frees it. A helper that finds its piece taken touches nothing else.
struct PieceCallRecord
{
    LONG references;
    LONG piecesLeft;  // pieces not yet run
    HANDLE allDone;   // manual reset: piecesLeft reached 0
    WorkerPieceFunction run;
    void* context;
    LONG claimed[WorkerPieceCapacity]; // 1 once a thread has taken the piece
};

struct PieceHelperJobRecord
{
    // Must stay first: RunHelper and DiscardHelper cast the pool's job pointer back to this
    // record.
    WorkerJobRecord job;
    PieceCallRecord* call;
    int32_t piece;
};

static void LetGo(PieceCallRecord* call)
{
    if (InterlockedDecrement(&call->references) != 0)
        return;
    CloseHandle(call->allDone);
    free(call);
}

static void TryPiece(PieceCallRecord* call, int piece)
{
    // Only the winner of the claim may use context, as a late helper can get here after the asking
    // thread has returned.
    if (InterlockedCompareExchange(&call->claimed[piece], 1, 0) != 0)
        return;
    call->run(call->context, piece);
    if (InterlockedDecrement(&call->piecesLeft) == 0)
        SetEvent(call->allDone);
}

// On a worker.
static void RunHelper(WorkerJobRecord* job, WorkerPoolRecord*)
{
    PieceHelperJobRecord* helper = (PieceHelperJobRecord*)job;
    TryPiece(helper->call, helper->piece);
    LetGo(helper->call);
    free(helper);
}

static void DiscardHelper(WorkerJobRecord* job)
{
    PieceHelperJobRecord* helper = (PieceHelperJobRecord*)job;
    LetGo(helper->call);
    free(helper);
}

static void RunEveryPieceHere(int count, WorkerPieceFunction run, void* context)
{
    for (int piece = 0; piece < count; ++piece)
        run(context, piece);
}

void RunPiecesOnWorkers(WorkerPoolRecord* pool, int count, WorkerPieceFunction run, void* context)
{
    if (count > WorkerPieceCapacity)
        count = WorkerPieceCapacity;
    if (count <= 0)
        return;
    PieceCallRecord* call = pool && count > 1 ? (PieceCallRecord*)calloc(1, sizeof(PieceCallRecord)) : NULL;
    if (call)
        call->allDone = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!call || !call->allDone)
    {
        free(call);
        RunEveryPieceHere(count, run, context);
        return;
    }
    call->references = 1;
    call->piecesLeft = count;
    call->run = run;
    call->context = context;
    for (int piece = 1; piece < count; ++piece)
    {
        PieceHelperJobRecord* helper = (PieceHelperJobRecord*)calloc(1, sizeof(PieceHelperJobRecord));
        if (!helper)
            break;
        helper->job.run = RunHelper;
        helper->job.discard = DiscardHelper;
        helper->call = call;
        helper->piece = piece;
        // Counted before queueing, since a worker may run the helper and let go before
        // QueueWorkerJobFirst returns.
        InterlockedIncrement(&call->references);
        if (!QueueWorkerJobFirst(pool, &helper->job))
        {
            InterlockedDecrement(&call->references);
            free(helper);
            break;
        }
    }
    // Helpers go to the queue's front, so with count 4 they wait as 3, 2, 1 while this thread
    // climbs from 0.
    for (int piece = 0; piece < count; ++piece)
        TryPiece(call, piece);
    // Every piece is claimed by now, but a worker may still be running one.
    WaitForSingleObject(call->allDone, INFINITE);
    LetGo(call);
}
