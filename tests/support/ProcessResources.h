#pragma once
// What the process holds, counted the way Wine reports it: GetGuiResources and
// GetProcessHandleCount give 0 there, so handles come from the system's handle
// list and GDI objects from the process's GDI handle table.
#include <windows.h>

// Handles of this process in the system's handle list; -1 when it cannot be read.
int CountProcessHandles();
// CountProcessHandles once it gives expected, or after waitMs: threads that
// have just ended and the objects they leave go within moments on a busy
// machine, while a handle leaked stays.
int CountProcessHandlesSettlingTo(int expected, DWORD waitMs);

// Live entries of this process in the GDI handle table; -1 when it cannot be read.
int CountGdiObjects();
