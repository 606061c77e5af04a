/*
 * Gives drawing tests surfaces whose pixels can be read straight from memory, and windows whose
 * client area can be copied into such a surface. GDI draws through the memory DC while the reading
 * functions look at the DIB section's own bits, so batched drawing is flushed before the bits are
 * read. Counting and bounding both clip their rectangle first and then go through SurfacePixel. A
 * surface can also be lent to the engine by copying its handles into EngineState; it remains the
 * owner and must be taken back before it is freed.
 */
#include "support/DrawingSurface.h"
#include "engine/Engine.h"
#include "platform/MemoryBitmap.h"
#include <stdio.h>
#include <string.h>

int MakeDrawingSurface(DrawingSurfaceRecord* surface, int width, int height, COLORREF fill)
{
    // A failed call thus leaves the surface with null handles and a size of 0 x 0.
    ZeroMemory(surface, sizeof(*surface));
    // Top-down, 32 bits a pixel.
    BITMAPINFO info = {{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 0, 0}}};
    void* bits = 0;
    HDC screen = GetDC(0);
    MemoryBitmapRecord memory;
    int held = HoldMemoryBitmap(&memory, screen, CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, 0, 0));
    // Released before the result is looked at, so the success and the failure path both give the
    // screen DC back.
    ReleaseDC(0, screen);
    if (!held)
        return 0;
    surface->dc = memory.dc;
    surface->bitmap = memory.bitmap;
    surface->previousBitmap = memory.previousBitmap;
    // The memory belongs to the DIB section, so this pointer is good for as long as the bitmap
    // exists. At 32 bits a pixel the rows have no padding, which is why y * width + x finds a
    // pixel.
    surface->pixels = (DWORD*)bits;
    surface->width = width;
    surface->height = height;
    RECT all = MakeRect(0, 0, width, height);
    FillSurfaceRect(surface, &all, fill);
    return 1;
}

void FreeDrawingSurface(DrawingSurfaceRecord* surface)
{
    // The surface keeps the same handles under its own fields, so they are put back into the
    // record that the platform's release function takes.
    MemoryBitmapRecord memory = {surface->dc, surface->bitmap, surface->previousBitmap, surface->width,
                                 surface->height};
    FreeMemoryBitmap(&memory);
    ZeroMemory(surface, sizeof(*surface));
}

void FillSurfaceRect(const DrawingSurfaceRecord* surface, const RECT* rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(surface->dc, rect, brush);
    DeleteObject(brush);
    // GDI may hold drawing calls back in a batch; flushing puts the fill into the bits before
    // someone reads them directly.
    GdiFlush();
}

// The DIB keeps red in the high byte and a COLORREF keeps it in the low one, so the channels are
// swapped: the stored value 0x00FF8000 is red 255, green 128, blue 0 and comes back as 0x000080FF.
COLORREF SurfacePixel(const DrawingSurfaceRecord* surface, int x, int y)
{
    if (x < 0 || y < 0 || x >= surface->width || y >= surface->height)
        return CLR_INVALID;
    GdiFlush();
    DWORD value = surface->pixels[y * surface->width + x];
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

static RECT ClipToSurface(const DrawingSurfaceRecord* surface, const RECT* rect)
{
    RECT all = MakeRect(0, 0, surface->width, surface->height);
    RECT clipped;
    if (!IntersectRect(&clipped, &all, rect))
        SetRectEmpty(&clipped);
    return clipped;
}

// Right and bottom edges are exclusive, and parts of rect beyond the surface add nothing to the
// count.
int CountPixelsNear(const DrawingSurfaceRecord* surface, const RECT* rect, COLORREF color, int tolerance)
{
    RECT clipped = ClipToSurface(surface, rect);
    int count = 0;
    for (int y = clipped.top; y < clipped.bottom; ++y)
        for (int x = clipped.left; x < clipped.right; ++x)
            if (ColoursNear(SurfacePixel(surface, x, y), color, tolerance))
                ++count;
    return count;
}

// Compares exactly, without tolerance; wantEqual must be 0 or 1, as it is compared with the result
// of ==. Pixels at (5, 2) and (3, 4) start the bounds at (5, 2, 6, 3) and widen them to (3, 2, 6,
// 5).
static RECT BoundsWhere(const DrawingSurfaceRecord* surface, const RECT* rect, COLORREF color, int wantEqual)
{
    RECT clipped = ClipToSurface(surface, rect);
    RECT bounds = MakeRect(0, 0, 0, 0);
    int found = 0;
    for (int y = clipped.top; y < clipped.bottom; ++y)
        for (int x = clipped.left; x < clipped.right; ++x)
        {
            int equal = SurfacePixel(surface, x, y) == color;
            if (equal != wantEqual)
                continue;
            if (!found)
            {
                // Rows are scanned downwards, so the first match already fixes the top edge and
                // the code below has no test for it.
                bounds = MakeRect(x, y, x + 1, y + 1);
                found = 1;
                continue;
            }
            if (x < bounds.left)
                bounds.left = x;
            if (x + 1 > bounds.right)
                bounds.right = x + 1;
            if (y + 1 > bounds.bottom)
                bounds.bottom = y + 1;
        }
    return bounds;
}

RECT BoundsOfPixelsOtherThan(const DrawingSurfaceRecord* surface, const RECT* rect, COLORREF color)
{
    return BoundsWhere(surface, rect, color, 0);
}

RECT BoundsOfPixels(const DrawingSurfaceRecord* surface, const RECT* rect, COLORREF color)
{
    return BoundsWhere(surface, rect, color, 1);
}

// Walks the size of a. Where b is smaller, SurfacePixel gives CLR_INVALID, which no real pixel
// equals, so those places count as different; what b has beyond a is not looked at.
int CountDifferentPixels(const DrawingSurfaceRecord* a, const DrawingSurfaceRecord* b)
{
    int count = 0;
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x)
            if (SurfacePixel(a, x, y) != SurfacePixel(b, x, y))
                ++count;
    return count;
}

