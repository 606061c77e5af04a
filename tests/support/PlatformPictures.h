#pragma once
// Reading back what an ImageService holds, for the image service's tests.
#include "support/ColoursAndRects.h"
#include "platform/ImageService.h"
#include <string>

// The pixel at (x, y) of the loaded picture, read through its lent DC; CLR_INVALID when none.
COLORREF PicturePixel(ImageService* picture, int x, int y);


// path = folder\name.
std::string PicturePath(const char* folder, const char* name);
