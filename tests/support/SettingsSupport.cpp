#include "support/SettingsSupport.h"
#include "support/TestFolders.h"
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"
#include <stdio.h>

static HMODULE usedModule;          // the copy of Slidora.scr that is hMainInstance now
static HINSTANCE instanceBeforeUse; // hMainInstance before UseSettingsModule

int UseSettingsModule(const char* folder, const char* baseName)
{
    ReleaseSettingsModule();
    char programFolder[MAX_PATH];
    ProgramFolder(programFolder, sizeof(programFolder));
    char source[MAX_PATH];
    JoinPath(source, sizeof(source), programFolder, "Slidora.scr");
    char target[MAX_PATH * 2];
    snprintf(target, sizeof(target), "%s\\%s.scr", folder, baseName);
    if (!CopyFileA(source, target, FALSE))
        return 0;
    // Mapped as an image, so GetModuleFileNameA and the resources work, but
    // nothing of it runs and none of its imports is loaded.
    HMODULE module = LoadLibraryExA(target, NULL, DONT_RESOLVE_DLL_REFERENCES);
    if (!module)
        return 0;
    usedModule = module;
    instanceBeforeUse = hMainInstance;
    hMainInstance = (HINSTANCE)module;
    return 1;
}

void ReleaseSettingsModule()
{
    if (!usedModule)
        return;
    hMainInstance = instanceBeforeUse;
    FreeLibrary(usedModule);
    usedModule = NULL;
    instanceBeforeUse = NULL;
}

HMODULE SettingsModule()
{
    return usedModule;
}

void SettingsFileOf(char* buffer, int bufferSize, const char* folder, const char* baseName)
{
    snprintf(buffer, bufferSize, "%s\\%s.ini", folder, baseName);
}

int BeginSettingsFolder(char* folder, int folderSize, char* iniPath, int iniPathSize)
{
    ResetSettingsToDefaults();
    if (!MakeTestFolder(folder, folderSize))
        return 0;
    if (!UseSettingsModule(folder, "Slidora"))
    {
        RemoveTestFolder(folder);
        return 0;
    }
    SettingsFileOf(iniPath, iniPathSize, folder, "Slidora");
    return 1;
}

void EndSettingsFolder(const char* folder)
{
    ReleaseSettingsModule();
    RemoveTestFolder(folder);
    ResetSettingsToDefaults();
}
