#pragma once
// Inside the image service: the decoder's start-up shared by every live
// ImageService object, and the cache of memory device contexts.
#include <windows.h>
#include <wincodec.h>

// Counts one more live object; an object counts from its construction, so one
// that never loads keeps the decoder running between the loads of others.
void AcquireImageDecoder();

// Starts the decoder for a load when none runs. Returns 1 when it runs.
int StartImageDecoderForLoad();

// Counts one live object less; the last one shuts the decoder down.
void ReleaseImageDecoder();

// The running decoder's factory; valid between Acquire and Release.
IWICImagingFactory* ImageDecoderFactory();

// A memory DC compatible with the screen, from the cache or new; NULL on failure.
HDC TakeMemoryDC();

// Gives back a DC from TakeMemoryDC with nothing of the caller's selected in it.
void GiveBackMemoryDC(HDC dc);
