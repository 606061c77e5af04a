#include "support/SettingsSupport.h"
#include "support/TestFolders.h"
#include "platform/ScreenSaverHost.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include <stdio.h>

static HMODULE UsedModule;          // the copy of Slidora.scr that is hMainInstance now
static HINSTANCE InstanceBeforeUse; // hMainInstance before UseSettingsModule
static LONGLONG SettingsRewrites;   // moves each written file's time on, see WriteSettingsText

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
    return UseSettingsModuleAt(target);
}

void NameSettingsModule(HMODULE module)
{
    // As the saver's entry names its own file.
    wchar_t path[1024];
    DWORD size = sizeof(path) / sizeof(path[0]);
    DWORD length = GetModuleFileNameW(module, path, size);
    SetSettingsModulePath(length > 0 && length < size ? path : NULL);
}

// Mapped as an image, so GetModuleFileName and the resources work, but
// nothing of it runs and none of its imports is loaded.
static int UseLoadedSettingsModule(HMODULE module)
{
    if (!module)
        return 0;
    UsedModule = module;
    InstanceBeforeUse = hMainInstance;
    hMainInstance = (HINSTANCE)module;
    NameSettingsModule(module);
    return 1;
}

int UseSettingsModuleAt(const char* modulePath)
{
    ReleaseSettingsModule();
    return UseLoadedSettingsModule(LoadLibraryExA(modulePath, NULL, DONT_RESOLVE_DLL_REFERENCES));
}

int UseSettingsModuleAtW(const wchar_t* modulePath)
{
    ReleaseSettingsModule();
    return UseLoadedSettingsModule(LoadLibraryExW(modulePath, NULL, DONT_RESOLVE_DLL_REFERENCES));
}

void ReleaseSettingsModule()
{
    if (!UsedModule)
        return;
    hMainInstance = InstanceBeforeUse;
    SetSettingsModulePath(NULL);
    FreeLibrary(UsedModule);
    UsedModule = NULL;
    InstanceBeforeUse = NULL;
}

HMODULE SettingsModule()
{
    return UsedModule;
}

void SettingsFileOf(char* buffer, int bufferSize, const char* folder, const char* baseName)
{
    snprintf(buffer, bufferSize, "%s\\%s.ini", folder, baseName);
}

int WriteSettingsText(const char* path, const char* text)
{
    if (!WriteTextFile(path, text))
        return 0;
    // The private-profile functions keep a file cached until its write time
    // changes (Wine compares nothing else); two rewrites within one tick of the
    // file system's clock would look alike, so every rewrite moves the time on.
    ++SettingsRewrites;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time;
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart += (ULONGLONG)SettingsRewrites * 10000000ULL; // a second further each time
    FILETIME stamp;
    stamp.dwLowDateTime = time.LowPart;
    stamp.dwHighDateTime = time.HighPart;
    HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BOOL stamped = SetFileTime(file, NULL, NULL, &stamp);
    CloseHandle(file);
    return stamped != FALSE;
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
