#pragma once
// A decoded picture scaled on workers: each size it is wanted at is split into
// bands of rows, which idle workers of the pool draw while the worker that
// asked draws the rest, so that one large picture is ready in a fraction of
// the time one thread takes.
#include <windows.h>

class ImageService;
struct WorkerPoolRecord;

enum
{
    ScaledSizeCapacity = 8 // sizes one call makes
};

// On a worker, with picture loaded (a top-down DIB section, as the image
// service makes them): draws it scaled to each of count sizes
// (at most ScaledSizeCapacity) into new 32-bit top-down DIB sections, which
// the caller owns; results[k] is NULL where that one could not be made.
// Returns when every band is drawn; picture is only read meanwhile.
void ScalePictureOnWorkers(WorkerPoolRecord* pool, ImageService* picture, const SIZE* sizes, int count,
                           HBITMAP* results);
