#pragma once
// Steps and fixtures for the source list tests: the settings dialog's list box,
// the real open dialog and folder browser, and a folder of picture files.
#include <windows.h>
#include <string>
#include <vector>
#include "support/DialogDriver.h"

// The lines of the settings dialog's source list box, in order.
std::vector<std::string> SourceLines(HWND settingsDialog);
// Replaces every line of the list box by lines; selects the line at selected (below 0: none).
void FillSourceLines(HWND settingsDialog, const std::vector<std::string>& lines, int selected);
int SelectedSourceLine(HWND settingsDialog);
// "a | b | c" for failure messages.
std::string JoinLines(const std::vector<std::string>& lines);

// 1 when dialog is the settings dialog (it holds the source list box).
bool IsSettingsDialog(HWND dialog);
// 1 when dialog is the edit-entry dialog.
bool IsEditEntryDialog(HWND dialog);
// 1 when the top dialog carries this title.
bool HasTitle(HWND dialog, const char* title);

// A step for the common open dialog titled title: types typed into its file
// name field (for example "\"a.bmp\" \"b.bmp\""), picks the 1-based filter
// filterIndex first when it is above 0, and presses Open. Waits for the dialog.
DialogStep ChooseInOpenDialog(const char* title, const char* typed, int filterIndex);
// The same with typed text in UTF-16, for names the ANSI code page cannot spell.
DialogStep ChooseInOpenDialogWide(const char* title, const std::wstring& typed, int filterIndex);
// A step that presses Cancel in the dialog titled title (waits for it).
DialogStep CancelDialogTitled(const char* title);
// A step for the folder browser: reads the title text it shows into shownTitle
// (when given) and presses OK.
DialogStep AcceptFolderBrowser(std::string* shownTitle);
// The same, after moving the browser's selection from the folder it opened at
// to that folder's parent, as a click in its tree does.
DialogStep AcceptParentInFolderBrowser(std::string* shownTitle);

// A step that waits until the settings dialog is on top again, with no trial
// loads of Add File pending, and runs action on it.
DialogStep OnSettingsDialog(const std::function<void(HWND)>& action);
// A step that clicks a button of the settings dialog once it is on top.
DialogStep ClickOnSettingsDialog(int controlId);
// A step that reads the source list into lines once the settings dialog is on
// top again and clicks its button buttonId (IDOK or IDCANCEL).
DialogStep ReadSourceLinesAndClick(std::vector<std::string>* lines, int buttonId);
// A step that waits for a dialog above the settings dialog (a nested dialog,
// a common dialog or a message box) and runs action on it.
DialogStep OnNestedDialog(const std::function<void(HWND)>& action);
// A step that clicks a button of the dialog above the settings dialog.
DialogStep ClickOnNestedDialog(int controlId);

// Writes a 4x4 picture file (the format from the name's extension) as folder\name.
int WritePictureIn(const char* folder, const char* name);
// Writes a file of text with the given name: no picture, whatever its extension says.
int WriteNonPictureIn(const char* folder, const char* name);

// A step that watches the top dialog for ticks ticks: when another dialog than
// the settings dialog comes up it notes that in sawOther and cancels it.
DialogStep WatchNoOtherDialog(int ticks, bool* sawOther);

// Puts the last-access time of a folder back to the year 2000, so that the next
// read of it sets a new one, as the first read of a folder since it changed does.
// Returns 1 on success.
int AgeLastAccess(const char* folder);
