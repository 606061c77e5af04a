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
