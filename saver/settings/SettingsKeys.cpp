// The setting keys and their load rules, one table walked by the load and the saves.
#include "settings/SettingsKeys.h"
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Converts between the text of the settings file and the fields of a settings record. Each table
// row ties a key name to a rule and a byte offset; LoadSettingsKey picks a reader by the rule, and
// FormatSettingsKey turns the same field back into text. A reader leaves the field alone when the
// text is absent or refused, so whatever the record held before the load serves as the default.
// The numbered source list keys stay outside the table: FormatSourceListKey spells them and
// ParseSourceListLine recognises them in the raw lines of the section.
const char SettingsSection[] = "Setting";

// The rule also fixes how many bytes are touched at the offset: one for KeyRuleByte, a whole text
// buffer for the two text rules, four for the rest. A rule that does not match its field's type
// would overwrite the neighbouring fields. The saves write the keys in this order. With fewer rows
// than SettingsKeyCount the last ones would be zeroed, with a null name.
const SettingsKey SettingsKeys[SettingsKeyCount] = {
    {"FONTSIZE", KeyRulePositive, offsetof(SettingsRecord, FONTSIZE)},
    {"FILENAME_FONT_SIZE", KeyRuleFontSize, offsetof(SettingsRecord, filenameFont.lfHeight)},
    {"FILENAME_FONT_NAME", KeyRuleFaceName, offsetof(SettingsRecord, filenameFont.lfFaceName)},
    {"FILENAME_FONT_WEIGHT", KeyRuleNotNegative, offsetof(SettingsRecord, filenameFont.lfWeight)},
    {"FILENAME_FONT_ITALIC", KeyRuleByte, offsetof(SettingsRecord, filenameFont.lfItalic)},
    {"FILENAME_FONT_UNDERLINE", KeyRuleByte, offsetof(SettingsRecord, filenameFont.lfUnderline)},
    {"FILENAME_FONT_STRIKEOUT", KeyRuleByte, offsetof(SettingsRecord, filenameFont.lfStrikeOut)},
    {"FILENAME_FONT_COLOR", KeyRuleColour, offsetof(SettingsRecord, FILENAME_FONT_COLOR)},
    {"SHOW_FILE_POS", KeyRuleCorner, offsetof(SettingsRecord, SHOW_FILE_POS)},
    {"CLOCK_FONT_SIZE", KeyRuleFontSize, offsetof(SettingsRecord, clockFont.lfHeight)},
    {"CLOCK_FONT_NAME", KeyRuleFaceName, offsetof(SettingsRecord, clockFont.lfFaceName)},
    {"CLOCK_FONT_WEIGHT", KeyRuleNotNegative, offsetof(SettingsRecord, clockFont.lfWeight)},
    {"CLOCK_FONT_ITALIC", KeyRuleByte, offsetof(SettingsRecord, clockFont.lfItalic)},
    {"CLOCK_FONT_UNDERLINE", KeyRuleByte, offsetof(SettingsRecord, clockFont.lfUnderline)},
    {"CLOCK_FONT_STRIKEOUT", KeyRuleByte, offsetof(SettingsRecord, clockFont.lfStrikeOut)},
    {"CLOCK_FONT_COLOR", KeyRuleColour, offsetof(SettingsRecord, CLOCK_FONT_COLOR)},
    {"SHOW_CLOCK_POS", KeyRuleCorner, offsetof(SettingsRecord, SHOW_CLOCK_POS)},
    {"INTERVAL", KeyRulePositive, offsetof(SettingsRecord, INTERVAL)},
    {"ORG_SIZE", KeyRuleFlag, offsetof(SettingsRecord, ORG_SIZE)},
    {"ORG_SIZE_RETIO", KeyRuleFlag, offsetof(SettingsRecord, ORG_SIZE_RETIO)},
    {"FADE_IN", KeyRuleFlag, offsetof(SettingsRecord, FADE_IN)},
    {"SEPARATE_MONITOR", KeyRuleFlag, offsetof(SettingsRecord, SEPARATE_MONITOR)},
    {"DISP_SAME_PICTURE", KeyRuleFlag, offsetof(SettingsRecord, DISP_SAME_PICTURE)},
    {"SLIDE_PICTURE", KeyRuleFlag, offsetof(SettingsRecord, SLIDE_PICTURE)},
    {"SHOW_FILENAME", KeyRuleFlag, offsetof(SettingsRecord, SHOW_FILENAME)},
    {"SHOW_FILE_PATH", KeyRuleFlag, offsetof(SettingsRecord, SHOW_FILE_PATH)},
    {"SHOW_FILE_EXT", KeyRuleFlag, offsetof(SettingsRecord, SHOW_FILE_EXT)},
    {"SHOW_CLOCK", KeyRuleFlag, offsetof(SettingsRecord, SHOW_CLOCK)},
    {"CLOCK_MONITOR_NO", KeyRuleNotNegative, offsetof(SettingsRecord, CLOCK_MONITOR_NO)},
    {"SPEC_SIZE_ENABLE", KeyRuleFlag, offsetof(SettingsRecord, SPEC_SIZE_ENABLE)},
    {"SPEC_SIZE_WIDTH", KeyRulePositive, offsetof(SettingsRecord, SPEC_SIZE_WIDTH)},
    {"SPEC_SIZE_HEIGHT", KeyRulePositive, offsetof(SettingsRecord, SPEC_SIZE_HEIGHT)},
    {"SPEC_WIDTH_COND", KeyRuleCondition, offsetof(SettingsRecord, SPEC_WIDTH_COND)},
    {"SPEC_HEIGHT_COND", KeyRuleCondition, offsetof(SettingsRecord, SPEC_HEIGHT_COND)},
    {"SPEC_TYPE_ENABLE", KeyRuleFlag, offsetof(SettingsRecord, SPEC_TYPE_ENABLE)},
    {"ENABLE_JPEG", KeyRuleFlag, offsetof(SettingsRecord, ENABLE_TYPE[PictureTypeJpeg])},
    {"ENABLE_BMP", KeyRuleFlag, offsetof(SettingsRecord, ENABLE_TYPE[PictureTypeBmp])},
    {"ENABLE_GIF", KeyRuleFlag, offsetof(SettingsRecord, ENABLE_TYPE[PictureTypeGif])},
    {"ENABLE_PNG", KeyRuleFlag, offsetof(SettingsRecord, ENABLE_TYPE[PictureTypePng])},
    {"ENABLE_TIFF", KeyRuleFlag, offsetof(SettingsRecord, ENABLE_TYPE[PictureTypeTiff])},
    {"ENABLE_ICON", KeyRuleFlag, offsetof(SettingsRecord, ENABLE_TYPE[PictureTypeIcon])},
    {"DEFAULT_DIR", KeyRuleFolderText, offsetof(SettingsRecord, DEFAULT_DIR)},
    {"FILE_FILTER_INDEX", KeyRuleFilterIndex, offsetof(SettingsRecord, FILE_FILTER_INDEX)},
};

