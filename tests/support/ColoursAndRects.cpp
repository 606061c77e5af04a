/*
 * Compares colours channel by channel and rectangles edge by edge, and writes both as text.
 */
#include "support/ColoursAndRects.h"
#include <stdio.h>
#include <stdlib.h>

int ColoursNear(COLORREF a, COLORREF b, int tolerance)
{
    // CLR_INVALID is 0xFFFFFFFF, whose channels read as 255, so without this test it would be near
    // white.
    if (a == CLR_INVALID || b == CLR_INVALID)
        return a == b;
    // With tolerance 2, channels 10 and 12 are near, 10 and 13 are not.
    return abs((int)GetRValue(a) - (int)GetRValue(b)) <= tolerance &&
           abs((int)GetGValue(a) - (int)GetGValue(b)) <= tolerance &&
           abs((int)GetBValue(a) - (int)GetBValue(b)) <= tolerance;
}

std::string DescribeColour(COLORREF colour)
{
    if (colour == CLR_INVALID)
        return "CLR_INVALID";
    char text[32];
    snprintf(text, sizeof(text), "RGB(%d, %d, %d)", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

std::string DescribeRect(const RECT* rect)
{
    char text[64];
    snprintf(text, sizeof(text), "(%ld, %ld, %ld, %ld)", (long)rect->left, (long)rect->top, (long)rect->right,
             (long)rect->bottom);
    return text;
}

RECT MakeRect(int left, int top, int right, int bottom)
{
    RECT rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return rect;
}

int SameRect(const RECT* a, const RECT* b)
{
    // Edges must match exactly, so two empty rectangles at different places differ.
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
