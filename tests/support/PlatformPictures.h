#pragma once
// Reading back what an ImageService holds, for the image service's tests.
#include "support/ColoursAndRects.h"
#include "platform/ImageService.h"
#include <string>

// The pixel at (x, y) of the loaded picture, read through its lent DC; CLR_INVALID when none.
COLORREF PicturePixel(ImageService* picture, int x, int y);


// path = folder\name.
std::string PicturePath(const char* folder, const char* name);

// The whole content of the file at path; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// A 40x30 JPEG from the system's encoder, written as seed.jpg in folder, and the
// offset of its frame header's length field (npos when there is none).
std::string EncodedJpeg(const char* folder, size_t* frameHeader);

// jpeg with stray bytes put in before its segment number segment (0 is the one
// after the start marker), where a decoder skips them; empty when jpeg has fewer.
std::string JpegWithStrayBytes(const std::string& jpeg, int segment, const std::string& stray);
