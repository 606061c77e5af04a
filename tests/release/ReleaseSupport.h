#pragma once
// The release's installer run as the person would run it, and what it leaves in
// the user's registry and folders. Every test runs in a fresh Wine prefix of
// its own (rig/wine-fresh-prefix.sh), so what it installs reaches no other test.
#include "support/PlatformProcesses.h"
#include <windows.h>
#include <string>

extern const char* const DesktopKey;
extern const char* const AppsKey;

// build/release/Slidora-<version><suffix>, found from the test program's folder.
std::string ReleaseFile(const char* suffix);

// The default install folder, %LOCALAPPDATA%\Programs\Slidora.
std::string DefaultInstallFolder();

// What InstallSilently gives when the installer did not start or did not end.
// Installer and uninstaller get a second try only when the first ends with a
// failure other than 2 within 50 ms of its start, as a Wine process that dies
// in its own start-up does.
const DWORD InstallerNotStarted = 1000;
const DWORD InstallerStillRunning = 1001;

// Runs the installer with "/S" and then extra (e.g. "/D=C:\Some Folder"); its
// exit code (0 when it installed), or one of the two above.
DWORD InstallSilently(const std::string& extra);

// Runs "folder\Uninstall.exe /S" and waits until it has finished: the uninstaller
// returns while a copy of itself goes on, so the wait is for the Apps entry and
// Uninstall.exe to go. Returns 1 when both went within the time.
int UninstallSilently(const std::string& folder);

// Runs "folder\Uninstall.exe /S _?=folder": in place, without the copy of itself
// that the uninstaller otherwise starts and returns before, so that the exit code
// is the uninstall's own. The uninstaller cannot remove itself then.
DWORD UninstallInPlace(const std::string& folder);

// Runs folder\Slidora.scr as the display settings do while they are open: a
// preview in a hidden window of this thread; 1 once the preview is up.
// EndPreview destroys the window, as the display settings do on closing, and
// waits for the saver to end; 1 when it ended.
int StartPreview(const std::string& folder, HWND* parent, SaverProcessRecord* saver);
int EndPreview(HWND parent, SaverProcessRecord* saver);

// A string value under HKEY_CURRENT_USER, an expandable one as it stands; 1 with
// it in value when it exists.
int ReadUserValue(const char* key, const char* name, std::string* value);
void WriteUserValue(const char* key, const char* name, const char* value);
void DeleteUserValue(const char* key, const char* name);
int UserKeyExists(const char* key);

int FileExists(const std::string& path);

// The files that the installer puts in its folder.
enum
{
    InstalledFileCount = 5
};
extern const char* const InstalledFiles[InstalledFileCount];

// Each of InstalledFiles is in folder (present) or not.
void ExpectFilesIn(const std::string& folder, bool present);

// The long form of an existing path (every component in its long name), or "".
std::string LongPathOf(const std::string& path);

// Starts commandLine as it stands (nothing quoted, nothing added), as the system
// starts the screen saver from its value; 1 on success. The process is waited
// for and ended with WaitForSaverExit and EndSaverProcess.
int StartCommandLine(const std::string& commandLine, SaverProcessRecord* process);
