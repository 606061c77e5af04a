// Names turned into an ANSI code page only when it spells each character,
// through the system's own conversion, for a single-byte code page and for
// UTF-8, which Windows uses as the ANSI code page when its worldwide
// language option is on.
#include "platform/ExactAnsiText.h"
#include "support/ImportSlots.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>

namespace
{

// Windows' rule for UTF-8, from the documentation of WideCharToMultiByte:
// flags 0 or WC_ERR_INVALID_CHARS, else ERROR_INVALID_FLAGS; no default
// character and no usedDefault, else ERROR_INVALID_PARAMETER. Wine 8 keeps
// neither: given WC_NO_BEST_FIT_CHARS and usedDefault it writes the UTF-8,
// and for an unpaired surrogate writes U+FFFD and sets usedDefault. The test
// holds the calls to the rule and hands the rest to the system.
decltype(&WideCharToMultiByte) SystemWideCharToMultiByte = NULL;

int WINAPI WideCharToMultiByteAsOnWindows(UINT codePage, DWORD flags, LPCWCH text, int textLength, LPSTR bytes,
                                          int bytesSize, LPCCH defaultChar, LPBOOL usedDefault)
{
    if ((codePage == CP_ACP ? GetACP() : codePage) == CP_UTF8)
    {
        if (flags & ~(DWORD)WC_ERR_INVALID_CHARS)
        {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        if (defaultChar != NULL || usedDefault != NULL)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    return SystemWideCharToMultiByte(codePage, flags, text, textLength, bytes, bytesSize, defaultChar, usedDefault);
}

class ExactAnsiNames : public testing::Test
{
protected:
    void SetUp() override
    {
        SystemWideCharToMultiByte = &WideCharToMultiByte;
        ASSERT_LT(0, ReplaceImportedFunction((const void*)SystemWideCharToMultiByte,
                                             (const void*)&WideCharToMultiByteAsOnWindows))
            << "the program imports no WideCharToMultiByte";
    }

    void TearDown() override
    {
        ReplaceImportedFunction((const void*)&WideCharToMultiByteAsOnWindows, (const void*)SystemWideCharToMultiByte);
    }
};

std::string HexOf(const char* bytes, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
    {
        char pair[4];
        snprintf(pair, sizeof(pair), "%02X ", (unsigned char)bytes[k]);
        text += pair;
    }
    return text.empty() ? "nothing" : text;
}

} // namespace

TEST_F(ExactAnsiNames, ANameGoesInOnlyWhenTheCodePageSpellsEveryCharacter)
{
    static const struct
    {
        const char* name;
        UINT codePage;
        const wchar_t* text;
        int bufferSize;
        int expected;        // bytes written with the NUL; 0: refused
        const char* bytes;   // what they are, the NUL included
    } Cases[] = {
        {"a Latin name in 1252", 1252, L"Caf\u00E9 1.jpg", 64, 11, "Caf\xE9 1.jpg"},
        {"a Japanese name in 1252", 1252, L"\u5199\u771F.jpg", 64, 0, ""},
        {"a letter 1252 has only a look-alike of", 1252, L"\u0100.jpg", 64, 0, ""},
        {"a Japanese name in UTF-8", CP_UTF8, L"\u5199\u771F.jpg", 64, 11, "\xE5\x86\x99\xE7\x9C\x9F.jpg"},
        {"a name outside the basic plane in UTF-8", CP_UTF8, L"\U0001F600.png", 64, 9, "\xF0\x9F\x98\x80.png"},
        {"an unpaired surrogate in UTF-8", CP_UTF8, L"a\xD800.jpg", 64, 0, ""},
        {"a Latin name one byte longer than the buffer in 1252", 1252, L"Caf\u00E9.jpg", 8, 0, ""},
        {"a Japanese name one byte longer than the buffer in UTF-8", CP_UTF8, L"\u5199\u771F.jpg", 10, 0, ""},
    };
    for (const auto& row : Cases)
    {
        char ansi[64];
        memset(ansi, 0x5A, sizeof(ansi));
        int got = ExactAnsiText(row.codePage, row.text, ansi, row.bufferSize);
        EXPECT_EQ(row.expected, got) << row.name << ": expected " << row.expected << " bytes, got " << got
                                     << " (" << HexOf(ansi, got > 0 ? got : 0) << ")";
        if (row.expected > 0 && got == row.expected)
            EXPECT_EQ(0, memcmp(ansi, row.bytes, (size_t)row.expected))
                << row.name << ": expected " << HexOf(row.bytes, row.expected) << ", got " << HexOf(ansi, got);
    }
}

TEST_F(ExactAnsiNames, AnEntryGoesInByItsOwnNameOrElseByItsShortName)
{
    ASSERT_EQ(1252u, GetACP()) << "the rows are spelled for code page 1252";
    static const struct
    {
        const char* what;
        const wchar_t* name;
        const wchar_t* shortName;
        int expected;          // 1: spelled as expectedName
        const char* expectedName;
    } Cases[] = {
        {"a Latin name, short name at hand", L"Caf\u00E9 au lait.jpg", L"CAFAU~1.JPG", 1, "Caf\xE9 au lait.jpg"},
        {"a Japanese name", L"\u5199\u771F.jpg", L"__~1.JPG", 1, "__~1.JPG"},
        {"a Japanese name on a volume without short names", L"\u5199\u771F.jpg", L"", 0, ""},
        {"a short name the code page cannot spell either", L"\u5199\u771F.jpg", L"\u5199~1.JPG", 0, ""},
    };
    for (const auto& row : Cases)
    {
        char ansi[64];
        memset(ansi, 0x5A, sizeof(ansi));
        int got = AnsiNameOf(row.name, row.shortName, ansi, sizeof(ansi));
        EXPECT_EQ(row.expected, got) << row.what << ": expected " << row.expected << ", got " << got;
        if (row.expected == 1 && got == 1)
            EXPECT_STREQ(row.expectedName, ansi) << row.what;
    }
}
