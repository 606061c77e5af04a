#pragma once
// The off-screen buffer in which each monitor's picture is composed.
#include <windows.h>

// Makes sure the buffer holds at least width x height, making it at the first
// paint and growing it when a larger rectangle comes. A buffer that cannot be
// made or grown leaves the old one (or none); 1 when the buffer is big enough.
int EnsureBackBuffer(HDC windowDC, int width, int height);

// 1 when the buffer exists and is at least width x height.
int BackBufferHolds(int width, int height);

// Deletes the buffer and puts its fields back to null.
void ReleaseBackBuffer();
