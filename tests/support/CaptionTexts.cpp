/*
 * Checks a table of caption rows in turn: each starts from default settings, sets its two switches
 * and compares CaptionText's output, carrying on after a mismatch.
 */
#include "support/CaptionTexts.h"
#include "engine/Engine.h"
#include "settings/Settings.h"
#include <gtest/gtest.h>
#include <string.h>

void ExpectCaptionTexts(const CaptionTextRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const CaptionTextRow& row = rows[i];
        ResetSettingsToDefaults();
        Settings.SHOW_FILE_PATH = row.showPath;
        Settings.SHOW_FILE_EXT = row.showExtension;
        char text[PathBufferSize];
        // Filled so that leftover zeros on the stack cannot pass for an empty caption.
        memset(text, 'x', sizeof(text));
        CaptionText(row.path, text, sizeof(text));
        EXPECT_STREQ(row.expected, text) << row.path << " path " << row.showPath << " ext " << row.showExtension
                                         << ": expected " << row.expected << ", got " << text;
    }
}
