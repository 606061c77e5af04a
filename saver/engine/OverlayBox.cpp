#include "engine/OverlayLayout.h"

void DrawOverlayBox(HDC dc, const RECT* box, int textX, int textY, const char* text, int length, COLORREF colour)
{
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, box->left, box->top, box->right, box->bottom);
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColor = SetTextColor(dc, colour);
    TextOutA(dc, textX, textY, text, length);
    SetTextColor(dc, previousColor);
    SetBkMode(dc, previousMode);
    if (previousBrush)
        SelectObject(dc, previousBrush);
}
