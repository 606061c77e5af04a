#include "engine/OverlayLayout.h"

void DrawOverlayBox(HDC dc, const RECT* box, const RECT* owner, int textX, int textY, const char* text, int length,
                    COLORREF colour)
{
    // A box larger than its monitor (a long path, the preview's miniature)
    // would run onto the next monitor or the black around them.
    RECT shown;
    if (!IntersectRect(&shown, box, owner))
        return;
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, shown.left, shown.top, shown.right, shown.bottom);
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColor = SetTextColor(dc, colour);
    ExtTextOutA(dc, textX, textY, ETO_CLIPPED, &shown, text, (UINT)length, NULL);
    SetTextColor(dc, previousColor);
    SetBkMode(dc, previousMode);
    if (previousBrush)
        SelectObject(dc, previousBrush);
}
