#pragma once
// What the process holds, counted the way Wine reports it: GetGuiResources and
// GetProcessHandleCount give 0 there, so handles come from the system's handle
// list and GDI objects from the process's GDI handle table.
#include <windows.h>

// Handles of this process in the system's handle list; -1 when it cannot be read.
int CountProcessHandles();

// Live entries of this process in the GDI handle table; -1 when it cannot be read.
int CountGdiObjects();
