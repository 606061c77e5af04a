// Mutated settings files through LoadSettings, the run's save (the keys the
// file lacks) and the full save: every value in range after the load, every
// key a save wrote valid, and a full save read back as it was written.
#include "Fuzz.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

const char* const NastyValues[] = {
    "",           "0",         "-1",          "1",          "2147483647", "-2147483648", "2147483648",
    "4294967295", "4294967296", "99999999999", "abc",       "0x10",       " 12 ",        "1e9",
    "+7",         "-",         "3x",          "ffffff",     "fff",        "zzzzzz",      "FF00ff",
    "00000000",   "256",       "257",         "-255",       "\xE9\xE8",   "\"quoted\"",   ";comment",
    "[Setting]",  "a=b",       "\t5\t",        "12345678901234567890"};

// The array has five entries, and MutatedFile picks one with a literal 5, so the two must change
// together.
const char* const LineKinds[] = {"[Setting]", "[Other]", "no equals sign", "=value without a key", ""};

std::string KeyLine(const char* key, const std::string& value)
{
    return std::string(key) + "=" + value + "\r\n";
}

// A sound file: the record as a save writes it and count sources.
std::string SoundFile(FuzzRandomRecord* random)
{
    // The section line comes first, so every key line has a newline before it. MutatedFile's
    // search depends on that.
    std::string file = "[Setting]\r\n";
    for (int i = 0; i < SettingsKeyCount; ++i)
    {
        // The values come from the live Settings, so the caller resets them to defaults first or
        // the file would carry the previous round's values.
        char text[SettingsValueSize];
        FormatSettingsKey(&Settings, &SettingsKeys[i], text, sizeof(text));
        file += KeyLine(SettingsKeys[i].name, text);
    }
    int sources = (int)RandomBelow(random, 6);
    for (int n = 1; n <= sources; ++n)
    {
        char key[SourceListKeySize];
        FormatSourceListKey(n, key, sizeof(key));
        file += KeyLine(key, "C:\\Pictures\\folder-" + std::to_string(n));
    }
    return file;
}

std::string NastyValue(FuzzRandomRecord* random)
{
    // The two picks past the end of the table stand for generated values: a run of 250 to 449
    // letters, and a random integer that may be negative.
    DWORD pick = RandomBelow(random, sizeof(NastyValues) / sizeof(NastyValues[0]) + 2);
    if (pick < sizeof(NastyValues) / sizeof(NastyValues[0]))
        return NastyValues[pick];
    if (pick == sizeof(NastyValues) / sizeof(NastyValues[0]))
        return std::string(250 + RandomBelow(random, 200), 'v'); // longer than a buffer holds
    return std::to_string((int)NextRandom(random));
}

// Keys set to nasty values, added twice, taken away, and lines of other kinds.
std::string MutatedFile(FuzzRandomRecord* random)
{
    std::string file = SoundFile(random);
    DWORD changes = 1 + RandomBelow(random, 8);
    for (DWORD i = 0; i < changes; ++i)
    {
        // Kinds 0 and 1 set a settings key and 5 sets a source key. 2 removes a line, 3 inserts a
        // line at any offset, even in the middle of another, and 4 overwrites one byte. Kind 2
        // changes nothing when the key is absent.
        DWORD kind = RandomBelow(random, 6);
        const char* key = SettingsKeys[RandomBelow(random, SettingsKeyCount)].name;
        char sourceKey[SourceListKeySize];
        FormatSourceListKey(1 + (int)RandomBelow(random, 8), sourceKey, sizeof(sourceKey));
        if (kind == 5)
            key = sourceKey;
        // The newline in front and the equals sign behind make only a whole key name at the start
        // of a line match. The result is the offset of the newline before the key, not of the key
        // itself.
        size_t line = file.find(std::string("\n") + key + "=");
        size_t lineEnd = line == std::string::npos ? std::string::npos : file.find('\n', line + 1);
        if (kind <= 1 || kind == 5)
        {
            std::string replacement = std::string("\n") + key + "=" + NastyValue(random) + "\r";
            // The replaced span starts at the newline before the key and stops short of the one
            // ending its line. In "\nA=1\r\n" that is offsets 0 to 4, so the replacement begins
            // with "\n", ends with "\r", and the newline left standing completes the line ending.
            // An absent key goes to the end of the file, which may by then lie under an inserted
            // [Other].
            if (line != std::string::npos && lineEnd != std::string::npos)
                file.replace(line, lineEnd - line, replacement);
            else
                file += KeyLine(key, NastyValue(random));
        }
        else if (kind == 2 && line != std::string::npos && lineEnd != std::string::npos)
            file.erase(line + 1, lineEnd - line);
        else if (kind == 3)
            file.insert(RandomBelow(random, (DWORD)file.size() + 1),
                        std::string("\r\n") + LineKinds[RandomBelow(random, 5)] + "\r\n");
        else if (kind == 4)
            file[RandomBelow(random, (DWORD)file.size())] = (char)RandomBelow(random, 256);
    }
    return file;
}

