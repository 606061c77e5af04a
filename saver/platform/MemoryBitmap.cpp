/*
 * Keeps a bitmap and the memory DC it is selected into together in one record. MakeMemoryBitmap
 * creates a bitmap and passes it to HoldMemoryBitmap, which adds a DC and selects through
 * LendMemoryBitmapDC. FreeMemoryBitmap reverses this through TakeBackMemoryBitmapDC, relying on
 * the previousBitmap saved at selection.
 */
#include "platform/MemoryBitmap.h"
#include <string.h>

int HoldMemoryBitmap(MemoryBitmapRecord* memory, HDC likeDC, HBITMAP bitmap)
{
    memset(memory, 0, sizeof(*memory));
    BITMAP described;
    if (!bitmap || GetObjectA(bitmap, sizeof(described), &described) == 0)
    {
        if (bitmap)
            DeleteObject(bitmap);
        return 0;
    }
    HDC dc = CreateCompatibleDC(likeDC);
    if (!dc)
    {
        DeleteObject(bitmap);
        return 0;
    }
    // Set before lending, because LendMemoryBitmapDC selects the bitmap it finds in the record.
    memory->bitmap = bitmap;
    if (!LendMemoryBitmapDC(memory, dc))
    {
        // The failed selection left the DC out of the record, so it is deleted here directly.
        DeleteDC(dc);
        DeleteObject(bitmap);
        memset(memory, 0, sizeof(*memory));
        return 0;
    }
    memory->width = described.bmWidth;
    memory->height = described.bmHeight;
    return 1;
}

int MakeMemoryBitmap(MemoryBitmapRecord* memory, HDC likeDC, int width, int height)
{
    memset(memory, 0, sizeof(*memory));
    if (width <= 0 || height <= 0)
        return 0;
    HBITMAP bitmap = CreateCompatibleBitmap(likeDC, width, height);
    if (!bitmap)
        return 0;
    return HoldMemoryBitmap(memory, likeDC, bitmap);
}

int LendMemoryBitmapDC(MemoryBitmapRecord* memory, HDC dc)
{
    // A bitmap selected into another DC, or of another device's format, cannot be selected.
    HGDIOBJ previous = SelectObject(dc, memory->bitmap);
    if (!previous)
        return 0;
    memory->dc = dc;
    memory->previousBitmap = previous;
    return 1;
}

HDC TakeBackMemoryBitmapDC(MemoryBitmapRecord* memory)
{
    HDC dc = memory->dc;
    if (dc && memory->previousBitmap)
        SelectObject(dc, memory->previousBitmap);
    memory->dc = 0;
    memory->previousBitmap = 0;
    return dc;
}

void FreeMemoryBitmap(MemoryBitmapRecord* memory)
{
    // The bitmap must be out of the DC first, since GDI does not delete a bitmap that is still
    // selected.
    HDC dc = TakeBackMemoryBitmapDC(memory);
    if (dc)
        DeleteDC(dc);
    if (memory->bitmap)
        DeleteObject(memory->bitmap);
    memset(memory, 0, sizeof(*memory));
}
