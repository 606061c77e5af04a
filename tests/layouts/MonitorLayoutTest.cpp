// The rig's monitor layouts as a Windows program sees them: each layout's
// monitors, their order and primary flag, the virtual screen, and a popup over
// the whole virtual screen (what the saver makes). A fault here is the rig's,
// and every layout-dependent test above it would be wrong with it.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "support/RigLayouts.h"

namespace {

// Compares what Windows reports about its monitors with the rig's record for one named layout.
// Each suite at the end passes its layout's name to the same four checks, and a suite can pass
// only in a process started under that layout. ExpectRunsUnder tests that precondition through
// SLIDORA_LAYOUT; the other three fetch the record with LayoutFor and stop if there is none. For
// the monitor check, EnumDisplayMonitors hands its monitors one by one to CollectMonitor, which
// fills a list on the caller's stack that is then compared index by index.
struct ReportedMonitorRecord
{
    HMONITOR handle;
    RECT monitorRect;
    DWORD flags;
};

// Has to start zeroed: count is both the number of monitors stored and the index of the next free
// place.
struct ReportedMonitorListRecord
{
    ReportedMonitorRecord monitors[16];
    int count;
    int overflow;
};

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    ReportedMonitorListRecord* list = reinterpret_cast<ReportedMonitorListRecord*>(data);
    // The array has 16 places, so a further monitor must not be stored. TRUE lets the enumeration
    // go on, where FALSE would end it.
    if (list->count >= 16) {
        list->overflow = 1;
        return TRUE;
    }
    MONITORINFO info = {};
    // GetMonitorInfoA tells by this size which structure it was given, and fails if it is not set
    // first.
    info.cbSize = sizeof(info);
    GetMonitorInfoA(monitor, &info);
    list->monitors[list->count].handle = monitor;
    list->monitors[list->count].monitorRect = info.rcMonitor;
    list->monitors[list->count].flags = info.dwFlags;
    list->count++;
    return TRUE;
}

// Four LONGs of at most 11 characters, with brackets and separators, take 52 characters and the
// terminator, so the callers' 64 bytes always hold the whole text.
void FormatRect(char* buffer, size_t size, const RECT& rect)
{
    snprintf(buffer, size, "(%ld, %ld, %ld, %ld)", rect.left, rect.top, rect.right, rect.bottom);
}

// ASSERT macros need a void function, so this one only records the failure and returns null; each
// caller has to assert on the result before it uses it.
const RigLayoutRecord* LayoutFor(const char* name)
{
    const RigLayoutRecord* layout = FindRigLayout(name);
    EXPECT_NE(layout, nullptr) << "no rig layout named " << name;
    return layout;
}

// A mismatch fails this test alone. The suite's other tests still run and measure whatever layout
// is there, so read this result first when a whole suite fails.
void ExpectRunsUnder(const char* name)
{
    char actual[32] = "";
    GetEnvironmentVariableA("SLIDORA_LAYOUT", actual, sizeof(actual));
    EXPECT_STREQ(actual, name) << "this suite belongs to the rig layout " << name;
}

// Position counts here: monitor i of the enumeration has to be monitor i of the record, so the
// right rectangles in another order fail too.
void ExpectMonitorsInOrder(const char* name)
{
    const RigLayoutRecord* layout = LayoutFor(name);
    ASSERT_NE(layout, nullptr);
    ReportedMonitorListRecord list = {};
    // With no device context and no clip rectangle, all display monitors are enumerated. The
    // callback runs before the call returns, so a pointer to the local list is enough.
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&list)));
    // The loop uses one index for both arrays, so the test must end here when the counts differ.
    ASSERT_EQ(list.count, layout->monitorCount) << "layout " << name << ": expected " << layout->monitorCount
                                                << " monitors, got " << list.count;
    for (int i = 0; i < list.count; i++) {
        char expected[64];
        char got[64];
        FormatRect(expected, sizeof(expected), layout->monitorRects[i]);
        FormatRect(got, sizeof(got), list.monitors[i].monitorRect);
        EXPECT_TRUE(EqualRect(&list.monitors[i].monitorRect, &layout->monitorRects[i]))
            << "layout " << name << " monitor " << i + 1 << ": expected " << expected << ", got " << got;
        // Brought down to 0 or 1 so that it compares with the index test; just the monitor at
        // primaryIndex may carry the flag.
        int primary = (list.monitors[i].flags & MONITORINFOF_PRIMARY) != 0;
        EXPECT_EQ(primary, i == layout->primaryIndex ? 1 : 0)
            << "layout " << name << " monitor " << i + 1 << " " << got << ": primary flag expected "
            << (i == layout->primaryIndex) << ", got " << primary;
        // Taken from the record, not from the reported rectangle, so the lookup below is a second,
        // independent test. A rectangle of (-1280, 0, 0, 1024) gives (-640, 512).
        POINT centre = {(layout->monitorRects[i].left + layout->monitorRects[i].right) / 2,
                        (layout->monitorRects[i].top + layout->monitorRects[i].bottom) / 2};
        // DEFAULTTONULL yields null for a point on no monitor; the nearest-monitor option would
        // hide a gap in the layout.
        EXPECT_EQ(MonitorFromPoint(centre, MONITOR_DEFAULTTONULL), list.monitors[i].handle)
            << "layout " << name << ": the centre of monitor " << i + 1 << " " << expected
            << " does not lie on it";
    }
}

