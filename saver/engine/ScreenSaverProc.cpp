// The saver window's procedure: the engine's one entry from the host.
#include "engine/Engine.h"
#include "platform/ScreenSaverHost.h"
#include "catalogue/CatalogueBuild.h"
#include "platform/WorkerPool.h"

// A frame is always drawn whole, since every monitor's picture moves on with
// it: the update region becomes the whole client area before BeginPaint clips to it.
static void OnPaint(HWND window)
{
    InvalidateRect(window, NULL, FALSE);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc)
        ComposeFrame(window, dc);
    EndPaint(window, &paint);
}

void ScreenSaverEnded()
{
    FinishStopSaver(WorkerStopWait);
}

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
        StartSaver(window);
        break;
    case WM_CLOSE:
        BeginStopSaver();
        break;
    case WM_DESTROY:
        // The host's processing would post a second quit message.
        StopSaver(window);
        return 0;
    case WM_ERASEBKGND:
        // The system blackens the whole window: a paint meant for the monitors
        // that showed nothing yet has to draw the others again as well.
        if (EngineState.pendingPaint == PaintNewMonitors)
            EngineState.pendingPaint = PaintAsAsked;
        break;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_TIMER:
        HandleTimer(window, wParam);
        break;
    case CatalogueMessage:
        HandleCatalogueResults(window);
        return 0;
    case PictureAheadMessage:
        HandlePictureAhead(window, lParam);
        return 0;
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}
