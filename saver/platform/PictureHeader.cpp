// The picture header reader. Every read stays inside the bytes given: what
// lies beyond them is "cut", so a caller that has only the start of a file
// learns that it needs more, never a size taken from bytes it does not have.
#include "platform/PictureHeader.h"
#include <string.h>

namespace
{

// Bit masks with alpha (compression 6), a Windows CE form that some SDKs do not name.
const DWORD AlphaBitfields = 6;

const PictureCount LongMaximum = 0x7FFFFFFF;
const long long LongMinimum = -0x7FFFFFFFll - 1;

const char PngSignature[] = "\x89PNG\r\n\x1a\n";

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

// An icon's side as its directory entry gives it: 0 stands for 256.
PictureCount IconSide(BYTE side)
{
    return side ? side : 256;
}

int StartsWith(const BYTE* data, PictureCount size, const char* signature, DWORD length)
{
    return size >= length && memcmp(data, signature, length) == 0;
}

// The PNG signature and its IHDR chunk.
int ReadPng(const BYTE* data, DWORD size, PictureHeaderRecord* header)
{
    header->format = PictureFormatPng;
    if (size < 8 + 8 + 13 + 4)
        return PictureHeaderCut;
    if (Big32(data + 8) != 13 || memcmp(data + 12, "IHDR", 4) != 0)
        return PictureHeaderBroken;
    const BYTE* fields = data + 16;
    header->width = Big32(fields);
    header->height = Big32(fields + 4);
    PictureCount depth = fields[8];
    BYTE colourType = fields[9];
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
    if (channels == 0 || fields[10] != 0 || fields[11] != 0 || fields[12] > 1 || header->width > LongMaximum ||
        header->height > LongMaximum)
        return PictureHeaderBroken;
    header->bitsPerPixel = depth * channels;
    return PictureHeaderRead;
}

// JPEG: the segments up to the frame header (SOF0 to SOF15 but DHT, JPG and DAC).
int ReadJpeg(const BYTE* data, DWORD size, PictureHeaderRecord* header)
{
    header->format = PictureFormatJpeg;
    DWORD at = 2;
    while (at < size)
    {
        // The decoder skips stray bytes before a marker, as it does a stuffed 0xFF 0x00,
        // so the frame header found here is the one it finds.
        while (at < size && data[at] != 0xFF)
            ++at;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return PictureHeaderCut;
        BYTE marker = data[at++];
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // Image data or the end before any frame header: no picture.
        if (marker == 0xDA || marker == 0xD9)
            return PictureHeaderBroken;
        if (at + 2 > size)
            return PictureHeaderCut;
        DWORD length = Big16(data + at);
        if (length < 2)
            return PictureHeaderBroken;
        if ((PictureCount)at + length > size)
            return PictureHeaderCut;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        {
            if (length < 8)
                return PictureHeaderBroken;
            header->height = Big16(data + at + 3);
            header->width = Big16(data + at + 5);
            DWORD components = data[at + 7];
            if (components == 0 || length != 8 + 3 * components)
                return PictureHeaderBroken;
            header->components = components;
            header->progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            return PictureHeaderRead;
        }
        at += length;
    }
    return PictureHeaderCut;
}

// Where a GIF's first block lies: after its logical screen and global colour table.
PictureCount GifFirstBlock(const BYTE* data)
{
    PictureCount at = 13;
    if (data[10] & 0x80)
        at += 3u << ((data[10] & 7) + 1);
    return at;
}

// Moves *at past the GIF block it starts and gives the block's first byte: an
// extension's sub-blocks up to one of length 0, an image's descriptor, local
// colour table, code size and data sub-blocks. *descriptor is where an image's
// fields start. Past the end of the bytes when they end inside the block.
BYTE SkipGifBlock(const BYTE* data, DWORD size, PictureCount* at, PictureCount* descriptor)
{
    BYTE block = data[(*at)++];
    if (block == 0x21)
        ++*at; // the label
    else if (block == 0x2C)
    {
        *descriptor = *at;
        if (*at + 9 > size)
        {
            *at = (PictureCount)size + 1;
            return block;
        }
        BYTE flags = data[*at + 8];
        *at += 9;
        if (flags & 0x80)
            *at += 3u << ((flags & 7) + 1);
        ++*at; // the LZW minimum code size
    }
    else
        return block;
    while (*at < size && data[*at] != 0)
        *at += 1 + data[*at];
    ++*at;
    return block;
}

// What NextGifFrame gives at the trailer, beside the PictureHeaderResult values.
const int GifTrailerMet = -1;

// The next image of a GIF from *at on, past the extensions before it:
// PictureHeaderRead with its size and *at past it, PictureHeaderCut when the
// bytes end first (inside its descriptor too), PictureHeaderBroken at a byte
// that starts no block, GifTrailerMet at the trailer.
int NextGifFrame(const BYTE* data, DWORD size, PictureCount* at, PictureCount* width, PictureCount* height)
{
    while (*at < size)
    {
        PictureCount descriptor = 0;
        BYTE block = SkipGifBlock(data, size, at, &descriptor);
        if (block == 0x3B)
            return GifTrailerMet;
        if (block == 0x2C)
        {
            if (descriptor + 9 > size)
                return PictureHeaderCut;
            *width = Little16(data + descriptor + 4);
            *height = Little16(data + descriptor + 6);
            return PictureHeaderRead;
        }
        if (block != 0x21)
            return PictureHeaderBroken;
    }
    return PictureHeaderCut;
}

// GIF: the logical screen, then the blocks up to the first image descriptor.
int ReadGif(const BYTE* data, DWORD size, PictureHeaderRecord* header)
{
    header->format = PictureFormatGif;
    if (size < 13)
        return PictureHeaderCut;
    PictureCount at = GifFirstBlock(data);
    // A frame may be larger than the logical screen; the decoder gives the frame.
    int result = NextGifFrame(data, size, &at, &header->width, &header->height);
    return result == GifTrailerMet ? PictureHeaderBroken : result;
}

// The info header at data (available bytes from there) and its colour table or bit masks.
int ReadBitmapInfo(const BYTE* data, PictureCount available, BitmapInfoRecord* info)
{
    if (available < 12)
        return PictureHeaderCut;
    info->headerSize = Little32(data);
    info->compression = BI_RGB;
    if (info->headerSize == 12)
    {
        info->width = Little16(data + 4);
        info->height = Little16(data + 6);
        info->bitsPerPixel = Little16(data + 10);
    }
    else
    {
        if (info->headerSize < 40 || info->headerSize > 124)
            return PictureHeaderBroken;
        if (info->headerSize > available)
            return PictureHeaderCut;
        info->width = (LONG)Little32(data + 4);
        info->height = (LONG)Little32(data + 8);
        info->bitsPerPixel = Little16(data + 14);
        info->compression = Little32(data + 16);
    }
    // Which bit counts each compression allows, bit n standing for n bits per pixel.
    static const struct
    {
        DWORD compression;
        PictureCount bitCounts;
    } Compressions[] = {{BI_RGB, 1ull << 1 | 1ull << 4 | 1ull << 8 | 1ull << 16 | 1ull << 24 | 1ull << 32},
                        {BI_RLE8, 1ull << 8},
                        {BI_RLE4, 1ull << 4},
                        {BI_BITFIELDS, 1ull << 16 | 1ull << 32},
                        {AlphaBitfields, 1ull << 16 | 1ull << 32}};
    int allowed = 0;
    for (size_t i = 0; i < sizeof(Compressions) / sizeof(Compressions[0]); ++i)
        if (Compressions[i].compression == info->compression && info->bitsPerPixel <= 32 &&
            (Compressions[i].bitCounts >> info->bitsPerPixel & 1))
            allowed = 1;
    if (!allowed || info->width <= 0 || info->height == 0 || info->height == LongMinimum)
        return PictureHeaderBroken;
    PictureCount colours = 0;
    if (info->bitsPerPixel <= 8)
    {
        PictureCount used = info->headerSize >= 40 ? Little32(data + 32) : 0;
        if (used > (1u << info->bitsPerPixel))
            return PictureHeaderBroken;
        colours = used ? used : 1u << info->bitsPerPixel;
    }
    info->colourBytes = colours * (info->headerSize == 12 ? 3 : 4);
    if (info->headerSize == 40 && (info->compression == BI_BITFIELDS || info->compression == AlphaBitfields))
        info->colourBytes = info->compression == BI_BITFIELDS ? 12 : 16;
    if (info->headerSize + info->colourBytes > available)
        return PictureHeaderCut;
    return PictureHeaderRead;
}

// BMP: file header and info header; a negative height (rows top to bottom) is legal.
int ReadBmp(const BYTE* data, DWORD size, PictureHeaderRecord* header)
{
    header->format = PictureFormatBmp;
    if (size < 14 + 12)
        return PictureHeaderCut;
    int result = ReadBitmapInfo(data + 14, size - 14, &header->bitmap);
    if (result != PictureHeaderRead)
        return result;
    header->width = (PictureCount)header->bitmap.width;
    header->height = (PictureCount)(header->bitmap.height < 0 ? -header->bitmap.height : header->bitmap.height);
    header->bitsPerPixel = header->bitmap.bitsPerPixel;
    header->pixelOffset = Little32(data + 10);
    return PictureHeaderRead;
}

// A TIFF directory entry, inside the bytes read.
struct TiffEntryRecord
{
    const BYTE* entry;
    int little;
};

PictureCount TiffCount(TiffEntryRecord field)
{
    return field.little ? Little32(field.entry + 4) : Big32(field.entry + 4);
}

// Value index of a TIFF field: inline when the field's values fit in 4 bytes, else at their offset.
int TiffValue(const BYTE* data, DWORD size, TiffEntryRecord field, PictureCount index, PictureCount* value)
{
    int little = field.little;
    DWORD type = little ? Little16(field.entry + 2) : Big16(field.entry + 2);
    PictureCount count = TiffCount(field);
    PictureCount width = type == 3 ? 2 : type == 4 ? 4 : type == 1 ? 1 : 0;
    if (width == 0 || index >= count)
        return PictureHeaderBroken;
    const BYTE* at = field.entry + 8;
    if (count * width > 4)
    {
        PictureCount offset = little ? Little32(field.entry + 8) : Big32(field.entry + 8);
        if (offset + count * width > size)
            return PictureHeaderCut;
        at = data + offset;
    }
    at += index * width;
    *value = width == 1 ? *at : width == 2 ? (little ? Little16(at) : Big16(at)) : (little ? Little32(at) : Big32(at));
    return PictureHeaderRead;
}

// The bytes that the strips hold inside the bytes read; 0 when a strip lies beyond them.
PictureCount TiffStripBytes(const BYTE* data, DWORD size, TiffEntryRecord offsets, TiffEntryRecord counts)
{
    PictureCount strips = TiffCount(offsets);
    if (strips != TiffCount(counts))
        return 0;
    PictureCount total = 0;
    for (PictureCount i = 0; i < strips; ++i)
    {
        PictureCount offset = 0, bytes = 0;
        if (TiffValue(data, size, offsets, i, &offset) != PictureHeaderRead ||
            TiffValue(data, size, counts, i, &bytes) != PictureHeaderRead || offset + bytes > size)
            return 0;
        total += bytes;
    }
    return total;
}

// TIFF: the first image file directory.
int ReadTiff(const BYTE* data, DWORD size, PictureHeaderRecord* header)
{
    header->format = PictureFormatTiff;
    int little = data[0] == 'I';
    if (size < 8)
        return PictureHeaderCut;
    PictureCount directory = little ? Little32(data + 4) : Big32(data + 4);
    if (directory < 8)
        return PictureHeaderBroken;
    if (directory + 2 > size)
        return PictureHeaderCut;
    PictureCount entries = little ? Little16(data + directory) : Big16(data + directory);
    if (entries == 0)
        return PictureHeaderBroken;
    if (directory + 2 + entries * 12 > size)
        return PictureHeaderCut;
    // Tags: 256 width, 257 height, 258 bits per sample, 259 compression, 277 samples per pixel.
    PictureCount bitsPerSample = 1, samples = 1;
    header->compression = 1;
    TiffEntryRecord stripOffsets = {NULL, little}; // tag 273
    TiffEntryRecord stripCounts = {NULL, little};  // tag 279
    // The tags that give the image's size and layout: width, height, bits per
    // sample, compression, strip offsets, samples per pixel, rows per strip,
    // strip byte counts, tile width, length, offsets and byte counts.
    static const DWORD LayoutTags[] = {256, 257, 258, 259, 273, 277, 278, 279, 322, 323, 324, 325};
    int layoutTagsSeen[sizeof(LayoutTags) / sizeof(LayoutTags[0])] = {};
    for (PictureCount i = 0; i < entries; ++i)
    {
        TiffEntryRecord field = {data + directory + 2 + i * 12, little};
        DWORD tag = little ? Little16(field.entry) : Big16(field.entry);
        // A decoder may take either copy of a tag given twice, so no copy can be judged as the one it takes.
        for (size_t t = 0; t < sizeof(LayoutTags) / sizeof(LayoutTags[0]); ++t)
            if (LayoutTags[t] == tag && layoutTagsSeen[t]++)
                return PictureHeaderBroken;
        PictureCount* value = tag == 256 ? &header->width : tag == 257 ? &header->height
                            : tag == 258 ? &bitsPerSample : tag == 259 ? &header->compression
                            : tag == 277 ? &samples : NULL;
        if (value)
        {
            int result = TiffValue(data, size, field, 0, value);
            if (result != PictureHeaderRead)
                return result;
        }
        if (tag == 273)
            stripOffsets.entry = field.entry;
        if (tag == 279)
            stripCounts.entry = field.entry;
    }
    if (bitsPerSample == 0 || bitsPerSample > 64 || samples == 0 || samples > 16)
        return PictureHeaderBroken;
    header->bitsPerPixel = bitsPerSample * samples;
    header->stripsGiven = stripOffsets.entry && stripCounts.entry;
    // Only uncompressed strips have a size to compare; tiles go to the decoder as they are.
    if (header->compression == 1 && header->stripsGiven)
        header->stripBytes = TiffStripBytes(data, size, stripOffsets, stripCounts);
    return PictureHeaderRead;
}

// ICO: the directory; the decoder gives the first image.
int ReadIcon(const BYTE* data, DWORD size, PictureHeaderRecord* header)
{
    header->format = PictureFormatIcon;
    if (size < 6)
        return PictureHeaderCut;
    header->images = Little16(data + 4);
    if (header->images == 0)
        return PictureHeaderBroken;
    if (6 + 16 * header->images > size)
        return PictureHeaderCut;
    header->width = IconSide(data[6]);
    header->height = IconSide(data[7]);
    return PictureHeaderRead;
}

} // namespace

