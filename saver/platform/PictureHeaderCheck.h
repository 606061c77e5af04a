#pragma once
// Inside the image service: a guard that reads a picture file's own header
// before the system decoder sees the file. It decodes nothing.
#include <windows.h>
#include "platform/PictureHeader.h"

enum
{
    // Stated sizes above this many pixels (1 GB as 32-bit pixels) are refused.
    MaximumPicturePixels = 1 << 28,
    // And those whose pixels take more bytes than this in the decoder.
    MaximumPictureBytes = 1 << 30
};

// S_OK when the header of the file's bytes (the whole file) states a JPEG, PNG,
// GIF, BMP, TIFF or ICO picture that a valid file can hold; E_OUTOFMEMORY when
// it states more than MaximumPicturePixels pixels, in one frame of a GIF, or
// four times as many in all its frames together, or pixels of more than
// MaximumPictureBytes as the decoder holds them (a PNG's or TIFF's bits a pixel
// rounded up to bytes, 2 bytes a component for a progressive JPEG, else 4);
// E_FAIL for any other file: an unknown signature, a size of 0 or
// beyond the format, a header that contradicts itself, a byte between a GIF's
// blocks that starts none, or rows that cannot fit in the bytes the file has.
HRESULT CheckPictureHeader(const BYTE* data, DWORD size);

// The bytes a pixel that the system decoder holds for the picture of header:
// a PNG's or TIFF's bits a pixel rounded up to bytes (a 16-bit RGBA PNG's 8),
// 2 a component for a progressive JPEG, else 4.
PictureCount DecoderPixelBytes(const PictureHeaderRecord* header);
