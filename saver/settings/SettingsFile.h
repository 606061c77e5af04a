#pragma once
// The settings file: an INI file named after the screen saver file, in its folder.
#include <windows.h>

// Names the screen saver file (as GetModuleFileNameW gives it); NULL, or never
// called: the running program.
void SetSettingsModulePath(const wchar_t* modulePath);


// Each returns the length of what it wrote, 0 when the path cannot be formed.
int ModuleFolder(char* buffer, int bufferSize);
int ModuleBaseName(char* buffer, int bufferSize);
int SettingsFilePath(char* buffer, int bufferSize);

// Reads the settings file over the current Settings and replaces PictureSourceList.
// Returns ERROR_SUCCESS, also when there is no file; when the file is there
// but cannot be read (another program holds it open without sharing it), the
// system's reason: then nothing is read from it, as from a missing file.
DWORD LoadSettings();

// Writes the whole record and source list (the settings dialog's OK).
// Returns 1 when every write succeeded, 0 otherwise.
int SaveSettings();

// The save at the end of a saver run: a missing file is written whole; into an
// existing one only the setting keys it lacks go, with this process's values.
// Nothing the person chose is written back, so a run never undoes what another
// process saved meanwhile, nor keeps what held for this run only.
// A file that is there but cannot be read gets nothing.
// Returns 1 when every write succeeded, 0 otherwise.
int AddMissingSettingsKeys();
