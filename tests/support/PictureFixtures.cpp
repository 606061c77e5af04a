/*
 * Builds small picture files in memory and writes them to disk. A picture starts as a
 * FixturePixelsRecord, filled by MakeFixturePixels and released by FreeFixturePixels; an encoder
 * turns it into a malloc'd buffer of file bytes, through WIC or, for an icon, by hand, and
 * WriteBinaryFile saves that buffer. The palette and 16-bit BMP writers skip the record and lay
 * out headers and rows themselves. The function that asks for an encoded buffer frees it, also
 * after a failure, so its pointer starts as NULL.
 */
#include "support/PictureFixtures.h"
#include <objbase.h>
#include <wincodec.h>
#include <stdlib.h>
#include <string.h>

namespace
{

// A picture in memory before it is encoded: rows top to bottom, 0xAARRGGBB.
struct FixturePixelsRecord
{
    int width;
    int height;
    DWORD* pixels; // width * height values, owned
};

// Swaps red and blue: a COLORREF is 0x00BBGGRR, the result 0xAARRGGBB. In little-endian memory the
// result reads B, G, R, A, the byte order WriteWicFrame and EncodeIcon rely on when they copy
// pixels out.
DWORD ColourToPixel(COLORREF colour, BYTE alpha)
{
    return ((DWORD)alpha << 24) | ((DWORD)GetRValue(colour) << 16) | ((DWORD)GetGValue(colour) << 8) |
           (DWORD)GetBValue(colour);
}

// Fills the record with left in the first width / 2 columns and right in the rest: at width 5,
// columns 0 and 1 are left and 2 to 4 are right. After a 0 there is nothing to free, and a
// rejected size leaves the record untouched.
int MakeFixturePixels(FixturePixelsRecord* picture, int width, int height, COLORREF left, COLORREF right, BYTE alpha)
{
    // The limit keeps the buffer at 64 MB or less (4096 * 4096 * 4 bytes), so the int products of
    // width and height used on a record can't overflow.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return 0;
    picture->width = width;
    picture->height = height;
    picture->pixels = (DWORD*)malloc((size_t)width * height * sizeof(DWORD));
    if (!picture->pixels)
        return 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->pixels[y * width + x] = ColourToPixel(x < width / 2 ? left : right, alpha);
    return 1;
}

void FreeFixturePixels(FixturePixelsRecord* picture)
{
    free(picture->pixels);
    picture->pixels = NULL;
}

// Stores the low byte first, as BMP, ICO and the "II" form of TIFF want it, and byte by byte, so
// at needs no alignment.
void PutWord(BYTE* at, WORD value)
{
    at[0] = (BYTE)value;
    at[1] = (BYTE)(value >> 8);
}

void PutDword(BYTE* at, DWORD value)
{
    PutWord(at, (WORD)value);
    PutWord(at + 2, (WORD)(value >> 16));
}

// Maps a format name to its WIC container. The match is case-sensitive; an unknown name, "ico"
// among them, gives 0 and leaves container as it was.
int FormatContainer(const char* format, GUID* container)
{
    static const struct
    {
        const char* name;
        const GUID* container;
    } formats[] = {
        {"bmp", &GUID_ContainerFormatBmp}, {"png", &GUID_ContainerFormatPng},
        {"jpg", &GUID_ContainerFormatJpeg}, {"gif", &GUID_ContainerFormatGif},
        {"tif", &GUID_ContainerFormatTiff},
    };
    for (size_t i = 0; i < sizeof(formats) / sizeof(formats[0]); ++i)
        if (strcmp(format, formats[i].name) == 0)
        {
            *container = *formats[i].container;
            return 1;
        }
    return 0;
}

// Palette of the distinct colours of one frame (at most 256) and its pixels as indices.
int IndexFrame(IWICImagingFactory* factory, const FixturePixelsRecord* frame, IWICPalette** palette, BYTE* indices)
{
    WICColor colours[256];
    UINT colourCount = 0;
    for (int i = 0; i < frame->width * frame->height; ++i)
    {
        // Alpha is forced to opaque, so pixels that differ in alpha alone share one palette entry.
        WICColor colour = frame->pixels[i] | 0xFF000000;
        UINT index = 0;
        while (index < colourCount && colours[index] != colour)
            ++index;
        if (index == colourCount)
        {
            // A 257th distinct colour can't be indexed by a byte, so the frame is refused. No
            // palette has been created yet, and the caller's pointer stays NULL.
            if (colourCount == 256)
                return 0;
            colours[colourCount++] = colour;
        }
        indices[i] = (BYTE)index;
    }
    // Two entries at least: a one-colour palette is an odd case for some decoders.
    if (colourCount == 1)
        colours[colourCount++] = colours[0] == 0xFF000000 ? 0xFFFFFFFF : 0xFF000000;
    if (FAILED(factory->CreatePalette(palette)))
        return 0;
    if (FAILED((*palette)->InitializeCustom(colours, colourCount)))
    {
        (*palette)->Release();
        *palette = NULL;
        return 0;
    }
    return 1;
}

// Adds one frame to an initialised encoder and commits it; the encoder itself is committed later
// by EncodeWithWic. GIF frames become 8-bit indices with their own palette and ignore withAlpha;
// the others are written as BGRA or BGR.
int WriteWicFrame(IWICImagingFactory* factory, IWICBitmapEncoder* encoder, const GUID* container,
                  const FixturePixelsRecord* frame, int withAlpha)
{
    IWICBitmapFrameEncode* frameEncode = NULL;
    IPropertyBag2* options = NULL;
    if (FAILED(encoder->CreateNewFrame(&frameEncode, &options)))
        return 0;
    int ok = 0;
    int indexed = IsEqualGUID(*container, GUID_ContainerFormatGif);
    WICPixelFormatGUID wanted = indexed     ? GUID_WICPixelFormat8bppIndexed
                                : withAlpha ? GUID_WICPixelFormat32bppBGRA
                                            : GUID_WICPixelFormat24bppBGR;
    WICPixelFormatGUID format = wanted;
    UINT bytesPerPixel = indexed ? 1 : withAlpha ? 4 : 3;
    // Rounds the row up to a multiple of 4 bytes: 5 pixels of 3 bytes make 15, so the stride is
    // 16. The calloc below leaves the padding zero.
    UINT stride = ((UINT)frame->width * bytesPerPixel + 3) & ~3u;
    UINT bufferSize = stride * (UINT)frame->height;
    BYTE* buffer = (BYTE*)calloc(bufferSize, 1);
    BYTE* indices = indexed ? (BYTE*)malloc((size_t)frame->width * frame->height) : NULL;
    IWICPalette* palette = NULL;
    // The order matters to WIC: Initialize comes first, then size, format and palette, and the
    // pixels last. SetPixelFormat may change format to the nearest one the encoder supports; since
    // the rows are laid out for wanted, any other answer counts as failure.
    if (buffer && (!indexed || indices) && SUCCEEDED(frameEncode->Initialize(options)) &&
        SUCCEEDED(frameEncode->SetSize((UINT)frame->width, (UINT)frame->height)) &&
        SUCCEEDED(frameEncode->SetPixelFormat(&format)) && IsEqualGUID(format, wanted) &&
        (!indexed || IndexFrame(factory, frame, &palette, indices)) &&
        (!palette || SUCCEEDED(frameEncode->SetPalette(palette))))
    {
        for (int y = 0; y < frame->height; ++y)
        {
            BYTE* row = buffer + (size_t)y * stride;
            for (int x = 0; x < frame->width; ++x)
            {
                DWORD pixel = frame->pixels[y * frame->width + x];
                if (indexed)
                    row[x] = indices[y * frame->width + x];
                else
                    memcpy(row + (size_t)x * bytesPerPixel, &pixel, bytesPerPixel);
            }
        }
        ok = SUCCEEDED(frameEncode->WritePixels((UINT)frame->height, stride, bufferSize, buffer)) &&
             SUCCEEDED(frameEncode->Commit());
    }
    if (palette)
        palette->Release();
    free(indices);
    free(buffer);
    if (options)
        options->Release();
    frameEncode->Release();
    return ok;
}

// Encodes frames through WIC into a new buffer that the caller frees.
int EncodeWithWic(const char* format, const FixturePixelsRecord* frames, int frameCount, int withAlpha, BYTE** data,
                  DWORD* size)
{
    // On success data points to a malloc'd copy of the file, size bytes long. On failure data may
    // be untouched or may hold a buffer, so callers set it to NULL beforehand and free it either
    // way.
    GUID container;
    if (!FormatContainer(format, &container))
        return 0;
    // Fails when the thread already runs COM in another apartment mode. COM is usable then all the
    // same, so the work goes on, and the result just decides whether CoUninitialize is owed at the
    // end.
    HRESULT comResult = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    int ok = 0;
    IWICImagingFactory* factory = NULL;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   (void**)&factory)))
    {
        IStream* stream = NULL;
        IWICBitmapEncoder* encoder = NULL;
        if (SUCCEEDED(CreateStreamOnHGlobal(NULL, TRUE, &stream)) &&
            SUCCEEDED(factory->CreateEncoder(container, NULL, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)))
        {
            ok = 1;
            for (int i = 0; i < frameCount && ok; ++i)
                ok = WriteWicFrame(factory, encoder, &container, &frames[i], withAlpha);
            // The frames are committed one by one before this; the container is complete in the
            // stream after the encoder's own Commit.
            ok = ok && SUCCEEDED(encoder->Commit());
            STATSTG status;
            HGLOBAL memory = NULL;
            // The length comes from Stat, because the memory block behind the stream can be larger
            // than what was written to it.
            if (ok && SUCCEEDED(stream->Stat(&status, STATFLAG_NONAME)) &&
                SUCCEEDED(GetHGlobalFromStream(stream, &memory)))
            {
                *size = (DWORD)status.cbSize.QuadPart;
                *data = (BYTE*)malloc(*size ? *size : 1);
                // The stream owns this memory and frees it on its last Release (the TRUE given at
                // creation), so the bytes are copied out while the stream is still held.
                void* bytes = GlobalLock(memory);
                ok = *data && bytes;
                if (ok)
                    memcpy(*data, bytes, *size);
                if (bytes)
                    GlobalUnlock(memory);
            }
            else
                ok = 0;
        }
        if (encoder)
            encoder->Release();
        if (stream)
            stream->Release();
        // The COM objects are released before CoUninitialize, which may unload the libraries their
        // code lives in.
        factory->Release();
    }
    if (SUCCEEDED(comResult))
        CoUninitialize();
    return ok;
}

