/*
 * Paints a rectangle black with the local date and time centred in white, and records where a
 * frame did so. The list in EngineState outlives the call: ComposeFrame empties or thins it before
 * drawing and starts the clock timer when entries remain.
 */
#include "engine/Engine.h"
#include "engine/OverlayLayout.h"
#include "settings/Settings.h"
#include <string.h>

void DrawDateTimeScreen(HDC windowDC, const RECT* rect)
{
    // Height and average width in logical units: FONTSIZE 40 gives 40 by 20. When no font can be
    // made, the DC's current one is used.
    HFONT font = CreateFontA(Settings.FONTSIZE, Settings.FONTSIZE / 2, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, NULL);
    HGDIOBJ previousFont = 0;
    if (font)
        previousFont = SelectObject(windowDC, font);
    HGDIOBJ previousBrush = SelectObject(windowDC, GetStockObject(BLACK_BRUSH));
    Rectangle(windowDC, rect->left, rect->top, rect->right, rect->bottom);

    struct tm now;
    ReadLocalTime(&now);
    char text[TimeTextBufferSize];
    FormatDateTimeText(&now, text, sizeof(text));
    int length = (int)strlen(text);
    SIZE extent = {0, 0};
    // Measured with the font already selected, since centring needs the drawn size: width 1920 and
    // extent 300 start the text at 960 - 150 = 810.
    GetTextExtentPoint32A(windowDC, text, length, &extent);

    int previousMode = SetBkMode(windowDC, TRANSPARENT);
    COLORREF previousColor = SetTextColor(windowDC, RGB(255, 255, 255));
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    // Clipped to the rectangle: a text wider or taller than its monitor (a
    // monitor of the preview's miniature) must not run over the next monitor.
    ExtTextOutA(windowDC, rect->left + width / 2 - extent.cx / 2, rect->top + height / 2 - extent.cy / 2,
                ETO_CLIPPED, rect, text, (UINT)length, NULL);
    SetTextColor(windowDC, previousColor);
    SetBkMode(windowDC, previousMode);
    if (previousFont)
        SelectObject(windowDC, previousFont);
    // Only after the old font is back: GDI does not delete a selected font.
    if (font)
        DeleteObject(font);
    if (previousBrush)
        SelectObject(windowDC, previousBrush);
}

void ShowDateTimeScreen(HDC windowDC, const RECT* rect)
{
    DrawDateTimeScreen(windowDC, rect);
    for (int i = 0; i < EngineState.dateTimeRectCount; ++i)
        if (EqualRect(&EngineState.dateTimeRects[i], rect))
            return;
    // With the list full the screen is still drawn, just not recorded.
    if (EngineState.dateTimeRectCount < MonitorCapacity)
        EngineState.dateTimeRects[EngineState.dateTimeRectCount++] = *rect;
}
