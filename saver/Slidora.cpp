// Entry of Slidora.scr: everything else lives in the saver's library.
#include <windows.h>
#include "platform/ScreenSaverHost.h"
#include "settings/SettingsFile.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // A name too long for the buffer is left to the settings path, which refuses it.
    char modulePath[1024];
    DWORD length = GetModuleFileNameA(instance, modulePath, sizeof(modulePath));
    SetSettingsModulePath(length > 0 && length < sizeof(modulePath) ? modulePath : NULL);
    return RunScreenSaver(instance, GetCommandLineA());
}
