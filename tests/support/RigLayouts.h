#pragma once
// The monitor layouts that the test rig can give a test program (rig/lib.sh
// makes them with a stand-in Xinerama; SLIDORA_LAYOUT names the one in force).
// Rectangles are in virtual-screen coordinates, as Windows reports them, in
// the order in which EnumDisplayMonitors lists the monitors.
#include <windows.h>

enum
{
    RigMonitorCapacity = 4
};

struct RigLayoutRecord
{
    const char* name;                     // "single", "dual", "triple", "left"
    int monitorCount;
    RECT monitorRects[RigMonitorCapacity];
    int primaryIndex;                     // which of monitorRects is the primary monitor
    RECT virtualScreen;
};

// The layout called name, or null when the rig has none of that name.
const RigLayoutRecord* FindRigLayout(const char* name);

// The layout the rig runs this program in: SLIDORA_LAYOUT, "single" when unset.
const RigLayoutRecord* CurrentRigLayout();

// Monitor k of layout where a full-screen saver window shows it, in the
// window's client coordinates: the window starts at the virtual screen's origin.
RECT RigMonitorInWindow(const RigLayoutRecord* layout, int k);
