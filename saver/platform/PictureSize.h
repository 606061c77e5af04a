#pragma once
// What a picture will cost in memory once decoded, read from the first bytes
// of its file without decoding it, so that a worker can wait for room first.
#include <windows.h>

// Bytes of the 32-bit pixels that the header in the file's first 64 KB states
// (JPEG, PNG, GIF, BMP, TIFF, ICO; a GIF's first frame, and a byte a pixel for
// its other frames inside those bytes, which its decoder holds),
// or four times the file's size in bytes when those bytes state no size, plus
// the file's size, which the decode holds whole; 0 when the file cannot be read.
long long EstimatePictureBytes(const char* path);
