// The image service: one decoded picture and the memory DC it is lent.
#include "platform/ImageService.h"
#include "platform/ImageDecoding.h"
#include "platform/ImageServiceStartup.h"

ImageService::ImageService()
    : picture(), dcNesting(0), bitsPerPixel(0), hasAlpha(0), countsAsLive(1)
{
    AcquireImageDecoder();
}

ImageService::~ImageService()
{
    Destroy();
    if (countsAsLive)
        ReleaseImageDecoder();
}

HRESULT ImageService::Decode(const char* path, int keepPixels, WorkerPoolRecord* helpers)
{
    // The earlier picture goes first, so a decode that fails below leaves the object empty rather
    // than holding the old one.
    Destroy();
    // This must precede ImageDecoderFactory, which gives NULL on a thread whose decoder has not
    // started.
    if (!StartImageDecoderForLoad())
        return E_FAIL;
    DecodedPictureRecord decoded;
    HRESULT result = DecodePictureFile(ImageDecoderFactory(), path, &decoded, keepPixels, helpers);
    if (FAILED(result))
        return result;
    picture.width = decoded.width;
    picture.height = decoded.height;
    // A trial copies the size alone; Destroy has already zeroed the other fields, so IsNull stays
    // 1 and GetBPP 0.
    if (keepPixels)
    {
        picture.bitmap = decoded.bitmap;
        bitsPerPixel = decoded.bitsPerPixel;
        hasAlpha = decoded.hasAlpha;
    }
    return S_OK;
}

HRESULT ImageService::Load(const char* path, WorkerPoolRecord* helpers)
{
    return Decode(path, 1, helpers);
}

HRESULT ImageService::TrialDecode(const char* path)
{
    return Decode(path, 0, NULL);
}

int ImageService::GetWidth() const
{
    return picture.width;
}

int ImageService::GetHeight() const
{
    return picture.height;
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
    return picture.bitmap == NULL;
}

HDC ImageService::GetDC()
{
    if (!picture.bitmap)
        return NULL;
    // Only the outermost call borrows a DC; nested calls get the same one back.
    if (dcNesting == 0)
    {
        HDC dc = TakeMemoryDC();
        if (!dc)
            return NULL;
        if (!LendMemoryBitmapDC(&picture, dc))
        {
            // dcNesting is still 0 here, so the caller owes no ReleaseDC.
            GiveBackMemoryDC(dc);
            return NULL;
        }
    }
    ++dcNesting;
    return picture.dc;
}

void ImageService::ReleaseDC()
{
    if (dcNesting <= 0)
        return;
    // After two GetDC calls the first ReleaseDC leaves 1 and the DC stays lent; the second reaches
    // 0. The bitmap is deselected before the DC enters the shared cache.
    if (--dcNesting == 0)
        GiveBackMemoryDC(TakeBackMemoryBitmapDC(&picture));
}

HRESULT ImageService::Attach(HBITMAP dibSection)
{
    Destroy();
    DIBSECTION section;
    // GetObjectA fills a whole DIBSECTION only for a DIB section; another bitmap yields a smaller
    // size. On E_FAIL the handle is not deleted and remains the caller's.
    if (!dibSection || GetObjectA(dibSection, sizeof(section), &section) != sizeof(section) ||
        section.dsBm.bmWidth <= 0 || section.dsBm.bmHeight <= 0)
        return E_FAIL;
    picture.bitmap = dibSection;
    picture.width = section.dsBm.bmWidth;
    picture.height = section.dsBm.bmHeight;
    bitsPerPixel = section.dsBm.bmBitsPixel;
    hasAlpha = 0;
    return S_OK;
}

HBITMAP ImageService::Detach()
{
    if (dcNesting > 0)
    {
        // Drops all nested loans at once: a count of 3 becomes 1, and ReleaseDC takes it to 0.
        dcNesting = 1;
        ReleaseDC();
    }
    HBITMAP handed = picture.bitmap;
    // Cleared so that Destroy does not delete the bitmap being handed over.
    picture.bitmap = NULL;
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
    // FreeMemoryBitmap deletes any DC left in the record; a cached one has already been given back
    // above.
    FreeMemoryBitmap(&picture);
    bitsPerPixel = 0;
    hasAlpha = 0;
}
