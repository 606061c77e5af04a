#pragma once
// The configuration dialogs: settings (IDD_SETTINGS), edit entry (IDD_EDIT_ENTRY), folder
// condition (IDD_FOLDER_CONDITION).
#include <windows.h>

extern char EditEntryText[260]; // carries a source entry into the edit-entry dialog and back

INT_PTR CALLBACK EditEntryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FolderConditionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int CALLBACK BrowseFolderCallback(HWND window, UINT message, LPARAM lParam, LPARAM lpData);

// Source list editing on the settings dialog's list box IDC_SOURCE_LIST; each returns 1 when it changed the list.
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

enum PickerResult
{
    PickerCancelled = 0,   // cancelled or failed
    PickerChosen = 1,
    PickerTooManyFiles = 2 // the chosen names did not fit the buffer
};

// The pickers shared by the settings dialog's actions and the edit-entry dialog.
// The open dialog for pictures, with the file type list, FILE_FILTER_INDEX,
// DEFAULT_DIR and the title string IDS_SELECT_IMAGE_FILE; flags as given. The chosen name or names
// are left in files (fileCapacity characters) and the chosen filter in filterIndex.
// Names the ANSI code page cannot spell come as their short forms; a name
// without one is left out. Returns a PickerResult.
int ShowPictureOpenDialog(HWND owner, char* files, int fileCapacity, DWORD flags, DWORD* filterIndex);
// The open dialog's result into the list at index: one path, or a folder followed by
// names and an empty string; DEFAULT_DIR becomes the folder the files came from.
void InsertChosenFiles(HWND list, int index, const char* chosen);
// DEFAULT_DIR becomes the folder of one chosen file, with a trailing backslash.
void KeepFolderOfFile(const char* path);
// The folder browser opened at DEFAULT_DIR with the title string IDS_SELECT_IMAGE_FOLDER; the
// chosen folder goes into path (260 characters), as its short form when the ANSI code
// page cannot spell it. Returns 1 when it gave a file system folder with an ANSI form.
int BrowsePictureFolder(HWND owner, char* path);
