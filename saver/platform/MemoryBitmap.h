#pragma once
// A bitmap selected into a memory DC of its own, made and given back as one:
// the back buffer, the picture cache's copies and the image service's picture,
// which holds its bitmap bare and is lent a DC only while drawn from. A bitmap
// selected into a DC cannot cross threads, so what a worker hands over stays a
// bare bitmap until HoldMemoryBitmap takes it in.
#include <windows.h>
#include <stdint.h>

struct MemoryBitmapRecord
{
    HDC dc;                 // memory DC with bitmap selected, 0 when empty or held bare
    HBITMAP bitmap;
    HGDIOBJ previousBitmap; // what dc held before bitmap
    int32_t width;
    int32_t height;
};

// A width x height bitmap compatible with likeDC, in a memory DC compatible with
// likeDC. Returns 1; on 0 the record is left empty.
int MakeMemoryBitmap(MemoryBitmapRecord* memory, HDC likeDC, int width, int height);

// Takes bitmap over (it is deleted with the record, also when this fails) into
// a memory DC compatible with likeDC (0: the screen). Returns 1; on 0 the record
// is left empty.
int HoldMemoryBitmap(MemoryBitmapRecord* memory, HDC likeDC, HBITMAP bitmap);

// Selects the record's bitmap, held bare, into dc (a memory DC with no bitmap
// of the caller's in it) until TakeBackMemoryBitmapDC. Returns 1; on 0 (the
// bitmap cannot be selected there) the record stays bare and dc is the caller's.
int LendMemoryBitmapDC(MemoryBitmapRecord* memory, HDC dc);

// Selects the lent DC's first bitmap back and returns the DC (0 when none was
// lent); the record keeps its bitmap, bare.
HDC TakeBackMemoryBitmapDC(MemoryBitmapRecord* memory);

// Selects the DC's first bitmap back, deletes DC and bitmap and empties the
// record; an empty record stays as it is.
void FreeMemoryBitmap(MemoryBitmapRecord* memory);
