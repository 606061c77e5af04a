#pragma once
// Inside the image service: one picture file decoded into a DIB section.
#include <windows.h>
#include <wincodec.h>

struct WorkerPoolRecord;

// What a decode gives: the DIB section (owned by the caller) and its layout.
struct DecodedPictureRecord
{
    HBITMAP bitmap;
    int width;
    int height;
    int bitsPerPixel; // 32, 24, 16, 8, 4 or 1
    int hasAlpha;     // 32-bit ARGB
};

// Decodes the first frame of the file at path (ANSI, at most 259 characters)
// with pixels as stored. S_OK, E_FAIL or E_OUTOFMEMORY; on failure nothing is
// left to free. With keepPixels 0 every pixel is decoded all the same but
// none is kept: bitmap stays NULL and the rest tells the picture's layout.
// Idle workers of helpers (NULL for none) make a large bitmap's memory ready.
HRESULT DecodePictureFile(IWICImagingFactory* factory, const char* path, DecodedPictureRecord* picture,
                          int keepPixels, WorkerPoolRecord* helpers);
