#pragma once
// The settings file: an INI file named after the screen saver file (the host's
// hMainInstance, or the running program when that is not set), in its folder.

// Each returns the length of what it wrote, 0 when the path cannot be formed.
int ModuleFolder(char* buffer, int bufferSize);
int ModuleBaseName(char* buffer, int bufferSize);
int SettingsFilePath(char* buffer, int bufferSize);

// Reads the settings file over the current Settings and replaces PictureSourceList.
void LoadSettings();

// Writes the whole record and source list (the settings dialog's OK).
// Returns 1 when every write succeeded, 0 otherwise.
int SaveSettings();

// The save at the end of a saver run: reads the file afresh and writes back only
// what this run changed since its LoadSettings, plus any key the file lacks, so a
// long-running preview never overwrites what another process saved meanwhile.
// Returns 1 when every write succeeded, 0 otherwise.
int SaveSettingsChangedByRun();