// The metrics give an origin and sizes, not edges, so the record's rectangles are converted: a
// virtual screen from -1280 to 1920 is expected as x -1280 and width 3200. SM_CXSCREEN and
// SM_CYSCREEN describe the primary monitor alone.
void ExpectVirtualScreen(const char* name)
{
    const RigLayoutRecord* layout = LayoutFor(name);
    ASSERT_NE(layout, nullptr);
    const RECT& screen = layout->virtualScreen;
    const RECT& primary = layout->monitorRects[layout->primaryIndex];
    struct Row
    {
        const char* metric;
        int index;
        int expected;
    } rows[] = {
        {"SM_XVIRTUALSCREEN", SM_XVIRTUALSCREEN, static_cast<int>(screen.left)},
        {"SM_YVIRTUALSCREEN", SM_YVIRTUALSCREEN, static_cast<int>(screen.top)},
        {"SM_CXVIRTUALSCREEN", SM_CXVIRTUALSCREEN, static_cast<int>(screen.right - screen.left)},
        {"SM_CYVIRTUALSCREEN", SM_CYVIRTUALSCREEN, static_cast<int>(screen.bottom - screen.top)},
        {"SM_CMONITORS", SM_CMONITORS, layout->monitorCount},
        {"SM_CXSCREEN", SM_CXSCREEN, static_cast<int>(primary.right - primary.left)},
        {"SM_CYSCREEN", SM_CYSCREEN, static_cast<int>(primary.bottom - primary.top)},
    };
    for (const Row& row : rows) {
        int got = GetSystemMetrics(row.index);
        EXPECT_EQ(got, row.expected) << "layout " << name << " " << row.metric << ": expected " << row.expected
                                     << ", got " << got;
    }
}

// Leaves every message to the default handling, so the window itself never has a say in its size
// or position.
LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The saver's window is a popup from the virtual screen's origin over its
// whole size; the window manager must leave it so.
void ExpectPopupCoversVirtualScreen(const char* name)
{
    const RigLayoutRecord* layout = LayoutFor(name);
    ASSERT_NE(layout, nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "RigLayoutPopup";
    // The class stays registered for the life of the process. A later test in the same process
    // finds the name taken, and its window is made from the first registration, so the result is
    // not tested.
    RegisterClassA(&windowClass);
    const RECT& screen = layout->virtualScreen;
    // WS_POPUP brings no caption or border, which is why the client area can be expected to be as
    // large as the window. The position may be negative, as the virtual screen's origin is.
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "RigLayoutPopup", "Rig layout",
                                  WS_POPUP | WS_VISIBLE, screen.left, screen.top, screen.right - screen.left,
                                  screen.bottom - screen.top, nullptr, nullptr, GetModuleHandleA(nullptr),
                                  nullptr);
    ASSERT_NE(window, nullptr);
    MSG message;
    // Handles what is already queued before measuring, so that a move or resize caused by those
    // messages shows in the rectangles.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    RECT windowRect = {};
    GetWindowRect(window, &windowRect);
    RECT clientRect = {};
    GetClientRect(window, &clientRect);
    // Both rectangles are read by now, so the window can go before the expectations and does not
    // stay on screen when they fail.
    DestroyWindow(window);
    char expected[64];
    char got[64];
    FormatRect(expected, sizeof(expected), screen);
    FormatRect(got, sizeof(got), windowRect);
    EXPECT_TRUE(EqualRect(&windowRect, &screen)) << "layout " << name << " popup window: expected " << expected
                                                 << ", got " << got;
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    EXPECT_EQ(clientRect.right, screen.right - screen.left) << "layout " << name << " client width";
    EXPECT_EQ(clientRect.bottom, screen.bottom - screen.top) << "layout " << name << " client height";
}

} // namespace

TEST(SingleMonitorLayout, RunsUnderItsLayout) { ExpectRunsUnder("single"); }
TEST(SingleMonitorLayout, MonitorsInOrder) { ExpectMonitorsInOrder("single"); }
TEST(SingleMonitorLayout, VirtualScreen) { ExpectVirtualScreen("single"); }
TEST(SingleMonitorLayout, PopupCoversVirtualScreen) { ExpectPopupCoversVirtualScreen("single"); }

TEST(DualMonitorLayout, RunsUnderItsLayout) { ExpectRunsUnder("dual"); }
TEST(DualMonitorLayout, MonitorsInOrder) { ExpectMonitorsInOrder("dual"); }
TEST(DualMonitorLayout, VirtualScreen) { ExpectVirtualScreen("dual"); }
TEST(DualMonitorLayout, PopupCoversVirtualScreen) { ExpectPopupCoversVirtualScreen("dual"); }

TEST(TripleMonitorLayout, RunsUnderItsLayout) { ExpectRunsUnder("triple"); }
TEST(TripleMonitorLayout, MonitorsInOrder) { ExpectMonitorsInOrder("triple"); }
TEST(TripleMonitorLayout, VirtualScreen) { ExpectVirtualScreen("triple"); }
TEST(TripleMonitorLayout, PopupCoversVirtualScreen) { ExpectPopupCoversVirtualScreen("triple"); }

// The layout whose virtual screen starts left of the primary monitor, so it is the one that puts
// negative x coordinates through the checks.
TEST(LeftMonitorLayout, RunsUnderItsLayout) { ExpectRunsUnder("left"); }
TEST(LeftMonitorLayout, MonitorsInOrder) { ExpectMonitorsInOrder("left"); }
TEST(LeftMonitorLayout, VirtualScreen) { ExpectVirtualScreen("left"); }
TEST(LeftMonitorLayout, PopupCoversVirtualScreen) { ExpectPopupCoversVirtualScreen("left"); }
