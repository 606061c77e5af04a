// The header guard: what no valid picture file holds is refused from the
// file's bytes, because the system decoder faults on some such headers and a
// fault inside it cannot be resumed.
#include "platform/PictureHeaderCheck.h"
#include "platform/PictureHeader.h"

namespace
{

typedef PictureCount Count;

// Deflate writes at most 258 bytes for 2 bits: a PNG's rows cannot outgrow its file by more.
const Count DeflateMaximumRatio = 1032;

// Bytes of a row of width pixels of bitsPerPixel, padded to a multiple of pad bytes.
Count RowBytes(Count width, Count bitsPerPixel, Count pad)
{
    return (width * bitsPerPixel + pad * 8 - 1) / (pad * 8) * pad;
}

// E_FAIL for a size of 0, E_OUTOFMEMORY beyond the pixel limit or the bytes the decoder would take.
HRESULT CheckStatedSize(const PictureHeaderRecord* header)
{
    Count width = header->width;
    Count height = header->height;
    if (width == 0 || height == 0)
        return E_FAIL;
    // Below the pixel limit the product fits with the most bytes a pixel a header gives (510).
    if (width * height > (Count)MaximumPicturePixels ||
        width * height * DecoderPixelBytes(header) > (Count)MaximumPictureBytes)
        return E_OUTOFMEMORY;
    return S_OK;
}

// Every frame of a GIF, since the decoder may hold them all: each one against
// the limit for one picture, and all their pixels together against as many
// bytes as one picture at the limit takes, the decoder holding a byte a pixel.
// Frames past the file's bytes cannot be decoded, so a cut file is judged by
// the frames it holds.
HRESULT CheckGif(const BYTE* data, DWORD size)
{
    GifFramesRecord frames;
    if (ReadGifFrames(data, size, &frames) == PictureHeaderBroken)
        return E_FAIL;
    if (frames.emptyFrames)
        return E_FAIL;
    if (frames.largest > (Count)MaximumPicturePixels || frames.pixels > (Count)MaximumPicturePixels * 4)
        return E_OUTOFMEMORY;
    return S_OK;
}

// A PNG of size bytes, a file or an icon's image.
HRESULT CheckPng(const PictureHeaderRecord* header, Count size)
{
    HRESULT result = CheckStatedSize(header);
    if (FAILED(result))
        return result;
    Count rowsBytes = (1 + RowBytes(header->width, header->bitsPerPixel, 1)) * header->height;
    if (rowsBytes > DeflateMaximumRatio * size)
        return E_FAIL;
    return S_OK;
}

HRESULT CheckJpeg(const PictureHeaderRecord* header)
{
    // A height of 0 is legal: a DNL marker after the first scan gives it.
    if (header->width != 0 && header->height == 0)
        return S_OK;
    return CheckStatedSize(header);
}

HRESULT CheckBmp(const PictureHeaderRecord* header, DWORD size)
{
    HRESULT result = CheckStatedSize(header);
    if (FAILED(result))
        return result;
    if (header->pixelOffset > size)
        return E_FAIL;
    // Run-length rows can skip pixels, so only uncompressed rows have a size to check.
    DWORD compression = header->bitmap.compression;
    if (compression != BI_RLE8 && compression != BI_RLE4 &&
        RowBytes(header->width, header->bitsPerPixel, 4) * header->height > size - header->pixelOffset)
        return E_FAIL;
    return S_OK;
}

HRESULT CheckTiff(const PictureHeaderRecord* header)
{
    HRESULT result = CheckStatedSize(header);
    if (FAILED(result))
        return result;
    if (header->compression == 1 && header->stripsGiven &&
        RowBytes(header->width, header->bitsPerPixel, 1) * header->height > header->stripBytes)
        return E_FAIL;
    return S_OK;
}

// Each image of an icon: a PNG or a bitmap whose size is its entry's.
HRESULT CheckIcon(const BYTE* data, DWORD size, const PictureHeaderRecord* header)
{
    for (Count i = 0; i < header->images; ++i)
    {
        IconImageRecord icon;
        if (ReadIconImage(data, size, i, &icon) != PictureHeaderRead)
            return E_FAIL;
        const PictureHeaderRecord* image = &icon.image;
        HRESULT result = S_OK;
        if (image->format == PictureFormatPng)
        {
            result = CheckPng(image, icon.bytes);
            if (SUCCEEDED(result) && (image->width != icon.width || image->height != icon.height))
                result = E_FAIL;
        }
        else
        {
            const BitmapInfoRecord* bitmap = &image->bitmap;
            // The bitmap's height counts its colour rows and its mask's: twice the entry's.
            if (bitmap->headerSize < 40 || (bitmap->compression != BI_RGB && bitmap->compression != BI_BITFIELDS) ||
                (Count)bitmap->width != icon.width ||
                (bitmap->height != (long long)(2 * icon.height) && bitmap->height != (long long)icon.height) ||
                bitmap->headerSize + bitmap->colourBytes + RowBytes(icon.width, bitmap->bitsPerPixel, 4) * icon.height >
                    icon.bytes)
                result = E_FAIL;
        }
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

} // namespace

PictureCount DecoderPixelBytes(const PictureHeaderRecord* header)
{
    // A progressive JPEG's coefficients stay for the whole frame until its last scan.
    if (header->format == PictureFormatPng || header->format == PictureFormatTiff)
        return (header->bitsPerPixel + 7) / 8;
    if (header->format == PictureFormatJpeg && header->progressive)
        return 2 * header->components;
    return 4;
}

HRESULT CheckPictureHeader(const BYTE* data, DWORD size)
{
    if (!data)
        return E_FAIL;
    // In the whole file a header that runs past its end is as broken as one that contradicts itself.
    PictureHeaderRecord header;
    if (ReadPictureHeader(data, size, &header) != PictureHeaderRead)
        return E_FAIL;
    switch (header.format)
    {
    case PictureFormatPng:
        return CheckPng(&header, size);
    case PictureFormatJpeg:
        return CheckJpeg(&header);
    case PictureFormatGif:
        return CheckGif(data, size);
    case PictureFormatBmp:
        return CheckBmp(&header, size);
    case PictureFormatTiff:
        return CheckTiff(&header);
    case PictureFormatIcon:
        return CheckIcon(data, size, &header);
    }
    return E_FAIL;
}
