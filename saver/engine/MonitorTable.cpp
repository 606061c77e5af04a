// The monitors as the system reports them, and where the saver window shows them.
#include "engine/Engine.h"
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"

MonitorTableRecord MonitorTable;

static BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM)
{
    if (MonitorTable.monitorCount >= MonitorCapacity)
        return FALSE;
    MonitorTable.monitorRects[MonitorTable.monitorCount] = *rect;
    MonitorTable.monitorCount += 1;
    return TRUE;
}

static RECT LayoutBounds()
{
    RECT bounds = MonitorTable.monitorRects[0];
    for (int k = 1; k < MonitorTable.monitorCount; ++k)
        UnionRect(&bounds, &bounds, &MonitorTable.monitorRects[k]);
    return bounds;
}

// One picture over the whole preview is no miniature of the layout: each
// monitor's clock goes to the preview's own corner, the one the picture keeps clear.
static void PlaceMonitorsOverPreview(HWND window)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
        MonitorTable.clientRects[k] = client;
}

// A preview window is far smaller than any monitor: it shows the whole layout
// scaled down with its proportions kept, centred, every monitor in its place.
static void PlaceMonitorsInMiniature(HWND window)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    int clientWidth = client.right - client.left;
    int clientHeight = client.bottom - client.top;
    RECT bounds = LayoutBounds();
    int layoutWidth = bounds.right - bounds.left;
    int layoutHeight = bounds.bottom - bounds.top;
    if (layoutWidth <= 0 || layoutHeight <= 0 || clientWidth <= 0 || clientHeight <= 0)
    {
        PlaceMonitorsOverPreview(window);
        return;
    }
    int miniWidth = clientWidth;
    int miniHeight = MulDiv(layoutHeight, clientWidth, layoutWidth);
    if (miniHeight > clientHeight)
    {
        miniHeight = clientHeight;
        miniWidth = MulDiv(layoutWidth, clientHeight, layoutHeight);
    }
    int originX = client.left + (clientWidth - miniWidth) / 2;
    int originY = client.top + (clientHeight - miniHeight) / 2;
    // Each edge is scaled on its own, so monitors that touch still touch.
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
    {
        const RECT* monitor = &MonitorTable.monitorRects[k];
        RECT* placed = &MonitorTable.clientRects[k];
        placed->left = originX + MulDiv(monitor->left - bounds.left, miniWidth, layoutWidth);
        placed->right = originX + MulDiv(monitor->right - bounds.left, miniWidth, layoutWidth);
        placed->top = originY + MulDiv(monitor->top - bounds.top, miniHeight, layoutHeight);
        placed->bottom = originY + MulDiv(monitor->bottom - bounds.top, miniHeight, layoutHeight);
    }
}

// A top-level window starts at the virtual screen's origin, which lies left of
// or above the primary monitor's (0, 0) when a monitor is there.
static void PlaceMonitorsInWindow(HWND window)
{
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
    {
        MonitorTable.clientRects[k] = MonitorTable.monitorRects[k];
        OffsetRect(&MonitorTable.clientRects[k], -origin.x, -origin.y);
    }
}

// The back buffer holds the largest of the rectangles a monitor's picture is drawn into.
static void MeasureLargestClientRect()
{
    MonitorTable.largestWidth = 0;
    MonitorTable.largestHeight = 0;
    for (int k = 0; k < MonitorTable.monitorCount; ++k)
    {
        const RECT* rect = &MonitorTable.clientRects[k];
        if (rect->right - rect->left > MonitorTable.largestWidth)
            MonitorTable.largestWidth = rect->right - rect->left;
        if (rect->bottom - rect->top > MonitorTable.largestHeight)
            MonitorTable.largestHeight = rect->bottom - rect->top;
    }
}

void RefreshMonitorTable(HWND window)
{
    MonitorTable.monitorCount = 0;
    // A system that reports no monitor at all is treated as a failed enumeration.
    if (!EnumDisplayMonitors(NULL, NULL, AddMonitor, 0) || MonitorTable.monitorCount == 0)
    {
        RECT client = {0, 0, 0, 0};
        GetClientRect(window, &client);
        MonitorTable.monitorRects[0] = client;
        MonitorTable.clientRects[0] = client;
        MonitorTable.monitorCount = 1;
    }
    else if (IsPreviewWindow(window))
    {
        if (Settings.SEPARATE_MONITOR)
            PlaceMonitorsInMiniature(window);
        else
            PlaceMonitorsOverPreview(window);
    }
    else
        PlaceMonitorsInWindow(window);
    MeasureLargestClientRect();
}

int MonitorRectInWindow(int monitorNumber, RECT* rect)
{
    if (monitorNumber < 1 || monitorNumber > MonitorTable.monitorCount)
        return 0;
    *rect = MonitorTable.clientRects[monitorNumber - 1];
    return 1;
}
