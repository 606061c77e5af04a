#include "support/CraftedPictures.h"
#include <vector>

namespace
{

void AppendLittle16(std::string* bytes, DWORD value)
{
    *bytes += (char)(value & 0xFF);
    *bytes += (char)((value >> 8) & 0xFF);
}

void AppendLittle32(std::string* bytes, DWORD value)
{
    AppendLittle16(bytes, value & 0xFFFF);
    AppendLittle16(bytes, value >> 16);
}

void AppendBig32(std::string* bytes, DWORD value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        *bytes += (char)((value >> shift) & 0xFF);
}

// Bits in the order deflate and GIF's LZW use: each byte filled from its lowest bit.
struct BitWriterRecord
{
    std::string bytes;
    DWORD pending;
    int pendingBits;
};

void PutBits(BitWriterRecord* writer, DWORD value, int count)
{
    for (int i = 0; i < count; ++i)
    {
        writer->pending |= ((value >> i) & 1) << writer->pendingBits;
        if (++writer->pendingBits == 8)
        {
            writer->bytes += (char)writer->pending;
            writer->pending = 0;
            writer->pendingBits = 0;
        }
    }
}

// A Huffman code goes out from its highest bit.
void PutCode(BitWriterRecord* writer, DWORD code, int length)
{
    for (int i = length - 1; i >= 0; --i)
        PutBits(writer, (code >> i) & 1, 1);
}

void FlushBits(BitWriterRecord* writer)
{
    if (writer->pendingBits)
        writer->bytes += (char)writer->pending;
    writer->pending = 0;
    writer->pendingBits = 0;
}

// GIF's LZW codes of minimum size 2 for pixels zeros: each code the longest
// run the table holds, so a run of millions takes a few kilobytes, as a real
// encoder writes a flat picture. The code width and the table follow the decoder.
std::string GifZeroRun(unsigned long long pixels)
{
    const DWORD Clear = 4, End = 5, First = 6, Most = 4096;
    std::vector<unsigned long long> runs(Most); // the run each code stands for
    runs[0] = 1;
    BitWriterRecord writer = {std::string(), 0, 0};
    int width = 3;
    DWORD next = First;
    DWORD previous = Most; // none since the last clear
    PutBits(&writer, Clear, width);
    while (pixels > 0)
    {
        // Before the table fills, start it again.
        if (next >= Most - 2)
        {
            PutBits(&writer, Clear, width);
            width = 3;
            next = First;
            previous = Most;
        }
        DWORD code = 0;
        if (previous != Most && runs[previous] + 1 <= pixels)
        {
            code = next; // the code the decoder makes from this one: one pixel longer than the last
            runs[next] = runs[previous] + 1;
        }
        else
            for (DWORD c = First; c < next; ++c)
                if (runs[c] <= pixels && runs[c] > runs[code])
                    code = c;
        PutBits(&writer, code, width);
        pixels -= runs[code];
        if (previous != Most)
        {
            runs[next] = runs[previous] + 1;
            ++next;
            if (next == (1u << width) && width < 12)
                ++width;
        }
        previous = code;
    }
    PutBits(&writer, End, width);
    FlushBits(&writer);
    return writer.bytes;
}

// A zlib stream of count zero bytes in one dynamic deflate block whose codes are
// 1 bit for "258 bytes again", 2 bits for a literal 0 and for the block's end.
std::string ZeroStream(unsigned long long count)
{
    BitWriterRecord writer = {std::string("\x78\x01", 2), 0, 0};
    PutBits(&writer, 1, 1);  // the last block
    PutBits(&writer, 2, 2);  // dynamic codes
    PutBits(&writer, 29, 5); // 286 literal and length codes
    PutBits(&writer, 0, 5);  // 1 distance code
    PutBits(&writer, 14, 4); // 18 code length codes
    static const int Order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int i = 0; i < 18; ++i)
        PutBits(&writer, Order[i] == 18 ? 1 : (Order[i] == 1 || Order[i] == 2) ? 2 : 0, 3);
    // Code lengths through the code length code: 18 is "0", 1 is "10", 2 is "11".
    PutCode(&writer, 3, 2); // literal 0: length 2
    PutCode(&writer, 0, 1);
    PutBits(&writer, 138 - 11, 7);
    PutCode(&writer, 0, 1);
    PutBits(&writer, 117 - 11, 7); // literals 1 to 255 unused
    PutCode(&writer, 3, 2);        // end of block: length 2
    PutCode(&writer, 0, 1);
    PutBits(&writer, 28 - 11, 7); // lengths 257 to 284 unused
    PutCode(&writer, 2, 2);       // length 258: length 1
    PutCode(&writer, 2, 2);       // distance 1: length 1
    // Codes: length 258 "0", literal 0 "10", end "11"; distance 1 "0".
    PutCode(&writer, 2, 2);
    unsigned long long left = count - 1;
    for (; left >= 258; left -= 258)
        PutCode(&writer, 0, 2);
    for (; left > 0; --left)
        PutCode(&writer, 2, 2);
    PutCode(&writer, 3, 2);
    FlushBits(&writer);
    // Adler-32 of zeros: the first sum stays 1, the second counts the bytes.
    AppendBig32(&writer.bytes, (DWORD)((count % 65521) << 16 | 1));
    return writer.bytes;
}

