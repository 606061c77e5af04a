#pragma once
// A fresh temporary folder per test, removed with everything in it afterwards.
#include <windows.h>

// Makes a new empty folder under the system's temporary folder; fills path
// (without a trailing backslash). Returns 1 on success.
int MakeTestFolder(char* path, int pathSize);

// Deletes folder and everything beneath it (read-only files included, and
// paths beyond MAX_PATH when folder is a full path).
void RemoveTestFolder(const char* folder);

// Writes text as the whole content of the file at path; returns 1 on success.
int WriteTextFile(const char* path, const char* text);

// Reads the whole file into buffer (NUL-terminated); returns its length or -1.
int ReadTextFile(const char* path, char* buffer, int bufferSize);

// Joins folder, a backslash and name into buffer.
void JoinPath(char* buffer, int bufferSize, const char* folder, const char* name);

// The folder of the running test program, without a trailing backslash
// (build/bin, beside Slidora.scr and SlidoraPermit.exe).
void ProgramFolder(char* buffer, int bufferSize);
