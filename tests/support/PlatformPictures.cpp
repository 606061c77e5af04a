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

int ColoursClose(COLORREF a, COLORREF b, int tolerance)
{
    if (a == CLR_INVALID || b == CLR_INVALID)
        return a == b;
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

std::string ColourName(COLORREF colour)
{
    if (colour == CLR_INVALID)
        return "CLR_INVALID";
    char text[32];
    snprintf(text, sizeof(text), "RGB(%d, %d, %d)", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

std::string PicturePath(const char* folder, const char* name)
{
    return std::string(folder) + "\\" + name;
}
