#include "platform/PictureScaling.h"
#include "platform/ImageService.h"
#include "platform/WorkerPieces.h"
#include <stdlib.h>
#include <string.h>

enum
{
    BandCapacity = WorkerPieceCapacity, // bands of one call, over all its sizes
    BandsPerSizeMost = 4,       // more bands gave no gain here: memory, not arithmetic, bounds them
    BandedPixelsLeast = 1 << 20 // a smaller picture is drawn in one piece
};

// The source's header, its bit masks or colour table, as StretchDIBits reads them.
struct SourceInfoRecord
{
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

struct ScaleBandRecord
{
    int32_t size;     // which of the call's sizes
    int32_t top;      // its rows top to bottom - 1 in the scaled picture
    int32_t bottom;
    int32_t drawn;
};

// The asking worker's; the bands drawn on other workers only read it, apart
// from each band's own rows and its drawn flag.
struct ScaleCallRecord
{
    SourceInfoRecord source;
    const BYTE* sourceBits;
    int32_t sourceStride;
    SIZE sizes[ScaledSizeCapacity];
    HBITMAP results[ScaledSizeCapacity];
    BYTE* resultBits[ScaledSizeCapacity];
    int32_t bandCount;
    ScaleBandRecord bands[BandCapacity];
};

static HBITMAP MakeSection32(int width, int height, void** bits)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(NULL, &info, DIB_RGB_COLORS, bits, NULL, 0);
}

// 24 and 32 bits without bit fields, the form of a decoded photograph: each
// scaled pixel is the source pixel under its centre, read and written in
// memory, so bands on several threads share no GDI object. 0 for other forms.
static int DrawBandInMemory(ScaleCallRecord* call, ScaleBandRecord* band)
{
    const BITMAPINFOHEADER* header = &call->source.header;
    int bytes = header->biBitCount / 8;
    if (header->biCompression != BI_RGB || (bytes != 3 && bytes != 4))
        return 0;
    SIZE size = call->sizes[band->size];
    int sourceW = header->biWidth;
    int sourceH = -header->biHeight;
    int* columns = (int*)malloc((size_t)size.cx * sizeof(int));
    if (!columns)
        return 0;
    for (int x = 0; x < size.cx; ++x)
        columns[x] = (int)(((long long)x * 2 + 1) * sourceW / (2ll * size.cx)) * bytes;
    for (int y = band->top; y < band->bottom; ++y)
    {
        const BYTE* row = call->sourceBits + (size_t)((((long long)y * 2 + 1) * sourceH) / (2ll * size.cy)) *
                                                 call->sourceStride;
        DWORD* out = (DWORD*)(call->resultBits[band->size] + (size_t)y * size.cx * 4);
        if (bytes == 4)
            for (int x = 0; x < size.cx; ++x)
                out[x] = *(const DWORD*)(row + columns[x]);
        else
            for (int x = 0; x < size.cx; ++x)
            {
                const BYTE* pixel = row + columns[x];
                out[x] = (DWORD)pixel[0] | ((DWORD)pixel[1] << 8) | ((DWORD)pixel[2] << 16);
            }
    }
    free(columns);
    return 1;
}

