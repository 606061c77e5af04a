#include "support/PlatformPictures.h"
#include <stdio.h>
#include <stdlib.h>

COLORREF PicturePixel(ImageService* picture, int x, int y)
{
    HDC dc = picture->GetDC();
    if (!dc)
        return CLR_INVALID;
    COLORREF colour = GetPixel(dc, x, y);
    picture->ReleaseDC();
    return colour;
}

std::string PicturePath(const char* folder, const char* name)
{
    return std::string(folder) + "\\" + name;
}
