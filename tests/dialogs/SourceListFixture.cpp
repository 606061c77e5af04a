/*
 * Prepares the disk and the settings file for the source list tests and drives one
 * button-and-picker round trip through the settings dialog. A test normally calls StartWith first,
 * since the dialog run that follows works from the file it writes.
 */
#include "SourceListFixture.h"
#include <stdio.h>
#include "support/TestFolders.h"

const char* const OpenDialogTitle = "Select Image File";

void SourceListTest::SetUp()
{
    // Runs first because the path of pictures is built from the inherited folder.
    SettingsDialogTest::SetUp();
    JoinPath(pictures, sizeof(pictures), folder, "pictures");
    ASSERT_TRUE(CreateDirectoryA(pictures, NULL));
}

std::string SourceListTest::Picture(const char* name) const
{
    return std::string(pictures) + "\\" + name;
}

std::vector<std::string> SourceListTest::LinesAfterPicker(int buttonId, const DialogStep& picker, int closeButton,
                                                          DialogRunRecord* run)
{
    // Filled by the last step through a pointer; it stays empty if the run ends before that step,
    // so callers also check run->stepsRun.
    std::vector<std::string> lines;
    *run = RunSettingsDialog({ ClickOnSettingsDialog(buttonId), picker, ReadSourceLinesAndClick(&lines, closeButton) });
    return lines;
}

void SourceListTest::StartWith(const char* defaultDir, int filterIndex, const std::vector<std::string>& sources)
{
    std::vector<std::string> lines;
    lines.push_back(std::string("DEFAULT_DIR=") + defaultDir);
    lines.push_back("FILE_FILTER_INDEX=" + std::to_string(filterIndex));
    for (size_t i = 0; i < sources.size(); i++)
    {
        char key[32] = "";
        // Keys count from 1 with three digits: sources[0] becomes PICTURE_FILE_001.
        sprintf(key, "PICTURE_FILE_%03d=", (int)i + 1);
        lines.push_back(key + sources[i]);
    }
    WriteSettingsFile(lines);
}
