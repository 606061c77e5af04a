/*
 * Holds a fixed table of monitor arrangements and finds the one in force by name. CurrentRigLayout
 * takes the name from the environment, and RigMonitorInWindow turns a monitor's screen position
 * into a window position. The returned pointers refer to static data and are not to be freed.
 */
#include "support/RigLayouts.h"

#include <string.h>

// Kept in step with rig_layout_heads in rig/lib.sh; test_layouts checks that
// Wine reports exactly these.
static const RigLayoutRecord RigLayoutTable[] = {
    {"single", 1, {{0, 0, 1920, 1080}}, 0, {0, 0, 1920, 1080}},
    {"dual", 2, {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}, 0, {0, 0, 3200, 1080}},
    {"triple", 3, {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}, {3200, 0, 4224, 768}}, 0, {0, 0, 4224, 1080}},
    {"left", 2, {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}}, 0, {-1280, 0, 1920, 1080}},
};

const RigLayoutRecord* FindRigLayout(const char* name)
{
    for (const RigLayoutRecord& layout : RigLayoutTable) {
        if (name != nullptr && strcmp(layout.name, name) == 0) {
            return &layout;
        }
    }
    return nullptr;
}

const RigLayoutRecord* CurrentRigLayout()
{
    char name[32] = "";
    DWORD length = GetEnvironmentVariableA("SLIDORA_LAYOUT", name, sizeof(name));
    // A length of 0 means unset or empty, and one of 32 or more means that the name did not fit. A
    // name that fits but is unknown gives null instead.
    if (length == 0 || length >= sizeof(name)) {
        return FindRigLayout("single");
    }
    return FindRigLayout(name);
}

RECT RigMonitorInWindow(const RigLayoutRecord* layout, int k)
{
    RECT rect = layout->monitorRects[k];
    // In "left" the virtual screen starts at -1280, so the primary monitor moves to 1280..3200 and
    // the other one to 0..1280.
    OffsetRect(&rect, -layout->virtualScreen.left, -layout->virtualScreen.top);
    return rect;
}
