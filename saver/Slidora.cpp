// Entry of Slidora.scr: everything else lives in the saver's library.
#include <windows.h>
#include "platform/ScreenSaverHost.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return RunScreenSaver(instance, GetCommandLineA());
}
