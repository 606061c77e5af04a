#pragma once
// Runs of the real Slidora.scr as a process, from a copy in a test folder so
// that its settings file is the test's own.
#include <windows.h>

struct SaverProcessRecord
{
    HANDLE process;
    DWORD processId;
    DWORD threadId; // of its first thread, the one that runs WinMain
};

// Copies Slidora.scr (beside the test program) into folder; fills saverPath.
int CopySaverInto(const char* folder, char* saverPath, int saverPathSize);

// Starts "saverPath" arguments; returns 1 on success.
// application may be NULL: the program is then the first token of commandLine, which
// CreateProcessA may write into.
int StartProcessWithCommandLine(const char* application, char* commandLine, SaverProcessRecord* process);
int StartSaverProcess(const char* saverPath, const char* arguments, SaverProcessRecord* saver);

// Waits up to milliseconds for the process to end while this thread's
// messages are dispatched; 1 with its exit code when it ended.
int WaitForSaverExit(SaverProcessRecord* saver, DWORD milliseconds, DWORD* exitCode);

// Ends a process that is still running and closes its handle.
void EndSaverProcess(SaverProcessRecord* saver);

// Top-level windows of class "WindowsScreenSaverClass" titled "Screen Saver".
int CountFullScreenSavers();

// Waits, dispatching messages, until FindWindowA(class, title) under parent finds a window.
HWND WaitForWindow(HWND parent, const char* className, const char* title, DWORD milliseconds);

// The first visible top-level window of the process whose class is className, or NULL.
HWND FindProcessWindow(DWORD processId, const char* className);
