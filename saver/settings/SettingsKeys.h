#pragma once
// Inside the settings subsystem: the 43 setting keys of section Setting in the
// order a new file holds them, each with its load rule and its field, and how
// one key is read and written.
#include "settings/Settings.h"
#include <stddef.h>

// How a key's value is taken at load; the rule also tells the field's kind.
enum SettingsKeyRule
{
    KeyRulePositive,    // 32-bit, taken when greater than 0
    KeyRuleFontSize,    // 32-bit, taken when not 0, a negative value made positive
    KeyRuleNotNegative, // 32-bit, taken when 0 or more
    KeyRuleByte,        // 8-bit, taken when 0 or more, its lowest 8 bits
    KeyRuleCorner,      // 32-bit, an OverlayCorner
    KeyRuleCondition,   // 32-bit, a SizeCondition
    KeyRuleFlag,        // 32-bit, nonzero gives 1
    KeyRuleFaceName,    // text of LF_FACESIZE bytes, a non-empty value replaces it
    KeyRuleFolderText,  // text of PathBufferSize bytes, a non-empty value replaces it
    KeyRuleColour,      // COLORREF written as six hexadecimal digits
    KeyRuleFilterIndex  // 32-bit, a decimal text taken when greater than 0
};

struct SettingsKey
{
    const char* name;
    int rule;      // a SettingsKeyRule
    size_t offset; // of the field in SettingsRecord
};

enum
{
    SettingsKeyCount = 43,
    SettingsValueSize = PathBufferSize, // a value as the file holds it, and its NUL
    SourceListKeySize = 32
};

extern const char SettingsSection[];
extern const SettingsKey SettingsKeys[SettingsKeyCount];

// Reads key from the file at path over its field in record, by the key's rule;
// a missing or refused value leaves the field as it was.
void LoadSettingsKey(SettingsRecord* record, const SettingsKey* key, const char* path);

// The field's value as the file holds it.
void FormatSettingsKey(const SettingsRecord* record, const SettingsKey* key, char* text, int textSize);

// PICTURE_FILE_001 .. PICTURE_FILE_1024 for number 1 .. 1024.
void FormatSourceListKey(int number, char* key, int keySize);

// A line of section Setting as the whole section's read gives it, taken as a
// read of its key gives that key: the name and the value without the blanks
// around them, and one pair of matching quotes around the value taken off; a
// line without "=" has an empty value. On Windows the section's read gives
// the lines as the file holds them. Returns the source list key's number
// when the name is one (see FormatSourceListKey), else 0; value and
// valueLength give the value, which points into line.
int ParseSourceListLine(const char* line, const char** value, int* valueLength);
