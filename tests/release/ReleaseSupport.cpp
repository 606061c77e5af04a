/*
 * Runs the release's installer, uninstaller and screen saver for the tests, and reads back the
 * registry values and files they leave. The silent runs share one path that starts a command line,
 * waits for its exit code and repeats a run that died early. A preview is a pair of calls:
 * StartPreview hands the caller a window and a process record, and EndPreview takes both back. The
 * registry helpers work under HKEY_CURRENT_USER, and no state is kept here between calls.
 */
#include "release/ReleaseSupport.h"
#include <gtest/gtest.h>
#include "SlidoraVersion.h"
#include "support/PlatformWindows.h"
#include "support/TestFolders.h"
#include <shlobj.h>
#include <stdio.h>
#include <string.h>

const char* const DesktopKey = "Control Panel\\Desktop";
const char* const AppsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Slidora";

std::string ReleaseFile(const char* suffix)
{
    char folder[MAX_PATH];
    ProgramFolder(folder, sizeof(folder));
    // SLIDORA_VERSION_TEXT must be a string literal, as it is joined to the one before it at
    // compile time.
    return std::string(folder) + "\\..\\release\\Slidora-" SLIDORA_VERSION_TEXT + suffix;
}

std::string DefaultInstallFolder()
{
    char local[MAX_PATH] = "";
    SHGetFolderPathA(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, local);
    return std::string(local) + "\\Programs\\Slidora";
}

int StartCommandLine(const std::string& commandLine, SaverProcessRecord* process)
{
    char line[2 * MAX_PATH];
    // A line may have up to 519 characters, which leaves room for the terminator; a longer one
    // counts as not started rather than being cut.
    if (commandLine.size() >= sizeof(line))
        return 0;
    strcpy(line, commandLine.c_str());
    return StartProcessWithCommandLine(NULL, line, process);
}

// Under heavy load a Wine process now and then dies at start-up with a failure
// (an installer that ended within 11 ms of its start was seen), while the
// shortest real run here, an uninstaller that hands over to its copy, took
// about 200 ms. Only such a death gets one more try, said on standard error: a
// run that failed later may have changed what a second run would then find,
// and 2, the installer's own abort, is never one.
const DWORD DiedAtStartUpMilliseconds = 50;

// Needs the process handle still open. A process still running has no exit time yet, so that case
// is ruled out before the times are read.
static int DiedAtStartUp(const SaverProcessRecord* process, DWORD exitCode)
{
    FILETIME created, exited, kernel, user;
    if (exitCode == 0 || exitCode == 2 || exitCode == InstallerStillRunning ||
        !GetProcessTimes(process->process, &created, &exited, &kernel, &user))
        return 0;
    ULARGE_INTEGER start = {{created.dwLowDateTime, created.dwHighDateTime}};
    ULARGE_INTEGER end = {{exited.dwLowDateTime, exited.dwHighDateTime}};
    // Process times count 100 ns units, 10000 to the millisecond: an end after 11 ms is 110000,
    // below the limit of 500000, while one after 200 ms is 2000000.
    return end.QuadPart - start.QuadPart < DiedAtStartUpMilliseconds * 10000ull;
}

static DWORD RunOnceMore(const std::string& commandLine, DWORD milliseconds)
{
    DWORD exitCode = InstallerNotStarted;
    for (int attempt = 1; attempt <= 2; ++attempt)
    {
        SaverProcessRecord process = {};
        if (!StartCommandLine(commandLine, &process))
        {
            fprintf(stderr, "%s did not start: error %lu\n", commandLine.c_str(), GetLastError());
            return InstallerNotStarted;
        }
        // The time limit holds for each attempt, and a run that outlasts it is not repeated.
        if (!WaitForSaverExit(&process, milliseconds, &exitCode))
            exitCode = InstallerStillRunning;
        // Decided before EndSaverProcess, because DiedAtStartUp still asks the process for its
        // times.
        int retry = attempt == 1 && DiedAtStartUp(&process, exitCode);
        EndSaverProcess(&process);
        if (!retry)
            break;
        fprintf(stderr, "%s ended with %lu at start-up; trying once more\n", commandLine.c_str(), exitCode);
    }
    return exitCode;
}

DWORD InstallSilently(const std::string& extra)
{
    std::string line = "\"" + ReleaseFile("-setup.exe") + "\" /S";
    // extra goes on as it stands, unquoted and last on the line.
    if (!extra.empty())
        line += " " + extra;
    return RunOnceMore(line, 120000);
}

