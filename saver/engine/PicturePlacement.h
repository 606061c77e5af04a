#pragma once
// The arithmetic of fitting one picture into one monitor's picture area, kept
// apart from the drawing so that it can be checked without a device context.
#include <windows.h>
#include <stdint.h>

struct PicturePlacementRecord
{
    int32_t dstX;   // where the picture goes in the window when drawn directly
    int32_t dstY;
    int32_t dstW;
    int32_t dstH;
    int32_t bufX;   // the picture's offset inside the back buffer, which holds
    int32_t bufY;   // the area with its top-left corner at the buffer's (0, 0)
};

// The picture area of rect once the caption band and the clock box are taken
// off: left and right stay, areaTop and areaBottom move. band is 0 when no
// caption is drawn, clockBox 0 when no clock is shown; the corners are the
// OverlayCorner values of the caption and of the clock.
RECT PictureAreaRect(const RECT* rect, const RECT* band, int captionCorner,
                     const RECT* clockBox, int clockCorner);

// Places an imgW x imgH picture in area: at its own size where it fits and
// else fitted keeping its aspect ratio (orgSize), fitted keeping its aspect
// ratio (keepRatio), else stretched.
PicturePlacementRecord PlacePicture(const RECT* area, int imgW, int imgH, int orgSize, int keepRatio);

// 1 when the placed picture leaves part of the area uncovered, which then
// has to be black.
int IsLetterboxed(const RECT* area, const PicturePlacementRecord* placement);

// SourceConstantAlpha for a fade level in percent, 0 to 100.
BYTE FadeAlpha(int fadeLevel);
