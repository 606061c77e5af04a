#pragma once
// Rows of the caption's text for a path under the path and extension
// switches, checked through CaptionText.
#include <stddef.h>

struct CaptionTextRow
{
    const char* path;
    int showPath;
    int showExtension;
    const char* expected;
};

void ExpectCaptionTexts(const CaptionTextRow* rows, size_t count);