long long FieldNumber(const SettingsKey* key)
{
    const char* field = (const char*)&Settings + key->offset;
    // A byte key owns one byte of the record. Reading four would mix in its neighbours.
    if (key->rule == KeyRuleByte)
        return *(const BYTE*)field;
    int32_t value;
    memcpy(&value, field, sizeof(value));
    // Colours are widened as unsigned. 0xFFFFFFFF read as signed would be -1 and pass the upper
    // limit in RecordInRange; as 4294967295 it fails.
    return key->rule == KeyRuleColour ? (long long)(DWORD)value : value;
}

// The range of a number key's values; 0 for a text key.
int NumberRange(int rule, long long* low, long long* high)
{
    // Colour keys have no row here either, so a result of 0 means text or colour, and callers test
    // colour themselves. On 0, low and high are left untouched.
    static const struct
    {
        int rule;
        long long low;
        long long high;
    } Ranges[] = {{KeyRulePositive, 1, 0x7FFFFFFF},    {KeyRuleFontSize, 1, 0x7FFFFFFF},
                  {KeyRuleNotNegative, 0, 0x7FFFFFFF}, {KeyRuleByte, 0, 255},
                  {KeyRuleCorner, 0, 3},               {KeyRuleCondition, 0, 2},
                  {KeyRuleFlag, 0, 1},                 {KeyRuleFilterIndex, 1, 0x7FFFFFFF}};
    for (const auto& range : Ranges)
        if (range.rule == rule)
        {
            *low = range.low;
            *high = range.high;
            return 1;
        }
    return 0;
}

int TextEnds(const char* text, size_t size)
{
    // The search stops at size, so a field without a terminator is reported instead of being read
    // past its end.
    return memchr(text, '\0', size) != NULL;
}

// Every field of Settings and PictureSourceList within its valid range; prints what is not.
int RecordInRange(int file)
{
    int bad = 0;
    for (int i = 0; i < SettingsKeyCount; ++i)
    {
        const SettingsKey* key = &SettingsKeys[i];
        const char* field = (const char*)&Settings + key->offset;
        long long low = 0, high = 0;
        // The order matters: FieldNumber is reached only for number and colour keys. Any rule not
        // named here is taken as text in a buffer of PathBufferSize.
        int sound = NumberRange(key->rule, &low, &high) ? FieldNumber(key) >= low && FieldNumber(key) <= high
                  : key->rule == KeyRuleColour        ? FieldNumber(key) <= 0xFFFFFF
                  : key->rule == KeyRuleFaceName      ? TextEnds(field, LF_FACESIZE)
                                                      : TextEnds(field, PathBufferSize);
        if (!sound)
        {
            printf("settings file %d: %s out of range after the load\n", file, key->name);
            ++bad;
        }
    }
    // The count is checked before the loop because it bounds the reads from entries. A bad count
    // ends the check at once.
    if (PictureSourceList.count < 0 || PictureSourceList.count > SourceListCapacity)
    {
        printf("settings file %d: source count %d\n", file, (int)PictureSourceList.count);
        return bad + 1;
    }
    for (int i = 0; i < PictureSourceList.count; ++i)
        if (!TextEnds(PictureSourceList.entries[i], PathBufferSize) || PictureSourceList.entries[i][0] == '\0')
        {
            printf("settings file %d: source %d is no text\n", file, i + 1);
            ++bad;
        }
    return bad;
}

