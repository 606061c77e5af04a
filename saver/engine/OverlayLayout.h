#pragma once
// Where the caption and clock boxes go and what they say: the arithmetic and
// the texts of the overlays, apart from the drawing.
#include <windows.h>
#include <time.h>

enum
{
    OverlayMargin = 4,       // pixels between a box's edge and its text, on every side
    TimeTextBufferSize = 256
};

// The box around a text extent: the margins on every side, and a quarter of
// the text height more in width for an italic font.
SIZE OverlayBoxSize(SIZE textExtent, int italic);

// The top-left corner of a width x height box in corner (an OverlayCorner) of rect.
POINT CornerBoxOrigin(const RECT* rect, int width, int height, int corner);

// Of count monitor rectangles, the one (counted from 0) whose corner (an
// OverlayCorner) lies nearest that corner of the whole layout they make up;
// the first of several as near. -1 when count is 0.
int NearestCornerMonitor(const RECT* rects, int count, int corner);

// 1 when both corners are at the top or both at the bottom.
int IsSameOverlayRow(int captionCorner, int clockCorner);

// The caption's band across rect for a box of boxSize in captionCorner; the
// text box's top-left corner goes to textOrigin. With clockOnThisMonitor and the
// clock in the same row, the band gives way to a clock box clockWidth wide and
// a text in the clock's own corner moves beside it.
RECT CaptionBandRect(const RECT* rect, SIZE boxSize, int captionCorner,
                     int clockOnThisMonitor, int clockCorner, int clockWidth, POINT* textOrigin);

// The extent of an overlay text (ANSI, the system's code page) in the DC's
// current font, as DrawOverlayBox draws it.
SIZE MeasureOverlayText(HDC dc, const char* text, int length);

// Draws an overlay: box filled black and text (ANSI, the system's code page)
// in colour at (textX, textY) on a transparent background, in the DC's current
// font, both clipped to the box and to owner, the rectangle the overlay belongs
// to; the DC's brush, mode and text colour are put back.
void DrawOverlayBox(HDC dc, const RECT* box, const RECT* owner, int textX, int textY, const char* text, int length,
                    COLORREF colour);

// The local time now; 1 when it could be read (else time is zeroed).
int ReadLocalTime(struct tm* time);
// "hh:mm:ss", as the clock shows it.
void FormatClockText(const struct tm* time, char* text, int textSize);
// "yyyy/mm/dd hh:mm:ss", as the date-time screen shows it.
void FormatDateTimeText(const struct tm* time, char* text, int textSize);
