#include "engine/PicturePlacement.h"
#include "settings/Settings.h"

static int IsTopCorner(int corner)
{
    return corner == CornerTopLeft || corner == CornerTopRight;
}

// A box in a top corner pushes the area's top down to its bottom; one in a
// bottom corner pulls the area's bottom up to its top.
static void TakeBoxOff(RECT* area, const RECT* box, int corner)
{
    if (IsTopCorner(corner))
    {
        if (box->bottom > area->top)
            area->top = box->bottom;
    }
    else if (box->top < area->bottom)
        area->bottom = box->top;
}

RECT PictureAreaRect(const RECT* rect, const RECT* band, int captionCorner,
                     const RECT* clockBox, int clockCorner)
{
    RECT area = *rect;
    if (band)
        TakeBoxOff(&area, band, captionCorner);
    if (clockBox)
        TakeBoxOff(&area, clockBox, clockCorner);
    return area;
}

// Scaled by the smaller of the two ratios, so the whole picture fits the area
// with its aspect ratio kept, and centred on the side that is left over.
static void FitKeepingRatio(const RECT* area, int imgW, int imgH, PicturePlacementRecord* placement)
{
    int32_t width = area->right - area->left;
    int32_t height = area->bottom - area->top;
    double sx = (double)width / (double)imgW;
    double sy = (double)height / (double)imgH;
    double scale = sy > sx ? sx : sy;
    placement->dstW = (int32_t)((double)imgW * scale);
    placement->dstH = (int32_t)((double)imgH * scale);
    // A picture far thinner than the area keeps a line of one pixel rather
    // than vanishing while it counts as shown.
    if (placement->dstW < 1 && width > 0)
        placement->dstW = 1;
    if (placement->dstH < 1 && height > 0)
        placement->dstH = 1;
    if (placement->dstW < width)
    {
        placement->bufX = (width - placement->dstW) / 2;
        placement->dstX = area->left + placement->bufX;
    }
    if (placement->dstH < height)
    {
        placement->bufY = (height - placement->dstH) / 2;
        placement->dstY = area->top + placement->bufY;
    }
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
        // Never enlarged; one too large for the area either way is scaled
        // down as a whole, so it is never squashed.
        if (imgW > width || imgH > height)
        {
            FitKeepingRatio(area, imgW, imgH, &placement);
            return placement;
        }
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
        FitKeepingRatio(area, imgW, imgH, &placement);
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