// One 32-bit image with an all-opaque mask, written by hand: Wine has no ICO encoder.
int EncodeIcon(const FixturePixelsRecord* picture, BYTE** data, DWORD* size)
{
    // An icon directory entry holds each side in one byte, so 256 is the largest side it can
    // express.
    if (picture->width > 256 || picture->height > 256)
        return 0;
    DWORD pixelBytes = (DWORD)picture->width * picture->height * 4;
    // The mask has 1 bit per pixel in rows padded to 32 bits: a width of 33 takes 8 bytes. A 16 x
    // 16 icon has 40 + 1024 + 64 = 1128 image bytes and 1150 in the file.
    DWORD maskStride = (((DWORD)picture->width + 31) / 32) * 4;
    DWORD maskBytes = maskStride * picture->height;
    DWORD imageBytes = sizeof(BITMAPINFOHEADER) + pixelBytes + maskBytes;
    *size = 6 + 16 + imageBytes;
    *data = (BYTE*)calloc(*size, 1);
    if (!*data)
        return 0;
    BYTE* at = *data;
    PutWord(at + 2, 1); // resource type: icon
    PutWord(at + 4, 1); // one image
    at += 6;
    // A side of 256 doesn't fit the byte and is stored as 0, which the format reads as 256.
    at[0] = (BYTE)(picture->width == 256 ? 0 : picture->width);
    at[1] = (BYTE)(picture->height == 256 ? 0 : picture->height);
    PutWord(at + 4, 1);
    PutWord(at + 6, 32);
    PutDword(at + 8, imageBytes);
    // The image starts at byte 22, after the 6-byte header and the single 16-byte entry.
    PutDword(at + 12, 22);
    at += 16;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = picture->width;
    header.biHeight = picture->height * 2; // colour image and mask
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    memcpy(at, &header, sizeof(header));
    at += sizeof(header);
    // Rows go bottom to top, as a positive biHeight demands. The mask behind them stays at the
    // zeros from calloc, which marks every pixel as opaque.
    for (int y = picture->height - 1; y >= 0; --y)
        for (int x = 0; x < picture->width; ++x, at += 4)
            PutDword(at, picture->pixels[y * picture->width + x]);
    return 1;
}

