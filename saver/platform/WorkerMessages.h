#pragma once
// The messages that announce the workers' results to the saver's windows, in
// one list so that no two share a number.
#include <windows.h>

enum
{
    CatalogueMessage = WM_APP + 1,    // to the saver window: results wait in the catalogue build's outbox
    PictureAheadMessage = WM_APP + 2, // to the saver window: lParam, a picture decoded ahead, for HandlePictureAhead
    FileLoadMessage = WM_APP + 3      // to the settings dialog: lParam, one of Add File's trial loads done
};
