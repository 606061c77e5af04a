#include "engine/ComposeBackBuffer.h"
#include "engine/Engine.h"

void ReleaseBackBuffer()
{
    FreeMemoryBitmap(&EngineState.backBuffer);
}

int BackBufferHolds(int width, int height)
{
    return EngineState.backBuffer.dc && width <= EngineState.backBuffer.width &&
           height <= EngineState.backBuffer.height;
}

int EnsureBackBuffer(HDC windowDC, int width, int height)
{
    if (BackBufferHolds(width, height))
        return 1;
    // Never shrinks: the new buffer covers the old size as well.
    int newWidth = width > EngineState.backBuffer.width ? width : EngineState.backBuffer.width;
    int newHeight = height > EngineState.backBuffer.height ? height : EngineState.backBuffer.height;
    if (newWidth <= 0 || newHeight <= 0)
        return 0;
    MemoryBitmapRecord buffer;
    if (!MakeMemoryBitmap(&buffer, windowDC, newWidth, newHeight))
        return 0;
    SetStretchBltMode(buffer.dc, COLORONCOLOR);
    // Touched at once: the system gives the buffer's memory now, at a frame
    // that has little to draw, and not at the first picture, which would wait for it.
    PatBlt(buffer.dc, 0, 0, newWidth, newHeight, BLACKNESS);
    ReleaseBackBuffer();
    EngineState.backBuffer = buffer;
    return 1;
}
