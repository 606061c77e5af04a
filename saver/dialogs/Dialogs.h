#pragma once
// The configuration dialogs: settings (IDD_SETTINGS), edit entry (IDD_EDIT_ENTRY), folder
// condition (IDD_FOLDER_CONDITION).
#include <windows.h>
#include "platform/WorkerMessages.h"

// The module every dialog template and string comes from: the host's instance,
// or the running program when there is none.
HINSTANCE DialogModule();

// The edit-entry dialog over owner, its field holding text (textSize bytes);
// Add and Update leave the typed text in text. Returns IDOK (Add), IDC_UPDATE
// (Update) or IDCANCEL.
INT_PTR ShowEditEntryDialog(HWND owner, char* text, int textSize);

// The folder condition dialog over owner; OK stores the conditions in Settings
// (in memory only). Returns IDOK or IDCANCEL.
INT_PTR ShowFolderConditionDialog(HWND owner);

// Source list editing on the settings dialog's list box IDC_SOURCE_LIST; each returns 1 when it changed the list.
int InsertFileEntry(HWND list, int index, const char* path, int replace);
int InsertFolderEntry(HWND list, int index, const char* folder, const char* pattern, int replace);
int InsertTypedEntry(HWND list, int index, const char* text, int replace);
// Line index of the list box as ANSI text into line (lineSize bytes); 0, with
// line empty, for no such line or one that does not fit a 260-byte slot.
int ListLineText(HWND list, int index, char* line, int lineSize);

// The buttons of the settings dialog that edit the source list.
void AddFileAction(HWND settingsDialog);
void AddFolderAction(HWND settingsDialog);
void EditAction(HWND settingsDialog);
void DeleteAction(HWND settingsDialog);
void DeleteAllAction(HWND settingsDialog);

// 1 when path decodes as a picture (the decoded picture is released at once).
int TrialLoadPicture(const char* path);

// A file known to decode goes in at index as InsertFileEntry puts it, without a trial load.
int InsertLoadedFileEntry(HWND list, int index, const char* path);

// Add File's trial loads of count paths on worker threads; each file that
// decodes goes in at index, in the order given, once its turn comes. Until
// then OK, Edit, Delete, Delete All, Add File and Add Folder are disabled and
// a progress bar covers the list's label row.
void StartFileLoads(HWND settingsDialog, int index, char (*paths)[260], int count);
// On FileLoadMessage; takes ownership of result.
void ApplyFileLoad(HWND settingsDialog, LPARAM result);
// Cancel, or the dialog closing: the pending loads are dropped.
void CancelFileLoads(HWND settingsDialog);
// 1 while Add File's loads are pending.
int FileLoadsPending();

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
// The open dialog's wide result as the run of ANSI strings its callers read,
// in files of fileCapacity characters: one path, or a folder, its names and an
// empty string. A name without an ANSI form is left out; a first path without
// one counts as nothing chosen. Returns a PickerResult.
int ChosenFilesToAnsi(const wchar_t* chosen, char* files, int fileCapacity);
// The paths of the open dialog's result in the order they go in (each at the
// same index, so the last one ends up first); DEFAULT_DIR becomes the folder
// the files came from. The caller frees the result; *count 0 when none.
char (*CollectChosenFiles(const char* chosen, int* count))[260];
// DEFAULT_DIR becomes the folder of one chosen file, with a trailing backslash.
void KeepFolderOfFile(const char* path);
// The folder browser opened at DEFAULT_DIR with the title string IDS_SELECT_IMAGE_FOLDER; the
// chosen folder goes into path (260 characters), as its short form when the ANSI code
// page cannot spell it, and becomes DEFAULT_DIR. Returns 1 when it gave a file system
// folder with an ANSI form.
int BrowsePictureFolder(HWND owner, char* path);
