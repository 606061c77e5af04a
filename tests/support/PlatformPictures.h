#pragma once
// Reading back what an ImageService holds, for the image service's tests.
#include "platform/ImageService.h"
#include <string>

// The pixel at (x, y) of the loaded picture, read through its lent DC; CLR_INVALID when none.
COLORREF PicturePixel(ImageService* picture, int x, int y);

// 1 when every channel of a and b differs by at most tolerance.
int ColoursClose(COLORREF a, COLORREF b, int tolerance);

// "RGB(r, g, b)" for failure messages.
std::string ColourName(COLORREF colour);

// path = folder\name.
std::string PicturePath(const char* folder, const char* name);