// Sends "ico" to the hand-written encoder, which takes exactly one frame and ignores withAlpha,
// and any other name to WIC.
int EncodeFixture(const char* format, const FixturePixelsRecord* frames, int frameCount, int withAlpha, BYTE** data,
                  DWORD* size)
{
    if (strcmp(format, "ico") == 0)
        return frameCount == 1 && EncodeIcon(&frames[0], data, size);
    return EncodeWithWic(format, frames, frameCount, withAlpha, data, size);
}

int WriteFixture(const char* path, const char* format, int width, int height, COLORREF left, COLORREF right)
{
    FixturePixelsRecord picture;
    if (!MakeFixturePixels(&picture, width, height, left, right, 255))
        return 0;
    BYTE* data = NULL;
    DWORD size = 0;
    int ok = EncodeFixture(format, &picture, 1, 0, &data, &size) && WriteBinaryFile(path, data, size);
    free(data);
    FreeFixturePixels(&picture);
    return ok;
}

// The start of a BMP file: file header and an info header for bitsPerPixel.
void PutBmpHeaders(BYTE* at, DWORD fileSize, DWORD pixelOffset, int width, int height, int bitsPerPixel,
                   DWORD compression, int coloursUsed)
{
    // Expects a zeroed buffer: the reserved bytes 6 to 9 are left alone. The positive height makes
    // the file bottom-up, so callers put the last row first.
    at[0] = 'B';
    at[1] = 'M';
    PutDword(at + 2, fileSize);
    PutDword(at + 10, pixelOffset);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = (WORD)bitsPerPixel;
    header.biCompression = compression;
    header.biSizeImage = fileSize - pixelOffset;
    header.biClrUsed = (DWORD)coloursUsed;
    // The info header begins at byte 14, which is not 4-byte aligned, so it is built in a local
    // and copied.
    memcpy(at + sizeof(BITMAPFILEHEADER), &header, sizeof(header));
}

} // namespace

