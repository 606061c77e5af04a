// Decoding one picture file through the Windows Imaging Component into a DIB
// section that keeps the file's pixel format where GDI can hold it.
#include "platform/ImageDecoding.h"
#include "platform/ExactAnsiText.h"
#include "platform/PictureHeaderCheck.h"
#include "platform/WorkerPieces.h"
#include <stdlib.h>
#include <string.h>

namespace
{

const int MaximumPathLength = 259;
const DWORD MaximumFileSize = 0x40000000;
const UINT TrialBandBytes = 256 * 1024; // a band of rows for a trial decode, small enough to be reused by the heap
const size_t SharedTouchLeast = 8 * 1024 * 1024; // a smaller bitmap's memory is taken by the decoder's copy alone
const size_t TouchPieceBytes = 4 * 1024 * 1024;
const size_t TouchStep = 4096;                   // no page is smaller

// How the pixels of a decoded format reach the DIB.
enum PixelKind
{
    PixelIndexed = 0, // the file's palette becomes the colour table
    PixelGrey = 1,    // a grey ramp becomes the colour table
    PixelDirect = 2,  // copied as they are
    PixelAlpha = 3    // 32-bit ARGB
};

struct PixelLayout
{
    const GUID* format;     // what the decoder gives
    int bitsPerPixel;       // of the DIB
    int kind;               // a PixelKind
    const GUID* copyFormat; // what CopyPixels writes into the DIB
};

const PixelLayout PixelLayouts[] = {
    {&GUID_WICPixelFormat1bppIndexed, 1, PixelIndexed, &GUID_WICPixelFormat1bppIndexed},
    {&GUID_WICPixelFormat4bppIndexed, 4, PixelIndexed, &GUID_WICPixelFormat4bppIndexed},
    {&GUID_WICPixelFormat8bppIndexed, 8, PixelIndexed, &GUID_WICPixelFormat8bppIndexed},
    {&GUID_WICPixelFormatBlackWhite, 1, PixelGrey, &GUID_WICPixelFormatBlackWhite},
    {&GUID_WICPixelFormat4bppGray, 4, PixelGrey, &GUID_WICPixelFormat4bppGray},
    {&GUID_WICPixelFormat8bppGray, 8, PixelGrey, &GUID_WICPixelFormat8bppGray},
    {&GUID_WICPixelFormat16bppBGR555, 16, PixelDirect, &GUID_WICPixelFormat16bppBGR555},
    {&GUID_WICPixelFormat16bppBGR565, 16, PixelDirect, &GUID_WICPixelFormat16bppBGR565},
    {&GUID_WICPixelFormat24bppBGR, 24, PixelDirect, &GUID_WICPixelFormat24bppBGR},
    {&GUID_WICPixelFormat24bppRGB, 24, PixelDirect, &GUID_WICPixelFormat24bppBGR},
    {&GUID_WICPixelFormat32bppBGR, 32, PixelDirect, &GUID_WICPixelFormat32bppBGR},
    {&GUID_WICPixelFormat32bppBGRA, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat32bppPBGRA, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat32bppRGBA, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat32bppPRGBA, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat16bppBGRA5551, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat64bppRGBA, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat64bppPRGBA, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat64bppBGRA, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat64bppPBGRA, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat40bppCMYKAlpha, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat80bppCMYKAlpha, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat128bppRGBAFloat, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat128bppPRGBAFloat, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat64bppRGBAHalf, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
    {&GUID_WICPixelFormat64bppRGBAFixedPoint, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA},
};

const PixelLayout OpaqueFallback = {&GUID_WICPixelFormatUndefined, 32, PixelDirect, &GUID_WICPixelFormat32bppBGR};
const PixelLayout AlphaFallback = {&GUID_WICPixelFormatUndefined, 32, PixelAlpha, &GUID_WICPixelFormat32bppBGRA};

// A format GDI cannot hold becomes 32-bit: ARGB when it has transparency, RGB otherwise.
int FormatHasAlpha(IWICImagingFactory* factory, const GUID* format)
{
    IWICComponentInfo* info = NULL;
    if (FAILED(factory->CreateComponentInfo(*format, &info)))
        return 0;
    IWICPixelFormatInfo2* formatInfo = NULL;
    BOOL transparent = FALSE;
    if (SUCCEEDED(info->QueryInterface(IID_IWICPixelFormatInfo2, (void**)&formatInfo)))
    {
        if (FAILED(formatInfo->SupportsTransparency(&transparent)))
            transparent = FALSE;
        formatInfo->Release();
    }
    info->Release();
    return transparent != FALSE;
}

const PixelLayout* FindPixelLayout(IWICImagingFactory* factory, const GUID* format)
{
    for (size_t i = 0; i < sizeof(PixelLayouts) / sizeof(PixelLayouts[0]); ++i)
        if (IsEqualGUID(*format, *PixelLayouts[i].format))
            return &PixelLayouts[i];
    return FormatHasAlpha(factory, format) ? &AlphaFallback : &OpaqueFallback;
}

// The whole file in a new buffer that the caller frees.
HRESULT ReadWholeFile(const WCHAR* path, BYTE** data, DWORD* size)
{
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return E_FAIL;
    // Shared for deletion too: a picture read on a worker never keeps the person from deleting it.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return E_FAIL;
    HRESULT result = E_FAIL;
    LARGE_INTEGER fileSize;
    if (GetFileSizeEx(file, &fileSize) && fileSize.QuadPart > 0)
    {
        if (fileSize.QuadPart > MaximumFileSize)
            result = E_OUTOFMEMORY;
        else
        {
            *size = (DWORD)fileSize.QuadPart;
            *data = (BYTE*)malloc(*size);
            if (!*data)
                result = E_OUTOFMEMORY;
            else
            {
                DWORD read = 0;
                if (ReadFile(file, *data, *size, &read, NULL) && read == *size)
                    result = S_OK;
                else
                {
                    free(*data);
                    *data = NULL;
                }
            }
        }
    }
    CloseHandle(file);
    return result;
}

// Fills the colour table from the frame's palette; E_FAIL for 0 or more than 256 colours.
HRESULT CopyFramePalette(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, RGBQUAD* colours,
                         UINT* colourCount)
{
    IWICPalette* palette = NULL;
    HRESULT result = factory->CreatePalette(&palette);
    if (FAILED(result))
        return result == E_OUTOFMEMORY ? E_OUTOFMEMORY : E_FAIL;
    UINT count = 0;
    result = E_FAIL;
    if (SUCCEEDED(frame->CopyPalette(palette)) && SUCCEEDED(palette->GetColorCount(&count)) && count > 0 &&
        count <= 256)
    {
        WICColor entries[256];
        UINT copied = 0;
        if (SUCCEEDED(palette->GetColors(count, entries, &copied)) && copied == count)
        {
            for (UINT i = 0; i < count; ++i)
            {
                colours[i].rgbBlue = (BYTE)entries[i];
                colours[i].rgbGreen = (BYTE)(entries[i] >> 8);
                colours[i].rgbRed = (BYTE)(entries[i] >> 16);
                colours[i].rgbReserved = 0;
            }
            *colourCount = count;
            result = S_OK;
        }
    }
    palette->Release();
    return result;
}

void MakeGreyRamp(int bitsPerPixel, RGBQUAD* colours, UINT* colourCount)
{
    UINT count = 1u << bitsPerPixel;
    for (UINT i = 0; i < count; ++i)
    {
        BYTE level = (BYTE)(i * 255 / (count - 1));
        colours[i].rgbBlue = level;
        colours[i].rgbGreen = level;
        colours[i].rgbRed = level;
        colours[i].rgbReserved = 0;
    }
    *colourCount = count;
}

// The DIB's header, bit masks or colour table; BITMAPINFO has room for one colour only.
struct PictureBitmapInfo
{
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

int FitsOneBitmap(UINT stride, UINT height)
{
    return (unsigned long long)stride * height <= 0x7FFFFFFFull;
}

HRESULT MakePictureBitmap(const PictureBitmapInfo* info, UINT stride, void** bits, HBITMAP* bitmap)
{
    if (!FitsOneBitmap(stride, (UINT)-info->header.biHeight))
        return E_OUTOFMEMORY;
    SetLastError(ERROR_SUCCESS);
    *bitmap = CreateDIBSection(NULL, (const BITMAPINFO*)info, DIB_RGB_COLORS, bits, NULL, 0);
    if (*bitmap && *bits)
        return S_OK;
    DWORD error = GetLastError();
    if (*bitmap)
        DeleteObject(*bitmap);
    *bitmap = NULL;
    return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ? E_OUTOFMEMORY : E_FAIL;
}

// The frame's pixels in the layout's format: the frame itself, or a converter (released by the caller).
HRESULT PixelSource(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, const GUID* format,
                    const PixelLayout* layout, IWICBitmapSource** source)
{
    if (IsEqualGUID(*format, *layout->copyFormat))
    {
        frame->AddRef();
        *source = frame;
        return S_OK;
    }
    IWICFormatConverter* converter = NULL;
    if (FAILED(factory->CreateFormatConverter(&converter)))
        return E_FAIL;
    if (FAILED(converter->Initialize(frame, *layout->copyFormat, WICBitmapDitherTypeNone, NULL, 0.0,
                                     WICBitmapPaletteTypeCustom)))
    {
        converter->Release();
        return E_FAIL;
    }
    *source = converter;
    return S_OK;
}

struct BitmapMemoryRecord
{
    BYTE* bits;
    size_t bytes;
    int pieces;
};

// One byte of every page of its share written: the system gives a new
// bitmap's memory page by page at its first write, which costs more than the
// decoder's copy into it, and several threads take it sooner than one.
void TouchBitmapPiece(void* context, int piece)
{
    const BitmapMemoryRecord* memory = (const BitmapMemoryRecord*)context;
    size_t from = memory->bytes * piece / memory->pieces / TouchStep * TouchStep;
    size_t to = memory->bytes * (piece + 1) / memory->pieces;
    volatile BYTE* bits = memory->bits;
    for (size_t at = from; at < to; at += TouchStep)
        bits[at] = 0;
}

void TouchBitmapOnWorkers(WorkerPoolRecord* helpers, void* bits, size_t bytes)
{
    if (!helpers || bytes < SharedTouchLeast)
        return;
    BitmapMemoryRecord memory = {(BYTE*)bits, bytes, (int)(bytes / TouchPieceBytes)};
    int workers = WorkerPoolThreadCount(helpers);
    if (memory.pieces > workers)
        memory.pieces = workers;
    if (memory.pieces > 1)
        RunPiecesOnWorkers(helpers, memory.pieces, TouchBitmapPiece, &memory);
}

// Every row of source, a band at a time through a small buffer that is
// reused, so a trial never takes the memory of a whole picture's pixels.
HRESULT CopyEveryBand(IWICBitmapSource* source, UINT width, UINT height, UINT stride)
{
    UINT rows = TrialBandBytes / stride;
    if (rows < 1)
        rows = 1;
    if (rows > height)
        rows = height;
    BYTE* band = (BYTE*)malloc((size_t)stride * rows);
    if (!band)
        return E_OUTOFMEMORY;
    HRESULT result = S_OK;
    for (UINT top = 0; top < height && SUCCEEDED(result); top += rows)
    {
        UINT bandRows = height - top < rows ? height - top : rows;
        WICRect rect = {0, (INT)top, (INT)width, (INT)bandRows};
        if (FAILED(source->CopyPixels(&rect, stride, stride * bandRows, band)))
            result = E_FAIL;
    }
    free(band);
    return result;
}

// The pixels of source in a new DIB section of info's layout, for the caller to own.
HRESULT CopyIntoBitmap(IWICBitmapSource* source, const PictureBitmapInfo* info, UINT stride, UINT height,
                       WorkerPoolRecord* helpers, HBITMAP* bitmap)
{
    void* bits = NULL;
    HRESULT result = MakePictureBitmap(info, stride, &bits, bitmap);
    if (FAILED(result))
        return result;
    GdiFlush();
    TouchBitmapOnWorkers(helpers, bits, (size_t)stride * height);
    if (FAILED(source->CopyPixels(NULL, stride, stride * height, (BYTE*)bits)))
    {
        DeleteObject(*bitmap);
        *bitmap = NULL;
        return E_FAIL;
    }
    return S_OK;
}

// keepPixels 0: every pixel is decoded as for a picture kept, and only the
// layout is given back.
HRESULT DecodeFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, DecodedPictureRecord* picture,
                    int keepPixels, WorkerPoolRecord* helpers)
{
    UINT width = 0;
    UINT height = 0;
    GUID format;
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > 0x7FFFFFFF ||
        height > 0x7FFFFFFF || FAILED(frame->GetPixelFormat(&format)))
        return E_FAIL;
    // The header check judged the size the file states; where the decoder reads another, its own is held to the limit.
    if ((unsigned long long)width * height > (unsigned long long)MaximumPicturePixels)
        return E_OUTOFMEMORY;
    const PixelLayout* layout = FindPixelLayout(factory, &format);
    unsigned long long rowBits = (unsigned long long)width * (unsigned long long)layout->bitsPerPixel;
    if (rowBits > 0x7FFFFFFFull)
        return E_OUTOFMEMORY;
    UINT stride = (UINT)(((rowBits + 31) / 32) * 4);

    PictureBitmapInfo info = {};
    info.header.biSize = sizeof(info.header);
    info.header.biWidth = (LONG)width;
    info.header.biHeight = -(LONG)height; // rows top to bottom, as the decoder writes them
    info.header.biPlanes = 1;
    info.header.biBitCount = (WORD)layout->bitsPerPixel;
    info.header.biCompression = BI_RGB;
    HRESULT result = S_OK;
    UINT colourCount = 0;
    if (layout->kind == PixelIndexed)
        result = CopyFramePalette(factory, frame, info.colours, &colourCount);
    else if (layout->kind == PixelGrey)
        MakeGreyRamp(layout->bitsPerPixel, info.colours, &colourCount);
    else if (IsEqualGUID(*layout->copyFormat, GUID_WICPixelFormat16bppBGR565))
    {
        static const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
        info.header.biCompression = BI_BITFIELDS;
        memcpy(info.colours, masks565, sizeof(masks565));
    }
    if (FAILED(result))
        return result;
    info.header.biClrUsed = colourCount;

    IWICBitmapSource* source = NULL;
    result = PixelSource(factory, frame, &format, layout, &source);
    if (FAILED(result))
        return result;
    if (keepPixels)
        result = CopyIntoBitmap(source, &info, stride, height, helpers, &picture->bitmap);
    else // what Load would refuse for its size, a trial refuses alike
        result = FitsOneBitmap(stride, height) ? CopyEveryBand(source, width, height, stride) : E_OUTOFMEMORY;
    source->Release();
    if (FAILED(result))
        return result;
    picture->width = (int)width;
    picture->height = (int)height;
    picture->bitsPerPixel = layout->bitsPerPixel;
    picture->hasAlpha = layout->kind == PixelAlpha;
    return S_OK;
}

} // namespace

