#pragma once
// Picture files built byte by byte with every header field given, so that a
// test can state sizes no encoder would write. Every pixel is 0: black, or the
// first palette entry, which is black.
#include <windows.h>
#include <string>

// A PNG whose rows are compressed to about 1/1000 of their size, so that even
// a picture of 65535 by 65535 pixels of 1 bit takes half a megabyte.
std::string CraftedPng(DWORD width, DWORD height, int bitDepth, int colourType);

// A PNG as CraftedPng, its rows in Adam7's seven passes.
std::string CraftedInterlacedPng(DWORD width, DWORD height, int bitDepth, int colourType);

// A BMP: info header of headerSize bytes (12, 40, or 108 and 124 with bit masks
// for 32-bit RGBA and the sRGB colour space), a black and white palette for 8
// bits or fewer, then the rows; cutBytes are taken off the end.
std::string CraftedBmp(int headerSize, LONG width, LONG height, int bitsPerPixel, DWORD compression,
                       DWORD coloursUsed, int cutBytes);

// An 8-bit BMP whose rows are runs of 255 pixels at most, each row ended, then the picture.
std::string CraftedRle8Bmp(LONG width, LONG height);

// A grey progressive JPEG (SOF2) of one DC scan and one AC scan, every block mid-grey.
std::string CraftedProgressiveJpeg(int width, int height);

// A GIF89a with a two-colour table and one image of frameWidth by frameHeight.
std::string CraftedGif(int screenWidth, int screenHeight, int frameWidth, int frameHeight);

// One image of a crafted GIF, after a graphic control extension.
struct CraftedGifFrame
{
    int width;
    int height;
    int pixels;       // 0: the data holds only its end code
    int localColours; // 1: a table of 4 colours of its own
};
// A GIF89a with a two-colour table and frames, and a looping extension when more than one.
std::string CraftedGifFrames(int screenWidth, int screenHeight, const CraftedGifFrame* frames, int frameCount);

// A TIFF, little-endian, one uncompressed strip of samples samples of bitsPerSample each;
// cutBytes are taken off the strip.
std::string CraftedTiff(DWORD width, DWORD height, int bitsPerSample, int samples, int cutBytes);

// A TIFF as CraftedTiff, its strip Deflate-compressed (compression 8).
std::string CraftedDeflatedTiff(DWORD width, DWORD height, int bitsPerSample, int samples);

// One image of an icon: the directory's size (0 stands for 256) and what its embedded
// 32-bit bitmap header states (bitmapHeight counts the mask's rows too), or an embedded PNG.
struct CraftedIconImage
{
    int entryWidth;
    int entryHeight;
    LONG bitmapWidth;
    LONG bitmapHeight;
    int png;      // 1: a PNG of bitmapWidth by bitmapHeight instead of a bitmap
    int cutBytes; // taken off the end of the image's bytes
};
std::string CraftedIcon(const CraftedIconImage* images, int imageCount);

// A 32-bit little-endian value at offset of bytes, for patching a header field.
void PutLittle32(std::string* bytes, size_t offset, DWORD value);
void PutBig16(std::string* bytes, size_t offset, WORD value);
