#include "engine/OverlayLayout.h"
#include "settings/Settings.h"

// Overlay texts are in the system's ANSI code page, but the A text functions
// read bytes in the code page of the font's realised character set: a face
// without the system's set (Verdana on a Japanese system) is realised in its
// own, where a Japanese file name would show one Western glyph a byte. The
// wide functions also let the system link in glyphs the face lacks.
static int WideOverlayText(const char* text, int length, WCHAR* wide, int wideSize)
{
    // A character of the code page never takes more UTF-16 units than bytes.
    if (length > wideSize)
        length = wideSize;
    if (length <= 0)
        return 0;
    return MultiByteToWideChar(CP_ACP, 0, text, length, wide, wideSize);
}

SIZE MeasureOverlayText(HDC dc, const char* text, int length)
{
    WCHAR wide[PathBufferSize];
    int wideLength = WideOverlayText(text, length, wide, PathBufferSize);
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, wide, wideLength, &extent);
    return extent;
}

void DrawOverlayBox(HDC dc, const RECT* box, const RECT* owner, int textX, int textY, const char* text, int length,
                    COLORREF colour)
{
    // A box larger than its monitor (a long path, the preview's miniature)
    // would run onto the next monitor or the black around them.
    RECT shown;
    if (!IntersectRect(&shown, box, owner))
        return;
    WCHAR wide[PathBufferSize];
    int wideLength = WideOverlayText(text, length, wide, PathBufferSize);
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, shown.left, shown.top, shown.right, shown.bottom);
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColor = SetTextColor(dc, colour);
    ExtTextOutW(dc, textX, textY, ETO_CLIPPED, &shown, wide, (UINT)wideLength, NULL);
    SetTextColor(dc, previousColor);
    SetBkMode(dc, previousMode);
    if (previousBrush)
        SelectObject(dc, previousBrush);
}
