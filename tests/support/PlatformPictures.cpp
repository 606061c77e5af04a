/*
 * Makes small pictures for tests and reads them back as pixels or raw bytes. EncodedJpeg writes a
 * file, loads it with ReadFileBytes and finds a marker in it. JpegWithStrayBytes works on such a
 * byte string by walking its segments from the front.
 */
#include "support/PlatformPictures.h"
#include "support/PictureFixtures.h"
#include <stdio.h>
#include <stdlib.h>

COLORREF PicturePixel(ImageService* picture, int x, int y)
{
    HDC dc = picture->GetDC();
    if (!dc)
        return CLR_INVALID;
    COLORREF colour = GetPixel(dc, x, y);
    picture->ReleaseDC();
    return colour;
}

std::string PicturePath(const char* folder, const char* name)
{
    return std::string(folder) + "\\" + name;
}

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(file, NULL);
    bytes.resize(size);
    DWORD read = 0;
    // A short read counts as a failure, so a caller gets the whole content or an empty string.
    if (size == INVALID_FILE_SIZE || !ReadFile(file, &bytes[0], size, &read, NULL) || read != size)
        bytes.clear();
    CloseHandle(file);
    return bytes;
}

std::string EncodedJpeg(const char* folder, size_t* frameHeader)
{
    std::string path = PicturePath(folder, "seed.jpg");
    std::string bytes;
    if (WriteSolidPicture(path.c_str(), "jpg", 40, 30, RGB(200, 100, 50)))
        bytes = ReadFileBytes(path);
    *frameHeader = bytes.find("\xFF\xC0", 2);
    if (*frameHeader != std::string::npos)
        *frameHeader += 2;
    return bytes;
}

std::string JpegWithStrayBytes(const std::string& jpeg, int segment, const std::string& stray)
{
    size_t at = 2;
    // A segment's big-endian length counts its own two bytes but not the two marker bytes, so
    // length 16 moves at from 2 to 20.
    for (int i = 0; i < segment && at + 4 <= jpeg.size(); ++i)
        at += 2 + ((BYTE)jpeg[at + 2] << 8 | (BYTE)jpeg[at + 3]);
    // A length that points past the end would make substr throw.
    if (at > jpeg.size())
        return std::string();
    return jpeg.substr(0, at) + stray + jpeg.substr(at);
}
