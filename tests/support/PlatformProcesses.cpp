/*
 * Runs a copy of the screen saver as a separate process and watches it from outside, through its
 * process handle and its windows. A run goes from CopySaverInto, which fills in the path, to
 * StartSaverProcess, then WaitForSaverExit, and finishes with EndSaverProcess, which closes the
 * handle kept in the record. The waits for exit and for a window keep dispatching the calling
 * thread's messages, so windows owned by that thread can still answer the saver.
 */
#include "support/PlatformProcesses.h"
#include "support/TestFolders.h"
#include <stdio.h>
#include <string.h>

int CopySaverInto(const char* folder, char* saverPath, int saverPathSize)
{
    char programFolder[MAX_PATH];
    ProgramFolder(programFolder, sizeof(programFolder));
    char source[MAX_PATH];
    JoinPath(source, sizeof(source), programFolder, "Slidora.scr");
    JoinPath(saverPath, saverPathSize, folder, "Slidora.scr");
    return CopyFileA(source, saverPath, FALSE) != 0;
}

int StartProcessWithCommandLine(const char* application, char* commandLine, SaverProcessRecord* process)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(application, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started))
        return 0;
    // The thread's id is all that is kept of it, so its handle can go now. The process handle
    // stays open for the caller until EndSaverProcess.
    CloseHandle(started.hThread);
    process->process = started.hProcess;
    process->processId = started.dwProcessId;
    process->threadId = started.dwThreadId;
    return 1;
}

int StartSaverProcess(const char* saverPath, const char* arguments, SaverProcessRecord* saver)
{
    char commandLine[MAX_PATH * 2];
    // The quotes keep a path with spaces together as the first token of the command line.
    snprintf(commandLine, sizeof(commandLine), "\"%s\" %s", saverPath, arguments);
    return StartProcessWithCommandLine(saverPath, commandLine, saver);
}

int WaitForSaverExit(SaverProcessRecord* saver, DWORD milliseconds, DWORD* exitCode)
{
    DWORD start = GetTickCount();
    for (;;)
    {
        DWORD elapsed = GetTickCount() - start;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32. Comparing first keeps the remainder from wrapping below zero.
        DWORD left = elapsed >= milliseconds ? 0 : milliseconds - elapsed;
        DWORD waited = MsgWaitForMultipleObjects(1, &saver->process, FALSE, left, QS_ALLINPUT);
        if (waited == WAIT_OBJECT_0)
            return GetExitCodeProcess(saver->process, exitCode) != 0;
        // With one handle, WAIT_OBJECT_0 + 1 means that messages arrived. A timeout or a failed
        // wait ends here with exitCode untouched.
        if (waited != WAIT_OBJECT_0 + 1)
            return 0;
        MSG message;
        // The queue is emptied before waiting again, because the wait does not wake for messages
        // already looked at.
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void EndSaverProcess(SaverProcessRecord* saver)
{
    if (!saver->process)
        return;
    if (WaitForSingleObject(saver->process, 0) == WAIT_TIMEOUT)
    {
        TerminateProcess(saver->process, 1);
        // TerminateProcess returns before the process is gone, and until then its program file
        // cannot be deleted.
        WaitForSingleObject(saver->process, 10000);
    }
    CloseHandle(saver->process);
    // Clearing the handle makes a second call do nothing.
    saver->process = NULL;
}

static BOOL CALLBACK CountSaver(HWND window, LPARAM count)
{
    char className[64];
    char title[64];
    if (GetClassNameA(window, className, sizeof(className)) && strcmp(className, "WindowsScreenSaverClass") == 0 &&
        GetWindowTextA(window, title, sizeof(title)) && strcmp(title, "Screen Saver") == 0)
        ++*(int*)count;
    return TRUE;
}

int CountFullScreenSavers()
{
    int count = 0;
    EnumWindows(CountSaver, (LPARAM)&count);
    return count;
}

HWND WaitForWindow(HWND parent, const char* className, const char* title, DWORD milliseconds)
{
    DWORD start = GetTickCount();
    for (;;)
    {
        HWND found = FindWindowExA(parent, NULL, className, title);
        if (found || GetTickCount() - start >= milliseconds)
            return found;
        // A window appearing in another process need not wake this thread, so the search is
        // repeated at least every 50 ms.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

struct ProcessWindowSearchRecord
{
    DWORD processId;
    const char* className;
    HWND found;
};

static BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM parameter)
{
    ProcessWindowSearchRecord* search = (ProcessWindowSearchRecord*)parameter;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64];
    if (owner == search->processId && IsWindowVisible(window) && GetClassNameA(window, className, sizeof(className)) &&
        strcmp(className, search->className) == 0)
    {
        search->found = window;
        // Stopping here keeps the first match; without one, found stays NULL from its initialiser.
        return FALSE;
    }
    return TRUE;
}

HWND FindProcessWindow(DWORD processId, const char* className)
{
    ProcessWindowSearchRecord search = {processId, className, NULL};
    EnumWindows(MatchProcessWindow, (LPARAM)&search);
    return search.found;
}