static char* FieldOf(SettingsRecord* record, const SettingsKey* key)
{
    return (char*)record + key->offset;
}

static const char* FieldOf(const SettingsRecord* record, const SettingsKey* key)
{
    return (const char*)record + key->offset;
}

// The 32-bit fields are int32_t or LONG; copying the bytes serves both.
static int32_t ReadNumberField(const char* field)
{
    int32_t value;
    memcpy(&value, field, sizeof(value));
    return value;
}

static void WriteNumberField(char* field, int32_t value)
{
    memcpy(field, &value, sizeof(value));
}

// Buffer size of a text field, NUL included. Ask only for the two text rules: the 0 for others
// would become a precision of -1 in FormatSettingsKey, which printf takes as no limit.
static int FieldSize(int rule)
{
    if (rule == KeyRuleFaceName)
        return FaceNameBufferSize;
    if (rule == KeyRuleFolderText)
        return PathBufferSize;
    return 0;
}

// The value of c as a digit of base, or -1.
static int DigitValue(char c, int base)
{
    // 99 lies above every base in use, so a character that is neither digit nor letter fails the
    // final comparison, as does a digit too large for the base, such as 8 in octal.
    int value = 99;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'z')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Reads text as GetPrivateProfileIntA reads it: optional blanks and a sign, a
// digit, then after 0x, 0o or 0b hexadecimal, octal or binary digits, else
// decimal ones, up to the first other character. Returns 0 for a value that
// does not start as a number, and for a number outside 32 signed bits, which
// that call wraps around: neither may replace the current value.
static int ReadIntegerText(const char* text, int32_t* value)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    int negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    // An empty text, which is what a missing key gives, ends here too and so keeps the current
    // value.
    if (*text < '0' || *text > '9')
        return 0;
    int base = 10;
    // Only the lower-case letters mark a base: "0x1F" gives 31, but "0X1F" is read as decimal,
    // stops at the X and gives 0.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b'))
    {
        base = text[1] == 'x' ? 16 : text[1] == 'o' ? 8 : 2;
        text += 2;
    }
    // 64 bits leave room for one more digit after the largest magnitude let through, so the range
    // check after each digit comes before any overflow.
    int64_t magnitude = 0;
    for (int digit = DigitValue(*text, base); digit >= 0; digit = DigitValue(*++text, base))
    {
        magnitude = magnitude * base + digit;
        // One more than INT32_MAX is let through here because -2147483648 is a valid value; the
        // check after the loop refuses 2147483648 without the minus sign.
        if (magnitude > (int64_t)INT32_MAX + 1)
            return 0;
    }
    if (!negative && magnitude > INT32_MAX)
        return 0;
    *value = (int32_t)(negative ? -magnitude : magnitude);
    return 1;
}

