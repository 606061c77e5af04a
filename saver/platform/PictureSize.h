#pragma once
// What a picture will cost in memory once decoded, read from the header of
// its file without decoding it, so that a worker can wait for room first.
#include <windows.h>

// Bytes of the pixels that the file's header states (JPEG, PNG, GIF, BMP,
// TIFF, ICO; a GIF's first frame, and a byte a pixel for its other frames in
// its first 64 KB, which its decoder holds), at 4 bytes a pixel or the more
// that the decoder holds (DecoderPixelBytes), wherever in the file's first
// 16 MB the header lies; or four times the file's size in bytes when it states
// no size there; plus the file's size, which the decode holds whole; 0 when the
// file cannot be read.
long long EstimatePictureBytes(const char* path);
