#pragma once
// Each test: a private folder with a copy of Slidora.scr as the host's instance,
// so the settings dialog reads and writes its own Slidora.ini and is built from
// the real template IDD_SETTINGS of that copy.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "support/DialogDriver.h"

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
    // dialog as RegisterDialogClasses shows it, and runs the steps.
    DialogRunRecord RunSettingsDialog(const std::vector<DialogStep>& steps);

    char folder[MAX_PATH];
    char iniPath[MAX_PATH];
};

// A step that types text into a control and clicks OK.
DialogStep TypeAndAccept(int controlId, const char* text);
// A step that reads a control's text into shown and then clicks buttonId
// (IDOK or IDCANCEL), on whichever dialog is on top.
DialogStep ReadFieldAndClick(int controlId, std::string* shown, int buttonId);
