#include "platform/PictureSize.h"

namespace
{

const DWORD HeaderBytes = 65536; // a JPEG's frame header may come after large metadata

unsigned BigEndian16(const BYTE* p)
{
    return (unsigned)p[0] << 8 | p[1];
}

unsigned BigEndian32(const BYTE* p)
{
    return (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | p[3];
}

unsigned LittleEndian16(const BYTE* p)
{
    return (unsigned)p[1] << 8 | p[0];
}

long LittleEndian32(const BYTE* p)
{
    return (long)((unsigned long)p[3] << 24 | (unsigned long)p[2] << 16 | (unsigned long)p[1] << 8 | p[0]);
}

// The frame size of the first SOFn marker; 0 when none is in the bytes read.
int JpegSize(const BYTE* data, DWORD size, unsigned* width, unsigned* height)
{
    DWORD at = 2;
    while (at + 9 <= size)
    {
        if (data[at] != 0xFF)
            return 0;
        BYTE marker = data[at + 1];
        if (marker == 0xFF)
        {
            ++at;
            continue;
        }
        unsigned length = BigEndian16(data + at + 2);
        int isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame)
        {
            *height = BigEndian16(data + at + 5);
            *width = BigEndian16(data + at + 7);
            return 1;
        }
        if (length < 2)
            return 0;
        at += 2 + length;
    }
    return 0;
}

int HeaderSize(const BYTE* data, DWORD size, unsigned* width, unsigned* height)
{
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8)
        return JpegSize(data, size, width, height);
    if (size >= 24 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
    {
        *width = BigEndian32(data + 16);
        *height = BigEndian32(data + 20);
        return 1;
    }
    if (size >= 10 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F')
    {
        *width = LittleEndian16(data + 6);
        *height = LittleEndian16(data + 8);
        return 1;
    }
    if (size >= 26 && data[0] == 'B' && data[1] == 'M')
    {
        long w = LittleEndian32(data + 18);
        long h = LittleEndian32(data + 22);
        *width = (unsigned)(w < 0 ? -w : w);
        *height = (unsigned)(h < 0 ? -h : h);
        return 1;
    }
    return 0;
}

} // namespace

long long EstimatePictureBytes(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    long long estimate = 0;
    LARGE_INTEGER fileSize;
    BYTE* data = (BYTE*)HeapAlloc(GetProcessHeap(), 0, HeaderBytes);
    if (data && GetFileSizeEx(file, &fileSize))
    {
        DWORD read = 0;
        unsigned width = 0;
        unsigned height = 0;
        if (ReadFile(file, data, HeaderBytes, &read, NULL) && HeaderSize(data, read, &width, &height))
            estimate = (long long)width * (long long)height * 4;
        else
            estimate = fileSize.QuadPart * 4;
    }
    if (data)
        HeapFree(GetProcessHeap(), 0, data);
    CloseHandle(file);
    return estimate;
}
