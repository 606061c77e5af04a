/*
 * Pure geometry and text formatting for the caption and clock overlays. A measured text extent
 * becomes a box, the box gets a corner origin, and the caption's band gives up the clock's width
 * where both share a row. The time functions fill a broken-down local time and format it.
 */
#include "engine/OverlayLayout.h"
#include "settings/Settings.h"
#include <stdio.h>
#include <string.h>

SIZE OverlayBoxSize(SIZE textExtent, int italic)
{
    SIZE box;
    box.cx = textExtent.cx + 2 * OverlayMargin;
    // Slanted glyphs lean out past the measured extent, so a quarter of the text height is added:
    // 20 high gives 5 more pixels of width.
    if (italic)
        box.cx += textExtent.cy / 4;
    box.cy = textExtent.cy + 2 * OverlayMargin;
    return box;
}

// A corner value that matches none of the tests gives the top left. A box larger than rect gets an
// origin outside it on the right or bottom corners; DrawOverlayBox clips that.
POINT CornerBoxOrigin(const RECT* rect, int width, int height, int corner)
{
    POINT origin;
    origin.x = rect->left;
    origin.y = rect->top;
    if (corner == CornerTopRight || corner == CornerBottomRight)
        origin.x = rect->right - width;
    if (corner == CornerBottomLeft || corner == CornerBottomRight)
        origin.y = rect->bottom - height;
    return origin;
}

static POINT CornerPoint(const RECT* rect, int corner)
{
    POINT point;
    point.x = corner == CornerTopRight || corner == CornerBottomRight ? rect->right : rect->left;
    point.y = corner == CornerBottomLeft || corner == CornerBottomRight ? rect->bottom : rect->top;
    return point;
}

// Compares each monitor's own corner with the same corner of the bounding layout, which no monitor
// may reach when sizes differ. The result is an index from 0, or -1 for no monitors; on a tie the
// lower index wins.
int NearestCornerMonitor(const RECT* rects, int count, int corner)
{
    if (count <= 0)
        return -1;
    RECT layout = rects[0];
    for (int k = 1; k < count; ++k)
        UnionRect(&layout, &layout, &rects[k]);
    POINT target = CornerPoint(&layout, corner);
    int nearest = 0;
    long long nearestDistance = -1;
    for (int k = 0; k < count; ++k)
    {
        POINT point = CornerPoint(&rects[k], corner);
        // Widened before subtracting and squaring, since the squares could overflow 32 bits.
        long long dx = (long long)point.x - target.x;
        long long dy = (long long)point.y - target.y;
        long long distance = dx * dx + dy * dy;
        if (nearestDistance < 0 || distance < nearestDistance)
        {
            nearest = k;
            nearestDistance = distance;
        }
    }
    return nearest;
}

static int IsTopOverlayCorner(int corner)
{
    return corner == CornerTopLeft || corner == CornerTopRight;
}

static int IsLeftOverlayCorner(int corner)
{
    return corner == CornerTopLeft || corner == CornerBottomLeft;
}

int IsSameOverlayRow(int captionCorner, int clockCorner)
{
    return IsTopOverlayCorner(captionCorner) == IsTopOverlayCorner(clockCorner);
}

// The band spans the whole width of rect at the caption's height. With rect 0 to 1000, a 120 wide
// clock and a 300 wide caption both at the bottom right, the band ends at 880 and the text box
// starts at 580 instead of 700.
RECT CaptionBandRect(const RECT* rect, SIZE boxSize, int captionCorner,
                     int clockOnThisMonitor, int clockCorner, int clockWidth, POINT* textOrigin)
{
    *textOrigin = CornerBoxOrigin(rect, boxSize.cx, boxSize.cy, captionCorner);
    RECT band;
    band.left = rect->left;
    band.top = textOrigin->y;
    band.right = rect->right;
    band.bottom = textOrigin->y + boxSize.cy;
    if (clockOnThisMonitor && IsSameOverlayRow(captionCorner, clockCorner))
    {
        if (IsLeftOverlayCorner(clockCorner))
        {
            band.left += clockWidth;
            // In the opposite corner of the row the caption keeps its origin; only the band
            // shrinks.
            if (captionCorner == clockCorner)
                textOrigin->x += clockWidth;
        }
        else
        {
            band.right -= clockWidth;
            if (captionCorner == clockCorner)
                textOrigin->x -= clockWidth;
        }
    }
    return band;
}

int ReadLocalTime(struct tm* time)
{
    __time64_t now = _time64(NULL);
    if (now == -1 || _localtime64_s(time, &now) != 0)
    {
        // A failed read leaves all fields zero, so the clock text becomes 00:00:00.
        memset(time, 0, sizeof(*time));
        return 0;
    }
    return 1;
}

void FormatClockText(const struct tm* time, char* text, int textSize)
{
    sprintf_s(text, textSize, "%02d:%02d:%02d", time->tm_hour, time->tm_min, time->tm_sec);
}

void FormatDateTimeText(const struct tm* time, char* text, int textSize)
{
    // tm_year counts from 1900 and tm_mon from 0.
    sprintf_s(text, textSize, "%04d/%02d/%02d %02d:%02d:%02d", time->tm_year + 1900, time->tm_mon + 1,
              time->tm_mday, time->tm_hour, time->tm_min, time->tm_sec);
}
