#include "engine/PicturePlacement.h"
#include "settings/Settings.h"

static int IsTopCorner(int corner)
{
    return corner == CornerTopLeft || corner == CornerTopRight;
}

RECT PictureAreaRect(const RECT* rect, const RECT* band, int captionCorner,
                     const RECT* clockBox, int clockCorner)
{
    RECT area = *rect;
    if (band)
    {
        if (IsTopCorner(captionCorner))
        {
            if (band->bottom > area.top)
                area.top = band->bottom;
        }
        else if (band->top < area.bottom)
            area.bottom = band->top;
    }
    if (clockBox)
    {
        if (IsTopCorner(clockCorner))
        {
            if (clockBox->bottom > area.top)
                area.top = clockBox->bottom;
        }
        else if (clockBox->top < area.bottom)
            area.bottom = clockBox->top;
    }
    return area;
}

PicturePlacementRecord PlacePicture(const RECT* area, int imgW, int imgH, int orgSize, int keepRatio)
{
    int32_t width = area->right - area->left;
    int32_t height = area->bottom - area->top;
    PicturePlacementRecord placement;
    placement.dstX = area->left;
    placement.dstY = area->top;
    placement.dstW = width;
    placement.dstH = height;
    placement.bufX = 0;
    placement.bufY = 0;
    if (imgW <= 0 || imgH <= 0)
        return placement;

    if (orgSize)
    {
        // Each axis by itself: never enlarged, squeezed to the area where too large.
        if (width > imgW)
        {
            placement.dstW = imgW;
            placement.bufX = (width - imgW) / 2;
            placement.dstX = area->left + placement.bufX;
        }
        if (height > imgH)
        {
            placement.dstH = imgH;
            placement.bufY = (height - imgH) / 2;
            placement.dstY = area->top + placement.bufY;
        }
    }
    else if (keepRatio)
    {
        double sx = (double)width / (double)imgW;
        double sy = (double)height / (double)imgH;
        double scale = sy > sx ? sx : sy;
        placement.dstW = (int32_t)((double)imgW * scale);
        placement.dstH = (int32_t)((double)imgH * scale);
        if (placement.dstW < width)
        {
            placement.bufX = (width - placement.dstW) / 2;
            placement.dstX = area->left + placement.bufX;
        }
        if (placement.dstH < height)
        {
            placement.bufY = (height - placement.dstH) / 2;
            placement.dstY = area->top + placement.bufY;
        }
    }
    return placement;
}

int IsLetterboxed(const RECT* area, const PicturePlacementRecord* placement)
{
    // A side one pixel short (its halving gives an offset of 0) also leaves a
    // strip that must not show what the buffer or the window held before.
    return placement->dstX > area->left || placement->dstY > area->top ||
           placement->dstW < area->right - area->left || placement->dstH < area->bottom - area->top;
}

BYTE FadeAlpha(int fadeLevel)
{
    if (fadeLevel <= 0)
        return 0;
    if (fadeLevel >= 100)
        return 255;
    return (BYTE)(fadeLevel * 255 / 100);
}
