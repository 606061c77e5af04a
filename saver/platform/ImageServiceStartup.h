#pragma once
// Inside the image service: the decoder's start-up, one per thread, shared by
// the thread's live ImageService objects, and the cache of memory device contexts.
#include <windows.h>
#include <wincodec.h>

// Counts one more live object of the calling thread; an object counts from its construction, so one
// that never loads keeps the decoder running between the loads of others.
void AcquireImageDecoder();

// Starts the calling thread's decoder for a load when none runs, in a
// single-threaded apartment unless the thread has COM already. 1 when it runs.
int StartImageDecoderForLoad();

// For a worker thread, at its start: COM in the multithreaded apartment, and
// the thread's own factory from its first load on, kept until
// StopWorkerImageDecoder. 1 when COM runs.
int StartWorkerImageDecoder();
void StopWorkerImageDecoder();

// Counts one live object less; the last one shuts the decoder down.
void ReleaseImageDecoder();

// The calling thread's running decoder, NULL when none runs there.
IWICImagingFactory* ImageDecoderFactory();

// A memory DC compatible with the screen, from the cache or new; NULL on failure.
HDC TakeMemoryDC();

// Gives back a DC from TakeMemoryDC with nothing of the caller's selected in it.
void GiveBackMemoryDC(HDC dc);
