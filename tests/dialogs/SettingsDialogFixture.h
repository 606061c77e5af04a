#pragma once
// Each test: a private folder with a copy of Slidora.scr as the host's instance,
// so the settings dialog reads and writes its own Slidora.ini and is built from
// the real template IDD_SETTINGS of that copy.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "support/DialogDriver.h"

// What the settings dialog showed when it was opened over its settings file
// held open by another program without sharing, and what became of the file.
struct HeldFileOpeningRecord
{
    DialogRunRecord run;
    std::wstring message;  // the text of the message box (of what was on top) at the first step
    std::wstring title;    // its title
    std::wstring expected; // IDS_READ_FAILED with the file's path and the system's words for what a reader met
    std::string before;    // the file before the dialog opened
    std::string after;     // the file once it was let go and the dialog had ended
};

class SettingsDialogTest : public testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // Writes the settings file as section Setting with the given "KEY=value" lines
    // and puts the settings in memory back to their defaults.
    void WriteSettingsFile(const std::vector<std::string>& lines);
    // A key of the settings file as text ("<missing>" when absent).
    std::string FileValue(const char* key);
    int FileNumber(const char* key);
    std::string FileContent();

    // Shows template IDD_SETTINGS modally, unowned, with the real procedure, as a Unicode
    // dialog as RegisterDialogClasses shows it, and runs the steps (allowed as
    // for RunDialogSteps).
    DialogRunRecord RunSettingsDialog(const std::vector<DialogStep>& steps, int allowed = DialogRunsEveryStep);

    // Shows the dialog while the settings file is held open without sharing
    // (CreateFileA, share 0); its first step lets the file go, as the other
    // program does, reads the window on top and presses its OK.
    HeldFileOpeningRecord OpenOverHeldFile();

    char folder[MAX_PATH];
    char iniPath[MAX_PATH];
};

// A step that types text into a control and clicks OK.
DialogStep TypeAndAccept(int controlId, const char* text);
// A step that reads a control's text into shown and then clicks buttonId
// (IDOK or IDCANCEL), on whichever dialog is on top.
DialogStep ReadFieldAndClick(int controlId, std::string* shown, int buttonId);