DWORD Crc32(const std::string& bytes, size_t from)
{
    static DWORD table[256];
    if (!table[1])
        for (DWORD n = 0; n < 256; ++n)
        {
            DWORD c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    DWORD crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i)
        crc = table[(crc ^ (BYTE)bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void AppendChunk(std::string* png, const char* type, const std::string& data)
{
    AppendBig32(png, (DWORD)data.size());
    size_t start = png->size();
    *png += type;
    *png += data;
    AppendBig32(png, Crc32(*png, start));
}

std::string CraftedPngOf(DWORD width, DWORD height, int bitDepth, int colourType, int interlaced)
{
    static const int Channels[7] = {1, 0, 3, 1, 2, 0, 4};
    int channels = colourType >= 0 && colourType <= 6 ? Channels[colourType] : 1;
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    AppendBig32(&header, width);
    AppendBig32(&header, height);
    header += (char)bitDepth;
    header += (char)colourType;
    header += std::string(2, '\0');
    header += (char)interlaced;
    AppendChunk(&png, "IHDR", header);
    if (colourType == 3)
        AppendChunk(&png, "PLTE", std::string("\0\0\0\xFF\xFF\xFF", 6));
    // Adam7's passes: first column and row, and the steps between them; one pass of every pixel otherwise.
    static const DWORD Passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const DWORD Whole[1][4] = {{0, 0, 1, 1}};
    unsigned long long bytes = 0;
    for (int i = 0; i < (interlaced ? 7 : 1); ++i)
    {
        const DWORD* pass = interlaced ? Passes[i] : Whole[0];
        unsigned long long columns = width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        unsigned long long rows = height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        if (columns && rows)
            bytes += (1 + (columns * bitDepth * (channels ? channels : 1) + 7) / 8) * rows;
    }
    AppendChunk(&png, "IDAT", ZeroStream(bytes));
    AppendChunk(&png, "IEND", "");
    return png;
}

} // namespace

void PutLittle32(std::string* bytes, size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[offset + i] = (char)((value >> (8 * i)) & 0xFF);
}

void PutBig16(std::string* bytes, size_t offset, WORD value)
{
    (*bytes)[offset] = (char)(value >> 8);
    (*bytes)[offset + 1] = (char)(value & 0xFF);
}

std::string CraftedPng(DWORD width, DWORD height, int bitDepth, int colourType)
{
    return CraftedPngOf(width, height, bitDepth, colourType, 0);
}

std::string CraftedInterlacedPng(DWORD width, DWORD height, int bitDepth, int colourType)
{
    return CraftedPngOf(width, height, bitDepth, colourType, 1);
}

std::string CraftedBmp(int headerSize, LONG width, LONG height, int bitsPerPixel, DWORD compression,
                       DWORD coloursUsed, int cutBytes)
{
    DWORD paletteEntries = bitsPerPixel <= 8 ? (coloursUsed ? coloursUsed : 1u << bitsPerPixel) : 0;
    DWORD entryBytes = headerSize == 12 ? 3 : 4;
    DWORD maskBytes = headerSize == 40 && compression == BI_BITFIELDS ? 12 : 0;
    DWORD pixelOffset = 14 + headerSize + paletteEntries * entryBytes + maskBytes;
    unsigned long long rows = height < 0 ? -(long long)height : height;
    unsigned long long stride = ((unsigned long long)(width > 0 ? width : 0) * bitsPerPixel + 31) / 32 * 4;
    unsigned long long pixelBytes = cutBytes < 0 ? 0 : stride * rows - cutBytes;
    std::string bmp = "BM";
    AppendLittle32(&bmp, (DWORD)(pixelOffset + pixelBytes));
    AppendLittle32(&bmp, 0);
    AppendLittle32(&bmp, pixelOffset);
    AppendLittle32(&bmp, headerSize);
    if (headerSize == 12)
    {
        AppendLittle16(&bmp, (DWORD)width);
        AppendLittle16(&bmp, (DWORD)height);
        AppendLittle16(&bmp, 1);
        AppendLittle16(&bmp, bitsPerPixel);
    }
    else
    {
        AppendLittle32(&bmp, (DWORD)width);
        AppendLittle32(&bmp, (DWORD)height);
        AppendLittle16(&bmp, 1);
        AppendLittle16(&bmp, bitsPerPixel);
        AppendLittle32(&bmp, compression);
        AppendLittle32(&bmp, (DWORD)(stride * rows));
        AppendLittle32(&bmp, 2835);
        AppendLittle32(&bmp, 2835);
        AppendLittle32(&bmp, coloursUsed);
        AppendLittle32(&bmp, 0);
    }
    if (headerSize > 40)
    {
        // A V4 or V5 header's bit masks, then its colour space, sRGB, and zeros.
        std::string rest;
        AppendLittle32(&rest, 0x00FF0000);
        AppendLittle32(&rest, 0x0000FF00);
        AppendLittle32(&rest, 0x000000FF);
        AppendLittle32(&rest, 0xFF000000);
        AppendLittle32(&rest, 0x73524742);
        rest.resize(headerSize - 40, '\0');
        bmp += rest;
    }
    for (DWORD i = 0; i < paletteEntries; ++i)
    {
        char level = i == 0 ? '\0' : '\xFF';
        bmp += std::string(3, level);
        if (entryBytes == 4)
            bmp += '\0';
    }
    if (maskBytes)
    {
        AppendLittle32(&bmp, 0xF800);
        AppendLittle32(&bmp, 0x07E0);
        AppendLittle32(&bmp, 0x001F);
    }
    bmp += std::string((size_t)pixelBytes, '\0');
    return bmp;
}

std::string CraftedGif(int screenWidth, int screenHeight, int frameWidth, int frameHeight)
{
    // A frame too large to matter gets no pixels.
    CraftedGifFrame frame = {frameWidth, frameHeight, (unsigned long long)frameWidth * frameHeight <= (1u << 20), 0};
    return CraftedGifFrames(screenWidth, screenHeight, &frame, 1);
}

std::string CraftedGifFrames(int screenWidth, int screenHeight, const CraftedGifFrame* frames, int frameCount)
{
    std::string gif = "GIF89a";
    AppendLittle16(&gif, screenWidth);
    AppendLittle16(&gif, screenHeight);
    gif += std::string("\x80\0\0", 3); // a global table of 2 colours
    gif += std::string("\0\0\0\xFF\xFF\xFF", 6);
    if (frameCount > 1) // loop for ever, as animations say
        gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (int i = 0; i < frameCount; ++i)
    {
        const CraftedGifFrame* frame = &frames[i];
        gif += std::string("\x21\xF9\x04\x04\x0A\0\0\0", 8); // 0.1 s, then left in place
        gif += '\x2C';
        AppendLittle32(&gif, 0);
        AppendLittle16(&gif, frame->width);
        AppendLittle16(&gif, frame->height);
        if (frame->localColours)
            gif += std::string("\x81\0\0\0\xFF\0\0\0\xFF\0\0\0\xFF", 13); // 4 colours, the first black
        else
            gif += '\0';
        gif += '\x02'; // LZW minimum code size
        std::string data = GifZeroRun(frame->pixels ? (unsigned long long)frame->width * frame->height : 0);
        for (size_t at = 0; at < data.size(); at += 255)
        {
            std::string block = data.substr(at, 255);
            gif += (char)block.size();
            gif += block;
        }
        gif += '\0';
    }
    gif += '\x3B';
    return gif;
}

std::string CraftedTiff(DWORD width, DWORD height, int bitsPerSample, int samples, int cutBytes)
{
    static const int EntryCount = 9;
    DWORD directoryEnd = 8 + 2 + EntryCount * 12 + 4;
    DWORD bitsOffset = directoryEnd;
    DWORD stripOffset = bitsOffset + (samples > 2 ? samples * 2 : 0);
    unsigned long long stripBytes = ((unsigned long long)width * bitsPerSample * samples + 7) / 8 * height;
    std::string tiff("II*\0", 4);
    AppendLittle32(&tiff, 8);
    AppendLittle16(&tiff, EntryCount);
    // Tag, type (3 short, 4 long), count, value or offset.
    const DWORD Entries[EntryCount][4] = {
        {256, 4, 1, width},
        {257, 4, 1, height},
        {258, 3, (DWORD)samples, samples > 2 ? bitsOffset : (DWORD)(bitsPerSample | (samples == 2 ? bitsPerSample << 16 : 0))},
        {259, 3, 1, 1},
        {262, 3, 1, samples >= 3 ? 2u : 1u},
        {273, 4, 1, stripOffset},
        {277, 3, 1, (DWORD)samples},
        {278, 4, 1, height},
        {279, 4, 1, (DWORD)stripBytes},
    };
    for (int i = 0; i < EntryCount; ++i)
    {
        AppendLittle16(&tiff, Entries[i][0]);
        AppendLittle16(&tiff, Entries[i][1]);
        AppendLittle32(&tiff, Entries[i][2]);
        AppendLittle32(&tiff, Entries[i][3]);
    }
    AppendLittle32(&tiff, 0);
    if (samples > 2)
        for (int i = 0; i < samples; ++i)
            AppendLittle16(&tiff, bitsPerSample);
    if (cutBytes >= 0)
        tiff += std::string((size_t)(stripBytes - cutBytes), '\0');
    return tiff;
}

std::string CraftedIcon(const CraftedIconImage* images, int imageCount)
{
    std::string directory(6, '\0');
    directory[2] = 1;
    directory[4] = (char)imageCount;
    std::string data;
    DWORD offset = 6 + 16 * imageCount;
    for (int i = 0; i < imageCount; ++i)
    {
        const CraftedIconImage& image = images[i];
        std::string bytes;
        if (image.png)
            bytes = CraftedPng(image.bitmapWidth, image.bitmapHeight, 8, 6);
        else
        {
            // The rows the entry's size needs, whatever the header says.
            DWORD width = image.entryWidth ? image.entryWidth : 256;
            DWORD height = image.entryHeight ? image.entryHeight : 256;
            AppendLittle32(&bytes, 40);
            AppendLittle32(&bytes, (DWORD)image.bitmapWidth);
            AppendLittle32(&bytes, (DWORD)image.bitmapHeight);
            AppendLittle16(&bytes, 1);
            AppendLittle16(&bytes, 32);
            bytes += std::string(24, '\0');
            bytes += std::string(width * height * 4 + (width + 31) / 32 * 4 * height, '\0');
        }
        bytes.resize(bytes.size() - image.cutBytes);
        directory += (char)image.entryWidth;
        directory += (char)image.entryHeight;
        directory += std::string(2, '\0');
        AppendLittle16(&directory, 1);
        AppendLittle16(&directory, 32);
        AppendLittle32(&directory, (DWORD)bytes.size());
        AppendLittle32(&directory, offset);
        offset += (DWORD)bytes.size();
        data += bytes;
    }
    return directory + data;
}

std::string CraftedRle8Bmp(LONG width, LONG height)
{
    std::string runs;
    for (LONG row = 0; row < height; ++row)
    {
        for (LONG left = width; left > 0; left -= 255)
        {
            runs += (char)(left < 255 ? left : 255);
            runs += '\0';
        }
        runs += std::string("\0\0", 2); // the end of a row
    }
    runs += std::string("\0\1", 2); // the end of the picture
    std::string bmp = CraftedBmp(40, width, height, 8, BI_RLE8, 0, -1);
    PutLittle32(&bmp, 2, (DWORD)(bmp.size() + runs.size()));
    PutLittle32(&bmp, 14 + 20, (DWORD)runs.size());
    return bmp + runs;
}

std::string CraftedDeflatedTiff(DWORD width, DWORD height, int bitsPerSample, int samples)
{
    std::string tiff = CraftedTiff(width, height, bitsPerSample, samples, -1);
    std::string strip = ZeroStream(((unsigned long long)width * bitsPerSample * samples + 7) / 8 * height);
    PutLittle32(&tiff, 10 + 3 * 12 + 8, 8);
    PutLittle32(&tiff, 10 + 8 * 12 + 8, (DWORD)strip.size());
    return tiff + strip;
}

std::string CraftedProgressiveJpeg(int width, int height)
{
    std::string jpeg("\xFF\xD8", 2);
    jpeg += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\1'); // every step 1
    jpeg += std::string("\xFF\xC2\x00\x0B\x08", 5);
    jpeg += (char)(height >> 8);
    jpeg += (char)height;
    jpeg += (char)(width >> 8);
    jpeg += (char)width;
    jpeg += std::string("\x01\x01\x11\x00", 4); // one component, sampled 1x1, table 0
    // Huffman tables of one code of 1 bit: "difference 0" for DC, "end of block" for AC.
    jpeg += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(15, '\0') + std::string(1, '\0');
    jpeg += std::string("\xFF\xC4\x00\x14\x10\x01", 6) + std::string(15, '\0') + std::string(1, '\0');
    // Each block's one code of each scan, padded with 1 bits.
    unsigned long long blocks = (unsigned long long)((width + 7) / 8) * ((height + 7) / 8);
    std::string codes((size_t)(blocks / 8), '\0');
    if (blocks % 8)
        codes += (char)(0xFF >> (blocks % 8));
    // The DC scan (spectral 0 to 0), then the AC scan (1 to 63).
    jpeg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10) + codes;
    jpeg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00", 10) + codes;
    return jpeg + std::string("\xFF\xD9", 2);
}
