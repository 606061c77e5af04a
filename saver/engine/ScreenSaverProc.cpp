// The saver window's procedure: the engine's one entry from the host.
#include "engine/Engine.h"
#include "platform/ScreenSaverHost.h"
#include "catalogue/CatalogueBuild.h"

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
        StartSaver(window);
        break;
    case WM_DESTROY:
        // The host's processing would post a second quit message.
        StopSaver(window);
        return 0;
    case WM_PAINT:
        // Drawn through GetDC; the default processing validates the window.
        ComposeFrame(window);
        break;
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