int UninstallSilently(const std::string& folder)
{
    std::string uninstaller = folder + "\\Uninstall.exe";
    // An exit code other than 0, the two codes for not started and still running included, fails
    // at once without the wait below.
    if (RunOnceMore("\"" + uninstaller + "\" /S", 60000) != 0)
        return 0;
    // Up to 600 rounds of 100 ms, about a minute on top of the run itself. Both signs must be gone
    // in the same round.
    for (int wait = 0; wait < 600; ++wait)
    {
        if (!UserKeyExists(AppsKey) && !FileExists(uninstaller))
            return 1;
        Sleep(100);
    }
    return 0;
}

DWORD UninstallInPlace(const std::string& folder)
{
    // The folder after _?= stays unquoted even when it contains spaces, and ends the line.
    return RunOnceMore("\"" + folder + "\\Uninstall.exe\" /S _?=" + folder, 60000);
}

int StartPreview(const std::string& folder, HWND* parent, SaverProcessRecord* saver)
{
    // Hidden: under Wine without a window manager, destroying a visible
    // top-level window takes about 2 s of its own.
    *parent = MakeTestParent(152, 112);
    if (!*parent)
        return 0;
    ShowWindow(*parent, SW_HIDE);
    char arguments[64];
    // The saver gets the window handle as a decimal number, widened to 64 bits so that the format
    // fits in any build.
    snprintf(arguments, sizeof(arguments), "/p %llu", (unsigned long long)(ULONG_PTR)*parent);
    std::string saverPath = folder + "\\Slidora.scr";
    if (!StartSaverProcess(saverPath.c_str(), arguments, saver))
        return 0;
    return WaitForWindow(*parent, "WindowsScreenSaverClass", "Preview", 20000) != NULL;
}

int EndPreview(HWND parent, SaverProcessRecord* saver)
{
    // Must run on the thread that called StartPreview, since a window can be destroyed only by the
    // thread that created it. It comes before the wait because the closing window is what ends the
    // saver.
    DestroyWindow(parent);
    DWORD exitCode = 1;
    int ended = WaitForSaverExit(saver, 20000, &exitCode);
    EndSaverProcess(saver);
    return ended;
}

int ReadUserValue(const char* key, const char* name, std::string* value)
{
    char data[1024];
    DWORD size = sizeof(data);
    // RRF_NOEXPAND keeps text such as %SystemRoot% unexpanded. A value of another type, or one too
    // long for data, gives 0 and leaves *value untouched.
    if (RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, NULL, data,
                     &size) != ERROR_SUCCESS)
        return 0;
    *value = data;
    return 1;
}

void WriteUserValue(const char* key, const char* name, const char* value)
{
    // The size counts the terminator, so "0" is stored as 2 bytes. The type becomes REG_SZ even
    // where an expandable value stood before.
    RegSetKeyValueA(HKEY_CURRENT_USER, key, name, REG_SZ, value, (DWORD)strlen(value) + 1);
}

void DeleteUserValue(const char* key, const char* name)
{
    RegDeleteKeyValueA(HKEY_CURRENT_USER, key, name);
}

int UserKeyExists(const char* key)
{
    HKEY opened;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return 0;
    RegCloseKey(opened);
    return 1;
}

int FileExists(const std::string& path)
{
    // True for a folder as well as a file, which the tests use to see whether the install folder
    // is gone.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string LongPathOf(const std::string& path)
{
    char longPath[MAX_PATH];
    DWORD length = GetLongPathNameA(path.c_str(), longPath, sizeof(longPath));
    // On success the length leaves out the terminator; when the buffer is too small it is the size
    // needed, so a length that does not fit means failure, as 0 does.
    return length && length < sizeof(longPath) ? longPath : "";
}

// InstalledFileCount must match this list: with fewer names than the count, the rest would be null
// pointers that ExpectFilesIn adds to a string.
const char* const InstalledFiles[InstalledFileCount] = {"Slidora.scr", "SlidoraPermit.exe", "README.md", "LICENSE",
                                                        "Uninstall.exe"};

void ExpectFilesIn(const std::string& folder, bool present)
{
    for (const char* name : InstalledFiles)
        EXPECT_EQ(present, FileExists(folder + "\\" + name) != 0) << folder << "\\" << name;
}