// 1 when text is what a save writes for a key of rule.
int ValidWrittenValue(int rule, const char* text)
{
    long long low = 0, high = 0;
    if (NumberRange(rule, &low, &high))
    {
        // Only an optional minus and plain digits pass, so "+7", " 12 ", "0x10" and a lone "-" are
        // refused. Ten digits at most keep strtoll from overflowing; "2147483648" gets through
        // here and fails the range test.
        const char* digits = text[0] == '-' ? text + 1 : text;
        if (!digits[0] || strspn(digits, "0123456789") != strlen(digits) || strlen(digits) > 10)
            return 0;
        long long value = strtoll(text, NULL, 10);
        return value >= low && value <= high;
    }
    // Exactly six lower case hex digits: "fff" is too short and "FF00ff" has capitals.
    if (rule == KeyRuleColour)
        return strlen(text) == 6 && strspn(text, "0123456789abcdef") == 6;
    return strlen(text) < (size_t)(rule == KeyRuleFaceName ? LF_FACESIZE : PathBufferSize);
}

std::string ValueInFile(const char* key, const char* path, int* present)
{
    char text[SettingsValueSize + 8];
    // The default text marks a missing key, which would otherwise look the same as a key with an
    // empty value.
    GetPrivateProfileStringA(SettingsSection, key, "\x01missing", text, sizeof(text), path);
    *present = strcmp(text, "\x01missing") != 0;
    return *present ? std::string(text) : std::string();
}

// Keys whose value the save changed or added, each checked; with everything, all 43
// keys and exactly count source keys must be there.
int CheckWrittenKeys(int file, const char* path, const std::vector<std::string>& before,
                     const std::vector<int>& presentBefore, int everything)
{
    int bad = 0;
    for (int i = 0; i < SettingsKeyCount; ++i)
    {
        int present = 0;
        std::string now = ValueInFile(SettingsKeys[i].name, path, &present);
        // A nasty value that was in the file before and still stands there is not the save's
        // doing. "abc" left as "abc" passes here, and is judged only when everything is set.
        int written = present && (!presentBefore[i] || now != before[i]);
        if ((everything && !present) || ((written || everything) && !ValidWrittenValue(SettingsKeys[i].rule, now.c_str())))
        {
            printf("settings file %d: %s written as \"%s\"\n", file, SettingsKeys[i].name, now.c_str());
            ++bad;
        }
    }
    // The mutations touch source keys 1 to 8 only.
    int lastSourceKey = PictureSourceList.count > 16 ? PictureSourceList.count : 16;
    // Keys past the count must be gone. If the file had source key 8 and the list holds three
    // entries, keys 4 to 8 have to be absent after a full save.
    if (everything)
        for (int n = 1; n <= lastSourceKey; ++n)
        {
            char key[SourceListKeySize];
            FormatSourceListKey(n, key, sizeof(key));
            int present = 0;
            std::string now = ValueInFile(key, path, &present);
            // listed is 0 or 1, as is present, so the two compare directly. It also guards the
            // reads of entries[n - 1] below.
            int listed = n <= PictureSourceList.count;
            if (present != listed || (listed && now != PictureSourceList.entries[n - 1]))
            {
                printf("settings file %d: %s holds \"%s\", the list of %d has \"%s\"\n", file, key,
                       present ? now.c_str() : "(no key)", (int)PictureSourceList.count,
                       listed ? PictureSourceList.entries[n - 1] : "(no entry)");
                ++bad;
            }
        }
    return bad;
}

