/*
 * Reads settings files back as text and breaks them into ordered pairs that the tests can search
 * or count. A narrow path is widened and passed to the wide reader, whose text is then split line
 * by line. Reading goes straight to the bytes on disk, so tests see order, duplicates and spacing
 * as written. An unreadable file gives empty text and therefore no lines.
 */
#include "SettingsFixture.h"
#include <string.h>

const char* const SettingKeyOrder[43] = {
    "FONTSIZE", "FILENAME_FONT_SIZE", "FILENAME_FONT_NAME", "FILENAME_FONT_WEIGHT", "FILENAME_FONT_ITALIC",
    "FILENAME_FONT_UNDERLINE", "FILENAME_FONT_STRIKEOUT", "FILENAME_FONT_COLOR", "SHOW_FILE_POS",
    "CLOCK_FONT_SIZE", "CLOCK_FONT_NAME", "CLOCK_FONT_WEIGHT", "CLOCK_FONT_ITALIC", "CLOCK_FONT_UNDERLINE",
    "CLOCK_FONT_STRIKEOUT", "CLOCK_FONT_COLOR", "SHOW_CLOCK_POS", "INTERVAL", "ORG_SIZE", "ORG_SIZE_RETIO",
    "FADE_IN", "SEPARATE_MONITOR", "DISP_SAME_PICTURE", "SLIDE_PICTURE", "SHOW_FILENAME", "SHOW_FILE_PATH",
    "SHOW_FILE_EXT", "SHOW_CLOCK", "CLOCK_MONITOR_NO", "SPEC_SIZE_ENABLE", "SPEC_SIZE_WIDTH",
    "SPEC_SIZE_HEIGHT", "SPEC_WIDTH_COND", "SPEC_HEIGHT_COND", "SPEC_TYPE_ENABLE", "ENABLE_JPEG",
    "ENABLE_BMP", "ENABLE_GIF", "ENABLE_PNG", "ENABLE_TIFF", "ENABLE_ICON", "DEFAULT_DIR",
    "FILE_FILTER_INDEX",
};

std::string ReadWideNamedFile(const wchar_t* path)
{
    std::string text;
    // The sharing flags let the open succeed while another handle still has the file open for
    // reading or writing.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char chunk[4096];
    DWORD read = 0;
    // A successful read of 0 bytes marks the end of the file.
    while (ReadFile(file, chunk, sizeof(chunk), &read, NULL) && read > 0)
        text.append(chunk, read);
    CloseHandle(file);
    return text;
}

std::string ReadWholeFile(const char* path)
{
    wchar_t widePath[MAX_PATH * 2];
    // The length -1 converts the terminator too; a result of 0 means failure, including a path too
    // long for the buffer.
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH * 2))
        return std::string();
    return ReadWideNamedFile(widePath);
}

KeyLines ReadKeyLines(const char* path)
{
    KeyLines lines;
    std::string text = ReadWholeFile(path);
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        // For a last line without a newline this moves start past the end of the text, which stops
        // the loop.
        start = end + 1;
        if (line.empty())
            continue;
        size_t equals = line.find('=');
        // Only the first equals sign splits, so "A=b=c" gives "A" and "b=c".
        if (line[0] == '[' || equals == std::string::npos)
            lines.push_back(std::make_pair(line, std::string()));
        else
            lines.push_back(std::make_pair(line.substr(0, equals), line.substr(equals + 1)));
    }
    return lines;
}

int FindKey(const KeyLines& lines, const char* key, std::string* value)
{
    for (size_t index = 0; index < lines.size(); ++index)
        if (_stricmp(lines[index].first.c_str(), key) == 0)
        {
            // The first match wins; without one, value stays untouched.
            if (value)
                *value = lines[index].second;
            return 1;
        }
    return 0;
}

int CountKey(const KeyLines& lines, const char* key)
{
    int count = 0;
    for (size_t index = 0; index < lines.size(); ++index)
        if (_stricmp(lines[index].first.c_str(), key) == 0)
            ++count;
    return count;
}