// Replaces an existing file. A size of 0 skips WriteFile and leaves an empty file, which counts as
// success; a short write counts as failure, though the file stays on disk.
int WriteBinaryFile(const char* path, const void* data, DWORD size)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    BOOL ok = size == 0 || WriteFile(file, data, size, &written, NULL);
    CloseHandle(file);
    return ok && written == size;
}

int WriteSolidPicture(const char* path, const char* format, int width, int height, COLORREF colour)
{
    return WriteFixture(path, format, width, height, colour, colour);
}

int WriteTwoColourPicture(const char* path, const char* format, int width, int height, COLORREF left,
                          COLORREF right)
{
    return WriteFixture(path, format, width, height, left, right);
}

// The colour is stored as given, not multiplied by alpha, since the BGRA format holds straight
// alpha.
int WriteAlphaPng(const char* path, int width, int height, COLORREF colour, BYTE alpha)
{
    FixturePixelsRecord picture;
    if (!MakeFixturePixels(&picture, width, height, colour, colour, alpha))
        return 0;
    BYTE* data = NULL;
    DWORD size = 0;
    int ok = EncodeWithWic("png", &picture, 1, 1, &data, &size) && WriteBinaryFile(path, data, size);
    free(data);
    FreeFixturePixels(&picture);
    return ok;
}

