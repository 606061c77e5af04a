#pragma once
// One piece of work split into pieces that idle workers of a pool take while
// the thread that asked does every piece no other has taken, so a large
// picture's work ends in a fraction of the time one thread takes.
#include "platform/WorkerPool.h"

enum
{
    WorkerPieceCapacity = 32 // pieces of one call
};

typedef void (*WorkerPieceFunction)(void* context, int piece);

// On any thread: runs run(context, piece) once for every piece below count
// (at most WorkerPieceCapacity), at once on several threads, and returns when
// all have ended; with pool NULL every piece runs here. Pieces may run side by
// side, so each writes only what is its own. A piece another thread has
// started ends in the time of one piece, so the wait for it does not also
// wake on the pool's stop event; a stop that drops queued pieces leaves them
// to this thread.
void RunPiecesOnWorkers(WorkerPoolRecord* pool, int count, WorkerPieceFunction run, void* context);
