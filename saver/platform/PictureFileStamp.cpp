/*
 * Reads a file's last write time and size from its attributes, without reading its content, and
 * compares two such stamps.
 */
#include "platform/PictureFileStamp.h"

int ReadPictureFileStamp(const char* path, PictureFileStampRecord* stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    // Reached only on success; a failed read leaves the caller's stamp untouched.
    stamp->lastWriteTime = data.ftLastWriteTime;
    stamp->sizeHigh = data.nFileSizeHigh;
    stamp->sizeLow = data.nFileSizeLow;
    return 1;
}

int SamePictureFileStamp(const PictureFileStampRecord* a, const PictureFileStampRecord* b)
{
    return a->lastWriteTime.dwLowDateTime == b->lastWriteTime.dwLowDateTime &&
           a->lastWriteTime.dwHighDateTime == b->lastWriteTime.dwHighDateTime && a->sizeHigh == b->sizeHigh &&
           a->sizeLow == b->sizeLow;
}
