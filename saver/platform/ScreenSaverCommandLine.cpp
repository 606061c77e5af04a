// The screen saver command line: the program name, then one mode letter.
#include "platform/ScreenSaverHost.h"
#include <string.h>

namespace
{

int IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char* SkipBlanks(const char* at)
{
    while (IsBlank(*at))
        ++at;
    return at;
}

// ".scr" in either case at at, followed by a blank or the end of the line.
int IsScreenSaverNameEnd(const char* at)
{
    return _strnicmp(at, ".scr", 4) == 0 && (at[4] == '\0' || IsBlank(at[4]));
}

const char* SkipProgramName(const char* at)
{
    if (*at == '"')
    {
        ++at;
        while (*at && *at != '"')
            ++at;
        if (*at == '"')
            ++at;
        return at;
    }
    // Windows starts the saver as its registered path and " /s" without
    // quotes, and that path may hold blanks: CreateProcess found the file by
    // trying each blank as the end of the name.
    const char* nameEnd = NULL;
    for (const char* scan = at; *scan; ++scan)
        if (IsScreenSaverNameEnd(scan))
            nameEnd = scan + 4;
    if (nameEnd)
        return nameEnd;
    while (*at && !IsBlank(*at))
        ++at;
    return at;
}

// Reads decimal digits as a window handle; 0 when there are none or they overflow.
HWND ReadWindowHandle(const char* at, int* hasDigits)
{
    unsigned long long value = 0;
    int overflow = 0;
    *hasDigits = 0;
    while (*at >= '0' && *at <= '9')
    {
        unsigned digit = (unsigned)(*at - '0');
        if (value > (~0ull - digit) / 10)
            overflow = 1;
        else
            value = value * 10 + digit;
        *hasDigits = 1;
        ++at;
    }
    if (overflow || value > (unsigned long long)(~(ULONG_PTR)0))
        return NULL;
    return (HWND)(ULONG_PTR)value;
}

// How the text after a mode letter gives a window.
enum HandleRule
{
    HandleNone = 0,
    HandleAfterBlanks = 1, // preview: blanks, then the parent's decimal handle
    HandleAfterColon = 2   // configuration: an optional ":" and the owner's decimal handle
};

const struct
{
    char letter; // upper case; '\0' is the end of the command line
    int mode;
    int handleRule;
} ModeLetters[] = {
    {'\0', ScreenSaverModeConfigure, HandleNone},
    {'S', ScreenSaverModeFullScreen, HandleNone},
    {'P', ScreenSaverModePreview, HandleAfterBlanks},
    {'L', ScreenSaverModePreview, HandleAfterBlanks},
    {'C', ScreenSaverModeConfigure, HandleAfterColon},
    {'A', ScreenSaverModePassword, HandleNone},
};

} // namespace

int ParseScreenSaverCommandLine(const char* commandLine, ScreenSaverCommandRecord* command)
{
    command->mode = ScreenSaverModeInvalid;
    command->window = NULL;
    command->hasWindow = 0;
    command->ownedByForeground = 0;
    const char* at = SkipBlanks(SkipProgramName(commandLine ? commandLine : ""));
    while (IsBlank(*at) || *at == '-' || *at == '/')
        ++at;
    char letter = *at;
    if (letter >= 'a' && letter <= 'z')
        letter = (char)(letter - 'a' + 'A');
    if (letter)
        ++at;
    for (size_t i = 0; i < sizeof(ModeLetters) / sizeof(ModeLetters[0]); ++i)
    {
        if (ModeLetters[i].letter != letter)
            continue;
        command->mode = ModeLetters[i].mode;
        if (ModeLetters[i].handleRule == HandleAfterBlanks)
            command->window = ReadWindowHandle(SkipBlanks(at), &command->hasWindow);
        else if (ModeLetters[i].handleRule == HandleAfterColon)
        {
            command->ownedByForeground = 1;
            if (*at == ':')
                command->window = ReadWindowHandle(at + 1, &command->hasWindow);
        }
        return 1;
    }
    return 0;
}
