#pragma once
// The configuration dialogs: settings (3001), edit entry (3002), folder condition (3003).
#include <windows.h>

extern char EditEntryText[260]; // carries a source entry into the edit-entry dialog and back

INT_PTR CALLBACK EditEntryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FolderConditionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int CALLBACK BrowseFolderCallback(HWND window, UINT message, LPARAM lParam, LPARAM lpData);

// Source list editing on the settings dialog's list box 4002; each returns 1 when it changed the list.
int InsertFileEntry(HWND list, int index, const char* path, int replace);
int InsertFolderEntry(HWND list, int index, const char* folder, const char* pattern, int replace);
int InsertTypedEntry(HWND list, int index, const char* text, int replace);

// The buttons of the settings dialog that edit the source list.
void AddFileAction(HWND settingsDialog);
void AddFolderAction(HWND settingsDialog);
void EditAction(HWND settingsDialog);
void DeleteAction(HWND settingsDialog);
void DeleteAllAction(HWND settingsDialog);

// 1 when path decodes as a picture (the decoded picture is released at once).
int TrialLoadPicture(const char* path);
