#include "platform/PictureSize.h"
#include "platform/PictureHeader.h"

namespace
{

const DWORD HeaderBytes = 65536; // a JPEG's frame header may come after large metadata
const PictureCount MostPixels = 1ull << 60;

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
        PictureHeaderRecord header;
        // Without a header to read, each byte of the file stands for a pixel.
        PictureCount pixels = (PictureCount)fileSize.QuadPart;
        PictureCount heldFramePixels = 0;
        // Both below 2^32, so the product fits.
        if (ReadFile(file, data, HeaderBytes, &read, NULL) &&
            ReadPictureHeader(data, read, &header) == PictureHeaderRead && header.width && header.height)
        {
            pixels = header.width * header.height;
            // A GIF's decoder may hold every frame, a byte a pixel: those
            // inside the bytes read count beside the first, which is drawn.
            GifFramesRecord frames;
            if (header.format == PictureFormatGif && ReadGifFrames(data, read, &frames) != PictureHeaderBroken &&
                frames.pixels > pixels)
                heldFramePixels = frames.pixels - pixels;
        }
        // The decode holds the whole file beside the pixels. Each held to 2^60,
        // so that four bytes a pixel, the frames held and the file's bytes fit together.
        PictureCount fileBytes = (PictureCount)fileSize.QuadPart;
        estimate = (long long)(pixels < MostPixels ? pixels : MostPixels) * 4 +
                   (long long)(heldFramePixels < MostPixels ? heldFramePixels : MostPixels) +
                   (long long)(fileBytes < MostPixels ? fileBytes : MostPixels);
    }
    if (data)
        HeapFree(GetProcessHeap(), 0, data);
    CloseHandle(file);
    return estimate;
}