HFONT MakeClockExampleFont()
{
    return CreateFontA(16, 3, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans Condensed");
}

SIZE MeasureTextIn(HDC dc, HFONT font, const char* text)
{
    HGDIOBJ previous = 0;
    if (font)
        previous = SelectObject(dc, font);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &extent);
    // The font is put back so that measuring leaves the DC as it was; with font 0 nothing was
    // selected and there is nothing to restore.
    if (previous)
        SelectObject(dc, previous);
    return extent;
}

void UseAsBackBuffer(const DrawingSurfaceRecord* surface)
{
    EngineState.backBuffer.dc = surface->dc;
    EngineState.backBuffer.bitmap = surface->bitmap;
    EngineState.backBuffer.previousBitmap = 0;
    EngineState.backBuffer.width = surface->width;
    EngineState.backBuffer.height = surface->height;
}

// Clears the engine's copies of the handles and frees nothing. Call it before FreeDrawingSurface
// on the lent surface, or EngineState would go on naming a deleted DC.
void DropBackBuffer()
{
    EngineState.backBuffer.dc = 0;
    EngineState.backBuffer.bitmap = 0;
    EngineState.backBuffer.previousBitmap = 0;
    EngineState.backBuffer.width = 0;
    EngineState.backBuffer.height = 0;
}

DCAttributesRecord ReadDCAttributes(HDC dc)
{
    DCAttributesRecord attributes;
    attributes.font = GetCurrentObject(dc, OBJ_FONT);
    attributes.brush = GetCurrentObject(dc, OBJ_BRUSH);
    attributes.pen = GetCurrentObject(dc, OBJ_PEN);
    attributes.textColor = GetTextColor(dc);
    attributes.backgroundColor = GetBkColor(dc);
    attributes.backgroundMode = GetBkMode(dc);
    return attributes;
}

// Objects are compared by handle, so a different font object with the same look is still reported.
// Each difference adds a word and a space, so several can appear in one string.
std::string CompareDCAttributes(const DCAttributesRecord* before, const DCAttributesRecord* after)
{
    std::string differences;
    if (before->font != after->font)
        differences += "font ";
    if (before->brush != after->brush)
        differences += "brush ";
    if (before->pen != after->pen)
        differences += "pen ";
    if (before->textColor != after->textColor)
        differences += "text colour " + DescribeColour(before->textColor) + " -> " + DescribeColour(after->textColor) + " ";
    if (before->backgroundColor != after->backgroundColor)
        differences += "background colour ";
    if (before->backgroundMode != after->backgroundMode)
        differences += "background mode ";
    return differences;
}

static const char DrawingWindowClass[] = "SlidoraDrawingTestWindow";

// Empties the queue for the windows of this thread and returns at once when nothing is waiting.
static void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

HWND MakeTopmostPopup(const char* className, int stockBrush, int x, int y, int width, int height)
{
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof(windowClass));
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(0);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(stockBrush);
    windowClass.lpszClassName = className;
    // While the class exists a second registration fails and the first one stands, so a later call
    // with the same className and another stockBrush still paints with the first brush.
    RegisterClassA(&windowClass); // fails harmlessly when already registered
    RECT frame = {0, 0, width, height};
    AdjustWindowRectEx(&frame, WS_POPUP, FALSE, WS_EX_TOPMOST);
    return CreateWindowExA(WS_EX_TOPMOST, className, className, WS_POPUP | WS_VISIBLE, x, y,
                           frame.right - frame.left, frame.bottom - frame.top, 0, 0, GetModuleHandleA(0), 0);
}

HWND MakeDrawingWindow(int x, int y, int width, int height)
{
    HWND window = MakeTopmostPopup(DrawingWindowClass, BLACK_BRUSH, x, y, width, height);
    if (!window)
        return 0;
    SetForegroundWindow(window);
    UpdateWindow(window);
    // Give the X server time to map the window before anything is drawn into it.
    for (int round = 0; round < 10; ++round)
    {
        // Ten rounds of 30 ms make about 300 ms, with messages handled in between so that the
        // window can answer while it is being shown.
        PumpMessages();
        Sleep(30);
    }
    return window;
}

void DestroyDrawingWindow(HWND window)
{
    if (window)
        DestroyWindow(window);
    // Handles what the destruction left in the queue, so that it does not reach the next test's
    // pumping.
    PumpMessages();
}

int CaptureWindow(HWND window, DrawingSurfaceRecord* surface)
{
    // Pending paints are handled first, so the copy shows the window after them.
    PumpMessages();
    GdiFlush();
    HDC windowDC = GetDC(window);
    if (!windowDC)
        return 0;
    RECT client;
    GetClientRect(window, &client);
    BOOL copied = BitBlt(surface->dc, 0, 0, client.right, client.bottom, windowDC, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDC);
    // Makes sure the copy has arrived in the surface's bits before they are read through the pixel
    // pointer.
    GdiFlush();
    return copied ? 1 : 0;
}