// Applies an integer rule; returns 1 and the value to store when it is taken.
static int TakeInteger(int rule, int32_t value, int32_t* stored)
{
    // Some cases fill stored even when they refuse the value, so the caller must look at the
    // return value first.
    switch (rule)
    {
    case KeyRulePositive:
        *stored = value;
        return value > 0;
    case KeyRuleFontSize:
        // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow. Other
        // negative heights lose their sign: -16 is stored as 16.
        if (value == 0 || value == INT32_MIN)
            return 0;
        *stored = value < 0 ? -value : value;
        return 1;
    case KeyRuleNotNegative:
        *stored = value;
        return value >= 0;
    case KeyRuleByte:
        *stored = value & 0xFF;
        return value >= 0;
    case KeyRuleCorner:
        *stored = value;
        return value >= CornerTopLeft && value <= CornerBottomRight;
    case KeyRuleCondition:
        *stored = value;
        return value >= SizeEqual && value <= SizeAtMost;
    // Never refused: any number but 0 is stored as 1, so -5 switches the flag on.
    case KeyRuleFlag:
        *stored = value != 0;
        return 1;
    }
    return 0;
}

static void LoadIntegerKey(char* field, const SettingsKey* key, const char* path)
{
    char text[SettingsValueSize];
    GetPrivateProfileStringA(SettingsSection, key->name, "", text, sizeof(text), path);
    int32_t value = 0;
    if (!ReadIntegerText(text, &value))
        return;
    int32_t stored = 0;
    if (!TakeInteger(key->rule, value, &stored))
        return;
    // The italic, underline and strikeout fields are single bytes side by side in LOGFONTA; a
    // four-byte write to one would run over those after it.
    if (key->rule == KeyRuleByte)
        *field = (char)(BYTE)stored;
    else
        WriteNumberField(field, stored);
}

// currentText is the default of the read, so a missing key gives back the colour already in the
// record. A key with an empty value, or one without three hexadecimal parts, leaves the field as
// it is.
static void LoadColourKey(char* field, const SettingsKey* key, const char* path, const char* currentText)
{
    char text[SettingsValueSize];
    GetPrivateProfileStringA(SettingsSection, key->name, currentText, text, sizeof(text), path);
    unsigned int red = 0, green = 0, blue = 0;
    if (text[0] == '\0' || sscanf_s(text, "%02x%02x%02x", &red, &green, &blue) != 3)
        return;
    // "ff8000" gives red 255, green 128, blue 0. The masks matter because %x also accepts a sign:
    // "-1" as one part reads as a huge unsigned number, of which only the low byte is kept.
    WriteNumberField(field, (int32_t)RGB(red & 0xFF, green & 0xFF, blue & 0xFF));
}

static void LoadFilterIndexKey(char* field, const SettingsKey* key, const char* path, const char* currentText)
{
    char text[SettingsValueSize];
    GetPrivateProfileStringA(SettingsSection, key->name, currentText, text, sizeof(text), path);
    if (text[0] == '\0')
        return;
    // A number past the range of long comes back as its largest value.
    errno = 0;
    // Decimal only, unlike ReadIntegerText: "0x2" stops at the x and gives 0, which is refused
    // like a text without digits. strtol does not clear errno on success, so without the reset
    // above an old ERANGE would refuse a good value.
    long value = strtol(text, NULL, 10);
    if (errno != ERANGE && value > 0 && value <= INT32_MAX)
        WriteNumberField(field, (int32_t)value);
}

// A face name too long for the font description is cut to what fits.
static void LoadTextKey(char* field, int fieldSize, const SettingsKey* key, const char* path)
{
    char text[SettingsValueSize];
    GetPrivateProfileStringA(SettingsSection, key->name, "", text, sizeof(text), path);
    if (text[0] == '\0')
        return;
    // The text goes through "%s" because a folder name may hold percent signs, which must not act
    // as a format.
    snprintf(field, fieldSize, "%s", text);
}

void LoadSettingsKey(SettingsRecord* record, const SettingsKey* key, const char* path)
{
    char* field = FieldOf(record, key);
    char currentText[SettingsValueSize];
    switch (key->rule)
    {
    case KeyRuleColour:
        // The text is made from the record before the read, while the field still holds the value
        // to fall back on.
        FormatSettingsKey(record, key, currentText, sizeof(currentText));
        LoadColourKey(field, key, path, currentText);
        break;
    case KeyRuleFilterIndex:
        FormatSettingsKey(record, key, currentText, sizeof(currentText));
        LoadFilterIndexKey(field, key, path, currentText);
        break;
    case KeyRuleFaceName:
    case KeyRuleFolderText:
        LoadTextKey(field, FieldSize(key->rule), key, path);
        break;
    default:
        LoadIntegerKey(field, key, path);
        break;
    }
}

