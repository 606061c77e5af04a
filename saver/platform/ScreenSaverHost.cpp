// The host's entry: one command line, one mode, one exit code.
#include "platform/ScreenSaverHost.h"
#include <commctrl.h>

namespace
{

const int ConfigureDialogId = 2003;
const int ExitFailure = -1;

int RunMessageLoop()
{
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0)
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

int RunFullScreen(HINSTANCE instance)
{
    HWND running = FindScreenSaverWindow();
    if (running)
    {
        SetForegroundWindow(running);
        return 0;
    }
    if (!CreateScreenSaverWindow(instance, NULL))
        return ExitFailure;
    int result = RunMessageLoop();
    ScreenSaverEnded();
    return result;
}

int RunPreview(HINSTANCE instance, const ScreenSaverCommandRecord* command)
{
    if (!command->window || !IsWindow(command->window))
        return ExitFailure;
    if (!CreateScreenSaverWindow(instance, command->window))
        return ExitFailure;
    int result = RunMessageLoop();
    ScreenSaverEnded();
    return result;
}

HWND ConfigurationOwner(const ScreenSaverCommandRecord* command)
{
    if (!command->ownedByForeground)
        return NULL;
    if (command->hasWindow && IsWindow(command->window))
        return command->window;
    return GetForegroundWindow();
}

int RunConfiguration(HINSTANCE instance, const ScreenSaverCommandRecord* command)
{
    // Every class the dialog templates name, the up-down control among them.
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_TAB_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    // RegisterDialogClasses shows the settings dialog itself; no template has ConfigureDialogId,
    // so the dialog box call fails at once and shows nothing.
    if (RegisterDialogClasses(instance))
        DialogBoxParamA(instance, MAKEINTRESOURCEA(ConfigureDialogId), ConfigurationOwner(command),
                        ScreenSaverConfigureDialog, 0);
    return ExitFailure;
}

} // namespace

int RunScreenSaver(HINSTANCE instance, const char* commandLine)
{
    hMainInstance = instance;
    ScreenSaverCommandRecord command;
    if (!ParseScreenSaverCommandLine(commandLine, &command))
        return ExitFailure;
    switch (command.mode)
    {
    case ScreenSaverModeFullScreen:
        return RunFullScreen(instance);
    case ScreenSaverModePreview:
        return RunPreview(instance, &command);
    case ScreenSaverModeConfigure:
        return RunConfiguration(instance, &command);
    }
    // Password change exists only on Windows 9x.
    return ExitFailure;
}