// Source rows scaled into the band's rows: the band's share of the source,
// rounded to whole rows.
static void DrawBand(ScaleCallRecord* call, ScaleBandRecord* band)
{
    if (call->resultBits[band->size] && DrawBandInMemory(call, band))
    {
        band->drawn = 1;
        return;
    }
    SIZE size = call->sizes[band->size];
    int sourceW = call->source.header.biWidth;
    int sourceH = -call->source.header.biHeight;
    int firstRow = (int)((long long)band->top * sourceH / size.cy);
    int endRow = (int)((long long)band->bottom * sourceH / size.cy);
    if (band->bottom == size.cy || endRow <= firstRow)
        endRow = band->bottom == size.cy ? sourceH : firstRow + 1;
    int rows = band->bottom - band->top;
    // The band's own header describes only its source rows, so no source
    // origin has to be given in a DIB's upside-down convention.
    SourceInfoRecord info = call->source;
    int bandRows = endRow - firstRow;
    const BYTE* bits = call->sourceBits + (size_t)firstRow * call->sourceStride;
    info.header.biHeight = -bandRows;
    info.header.biSizeImage = 0;
    int whole = rows == size.cy;
    void* bandBits = NULL;
    HBITMAP target = whole ? call->results[band->size] : MakeSection32(size.cx, rows, &bandBits);
    HDC dc = target ? CreateCompatibleDC(NULL) : NULL;
    if (dc)
    {
        HGDIOBJ previous = SelectObject(dc, target);
        SetStretchBltMode(dc, COLORONCOLOR);
        band->drawn = StretchDIBits(dc, 0, 0, size.cx, rows, 0, 0, sourceW, bandRows, bits, (BITMAPINFO*)&info,
                                    DIB_RGB_COLORS, SRCCOPY) != 0;
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    // The bits are read next, on this thread or another: the batch must be done.
    GdiFlush();
    if (!whole && target)
    {
        if (band->drawn)
            memcpy(call->resultBits[band->size] + (size_t)band->top * size.cx * 4, bandBits,
                   (size_t)rows * size.cx * 4);
        DeleteObject(target);
    }
}

static void DrawBandPiece(void* context, int piece)
{
    ScaleCallRecord* call = (ScaleCallRecord*)context;
    DrawBand(call, &call->bands[piece]);
}

// The source as StretchDIBits reads it, taken while its DC holds it; 0 when
// the picture is no DIB section.
static int DescribeSource(ImageService* picture, ScaleCallRecord* call)
{
    HDC dc = picture->GetDC();
    if (!dc)
        return 0;
    DIBSECTION section;
    int described = GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof(section), &section) == sizeof(section) &&
                    section.dsBm.bmBits != NULL;
    if (described)
    {
        call->source.header = section.dsBmih;
        call->sourceBits = (const BYTE*)section.dsBm.bmBits;
        call->sourceStride = section.dsBm.bmWidthBytes;
        // GetObject gives every DIB section's height as positive; the image
        // service makes its pictures top-down.
        call->source.header.biHeight = -section.dsBm.bmHeight;
        if (section.dsBmih.biCompression == BI_BITFIELDS)
            memcpy(call->source.colours, section.dsBitfields, sizeof(section.dsBitfields));
        else if (section.dsBmih.biBitCount <= 8)
        {
            UINT colours = GetDIBColorTable(dc, 0, 256, call->source.colours);
            call->source.header.biClrUsed = colours;
        }
    }
    picture->ReleaseDC();
    return described;
}

// Bands for each size: as many as the idle share of the workers, whole rows,
// none for a picture that is small or drawn larger than it is.
static void PlanBands(ScaleCallRecord* call, int count, int workers)
{
    int perSize = workers / (count > 0 ? count : 1);
    if (perSize > BandsPerSizeMost)
        perSize = BandsPerSizeMost;
    int sourceH = -call->source.header.biHeight;
    long long sourcePixels = (long long)call->source.header.biWidth * sourceH;
    for (int k = 0; k < count; ++k)
    {
        if (!call->results[k])
            continue;
        int bands = perSize;
        if (bands < 1 || sourcePixels < BandedPixelsLeast || call->sizes[k].cy > sourceH ||
            call->sizes[k].cy < bands * 16)
            bands = 1;
        for (int b = 0; b < bands && call->bandCount < BandCapacity; ++b)
        {
            ScaleBandRecord* band = &call->bands[call->bandCount++];
            band->size = k;
            band->top = (int)((long long)call->sizes[k].cy * b / bands);
            band->bottom = (int)((long long)call->sizes[k].cy * (b + 1) / bands);
        }
    }
}

void ScalePictureOnWorkers(WorkerPoolRecord* pool, ImageService* picture, const SIZE* sizes, int count,
                           HBITMAP* results)
{
    if (count > ScaledSizeCapacity)
        count = ScaledSizeCapacity;
    for (int k = 0; k < count; ++k)
        results[k] = NULL;
    ScaleCallRecord* call = (ScaleCallRecord*)calloc(1, sizeof(ScaleCallRecord));
    if (!call)
        return;
    if (!DescribeSource(picture, call))
    {
        free(call);
        return;
    }
    for (int k = 0; k < count; ++k)
    {
        call->sizes[k] = sizes[k];
        void* bits = NULL;
        if (sizes[k].cx > 0 && sizes[k].cy > 0)
            call->results[k] = MakeSection32(sizes[k].cx, sizes[k].cy, &bits);
        call->resultBits[k] = (BYTE*)bits;
    }
    PlanBands(call, count, pool ? WorkerPoolThreadCount(pool) : 1);
    RunPiecesOnWorkers(pool, call->bandCount, DrawBandPiece, call);
    for (int b = 0; b < call->bandCount; ++b)
        if (!call->bands[b].drawn && call->results[call->bands[b].size])
        {
            DeleteObject(call->results[call->bands[b].size]);
            call->results[call->bands[b].size] = NULL;
        }
    for (int k = 0; k < count; ++k)
        results[k] = call->results[k];
    free(call);
}
