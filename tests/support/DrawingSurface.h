#pragma once
// Surfaces that drawing tests draw into and read back: memory DCs over 32-bit
// DIB sections, and real top-level windows whose client area is copied out.
#include "support/ColoursAndRects.h"
#include <windows.h>
#include <string>

struct DrawingSurfaceRecord
{
    HDC dc;                 // memory DC with bitmap selected
    HBITMAP bitmap;         // top-down 32-bit DIB section
    HGDIOBJ previousBitmap; // what dc held before bitmap
    DWORD* pixels;          // width * height pixels, 0x00RRGGBB
    int width;
    int height;
};

// Makes a width x height surface filled with fill; returns 1 on success.
int MakeDrawingSurface(DrawingSurfaceRecord* surface, int width, int height, COLORREF fill);
void FreeDrawingSurface(DrawingSurfaceRecord* surface);
void FillSurfaceRect(const DrawingSurfaceRecord* surface, const RECT* rect, COLORREF color);

// The pixel at (x, y) as a COLORREF; CLR_INVALID outside the surface.
COLORREF SurfacePixel(const DrawingSurfaceRecord* surface, int x, int y);
// How many pixels of rect are within tolerance (per channel) of color.
int CountPixelsNear(const DrawingSurfaceRecord* surface, const RECT* rect, COLORREF color, int tolerance);
// The smallest rectangle holding every pixel of rect that is not color; empty
// (all 0) when there is none.
RECT BoundsOfPixelsOtherThan(const DrawingSurfaceRecord* surface, const RECT* rect, COLORREF color);
// The smallest rectangle holding every pixel of rect that is color.
RECT BoundsOfPixels(const DrawingSurfaceRecord* surface, const RECT* rect, COLORREF color);
// How many pixels of a differ from the pixel at the same place in b, a surface
// at least as large.
int CountDifferentPixels(const DrawingSurfaceRecord* a, const DrawingSurfaceRecord* b);


// A clock font for the worked example: DejaVu Sans Condensed 16 high and 3
// wide, in which "88:88:88" measures 60 x 16 on a DC whose character extra is
// ClockExampleCharacterExtra.
HFONT MakeClockExampleFont();
enum
{
    ClockExampleCharacterExtra = 4
};
// The extent of text in font (the DC's own font when font is 0), measured
// here independently of the code under test.
SIZE MeasureTextIn(HDC dc, HFONT font, const char* text);

// Lends surface to the engine as its back buffer; DropBackBuffer takes it back.
void UseAsBackBuffer(const DrawingSurfaceRecord* surface);
void DropBackBuffer();

// What a drawing call has to leave in a DC as it found it.
struct DCAttributesRecord
{
    HGDIOBJ font;
    HGDIOBJ brush;
    HGDIOBJ pen;
    COLORREF textColor;
    COLORREF backgroundColor;
    int backgroundMode;
};

DCAttributesRecord ReadDCAttributes(HDC dc);
// "" when both are the same, else what differs.
std::string CompareDCAttributes(const DCAttributesRecord* before, const DCAttributesRecord* after);

// A visible topmost popup window of the given client size at (x, y), of a
// class named className (registered at its first use) that paints it with the
// stock brush; its title is the class name.
HWND MakeTopmostPopup(const char* className, int stockBrush, int x, int y, int width, int height);

// A visible topmost popup window of the given client size at (x, y), painted
// black by its class; DestroyDrawingWindow ends it.
HWND MakeDrawingWindow(int x, int y, int width, int height);
void DestroyDrawingWindow(HWND window);
// Copies the window's client area as the screen shows it into surface, which
// must be at least as large; 1 on success.
int CaptureWindow(HWND window, DrawingSurfaceRecord* surface);