// Writes the form that LoadSettingsKey reads back, so a saved value survives the next load. It
// serves both the saves and the defaults of the colour and filter index reads.
void FormatSettingsKey(const SettingsRecord* record, const SettingsKey* key, char* text, int textSize)
{
    const char* field = FieldOf(record, key);
    switch (key->rule)
    {
    case KeyRuleColour:
    {
        COLORREF colour = (COLORREF)ReadNumberField(field);
        snprintf(text, textSize, "%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
        break;
    }
    case KeyRuleFaceName:
    case KeyRuleFolderText:
        // The precision stops the read at the field's last byte but one, so a field filled to the
        // end without a NUL is not read past its buffer.
        snprintf(text, textSize, "%.*s", FieldSize(key->rule) - 1, field);
        break;
    case KeyRuleByte:
        // Through BYTE first: where char is signed, a field of 0xFF would otherwise widen to
        // 4294967295 instead of 255.
        snprintf(text, textSize, "%u", (unsigned int)(BYTE)*field);
        break;
    case KeyRuleFlag:
        snprintf(text, textSize, "%d", ReadNumberField(field) != 0);
        break;
    default:
        snprintf(text, textSize, "%d", (int)ReadNumberField(field));
        break;
    }
}

void FormatSourceListKey(int number, char* key, int keySize)
{
    // Three digits are the least, not the most: 7 gives PICTURE_FILE_007 and 1024 gives
    // PICTURE_FILE_1024.
    snprintf(key, keySize, "PICTURE_FILE_%03d", number);
}

// The number n when name is the source list key of n as FormatSourceListKey
// spells it (letter case aside), else 0.
static int SourceListKeyNumber(const char* name, int nameLength)
{
    static const char Prefix[] = "PICTURE_FILE_";
    const int prefixLength = (int)sizeof(Prefix) - 1;
    if (nameLength <= prefixLength || nameLength >= SourceListKeySize || _strnicmp(name, Prefix, prefixLength) != 0)
        return 0;
    int number = 0;
    for (int at = prefixLength; at < nameLength; ++at)
    {
        // The limit is tested before the next digit is added, so number stays below 10250 and a
        // long row of digits cannot overflow it.
        if (name[at] < '0' || name[at] > '9' || number > SourceListCapacity)
            return 0;
        number = number * 10 + (name[at] - '0');
    }
    if (number < 1 || number > SourceListCapacity)
        return 0;
    // Spelling the number again refuses other forms of it: PICTURE_FILE_7 and PICTURE_FILE_0007
    // both parse as 7, but the key of 7 is PICTURE_FILE_007.
    char key[SourceListKeySize];
    FormatSourceListKey(number, key, sizeof(key));
    return (int)strlen(key) == nameLength && _strnicmp(key, name, nameLength) == 0 ? number : 0;
}

static int IsProfileBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// Splits one section line into name and value and returns the source number, or 0 for any other
// line. The value is not copied: it points into line, has no NUL at its end, and holds only as
// long as the caller's buffer, so it must be used together with valueLength.
int ParseSourceListLine(const char* line, const char** value, int* valueLength)
{
    // The first "=" divides the line, so a path may itself contain one.
    const char* equals = strchr(line, '=');
    const char* nameEnd = equals ? equals : line + strlen(line);
    while (line < nameEnd && IsProfileBlank(*line))
        ++line;
    while (nameEnd > line && IsProfileBlank(nameEnd[-1]))
        --nameEnd;
    // Without "=" both ends of the value meet at the end of the name, giving length 0 while the
    // number is still returned.
    const char* text = equals ? equals + 1 : nameEnd;
    const char* textEnd = equals ? text + strlen(text) : nameEnd;
    while (text < textEnd && IsProfileBlank(*text))
        ++text;
    while (textEnd > text && IsProfileBlank(textEnd[-1]))
        --textEnd;
    // One matching pair of quotes is taken off after the trimming, so blanks inside the quotes
    // stay. The length test keeps a lone quote from counting as both the opening and the closing
    // one.
    if (textEnd - text >= 2 && (*text == '"' || *text == '\'') && textEnd[-1] == *text)
    {
        ++text;
        --textEnd;
    }
    *value = text;
    *valueLength = (int)(textEnd - text);
    return SourceListKeyNumber(line, (int)(nameEnd - line));
}