int ReadPictureHeader(const BYTE* data, DWORD size, PictureHeaderRecord* header)
{
    memset(header, 0, sizeof(*header));
    static const struct
    {
        const char* signature;
        DWORD length;
        int (*read)(const BYTE* data, DWORD size, PictureHeaderRecord* header);
    } Formats[] = {{PngSignature, 8, ReadPng},  {"\xFF\xD8\xFF", 3, ReadJpeg}, {"GIF87a", 6, ReadGif},
                   {"GIF89a", 6, ReadGif},      {"BM", 2, ReadBmp},           {"II*\0", 4, ReadTiff},
                   {"MM\0*", 4, ReadTiff},      {"\0\0\1\0", 4, ReadIcon}};
    int cut = 0;
    for (size_t i = 0; i < sizeof(Formats) / sizeof(Formats[0]); ++i)
    {
        if (StartsWith(data, size, Formats[i].signature, Formats[i].length))
            return Formats[i].read(data, size, header);
        if (size < Formats[i].length && (size == 0 || memcmp(data, Formats[i].signature, size) == 0))
            cut = 1;
    }
    return cut ? PictureHeaderCut : PictureHeaderBroken;
}

int ReadIconImage(const BYTE* data, DWORD size, PictureCount index, IconImageRecord* image)
{
    memset(image, 0, sizeof(*image));
    if (size < 6)
        return PictureHeaderCut;
    PictureCount images = Little16(data + 4);
    PictureCount directoryEnd = 6 + 16 * images;
    if (index >= images)
        return PictureHeaderBroken;
    if (directoryEnd > size)
        return PictureHeaderCut;
    const BYTE* entry = data + 6 + 16 * index;
    image->width = IconSide(entry[0]);
    image->height = IconSide(entry[1]);
    image->bytes = Little32(entry + 8);
    image->offset = Little32(entry + 12);
    if (image->offset < directoryEnd)
        return PictureHeaderBroken;
    if (image->bytes > size || image->offset + image->bytes > size)
        return PictureHeaderCut;
    const BYTE* start = data + image->offset;
    int result;
    if (StartsWith(start, image->bytes, PngSignature, 8))
        result = ReadPng(start, (DWORD)image->bytes, &image->image);
    else
    {
        image->image.format = PictureFormatBmp;
        result = ReadBitmapInfo(start, image->bytes, &image->image.bitmap);
    }
    // The entry gives the image's length: a header longer than that is broken, not cut.
    return result == PictureHeaderCut ? PictureHeaderBroken : result;
}

int ReadGifFrames(const BYTE* data, DWORD size, GifFramesRecord* frames)
{
    memset(frames, 0, sizeof(*frames));
    if (size < 13)
        return PictureHeaderCut;
    PictureCount at = GifFirstBlock(data);
    PictureCount width = 0;
    PictureCount height = 0;
    int result = PictureHeaderRead;
    while ((result = NextGifFrame(data, size, &at, &width, &height)) == PictureHeaderRead)
    {
        // Both below 2^16, and no more frames than bytes: the sum fits.
        ++frames->frames;
        frames->pixels += width * height;
        if (width * height > frames->largest)
            frames->largest = width * height;
        if (width == 0 || height == 0)
            ++frames->emptyFrames;
    }
    return result == GifTrailerMet ? PictureHeaderRead : result;
}
