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
    memory->dc = dc;
    memory->bitmap = bitmap;
    memory->previousBitmap = SelectObject(dc, bitmap);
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

void FreeMemoryBitmap(MemoryBitmapRecord* memory)
{
    if (memory->dc)
    {
        if (memory->previousBitmap)
            SelectObject(memory->dc, memory->previousBitmap);
        DeleteDC(memory->dc);
    }
    if (memory->bitmap)
        DeleteObject(memory->bitmap);
    memset(memory, 0, sizeof(*memory));
}
