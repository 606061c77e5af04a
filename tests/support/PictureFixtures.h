#pragma once
// Small picture files made by the test itself: WIC encoders where Wine has
// them, hand-written bytes where it has none (ICO) or where the exact layout
// of the file matters (palette and 16-bit BMP, the orientation tag, truncation).
#include <windows.h>

// format: "bmp" (24-bit), "png" (24-bit), "jpg", "gif" (8-bit palette),
// "tif" (24-bit) or "ico" (32-bit, one image). Every pixel is colour.
// Returns 1 on success.
int WriteSolidPicture(const char* path, const char* format, int width, int height, COLORREF colour);

// As WriteSolidPicture, the left half of the picture in left, the rest in right
// (a picture whose orientation shows).
int WriteTwoColourPicture(const char* path, const char* format, int width, int height, COLORREF left,
                          COLORREF right);

// A PNG with an alpha channel (32-bit BGRA): every pixel colour with the given alpha.
int WriteAlphaPng(const char* path, int width, int height, COLORREF colour, BYTE alpha);

// A BMP of 1, 4 or 8 bits per pixel: paletteCount colours, then width * height
// palette indices, rows top to bottom.
int WriteIndexedBmp(const char* path, int bitsPerPixel, int width, int height, const COLORREF* palette,
                    int paletteCount, const BYTE* indices);

// A 16-bit BMP, 5-5-5 (BI_RGB) or, with use565, 5-6-5 (BI_BITFIELDS); every pixel colour.
int Write16BitBmp(const char* path, int width, int height, COLORREF colour, int use565);

// A GIF of frameCount frames (1 to 8) of the same size from the system's encoder, frame i all colours[i].
int WriteGifFrames(const char* path, int width, int height, const COLORREF* colours, int frameCount);

// A JPEG whose left half is left and right half is right, with an Exif block
// carrying the orientation tag (1 to 8) inserted after the start marker.
int WriteOrientedJpeg(const char* path, int width, int height, COLORREF left, COLORREF right,
                      int orientation);

// The first percentKept percent of the bytes of a solid picture of format.
int WriteTruncatedPicture(const char* path, const char* format, int width, int height, COLORREF colour,
                          int percentKept);

// Writes size bytes of data as the whole file; returns 1 on success.
int WriteBinaryFile(const char* path, const void* data, DWORD size);
