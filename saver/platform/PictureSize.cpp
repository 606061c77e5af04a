#include "platform/PictureSize.h"
#include "platform/PictureHeader.h"
#include "platform/PictureHeaderCheck.h"

namespace
{

const DWORD GifFrameBytes = 65536; // a GIF's later frames are counted inside its first bytes
const DWORD MostMappedBytes = 0x40000000; // no larger file is decoded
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
    if (GetFileSizeEx(file, &fileSize))
    {
        // Without a header to read, each byte of the file stands for a pixel.
        PictureCount pixels = (PictureCount)fileSize.QuadPart;
        PictureCount pixelBytes = 4;
        PictureCount heldFramePixels = 0;
        // Mapped, so that a header after large metadata or at the end of the
        // file is read where it lies, and only the pages the reader walks are touched.
        DWORD mapped = fileSize.QuadPart > MostMappedBytes ? MostMappedBytes : (DWORD)fileSize.QuadPart;
        HANDLE mapping = mapped ? CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL) : NULL;
        const BYTE* data = mapping ? (const BYTE*)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, mapped) : NULL;
        PictureHeaderRecord header;
        // Both below 2^32, so the product fits.
        if (data && ReadPictureHeader(data, mapped, &header) == PictureHeaderRead && header.width && header.height)
        {
            pixels = header.width * header.height;
            // What the decoder holds beyond the 32-bit pixels that are kept.
            PictureCount decoderBytes = DecoderPixelBytes(&header);
            if (decoderBytes > pixelBytes)
                pixelBytes = decoderBytes;
            // A GIF's decoder may hold every frame, a byte a pixel: those
            // inside its first bytes count beside the first, which is drawn.
            GifFramesRecord frames;
            if (header.format == PictureFormatGif &&
                ReadGifFrames(data, mapped < GifFrameBytes ? mapped : GifFrameBytes, &frames) != PictureHeaderBroken &&
                frames.pixels > pixels)
                heldFramePixels = frames.pixels - pixels;
        }
        if (data)
            UnmapViewOfFile(data);
        if (mapping)
            CloseHandle(mapping);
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