// Writes the palette and packed rows by hand. The caller supplies width * height indices, one per
// byte; a palette may be shorter than the depth allows, and biClrUsed then tells readers its
// length.
int WriteIndexedBmp(const char* path, int bitsPerPixel, int width, int height, const COLORREF* palette,
                    int paletteCount, const BYTE* indices)
{
    if ((bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) || paletteCount < 1 ||
        paletteCount > (1 << bitsPerPixel) || width <= 0 || height <= 0)
        return 0;
    // Rows are padded to 32 bits: 10 pixels of 4 bits are 40 bits, so the stride is 8 bytes.
    DWORD stride = (((DWORD)width * bitsPerPixel + 31) / 32) * 4;
    // With 16 colours the pixels start at 14 + 40 + 64 = 118.
    DWORD pixelOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + paletteCount * 4;
    DWORD fileSize = pixelOffset + stride * height;
    BYTE* data = (BYTE*)calloc(fileSize, 1);
    if (!data)
        return 0;
    PutBmpHeaders(data, fileSize, pixelOffset, width, height, bitsPerPixel, BI_RGB, paletteCount);
    BYTE* entry = data + sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    for (int i = 0; i < paletteCount; ++i, entry += 4)
    {
        // Palette entries are stored blue, green, red, with a fourth byte that stays 0.
        entry[0] = GetBValue(palette[i]);
        entry[1] = GetGValue(palette[i]);
        entry[2] = GetRValue(palette[i]);
    }
    int perByte = 8 / bitsPerPixel;
    for (int y = 0; y < height; ++y)
    {
        BYTE* row = data + pixelOffset + (DWORD)(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x)
        {
            // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by
            // 0, at 1 bit x = 0 shifts by 7. The mask on the index keeps a value too large for the
            // depth from spilling into its neighbours.
            int shift = 8 - bitsPerPixel * (x % perByte + 1);
            row[x / perByte] |= (BYTE)((indices[y * width + x] & ((1 << bitsPerPixel) - 1)) << shift);
        }
    }
    int ok = WriteBinaryFile(path, data, fileSize);
    free(data);
    return ok;
}

int Write16BitBmp(const char* path, int width, int height, COLORREF colour, int use565)
{
    if (width <= 0 || height <= 0)
        return 0;
    DWORD stride = (((DWORD)width * 16 + 31) / 32) * 4;
    // BI_BITFIELDS puts three DWORD masks between the header and the pixels, which then start at
    // 66 instead of 54.
    DWORD maskBytes = use565 ? 12 : 0;
    DWORD pixelOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + maskBytes;
    DWORD fileSize = pixelOffset + stride * height;
    BYTE* data = (BYTE*)calloc(fileSize, 1);
    if (!data)
        return 0;
    PutBmpHeaders(data, fileSize, pixelOffset, width, height, 16, use565 ? BI_BITFIELDS : BI_RGB, 0);
    WORD pixel;
    if (use565)
    {
        BYTE* masks = data + sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        PutDword(masks, 0xF800);
        PutDword(masks + 4, 0x07E0);
        PutDword(masks + 8, 0x001F);
        // Drops the low 3 bits of red and blue and the low 2 of green: RGB(255, 128, 0) gives 31
        // << 11 | 32 << 5 = 0xFC00. A test that reads the picture back has to allow for this loss.
        pixel = (WORD)(((GetRValue(colour) >> 3) << 11) | ((GetGValue(colour) >> 2) << 5) | (GetBValue(colour) >> 3));
    }
    else
        pixel = (WORD)(((GetRValue(colour) >> 3) << 10) | ((GetGValue(colour) >> 3) << 5) | (GetBValue(colour) >> 3));
    // Rows need no flipping here, as every pixel is the same.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PutWord(data + pixelOffset + (DWORD)y * stride + x * 2, pixel);
    int ok = WriteBinaryFile(path, data, fileSize);
    free(data);
    return ok;
}