HRESULT DecodePictureFile(IWICImagingFactory* factory, const char* path, DecodedPictureRecord* picture,
                          int keepPixels, WorkerPoolRecord* helpers)
{
    memset(picture, 0, sizeof(*picture));
    if (!factory || !path || strlen(path) > (size_t)MaximumPathLength)
        return E_FAIL;
    // Read through the wide name, as the A file functions that found the path would.
    WCHAR widePath[MAX_PATH];
    if (!WidePathOf(path, widePath, MAX_PATH))
        return E_FAIL;
    BYTE* data = NULL;
    DWORD size = 0;
    HRESULT result = ReadWholeFile(widePath, &data, &size);
    if (FAILED(result))
        return result;
    // The decoder reads the header only inside GetFrame, where some headers make it fault.
    result = CheckPictureHeader(data, size);
    if (FAILED(result))
    {
        free(data);
        return result;
    }
    result = E_FAIL;
    IWICStream* stream = NULL;
    if (SUCCEEDED(factory->CreateStream(&stream)))
    {
        IWICBitmapDecoder* decoder = NULL;
        if (SUCCEEDED(stream->InitializeFromMemory(data, size)) &&
            SUCCEEDED(factory->CreateDecoderFromStream(stream, NULL, WICDecodeMetadataCacheOnDemand, &decoder)))
        {
            IWICBitmapFrameDecode* frame = NULL;
            if (SUCCEEDED(decoder->GetFrame(0, &frame)))
            {
                result = DecodeFrame(factory, frame, picture, keepPixels, helpers);
                frame->Release();
            }
            decoder->Release();
        }
        stream->Release();
    }
    free(data);
    return result;
}
