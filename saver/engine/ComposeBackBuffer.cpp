#include "engine/ComposeBackBuffer.h"
#include "engine/Engine.h"

void ReleaseBackBuffer()
{
    if (EngineState.backBufferDC)
    {
        if (EngineState.backBufferBitmap && EngineState.backBufferPrevBitmap)
        {
            SelectObject(EngineState.backBufferDC, EngineState.backBufferPrevBitmap);
            EngineState.backBufferPrevBitmap = NULL;
        }
        DeleteDC(EngineState.backBufferDC);
        EngineState.backBufferDC = NULL;
        if (EngineState.backBufferBitmap)
        {
            DeleteObject(EngineState.backBufferBitmap);
            EngineState.backBufferBitmap = NULL;
        }
    }
    EngineState.backBufferWidth = 0;
    EngineState.backBufferHeight = 0;
}

int BackBufferHolds(int width, int height)
{
    return EngineState.backBufferDC && width <= EngineState.backBufferWidth &&
           height <= EngineState.backBufferHeight;
}

int EnsureBackBuffer(HDC windowDC, int width, int height)
{
    if (BackBufferHolds(width, height))
        return 1;
    // Never shrinks: the new buffer covers the old size as well.
    int newWidth = width > EngineState.backBufferWidth ? width : EngineState.backBufferWidth;
    int newHeight = height > EngineState.backBufferHeight ? height : EngineState.backBufferHeight;
    if (newWidth <= 0 || newHeight <= 0)
        return 0;
    HDC bufferDC = CreateCompatibleDC(windowDC);
    if (!bufferDC)
        return 0;
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, newWidth, newHeight);
    if (!bitmap)
    {
        DeleteDC(bufferDC);
        return 0;
    }
    HBITMAP previous = (HBITMAP)SelectObject(bufferDC, bitmap);
    SetStretchBltMode(bufferDC, COLORONCOLOR);
    ReleaseBackBuffer();
    EngineState.backBufferDC = bufferDC;
    EngineState.backBufferBitmap = bitmap;
    EngineState.backBufferPrevBitmap = previous;
    EngineState.backBufferWidth = newWidth;
    EngineState.backBufferHeight = newHeight;
    return 1;
}
