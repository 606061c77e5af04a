// The image service: one decoded picture and the memory DC it lends.
#include "platform/ImageService.h"
#include "platform/ImageDecoding.h"
#include "platform/ImageServiceStartup.h"

ImageService::ImageService()
    : bitmap(NULL), previousBitmap(NULL), lentDC(NULL), dcNesting(0), width(0), height(0), bitsPerPixel(0),
      hasAlpha(0), countsAsLive(1)
{
    AcquireImageDecoder();
}

ImageService::~ImageService()
{
    Destroy();
    if (countsAsLive)
        ReleaseImageDecoder();
}

HRESULT ImageService::Load(const char* path)
{
    Destroy();
    if (!StartImageDecoderForLoad())
        return E_FAIL;
    DecodedPicture picture;
    HRESULT result = DecodePictureFile(ImageDecoderFactory(), path, &picture);
    if (FAILED(result))
        return result;
    bitmap = picture.bitmap;
    width = picture.width;
    height = picture.height;
    bitsPerPixel = picture.bitsPerPixel;
    hasAlpha = picture.hasAlpha;
    return S_OK;
}

int ImageService::GetWidth() const
{
    return width;
}

int ImageService::GetHeight() const
{
    return height;
}

int ImageService::GetBPP() const
{
    return bitsPerPixel;
}

int ImageService::HasAlphaChannel() const
{
    return hasAlpha;
}

int ImageService::IsNull() const
{
    return bitmap == NULL;
}

HDC ImageService::GetDC()
{
    if (!bitmap)
        return NULL;
    if (dcNesting == 0)
    {
        lentDC = TakeMemoryDC();
        if (!lentDC)
            return NULL;
        previousBitmap = (HBITMAP)SelectObject(lentDC, bitmap);
    }
    ++dcNesting;
    return lentDC;
}

void ImageService::ReleaseDC()
{
    if (dcNesting <= 0)
        return;
    if (--dcNesting == 0)
    {
        SelectObject(lentDC, previousBitmap);
        GiveBackMemoryDC(lentDC);
        lentDC = NULL;
        previousBitmap = NULL;
    }
}

HRESULT ImageService::Attach(HBITMAP dibSection)
{
    Destroy();
    DIBSECTION section;
    if (!dibSection || GetObjectA(dibSection, sizeof(section), &section) != sizeof(section) ||
        section.dsBm.bmWidth <= 0 || section.dsBm.bmHeight <= 0)
        return E_FAIL;
    bitmap = dibSection;
    width = section.dsBm.bmWidth;
    height = section.dsBm.bmHeight;
    bitsPerPixel = section.dsBm.bmBitsPixel;
    hasAlpha = 0;
    return S_OK;
}

HBITMAP ImageService::Detach()
{
    if (dcNesting > 0)
    {
        dcNesting = 1;
        ReleaseDC();
    }
    HBITMAP handed = bitmap;
    bitmap = NULL;
    Destroy();
    return handed;
}

void ImageService::Destroy()
{
    // A DC still lent holds the bitmap selected; take it back before the bitmap goes.
    if (dcNesting > 0)
    {
        dcNesting = 1;
        ReleaseDC();
    }
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = NULL;
    width = 0;
    height = 0;
    bitsPerPixel = 0;
    hasAlpha = 0;
}
