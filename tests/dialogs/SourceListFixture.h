#pragma once
// The settings dialog with its own settings file (see SettingsDialogTest) and a
// folder of pictures beside it, for the source list actions and their pickers.
#include "SettingsDialogFixture.h"
#include <string>
#include <vector>
#include "support/SourcesSupport.h"

extern const char* const OpenDialogTitle;   // string IDS_SELECT_IMAGE_FILE in English

class SourceListTest : public SettingsDialogTest
{
public:
    void SetUp() override;

    // folder\pictures\name
    std::string Picture(const char* name) const;
    // Writes the settings file with DEFAULT_DIR and FILE_FILTER_INDEX (and the given source lines).
    void StartWith(const char* defaultDir, int filterIndex, const std::vector<std::string>& sources);
    // Clicks buttonId of the settings dialog, runs picker on the dialog it opens and,
    // once the settings dialog is back, returns its source lines and clicks closeButton.
    std::vector<std::string> LinesAfterPicker(int buttonId, const DialogStep& picker, int closeButton,
                                              DialogRunRecord* run);

    char pictures[MAX_PATH];
};
