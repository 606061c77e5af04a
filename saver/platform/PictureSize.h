#pragma once
// What a picture will cost in memory once decoded, read from the first bytes
// of its file without decoding it, so that a worker can wait for room first.
#include <windows.h>

// Bytes of the 32-bit pixels the file's header states (JPEG, PNG, GIF, BMP);
// for a file whose header says nothing of the kind, four times its size in
// bytes; 0 when the file cannot be read.
long long EstimatePictureBytes(const char* path);