// What a run may change in memory, which its save must not write: a few fields set to other valid values.
void ChangeLikeARun(FuzzRandomRecord* random)
{
    DWORD changes = RandomBelow(random, 4);
    for (DWORD i = 0; i < changes; ++i)
    {
        const SettingsKey* key = &SettingsKeys[RandomBelow(random, SettingsKeyCount)];
        long long low = 0, high = 0;
        // Text and colour keys have no number range. Byte keys are skipped because the four-byte
        // copy below would overwrite the fields after them.
        if (!NumberRange(key->rule, &low, &high) || key->rule == KeyRuleByte)
            continue;
        // At most 1000 values from the low end are used: a corner gets 0 to 3, a positive number 1
        // to 1000.
        int32_t value = (int32_t)(low + RandomBelow(random, (DWORD)(high - low < 1000 ? high - low + 1 : 1000)));
        memcpy((char*)&Settings + key->offset, &value, sizeof(value));
    }
}

} // namespace

int FuzzSettings(DWORD seed, int count, const std::string& keep, SettingsFuzzFiguresRecord* figures)
{
    char path[PathBufferSize];
    if (!SettingsFilePath(path, sizeof(path)))
        return 0;
    FuzzRandomRecord random;
    // One generator serves all files, so a given file comes out the same only with the same seed
    // and all the files before it run first.
    SeedRandom(&random, seed ^ 0x5E771265u);
    for (int file = 0; file < count; ++file)
    {
        ResetSettingsToDefaults();
        std::string text = MutatedFile(&random);
        // A read-only file would make the write fail. The result is ignored, since the file may
        // not exist yet.
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        if (!WriteWholeFile(path, text))
            return 0;
        ++figures->files;
        // The figures add up over all files, so the total is noted here to tell whether this file
        // added a failure.
        int failuresBefore = figures->valuesOutOfRange + figures->badWrittenKeys + figures->lostValues;
        LoadSettings();
        figures->valuesOutOfRange += RecordInRange(file);

        // The snapshot is taken after the load and before the first save, so a difference found
        // later comes from a save.
        std::vector<std::string> before(SettingsKeyCount);
        std::vector<int> presentBefore(SettingsKeyCount);
        for (int i = 0; i < SettingsKeyCount; ++i)
            before[i] = ValueInFile(SettingsKeys[i].name, path, &presentBefore[i]);
        ChangeLikeARun(&random);
        AddMissingSettingsKeys();
        figures->badWrittenKeys += CheckWrittenKeys(file, path, before, presentBefore, 0);

        SaveSettings();
        figures->badWrittenKeys += CheckWrittenKeys(file, path, before, presentBefore, 1);
        // A copy is needed because the reset and the second load overwrite Settings. The reset
        // makes a value that is not read back show up as its default instead of surviving in
        // memory.
        SettingsRecord saved = Settings;
        int savedSourceCount = PictureSourceList.count;
        ResetSettingsToDefaults();
        LoadSettings();
        for (int i = 0; i < SettingsKeyCount; ++i)
        {
            char wrote[SettingsValueSize], read[SettingsValueSize];
            // Both records are compared as formatted text, so bytes behind a terminator or between
            // fields do not count as differences.
            FormatSettingsKey(&saved, &SettingsKeys[i], wrote, sizeof(wrote));
            FormatSettingsKey(&Settings, &SettingsKeys[i], read, sizeof(read));
            if (strcmp(wrote, read) != 0)
            {
                printf("settings file %d: %s saved as \"%s\", read back as \"%s\"\n", file, SettingsKeys[i].name,
                       wrote, read);
                ++figures->lostValues;
            }
        }
        // The count is enough here, because CheckWrittenKeys has already compared each entry with
        // the file.
        if (savedSourceCount != PictureSourceList.count)
            ++figures->lostValues;
        if (figures->valuesOutOfRange + figures->badWrittenKeys + figures->lostValues > failuresBefore)
        {
            CreateDirectoryA(keep.c_str(), NULL);
            std::string kept = keep + "\\settings-" + std::to_string(seed) + "-" + std::to_string(file) + ".ini";
            // The mutated input is kept from memory, since the saves have changed the file on disk
            // by now.
            WriteWholeFile(kept, text);
            printf("settings file %d kept as %s\n", file, kept.c_str());
        }
    }
    // Whatever stood at path before the run was overwritten by the loop, and no settings file
    // remains after this.
    DeleteFileA(path);
    return figures->valuesOutOfRange == 0 && figures->badWrittenKeys == 0 && figures->lostValues == 0;
}
