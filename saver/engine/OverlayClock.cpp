/*
 * Sizes, places and paints the clock in a corner of a monitor's rectangle, and settles which
 * monitor carries it. Drawing goes from monitor number to client rectangle, then to a box measured
 * in the clock font, then to the shared overlay drawing.
 */
#include "engine/Engine.h"
#include "engine/OverlayLayout.h"
#include "settings/Settings.h"
#include <string.h>

// Measuring a fixed text rather than the current time keeps the box the same size from tick to
// tick, so each draw covers the last one.
static const char ClockMeasureText[] = "88:88:88";

SIZE MeasureClockBox(HDC dc)
{
    HGDIOBJ previousFont = 0;
    if (EngineState.clockFont)
        previousFont = SelectObject(dc, EngineState.clockFont);
    SIZE extent = MeasureOverlayText(dc, ClockMeasureText, (int)(sizeof(ClockMeasureText) - 1));
    if (previousFont)
        SelectObject(dc, previousFont);
    return OverlayBoxSize(extent, Settings.clockFont.lfItalic != 0);
}

RECT PlaceClockBox(HDC dc, const RECT* rect)
{
    SIZE size = MeasureClockBox(dc);
    POINT origin = CornerBoxOrigin(rect, size.cx, size.cy, Settings.SHOW_CLOCK_POS);
    RECT box;
    box.left = origin.x;
    box.top = origin.y;
    box.right = origin.x + size.cx;
    box.bottom = origin.y + size.cy;
    return box;
}

void DrawClock(HDC dc, const RECT* rect)
{
    struct tm now;
    ReadLocalTime(&now);
    char text[TimeTextBufferSize];
    FormatClockText(&now, text, sizeof(text));

    HGDIOBJ previousFont = 0;
    if (EngineState.clockFont)
        previousFont = SelectObject(dc, EngineState.clockFont);
    // Measuring selects the clock font again and puts back what it found, which is this same font,
    // so the text below is still drawn in it.
    RECT box = PlaceClockBox(dc, rect);
    DrawOverlayBox(dc, &box, rect, box.left + OverlayMargin, box.top + OverlayMargin, text, (int)strlen(text),
                   Settings.CLOCK_FONT_COLOR);
    if (previousFont)
        SelectObject(dc, previousFont);
}

// A number beyond the last monitor falls back to the last: 3 with two monitors gives 2. Zero
// passes through and means every monitor to the callers.
int EffectiveClockMonitor()
{
    if (Settings.CLOCK_MONITOR_NO > MonitorTable.monitorCount)
        return MonitorTable.monitorCount;
    return Settings.CLOCK_MONITOR_NO;
}

void DrawClockOnMonitor(HDC dc, int monitorNumber)
{
    // The window's DC draws a monitor at its place in the window, which is not
    // its virtual-screen rectangle left of or above the primary, nor in the preview.
    RECT monitor;
    if (MonitorRectInWindow(monitorNumber, &monitor))
        DrawClock(dc, &monitor);
}
