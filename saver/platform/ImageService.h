#pragma once
// Decodes one picture file into a device-independent bitmap and lends a memory
// device context holding it. Callers keep one as a short-lived local object,
// on one thread: a decoded picture crosses threads as a bitmap, by Detach and Attach.
#include <windows.h>
#include "platform/MemoryBitmap.h"

struct WorkerPoolRecord;

class ImageService
{
public:
    ImageService();
    ~ImageService();

    // 0 (S_OK) on success; E_FAIL when the file is no picture it can decode
    // (its header is checked before any decoder sees it), E_OUTOFMEMORY when
    // the pixels do not fit in memory or the header states more than 2^28 of
    // them. A failed Load leaves the object empty and fit for another Load.
    // On a worker, idle workers of helpers share the work of a large picture.
    HRESULT Load(const char* path, WorkerPoolRecord* helpers = NULL);
    // Decodes the file as Load does, with its verdict, and keeps only its
    // size: the object stays empty (IsNull) while GetWidth and GetHeight give
    // it. Asks for a band of rows in memory where Load asks for the picture.
    HRESULT TrialDecode(const char* path);
    int GetWidth() const;
    int GetHeight() const;
    // 32, 24, 16, 8, 4 or 1; 0 when empty.
    int GetBPP() const;
    // 1 when the bitmap carries per-pixel alpha (32-bit ARGB).
    int HasAlphaChannel() const;
    // A memory DC with the picture selected; calls nest, each needs its ReleaseDC.
    // NULL, needing none, when there is no picture or it cannot be selected.
    HDC GetDC();
    void ReleaseDC();
    void Destroy();
    int IsNull() const;
    // Takes over a DIB section (the object owns it from now on); the object is
    // empty and the result E_FAIL when bitmap is no DIB section.
    HRESULT Attach(HBITMAP dibSection);
    // Hands the picture over and leaves the object empty; the caller owns the result.
    HBITMAP Detach();

private:
    ImageService(const ImageService&);
    ImageService& operator=(const ImageService&);
    HRESULT Decode(const char* path, int keepPixels, WorkerPoolRecord* helpers);

    MemoryBitmapRecord picture; // the decoded picture, a DIB section; its DC is lent while dcNesting > 0
    int dcNesting;         // GetDC calls not yet matched by ReleaseDC
    int bitsPerPixel;
    int hasAlpha;
    int countsAsLive;      // this object holds a reference on the decoder's start-up
};
