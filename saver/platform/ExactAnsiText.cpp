#include "platform/ExactAnsiText.h"

int ExactAnsiText(UINT codePage, const wchar_t* text, char* ansi, int ansiSize)
{
    if (codePage == CP_ACP)
        codePage = GetACP();
    // UTF-8 spells every valid name; the call refuses any other flag and the
    // default-character arguments for it, and only this flag makes an
    // unpaired surrogate fail instead of becoming U+FFFD.
    if (codePage == CP_UTF8)
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, ansi, ansiSize, NULL, NULL);
    // Without WC_NO_BEST_FIT_CHARS an unspellable letter could become a
    // look-alike that names another file or none.
    BOOL usedDefault = FALSE;
    int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text, -1, ansi, ansiSize, NULL, &usedDefault);
    return usedDefault ? 0 : length;
}

int AnsiPathOf(const wchar_t* widePath, char* path, int pathSize)
{
    if (ExactAnsiText(CP_ACP, widePath, path, pathSize) > 0)
        return 1;
    wchar_t shortPath[MAX_PATH];
    DWORD length = GetShortPathNameW(widePath, shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 0;
    return ExactAnsiText(CP_ACP, shortPath, path, pathSize) > 0 ? 1 : 0;
}

int AnsiNameOf(const wchar_t* name, const wchar_t* shortName, char* ansi, int ansiSize)
{
    const wchar_t* candidates[2] = {name, shortName};
    for (int i = 0; i < 2; ++i)
    {
        if (candidates[i][0] != L'\0' && ExactAnsiText(CP_ACP, candidates[i], ansi, ansiSize) > 0)
            return 1;
    }
    return 0;
}

int WidePathOf(const char* path, wchar_t* widePath, int widePathSize)
{
    return MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, path, -1, widePath, widePathSize);
}
