// The header guard: what no valid picture file holds is refused from the
// file's bytes, because the system decoder faults on some such headers and a
// fault inside it cannot be resumed.
#include "platform/PictureHeaderCheck.h"
#include <string.h>

namespace
{

// Bit masks with alpha (compression 6), a Windows CE form that some SDKs do not name.
const DWORD AlphaBitfields = 6;

typedef unsigned long long Count;

// Deflate writes at most 258 bytes for 2 bits: a PNG's rows cannot outgrow its file by more.
const Count DeflateMaximumRatio = 1032;
const Count LongMaximum = 0x7FFFFFFF;
const long long LongMinimum = -0x7FFFFFFFll - 1;

DWORD Little16(const BYTE* at)
{
    return (DWORD)at[0] | ((DWORD)at[1] << 8);
}

DWORD Little32(const BYTE* at)
{
    return Little16(at) | (Little16(at + 2) << 16);
}

DWORD Big16(const BYTE* at)
{
    return ((DWORD)at[0] << 8) | (DWORD)at[1];
}

DWORD Big32(const BYTE* at)
{
    return (Big16(at) << 16) | Big16(at + 2);
}

int StartsWith(const BYTE* data, DWORD size, const char* signature, DWORD length)
{
    return size >= length && memcmp(data, signature, length) == 0;
}

// Bytes of a row of width pixels of bitsPerPixel, padded to a multiple of pad bytes.
Count RowBytes(Count width, Count bitsPerPixel, Count pad)
{
    return (width * bitsPerPixel + pad * 8 - 1) / (pad * 8) * pad;
}

// E_FAIL for a size of 0, E_OUTOFMEMORY beyond the pixel limit.
HRESULT CheckStatedSize(Count width, Count height)
{
    if (width == 0 || height == 0)
        return E_FAIL;
    if (width * height > (Count)MaximumPicturePixels)
        return E_OUTOFMEMORY;
    return S_OK;
}

// The PNG signature and its IHDR chunk; the size it states goes to width and height.
HRESULT CheckPng(const BYTE* data, DWORD size, Count* width, Count* height)
{
    if (size < 8 + 8 + 13 + 4 || Big32(data + 8) != 13 || memcmp(data + 12, "IHDR", 4) != 0)
        return E_FAIL;
    const BYTE* header = data + 16;
    *width = Big32(header);
    *height = Big32(header + 4);
    Count depth = header[8];
    BYTE colourType = header[9];
    static const struct
    {
        BYTE colourType;
        BYTE channels;
        BYTE depths; // the bit depths allowed, as a set of bits: 1, 2, 4, 8, 16
    } ColourTypes[] = {{0, 1, 1 | 2 | 4 | 8 | 16}, {2, 3, 8 | 16}, {3, 1, 1 | 2 | 4 | 8}, {4, 2, 8 | 16},
                       {6, 4, 8 | 16}};
    int channels = 0;
    for (size_t i = 0; i < sizeof(ColourTypes) / sizeof(ColourTypes[0]); ++i)
        if (ColourTypes[i].colourType == colourType && depth <= 16 && (ColourTypes[i].depths & depth) &&
            (depth & (depth - 1)) == 0)
            channels = ColourTypes[i].channels;
    if (channels == 0 || header[10] != 0 || header[11] != 0 || header[12] > 1 || *width > LongMaximum ||
        *height > LongMaximum)
        return E_FAIL;
    HRESULT result = CheckStatedSize(*width, *height);
    if (FAILED(result))
        return result;
    Count rowsBytes = (1 + RowBytes(*width, depth * channels, 1)) * *height;
    if (rowsBytes > DeflateMaximumRatio * size)
        return E_FAIL;
    return S_OK;
}

// JPEG: the segments up to the frame header (SOF0 to SOF15 but DHT, JPG and DAC).
HRESULT CheckJpeg(const BYTE* data, DWORD size)
{
    DWORD at = 2;
    while (at < size)
    {
        if (data[at] != 0xFF)
            return E_FAIL;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return E_FAIL;
        BYTE marker = data[at++];
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // Image data or the end before any frame header: no picture.
        if (marker == 0xDA || marker == 0xD9 || at + 2 > size)
            return E_FAIL;
        DWORD length = Big16(data + at);
        if (length < 2 || (Count)at + length > size)
            return E_FAIL;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        {
            if (length < 8)
                return E_FAIL;
            Count height = Big16(data + at + 3);
            Count width = Big16(data + at + 5);
            DWORD components = data[at + 7];
            if (components == 0 || length != 8 + 3 * components || width == 0)
                return E_FAIL;
            // A height of 0 is legal here: a DNL marker after the first scan gives it.
            if (height == 0)
                return S_OK;
            return CheckStatedSize(width, height);
        }
        at += length;
    }
    return E_FAIL;
}

// GIF: the logical screen, then the blocks up to the first image descriptor.
HRESULT CheckGif(const BYTE* data, DWORD size)
{
    if (size < 13)
        return E_FAIL;
    DWORD at = 13;
    if (data[10] & 0x80)
        at += 3u << ((data[10] & 7) + 1);
    while (at < size)
    {
        BYTE block = data[at++];
        if (block == 0x21)
        {
            // An extension: its label, then sub-blocks up to one of length 0.
            ++at;
            while (at < size && data[at] != 0)
                at += 1 + data[at];
            ++at;
        }
        else if (block == 0x2C)
        {
            if ((Count)at + 9 > size)
                return E_FAIL;
            // A frame may be larger than the logical screen; the decoder gives the frame.
            return CheckStatedSize(Little16(data + at + 4), Little16(data + at + 6));
        }
        else
            return E_FAIL;
    }
    return E_FAIL;
}

// The fields of a bitmap info header that the checks use.
struct BitmapHeader
{
    DWORD headerSize;
    long long width;
    long long height; // negative for rows top to bottom
    DWORD bitsPerPixel;
    DWORD compression;
    Count colourBytes; // colour table or bit masks after the header
};

// Reads the info header at data (available bytes from there); E_FAIL when it cannot be one.
HRESULT ReadBitmapHeader(const BYTE* data, Count available, BitmapHeader* header)
{
    if (available < 12)
        return E_FAIL;
    header->headerSize = Little32(data);
    header->compression = BI_RGB;
    if (header->headerSize == 12)
    {
        header->width = Little16(data + 4);
        header->height = Little16(data + 6);
        header->bitsPerPixel = Little16(data + 10);
    }
    else
    {
        if (header->headerSize < 40 || header->headerSize > 124 || header->headerSize > available)
            return E_FAIL;
        header->width = (LONG)Little32(data + 4);
        header->height = (LONG)Little32(data + 8);
        header->bitsPerPixel = Little16(data + 14);
        header->compression = Little32(data + 16);
    }
    // Which bit counts each compression allows, bit n standing for n bits per pixel.
    static const struct
    {
        DWORD compression;
        Count bitCounts;
    } Compressions[] = {{BI_RGB, 1ull << 1 | 1ull << 4 | 1ull << 8 | 1ull << 16 | 1ull << 24 | 1ull << 32},
                        {BI_RLE8, 1ull << 8},
                        {BI_RLE4, 1ull << 4},
                        {BI_BITFIELDS, 1ull << 16 | 1ull << 32},
                        {AlphaBitfields, 1ull << 16 | 1ull << 32}};
    int allowed = 0;
    for (size_t i = 0; i < sizeof(Compressions) / sizeof(Compressions[0]); ++i)
        if (Compressions[i].compression == header->compression && header->bitsPerPixel <= 32 &&
            (Compressions[i].bitCounts >> header->bitsPerPixel & 1))
            allowed = 1;
    if (!allowed || header->width <= 0 || header->height == 0 || header->height == LongMinimum)
        return E_FAIL;
    Count colours = 0;
    if (header->bitsPerPixel <= 8)
    {
        Count used = header->headerSize >= 40 ? Little32(data + 32) : 0;
        if (used > (1u << header->bitsPerPixel))
            return E_FAIL;
        colours = used ? used : 1u << header->bitsPerPixel;
    }
    header->colourBytes = colours * (header->headerSize == 12 ? 3 : 4);
    if (header->headerSize == 40 && (header->compression == BI_BITFIELDS || header->compression == AlphaBitfields))
        header->colourBytes = header->compression == BI_BITFIELDS ? 12 : 16;
    if (header->headerSize + header->colourBytes > available)
        return E_FAIL;
    return S_OK;
}

// BMP: file header and info header; a negative height (rows top to bottom) is legal.
HRESULT CheckBmp(const BYTE* data, DWORD size)
{
    if (size < 14 + 12)
        return E_FAIL;
    BitmapHeader header;
    HRESULT result = ReadBitmapHeader(data + 14, size - 14, &header);
    if (FAILED(result))
        return result;
    Count rows = header.height < 0 ? (Count)-header.height : (Count)header.height;
    result = CheckStatedSize((Count)header.width, rows);
    if (FAILED(result))
        return result;
    Count pixelOffset = Little32(data + 10);
    if (pixelOffset > size)
        return E_FAIL;
    // Run-length rows can skip pixels, so only uncompressed rows have a size to check.
    if ((header.compression == BI_RGB || header.compression == BI_BITFIELDS || header.compression == AlphaBitfields) &&
        RowBytes((Count)header.width, header.bitsPerPixel, 4) * rows > size - pixelOffset)
        return E_FAIL;
    return S_OK;
}

// Value index of a TIFF field: inline when the field's values fit in 4 bytes, else at their offset.
int TiffValue(const BYTE* data, DWORD size, const BYTE* entry, int little, Count index, Count* value)
{
    DWORD type = little ? Little16(entry + 2) : Big16(entry + 2);
    Count count = little ? Little32(entry + 4) : Big32(entry + 4);
    Count width = type == 3 ? 2 : type == 4 ? 4 : type == 1 ? 1 : 0;
    if (width == 0 || index >= count)
        return 0;
    const BYTE* at = entry + 8;
    if (count * width > 4)
    {
        Count offset = little ? Little32(entry + 8) : Big32(entry + 8);
        if (offset + count * width > size)
            return 0;
        at = data + offset;
    }
    at += index * width;
    *value = width == 1 ? *at : width == 2 ? (little ? Little16(at) : Big16(at)) : (little ? Little32(at) : Big32(at));
    return 1;
}

Count TiffCount(const BYTE* entry, int little)
{
    return little ? Little32(entry + 4) : Big32(entry + 4);
}

// The bytes that the strips of an uncompressed image hold inside the file; 0 when a strip lies beyond it.
Count TiffStripBytes(const BYTE* data, DWORD size, const BYTE* offsets, const BYTE* counts, int little)
{
    Count strips = TiffCount(offsets, little);
    if (strips != TiffCount(counts, little))
        return 0;
    Count total = 0;
    for (Count i = 0; i < strips; ++i)
    {
        Count offset = 0, bytes = 0;
        if (!TiffValue(data, size, offsets, little, i, &offset) || !TiffValue(data, size, counts, little, i, &bytes) ||
            offset + bytes > size)
            return 0;
        total += bytes;
    }
    return total;
}

// TIFF: the first image file directory.
HRESULT CheckTiff(const BYTE* data, DWORD size)
{
    int little = data[0] == 'I';
    if (size < 8)
        return E_FAIL;
    Count directory = little ? Little32(data + 4) : Big32(data + 4);
    if (directory < 8 || directory + 2 > size)
        return E_FAIL;
    Count entries = little ? Little16(data + directory) : Big16(data + directory);
    if (entries == 0 || directory + 2 + entries * 12 > size)
        return E_FAIL;
    // Tags: 256 width, 257 height, 258 bits per sample, 259 compression, 277 samples per pixel.
    Count width = 0, height = 0, bitsPerSample = 1, compression = 1, samples = 1;
    const BYTE* stripOffsets = NULL; // tag 273
    const BYTE* stripCounts = NULL;  // tag 279
    for (Count i = 0; i < entries; ++i)
    {
        const BYTE* entry = data + directory + 2 + i * 12;
        DWORD tag = little ? Little16(entry) : Big16(entry);
        Count* field = tag == 256 ? &width : tag == 257 ? &height : tag == 258 ? &bitsPerSample
                     : tag == 259 ? &compression : tag == 277 ? &samples : NULL;
        if (field && !TiffValue(data, size, entry, little, 0, field))
            return E_FAIL;
        if (tag == 273)
            stripOffsets = entry;
        if (tag == 279)
            stripCounts = entry;
    }
    if (bitsPerSample == 0 || bitsPerSample > 64 || samples == 0 || samples > 16)
        return E_FAIL;
    HRESULT result = CheckStatedSize(width, height);
    if (FAILED(result))
        return result;
    // Only uncompressed strips have a size to check; tiles go to the decoder as they are.
    if (compression == 1 && stripOffsets && stripCounts &&
        RowBytes(width, bitsPerSample * samples, 1) * height >
            TiffStripBytes(data, size, stripOffsets, stripCounts, little))
        return E_FAIL;
    return S_OK;
}

// ICO: the directory and each image, a PNG or a bitmap whose size is its entry's.
HRESULT CheckIcon(const BYTE* data, DWORD size)
{
    Count images = Little16(data + 4);
    Count directoryEnd = 6 + 16 * images;
    if (images == 0 || directoryEnd > size)
        return E_FAIL;
    for (Count i = 0; i < images; ++i)
    {
        const BYTE* entry = data + 6 + 16 * i;
        Count width = entry[0] ? entry[0] : 256; // 0 stands for 256
        Count height = entry[1] ? entry[1] : 256;
        Count bytes = Little32(entry + 8);
        Count offset = Little32(entry + 12);
        if (offset < directoryEnd || bytes > size || offset + bytes > size)
            return E_FAIL;
        const BYTE* image = data + offset;
        HRESULT result;
        if (StartsWith(image, (DWORD)bytes, "\x89PNG\r\n\x1a\n", 8))
        {
            Count pngWidth = 0, pngHeight = 0;
            result = CheckPng(image, (DWORD)bytes, &pngWidth, &pngHeight);
            if (SUCCEEDED(result) && (pngWidth != width || pngHeight != height))
                result = E_FAIL;
        }
        else
        {
            BitmapHeader header;
            result = ReadBitmapHeader(image, bytes, &header);
            // The bitmap's height counts its colour rows and its mask's: twice the entry's.
            if (SUCCEEDED(result) &&
                (header.headerSize < 40 || (header.compression != BI_RGB && header.compression != BI_BITFIELDS) ||
                 (Count)header.width != width ||
                 (header.height != (long long)(2 * height) && header.height != (long long)height) ||
                 header.headerSize + header.colourBytes + RowBytes(width, header.bitsPerPixel, 4) * height > bytes))
                result = E_FAIL;
        }
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

} // namespace

HRESULT CheckPictureHeader(const BYTE* data, DWORD size)
{
    if (!data)
        return E_FAIL;
    Count width = 0, height = 0;
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
        return CheckPng(data, size, &width, &height);
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3))
        return CheckJpeg(data, size);
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
        return CheckGif(data, size);
    if (StartsWith(data, size, "BM", 2))
        return CheckBmp(data, size);
    if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4))
        return CheckTiff(data, size);
    if (StartsWith(data, size, "\0\0\1\0", 4))
        return CheckIcon(data, size);
    return E_FAIL;
}
