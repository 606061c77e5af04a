#pragma once
// A test of the settings file: a private folder with a copy of Slidora.scr as
// the host's module, settings at their defaults; removed again afterwards.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "support/SettingsSupport.h"
#include "support/TestFolders.h"

class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, BeginSettingsFolder(folder, sizeof(folder), iniPath, sizeof(iniPath)))
            << "no private folder with a copy of Slidora.scr";
    }
    void TearDown() override { EndSettingsFolder(folder); }

    char folder[MAX_PATH];
    char iniPath[MAX_PATH];
};

typedef std::vector<std::pair<std::string, std::string>> KeyLines;

// The file's lines as read back: section headers as ("[name]", ""), keys as (key, value).
KeyLines ReadKeyLines(const char* path);

// The value of key (matched without regard to case) among lines, and whether it is there.
int FindKey(const KeyLines& lines, const char* key, std::string* value);

// How many lines hold key, matched without regard to case.
int CountKey(const KeyLines& lines, const char* key);

// The whole file as text ("" when it cannot be read).
std::string ReadWholeFile(const char* path);
// The same for a file named by its wide name.
std::string ReadWideNamedFile(const wchar_t* path);

// The 43 setting keys in the order of a new file.
extern const char* const SettingKeyOrder[43];
