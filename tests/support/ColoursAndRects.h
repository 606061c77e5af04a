#pragma once
// Describing and comparing colours and rectangles in every test's checks and
// failure messages.
#include <windows.h>
#include <string>

// 1 when every channel of a and b differs by at most tolerance; CLR_INVALID is
// near only to itself.
int ColoursNear(COLORREF a, COLORREF b, int tolerance);

// "RGB(r, g, b)", or "CLR_INVALID".
std::string DescribeColour(COLORREF colour);

// "(left, top, right, bottom)".
std::string DescribeRect(const RECT* rect);

RECT MakeRect(int left, int top, int right, int bottom);
int SameRect(const RECT* a, const RECT* b);
