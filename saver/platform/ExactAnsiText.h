#pragma once
// Wide names turned into the ANSI calls' byte strings, only when the code page
// spells every character: a stand-in "?" or a look-alike would name another
// file or none.
#include <windows.h>

// text in codePage (CP_ACP: the system's ANSI code page), written to ansi
// with its NUL. Returns the bytes written, the NUL counted, or 0 when a
// character has no spelling of its own there or ansiSize is too small.
int ExactAnsiText(UINT codePage, const wchar_t* text, char* ansi, int ansiSize);

// The ANSI form of a wide path that every ANSI call can open, in path of
// pathSize bytes: the path itself when the code page spells it, else its
// short (8.3) form. Returns 0 when the volume gives no short form that the
// code page spells either, or none that fits.
int AnsiPathOf(const wchar_t* widePath, char* path, int pathSize);

// The ANSI form of a folder entry's name, in ansi of ansiSize bytes: the name
// itself when the code page spells it exactly, else its short (8.3) name
// shortName, which the volume may lack (then empty). Returns 0 when neither
// can be spelled.
int AnsiNameOf(const wchar_t* name, const wchar_t* shortName, char* ansi, int ansiSize);

// The wide form of a path that the A file functions take, in widePath of
// widePathSize characters: turned in their code page, not the thread's, which
// follows the user's regional format and can differ, naming another file.
// Returns 0 when it cannot be turned or does not fit.
int WidePathOf(const char* path, wchar_t* widePath, int widePathSize);
