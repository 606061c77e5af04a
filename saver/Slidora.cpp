// Entry of Slidora.scr: everything else lives in the saver's library.
#include <windows.h>
#include "platform/ScreenSaverHost.h"
#include "settings/SettingsFile.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // A name too long for the buffer is left to the settings path, which refuses it.
    wchar_t modulePath[1024];
    DWORD size = sizeof(modulePath) / sizeof(modulePath[0]);
    DWORD length = GetModuleFileNameW(instance, modulePath, size);
    SetSettingsModulePath(length > 0 && length < size ? modulePath : NULL);
    return RunScreenSaver(instance, GetCommandLineA());
}