int WriteGifFrames(const char* path, int width, int height, const COLORREF* colours, int frameCount)
{
    FixturePixelsRecord frames[8];
    if (frameCount < 1 || frameCount > 8)
        return 0;
    // Counts the frames that got their pixels. The array starts uninitialised, so the cleanup
    // below frees just those, also when a later frame failed.
    int made = 0;
    while (made < frameCount && MakeFixturePixels(&frames[made], width, height, colours[made], colours[made], 255))
        ++made;
    BYTE* data = NULL;
    DWORD size = 0;
    int ok = made == frameCount && EncodeWithWic("gif", frames, frameCount, 0, &data, &size) &&
             WriteBinaryFile(path, data, size);
    free(data);
    while (made > 0)
        FreeFixturePixels(&frames[--made]);
    return ok;
}

// Marks the picture as rotated or mirrored without touching its pixels: width, height, left and
// right describe the stored image, before a viewer applies the orientation. The value is written
// unchecked.
int WriteOrientedJpeg(const char* path, int width, int height, COLORREF left, COLORREF right, int orientation)
{
    FixturePixelsRecord picture;
    if (!MakeFixturePixels(&picture, width, height, left, right, 255))
        return 0;
    BYTE* data = NULL;
    DWORD size = 0;
    // The splice below splits the file after its 2-byte start marker, so there has to be something
    // beyond it.
    int ok = EncodeWithWic("jpg", &picture, 1, 0, &data, &size) && size > 2;
    FreeFixturePixels(&picture);
    if (ok)
    {
        // APP1 "Exif": a little-endian TIFF header and one IFD with the orientation tag (0x0112).
        BYTE exif[36] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
        // The directory starts at byte 18 of the block: 4 bytes of marker and length, 6 of "Exif"
        // and its zeros, then the 8-byte TIFF header. Its single entry fills bytes 20 to 31, and
        // the last four zeros say that no directory follows. The segment length, 34, is big-endian
        // and counts itself but not the marker; the TIFF fields are little-endian, as PutWord
        // writes them.
        PutWord(exif + 18, 1);
        PutWord(exif + 20, 0x0112);
        PutWord(exif + 22, 3); // SHORT
        PutDword(exif + 24, 1);
        PutWord(exif + 28, (WORD)orientation);
        DWORD outputSize = size + sizeof(exif);
        BYTE* output = (BYTE*)malloc(outputSize);
        ok = output != NULL;
        if (ok)
        {
            // Start marker, Exif block, then the rest of the encoded file, so that the block is
            // the first segment a reader meets.
            memcpy(output, data, 2);
            memcpy(output + 2, exif, sizeof(exif));
            memcpy(output + 2 + sizeof(exif), data + 2, size - 2);
            ok = WriteBinaryFile(path, output, outputSize);
            free(output);
        }
    }
    free(data);
    return ok;
}

// Encodes the whole picture and saves its beginning, so the headers still promise the full size.
// percentKept has to lie between 0 and 100, as data holds no more than size bytes; 0 gives an
// empty file.
int WriteTruncatedPicture(const char* path, const char* format, int width, int height, COLORREF colour,
                          int percentKept)
{
    FixturePixelsRecord picture;
    if (!MakeFixturePixels(&picture, width, height, colour, colour, 255))
        return 0;
    BYTE* data = NULL;
    DWORD size = 0;
    int ok = EncodeFixture(format, &picture, 1, 0, &data, &size) &&
             WriteBinaryFile(path, data, (DWORD)((unsigned long long)size * percentKept / 100));
    free(data);
    FreeFixturePixels(&picture);
    return ok;
}
