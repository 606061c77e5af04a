#pragma once
// A picture file's header read from its bytes without decoding anything: the
// format, the size it states and the fields that say where its parts lie. The
// bytes may be the whole file or only its first part.
#include <windows.h>

typedef unsigned long long PictureCount;

enum PictureFormat
{
    PictureFormatUnknown = 0,
    PictureFormatPng = 1,
    PictureFormatJpeg = 2,
    PictureFormatGif = 3,
    PictureFormatBmp = 4,
    PictureFormatTiff = 5,
    PictureFormatIcon = 6
};

// What a read found.
enum PictureHeaderResult
{
    PictureHeaderRead = 0,   // the record holds the header
    PictureHeaderBroken = 1, // no valid file starts with these bytes
    PictureHeaderCut = 2     // the bytes end before the header does: unknown
};

// The fields of a bitmap info header (a BMP's, an icon's bitmap image's).
struct BitmapInfoRecord
{
    DWORD headerSize;
    long long width;
    long long height; // negative for rows top to bottom
    DWORD bitsPerPixel;
    DWORD compression;
    PictureCount colourBytes; // colour table or bit masks after the header
};

struct PictureHeaderRecord
{
    int format;                // a PictureFormat
    PictureCount width;        // of what the decoder gives: a GIF's first frame, an icon's first image
    PictureCount height;       // 0 for a JPEG that leaves it to a DNL marker after the first scan
    PictureCount bitsPerPixel; // PNG: of a row's pixels; TIFF: bits per sample times samples
    BitmapInfoRecord bitmap;   // BMP
    DWORD pixelOffset;         // BMP: where the rows start
    PictureCount compression;  // TIFF, its tag 259
    int stripsGiven;           // TIFF: both strip tags are there (read for an uncompressed image only)
    PictureCount stripBytes;   // TIFF: the bytes of its strips, 0 when one lies beyond the bytes read
    PictureCount images;       // ICO: the directory's count
    PictureCount components;   // JPEG: of its frame
    int progressive;           // JPEG: its frame is progressive (SOF2, SOF6, SOF10, SOF14)
};

// One image of an icon: its directory entry and the header of its bytes.
struct IconImageRecord
{
    PictureCount width; // the entry's (0 there stands for 256)
    PictureCount height;
    PictureCount offset; // of the image's bytes in the file
    PictureCount bytes;
    PictureHeaderRecord image; // a PNG, or a bitmap (format BMP, only its bitmap field)
};

// Reads the header at the start of data (size bytes). Returns a PictureHeaderResult.
int ReadPictureHeader(const BYTE* data, DWORD size, PictureHeaderRecord* header);

// Reads image index (below header->images) of an icon whose header was read from the same bytes.
int ReadIconImage(const BYTE* data, DWORD size, PictureCount index, IconImageRecord* image);

// Every image of a GIF up to its trailer: a decoder may decode them all when it
// is made, whichever it is then asked for.
struct GifFramesRecord
{
    PictureCount frames;      // image descriptors inside the bytes, one whose data they cut included
    PictureCount pixels;      // the frames' widths times heights, added up
    PictureCount largest;     // the width times height of the largest frame
    PictureCount emptyFrames; // frames of width or height 0
};

// Walks every block of a GIF whose header was read from the same bytes:
// PictureHeaderRead at its trailer, PictureHeaderCut when the bytes end first,
// PictureHeaderBroken at a byte that starts no block.
int ReadGifFrames(const BYTE* data, DWORD size, GifFramesRecord* frames);
