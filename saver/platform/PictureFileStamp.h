#pragma once
// What tells a file's present content from the one a decode was made of: a
// picture decoded earlier serves a paint only while its file's stamp holds.
#include <windows.h>

struct PictureFileStampRecord
{
    FILETIME lastWriteTime;
    DWORD sizeHigh;
    DWORD sizeLow;
};

// The stamp of the file at path; 0 when it cannot be read (no such file).
int ReadPictureFileStamp(const char* path, PictureFileStampRecord* stamp);
// 1 when a and b tell the same content of a file.
int SamePictureFileStamp(const PictureFileStampRecord* a, const PictureFileStampRecord* b);
