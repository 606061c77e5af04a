#include "platform/PictureSize.h"
#include "platform/PictureHeader.h"
#include "platform/PictureHeaderCheck.h"

namespace
{

const DWORD GifFrameBytes = 65536; // a GIF's later frames are counted inside its first bytes
const DWORD FirstHeaderBytes = 65536;
const DWORD MostHeaderBytes = 16 * 1024 * 1024; // a phone photo's depth map before its frame header fits
const PictureCount MostPixels = 1ull << 60;

// The file's first bytes, as many as its header needs: 64 KB, and when the
// header goes on past them (large metadata, a TIFF directory after its
// strips) 1 MB, then 16 MB at most. Read, not mapped: a mapped page that a
// share or a removed drive cannot give faults the thread. Returns the bytes
// (HeapFree) with *header read and *read their count, or NULL when no header
// was read within them.
BYTE* ReadHeaderBytes(HANDLE file, long long fileSize, PictureHeaderRecord* header, DWORD* read)
{
    *read = 0;
    BYTE* data = NULL;
    for (DWORD want = FirstHeaderBytes; want <= MostHeaderBytes; want *= 16)
    {
        DWORD size = fileSize < (long long)want ? (DWORD)fileSize : want;
        // The bytes read before stay; only the rest is read.
        BYTE* grown = (BYTE*)(data ? HeapReAlloc(GetProcessHeap(), 0, data, size ? size : 1)
                                   : HeapAlloc(GetProcessHeap(), 0, size ? size : 1));
        DWORD added = 0;
        if (!grown || !ReadFile(file, grown + *read, size - *read, &added, NULL))
        {
            HeapFree(GetProcessHeap(), 0, grown ? grown : data);
            return NULL;
        }
        data = grown;
        *read += added;
        int result = ReadPictureHeader(data, *read, header);
        if (result == PictureHeaderRead)
            return data;
        if (result != PictureHeaderCut || *read < size || (long long)size == fileSize)
            break;
    }
    if (data)
        HeapFree(GetProcessHeap(), 0, data);
    return NULL;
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
    if (GetFileSizeEx(file, &fileSize))
    {
        // Without a header to read, each byte of the file stands for a pixel.
        PictureCount pixels = (PictureCount)fileSize.QuadPart;
        PictureCount pixelBytes = 4;
        PictureCount heldFramePixels = 0;
        PictureHeaderRecord header;
        DWORD read = 0;
        BYTE* data = ReadHeaderBytes(file, fileSize.QuadPart, &header, &read);
        // Both below 2^32, so the product fits.
        if (data && header.width && header.height)
        {
            pixels = header.width * header.height;
            // The more of the 32-bit pixels kept and what the decoder holds a pixel.
            PictureCount decoderBytes = DecoderPixelBytes(&header);
            if (decoderBytes > pixelBytes)
                pixelBytes = decoderBytes;
            // A GIF's decoder may hold every frame, a byte a pixel: those
            // inside its first bytes count beside the first, which is drawn.
            GifFramesRecord frames;
            if (header.format == PictureFormatGif &&
                ReadGifFrames(data, read < GifFrameBytes ? read : GifFrameBytes, &frames) != PictureHeaderBroken &&
                frames.pixels > pixels)
                heldFramePixels = frames.pixels - pixels;
        }
        if (data)
            HeapFree(GetProcessHeap(), 0, data);
        // The decode holds the whole file beside the pixels. Each held to 2^60, so
        // that the pixels' bytes (at most 510 a pixel), the frames held and the file's bytes fit together.
        PictureCount fileBytes = (PictureCount)fileSize.QuadPart;
        PictureCount pixelsHeld = pixels < MostPixels / 512 ? pixels : MostPixels / 512;
        estimate = (long long)(pixelsHeld * pixelBytes) +
                   (long long)(heldFramePixels < MostPixels ? heldFramePixels : MostPixels) +
                   (long long)(fileBytes < MostPixels ? fileBytes : MostPixels);
    }
    CloseHandle(file);
    return estimate;
}
