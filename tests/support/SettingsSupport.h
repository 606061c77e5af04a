#pragma once
// Gives a test a settings file of its own without any test-only code in the
// product: a copy of the real Slidora.scr, loaded as a module, made the host's
// instance and named to the settings path as the saver's entry names itself,
// lets SettingsFilePath find folder\baseName.ini exactly as it does beside an
// installed saver. Dialog tests get the real templates of the copy.
#include <windows.h>

// Copies Slidora.scr (beside the test program) to folder\baseName.scr, loads it
// without running anything of it and sets hMainInstance to it. Only one module
// is in use at a time; a second call releases the first. Returns 1 on success.
int UseSettingsModule(const char* folder, const char* baseName);

// Loads the screen saver file already at modulePath (a copy made before, or
// another name of it such as its 8.3 short path) and makes it hMainInstance.
int UseSettingsModuleAt(const char* modulePath);
// The same for a path the ANSI code page may not spell.
int UseSettingsModuleAtW(const wchar_t* modulePath);

// Names module's file as the one the settings file is named after, as the
// saver's entry does with its own (NULL: the running program).
void NameSettingsModule(HMODULE module);

// Frees the module, puts hMainInstance back to what it was before and the
// settings file back to the running program's.
void ReleaseSettingsModule();

// The module in use (0 when none).
HMODULE SettingsModule();

// folder\baseName.ini: the file the product is expected to use for that module.
void SettingsFileOf(char* buffer, int bufferSize, const char* folder, const char* baseName);

// Writes text as the whole settings file at path, giving it a write time of its
// own; returns 1 on success.
int WriteSettingsText(const char* path, const char* text);

// One private folder with Slidora.scr copied in as Slidora.scr, made the host's
// instance, and the settings reset to their built-in defaults: folder is the
// folder, iniPath the settings file in it. Returns 1 on success.
int BeginSettingsFolder(char* folder, int folderSize, char* iniPath, int iniPathSize);

// Releases the module, removes the folder with everything in it and resets the settings.
void EndSettingsFolder(const char* folder);
