// Mutated pictures through ImageService::Load, and through the memory charge
// and the trial decode on a worker as the catalogue runs them, a batch to a
// child process: a fault inside the system's decoder cannot be resumed, so it
// must cost only its own process, and the batch is then rerun file by file to
// find the file.
#include "Fuzz.h"
#include "platform/ImageService.h"
#include "platform/PictureSize.h"
#include "platform/WorkerPool.h"
#include "support/CraftedPictures.h"
#include "support/KeptFixtures.h"
#include "support/PictureFixtures.h"
#include <stdio.h>
#include <string.h>

namespace
{

// Writes small seed pictures of six formats, mutates them with a repeatable generator and hands
// them in batch folders to child processes started from this same program. The parent side runs
// from FuzzPictures through RunBatch to RunLoader, while the child side is RunLoadChild, which
// loads each file and has TrialAgrees repeat the decode on a worker. The two sides share the
// command line, the picture files, the exit code and one line of four counts in a results file. A
// batch that does not end well is run again one file at a time, and its first counts are dropped.
const int BatchSize = 100;
// A child's time: its start under Wine, then half a second a file.
const DWORD ChildStartTime = 10000;
// In milliseconds. A full batch of 100 files gets 10000 + 100 * 500 = 60000, and a single file in
// a rerun gets 10500.
const DWORD TimePerFile = 500;
// A file that begins with one of these markers makes the child fault or sleep on purpose. Parent
// and child both recognise it by its first bytes, not by its name.
const char FaultMarker[] = "SLIDORA-FUZZ-FAULT";
const char HangMarker[] = "SLIDORA-FUZZ-HANG";

// A header field that mutations set to 0, huge or negative values.
struct HeaderField
{
    // Counted from the start of the file. A mutation may aim past the end, since PutField skips
    // bytes that are not there.
    size_t offset;
    int width;     // 1, 2 or 4 bytes
    int bigEndian; // else little-endian
};

// Name and extension become part of each mutated file's name. The fields may be empty, in which
// case Mutate falls back to bit flips.
struct SeedPictureRecord
{
    std::string name;
    std::string extension;
    std::string bytes;
    std::vector<HeaderField> fields;
};

// Gives 0 when the four bytes do not fit. Each char goes through BYTE first, because a signed char
// of 0x80 or more would otherwise spread its sign over the higher bytes.
DWORD Little32At(const std::string& bytes, size_t at)
{
    if (at + 4 > bytes.size())
        return 0;
    return (DWORD)(BYTE)bytes[at] | (DWORD)(BYTE)bytes[at + 1] << 8 | (DWORD)(BYTE)bytes[at + 2] << 16 |
           (DWORD)(BYTE)bytes[at + 3] << 24;
}

// The fields of the seed's format that state sizes, depths, counts and offsets.
std::vector<HeaderField> FieldsOf(const std::string& extension, const std::string& bytes)
{
    std::vector<HeaderField> fields;
    if (extension == "png")
        fields = {{8, 4, 1}, {16, 4, 1}, {20, 4, 1}, {24, 1, 1}, {25, 1, 1}, {28, 1, 1}};
    else if (extension == "jpg")
    {
        // The search starts behind the two-byte start marker. It looks for a baseline frame header
        // (FF C0) first and a progressive one (FF C2) second; with neither, the list stays empty.
        // Behind the marker come the length, the sample depth, the height, the width and the
        // number of components.
        size_t frame = bytes.find("\xFF\xC0", 2);
        if (frame == std::string::npos)
            frame = bytes.find("\xFF\xC2", 2);
        if (frame != std::string::npos)
            fields = {{frame + 2, 2, 1}, {frame + 4, 1, 1}, {frame + 5, 2, 1}, {frame + 7, 2, 1}, {frame + 9, 1, 1}};
    }
    else if (extension == "gif")
    {
        fields = {{6, 2, 0}, {8, 2, 0}, {10, 1, 0}};
        // The first block follows the 13 bytes of header and screen descriptor and the global
        // colour table, if bit 0x80 announces one. The low three bits give its size: flags of 0x81
        // mean 3 << 2 = 12 bytes for four colours, so the walk starts at 25.
        size_t at = 13 + ((BYTE)bytes[10] & 0x80 ? 3u << (((BYTE)bytes[10] & 7) + 1) : 0);
        // Every frame's descriptor: the decoder may decode them all.
        while (at < bytes.size() && (bytes[at] == '\x21' || bytes[at] == '\x2C'))
        {
            // An extension has an introducer and a label before its data blocks, so two bytes lead
            // to the first block's length.
            if (bytes[at] == '\x21')
                at += 2;
            else
            {
                if (at + 11 > bytes.size())
                    break;
                fields.insert(fields.end(), {{at + 1, 2, 0}, {at + 3, 2, 0}, {at + 5, 2, 0}, {at + 7, 2, 0},
                                             {at + 9, 1, 0}, {at + 10, 1, 0}});
                BYTE flags = (BYTE)bytes[at + 9];
                // Eleven bytes are the ten of the image descriptor and the one of the LZW code
                // size, which stands behind the local colour table if there is one.
                at += 11 + (flags & 0x80 ? 3u << ((flags & 7) + 1) : 0);
            }
            // Data blocks each start with their length, so a length of 5 moves on by 6. A zero
            // length ends the chain, and the step after the loop passes over it to the next
            // extension or frame.
            while (at < bytes.size() && bytes[at] != 0)
                at += 1 + (BYTE)bytes[at];
            ++at;
        }
    }
    else if (extension == "bmp")
        fields = {{2, 4, 0},  {10, 4, 0}, {14, 4, 0}, {18, 4, 0}, {22, 4, 0},
                  {26, 2, 0}, {28, 2, 0}, {30, 4, 0}, {34, 4, 0}, {46, 4, 0}};
    else if (extension == "tif")
    {
        fields = {{4, 4, 0}};
        // Reads little-endian, so it expects a seed of that byte order. With the directory at 8,
        // the entry count is at 8, the first entry at 10, and that entry's type, count and value
        // at 12, 14 and 18.
        size_t directory = Little32At(bytes, 4);
        if (directory + 2 <= bytes.size())
        {
            fields.push_back({directory, 2, 0});
            int entries = (BYTE)bytes[directory] | (BYTE)bytes[directory + 1] << 8;
            // An entry takes 12 bytes. The second condition stops at the last one that lies wholly
            // in the file, whatever the count claims. The entry's tag is not listed, so field
            // mutations leave it alone.
            for (int i = 0; i < entries && directory + 2 + (i + 1) * 12 <= bytes.size(); ++i)
            {
                size_t entry = directory + 2 + i * 12;
                fields.insert(fields.end(), {{entry + 2, 2, 0}, {entry + 4, 4, 0}, {entry + 8, 4, 0}});
            }
        }
    }
    else if (extension == "ico")
    {
        fields = {{4, 2, 0}};
        int images = bytes.size() >= 6 ? (BYTE)bytes[4] | (BYTE)bytes[5] << 8 : 0;
        // Directory entries are 16 bytes each from offset 6 on: width, height, then the size and
        // the offset of the image data. The second entry therefore starts at 22.
        for (int i = 0; i < images && 6 + (i + 1) * 16 <= (int)bytes.size(); ++i)
            fields.insert(fields.end(), {{6 + i * 16u, 1, 0}, {7 + i * 16u, 1, 0}, {14 + i * 16u, 4, 0},
                                         {18 + i * 16u, 4, 0}});
        // The first entry's data offset. Only that image's own header is listed; it is either a
        // whole PNG, known by its signature, or a bitmap header without the BMP file header.
        size_t image = Little32At(bytes, 18);
        if (image + 40 <= bytes.size())
        {
            if (bytes.compare(image, 8, "\x89PNG\r\n\x1a\n") == 0)
                fields.insert(fields.end(), {{image + 16, 4, 1}, {image + 20, 4, 1}, {image + 24, 1, 1}});
            else
                fields.insert(fields.end(), {{image, 4, 0}, {image + 4, 4, 0}, {image + 8, 4, 0},
                                             {image + 14, 2, 0}, {image + 16, 4, 0}, {image + 32, 4, 0}});
        }
    }
    return fields;
}

// Empty bytes are dropped, so a format whose encoder wrote nothing has no seed instead of stopping
// the run.
void AddSeed(std::vector<SeedPictureRecord>* seeds, const std::string& name, const std::string& extension,
             const std::string& bytes)
{
    if (bytes.empty())
        return;
    seeds->push_back({name, extension, bytes, FieldsOf(extension, bytes)});
}

// Small seeds of each format: written field by field, and by the system's encoders.
std::vector<SeedPictureRecord> SeedPictures(const std::string& work)
{
    // The order matters: FuzzPictures picks seeds by index and uses the first as the good file of
    // its self-check. Adding, removing or moving a seed changes which files a given random seed
    // produces.
    std::vector<SeedPictureRecord> seeds;
    AddSeed(&seeds, "crafted-rgb", "png", CraftedPng(24, 16, 8, 2));
    AddSeed(&seeds, "crafted-palette", "png", CraftedPng(16, 16, 4, 3));
    AddSeed(&seeds, "crafted-24bit", "bmp", CraftedBmp(40, 12, 8, 24, BI_RGB, 0, 0));
    AddSeed(&seeds, "crafted-8bit", "bmp", CraftedBmp(40, 10, 6, 8, BI_RGB, 0, 0));
    AddSeed(&seeds, "crafted-bitfields", "bmp", CraftedBmp(40, 8, 4, 16, BI_BITFIELDS, 0, 0));
    AddSeed(&seeds, "crafted", "gif", CraftedGif(12, 8, 12, 8));
    const CraftedGifFrame gifFrames[3] = {{12, 8, 1, 0}, {6, 4, 1, 1}, {12, 8, 1, 0}};
    AddSeed(&seeds, "crafted-frames", "gif", CraftedGifFrames(12, 8, gifFrames, 3));
    AddSeed(&seeds, "crafted", "tif", CraftedTiff(12, 8, 8, 3, 0));
    const CraftedIconImage bitmapIcon = {16, 16, 16, 32, 0, 0};
    const CraftedIconImage pngIcon = {24, 24, 24, 24, 1, 0};
    AddSeed(&seeds, "crafted-bitmap", "ico", CraftedIcon(&bitmapIcon, 1));
    AddSeed(&seeds, "crafted-png", "ico", CraftedIcon(&pngIcon, 1));
    const CraftedIconImage threeIcons[3] = {{16, 16, 16, 32, 0, 0}, {32, 32, 32, 64, 0, 0}, {24, 24, 24, 24, 1, 0}};
    AddSeed(&seeds, "crafted-three", "ico", CraftedIcon(threeIcons, 3));
    AddSeed(&seeds, "crafted-16bit", "png", CraftedPng(12, 8, 16, 6));
    AddSeed(&seeds, "crafted-interlaced", "png", CraftedInterlacedPng(13, 9, 8, 2));
    AddSeed(&seeds, "crafted-rle8", "bmp", CraftedRle8Bmp(300, 4));
    AddSeed(&seeds, "crafted-v5", "bmp", CraftedBmp(124, 8, 6, 32, BI_BITFIELDS, 0, 0));
    AddSeed(&seeds, "crafted-deflated", "tif", CraftedDeflatedTiff(12, 8, 8, 3));
    AddSeed(&seeds, "crafted-progressive", "jpg", CraftedProgressiveJpeg(24, 16));
    static const char* Encoded[] = {"jpg", "png", "gif", "bmp", "tif", "ico"};
    for (const char* format : Encoded)
    {
        // The encoders write to a path, so their output goes through a temporary file in work,
        // which must already exist. The delete also runs after a failed write and clears what that
        // left.
        std::string path = work + "\\seed." + format;
        if (WriteTwoColourPicture(path.c_str(), format, 20, 14, RGB(200, 40, 40), RGB(30, 90, 220)))
            AddSeed(&seeds, "encoded", format, ReadWholeFile(path));
        DeleteFileA(path.c_str());
    }
    const COLORREF frameColours[3] = {RGB(200, 40, 40), RGB(30, 90, 220), RGB(40, 200, 40)};
    std::string frames = work + "\\seed-frames.gif";
    if (WriteGifFrames(frames.c_str(), 20, 14, frameColours, 3))
        AddSeed(&seeds, "encoded-frames", "gif", ReadWholeFile(frames));
    DeleteFileA(frames.c_str());
    return seeds;
}

// Writes the low bytes of value in the field's byte order and leaves the file's length as it is.
// For example, 0x100 in a four-byte big-endian field at 16 puts the 1 at 18, while 0x00010000 in a
// two-byte field becomes 0.
void PutField(std::string* bytes, const HeaderField& field, DWORD value)
{
    for (int i = 0; i < field.width; ++i)
    {
        size_t at = field.offset + (field.bigEndian ? field.width - 1 - i : i);
        if (at < bytes->size())
            (*bytes)[at] = (char)((value >> (8 * i)) & 0xFF);
    }
}

// One mutation: bit flips, byte overwrites, a run of 0 or 255, a cut, or header
// fields set to 0, huge or negative values, alone or with bit flips.
std::string Mutate(const SeedPictureRecord& seed, FuzzRandomRecord* random)
{
    static const DWORD Specials[] = {0,          1,          0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x10000000,
                                     0x0000FFFF, 0x00007FFF, 0x00008000, 0x00010000, 0x00000100};
    std::string bytes = seed.bytes;
    DWORD size = (DWORD)bytes.size();
    // Kinds 0 to 3 are flips, overwrites, a run and a cut; 4 sets header fields, and 5 flips bits
    // first and then sets fields, so the flips cannot spoil a value just written.
    DWORD kind = RandomBelow(random, 6);
    if ((kind == 4 || kind == 5) && seed.fields.empty())
        kind = 0;
    if (kind == 0 || kind == 5)
    {
        DWORD flips = 1 + RandomBelow(random, 8);
        // Flips that go with field changes stay within the first 64 bytes, close to the headers.
        DWORD span = kind == 5 && size > 64 ? 64 : size;
        for (DWORD i = 0; i < flips; ++i)
            bytes[RandomBelow(random, span)] ^= (char)(1 << RandomBelow(random, 8));
    }
    if (kind == 1)
    {
        DWORD writes = 1 + RandomBelow(random, 16);
        for (DWORD i = 0; i < writes; ++i)
            bytes[RandomBelow(random, size)] = (char)RandomBelow(random, 256);
    }
    if (kind == 2)
    {
        DWORD start = RandomBelow(random, size);
        // Limited to 64 bytes and to what is left after start, so the run does not lengthen the
        // file. A start on the last byte gives a length of 1.
        DWORD length = 1 + RandomBelow(random, size - start < 64 ? size - start : 64);
        bytes.replace(start, length, length, RandomBelow(random, 2) ? '\xFF' : '\0');
    }
    // The new size is 0 to size - 1, so the file becomes shorter and may end up empty.
    if (kind == 3)
        bytes.resize(RandomBelow(random, size));
    if (kind == 4 || kind == 5)
    {
        DWORD changes = 1 + RandomBelow(random, 2);
        for (DWORD i = 0; i < changes; ++i)
        {
            // One more outcome than there are special values: with 11 of them the draw is 0 to 11,
            // and 11 stands for a wholly random value.
            DWORD special = RandomBelow(random, sizeof(Specials) / sizeof(Specials[0]) + 1);
            DWORD value = special < sizeof(Specials) / sizeof(Specials[0]) ? Specials[special] : NextRandom(random);
            PutField(&bytes, seed.fields[RandomBelow(random, (DWORD)seed.fields.size())], value);
        }
    }
    return bytes;
}

std::string ProgramPath()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof(path));
    // A length equal to the buffer size means the path was cut off, so it is treated as a failure.
    return length > 0 && length < sizeof(path) ? std::string(path) : std::string();
}

// How a child process ended.
enum ChildEnd
{
    ChildFinished = 0, // exit code 0 or 2, with its results written
    ChildCrashed = 1,
    ChildHung = 2,
    ChildNotStarted = 3
};

// The child prints these four numbers in this order and RunLoader reads them back by position, so
// both formats must change together.
struct LoadCountsRecord
{
    int loaded;
    int refused;
    int outOfMemory;
    int wrong;
};

int RunLoader(const std::string& target, const std::string& results, DWORD timeLimit, LoadCountsRecord* counts)
{
    // Reruns use the same results path, so an older file must go first, or its counts could pass
    // for this child's.
    DeleteFileA(results.c_str());
    std::string commandLine = "\"" + ProgramPath() + "\" load \"" + results + "\" \"" + target + "\"";
    // CreateProcessA takes a pointer to writable characters, hence the copy with its own
    // terminator.
    std::vector<char> command(commandLine.begin(), commandLine.end());
    command.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(NULL, command.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return ChildNotStarted;
    CloseHandle(process.hThread);
    int end = ChildFinished;
    if (WaitForSingleObject(process.hProcess, timeLimit) != WAIT_OBJECT_0)
    {
        TerminateProcess(process.hProcess, 0xDEAD);
        // TerminateProcess only begins the end of a process. The wait lets the child release its
        // files before they are read or copied.
        WaitForSingleObject(process.hProcess, 10000);
        end = ChildHung;
    }
    else
    {
        // Starts as a code that counts as a crash, so a failed query is not mistaken for a good
        // end.
        DWORD exitCode = 1;
        GetExitCodeProcess(process.hProcess, &exitCode);
        std::string text = ReadWholeFile(results);
        // The child returns 0 or 2 after writing its results. Other codes, such as 0xC0000005 from
        // EndOnFault or 1 for a failed setup, count as a crash, and so does a results file without
        // four numbers.
        if ((exitCode != 0 && exitCode != 2) ||
            sscanf(text.c_str(), "%d %d %d %d", &counts->loaded, &counts->refused, &counts->outOfMemory,
                   &counts->wrong) != 4)
            end = ChildCrashed;
    }
    CloseHandle(process.hProcess);
    return end;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(folder + "\\" + found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

void AddCounts(PictureFuzzFiguresRecord* figures, const LoadCountsRecord& counts)
{
    figures->loaded += counts.loaded;
    figures->refused += counts.refused;
    figures->outOfMemory += counts.outOfMemory;
    figures->wrongResults += counts.wrong;
}

int IsMarkerFile(const std::string& path)
{
    std::string bytes = ReadWholeFile(path);
    return bytes.compare(0, strlen(FaultMarker), FaultMarker) == 0 ||
           bytes.compare(0, strlen(HangMarker), HangMarker) == 0;
}

// Runs one batch folder; a batch that crashed, hung or gave a wrong result is
// rerun file by file, and every failing file is copied into keep.
void RunBatch(const std::string& batch, const std::string& keep, int* markersCaught, PictureFuzzFiguresRecord* figures)
{
    // Beside the batch folder and not inside it, because the child loads every file it finds
    // there.
    std::string results = batch + ".results";
    std::vector<std::string> files = FilesIn(batch);
    // Files are counted here once, so the reruns below do not count them again.
    figures->files += (int)files.size();
    ++figures->batches;
    LoadCountsRecord counts = {};
    int end = RunLoader(batch, results, ChildStartTime + TimePerFile * (DWORD)files.size(), &counts);
    // Counts are taken over from a batch only when it went well. Otherwise each file's rerun adds
    // its own, so no file enters the result counts twice.
    if (end == ChildFinished && counts.wrong == 0)
    {
        AddCounts(figures, counts);
        return;
    }
    ++figures->rerunBatches;
    for (const std::string& file : files)
    {
        LoadCountsRecord one = {};
        int fileEnd = RunLoader(file, results, ChildStartTime + TimePerFile, &one);
        if (fileEnd == ChildFinished && one.wrong == 0)
        {
            AddCounts(figures, one);
            continue;
        }
        // Checked before the failure counters, so the planted files appear neither as crashes or
        // hangs nor among the kept failures.
        if (IsMarkerFile(file))
        {
            // The self-check's files: each must end its process the way it says.
            int expected = ReadWholeFile(file).compare(0, strlen(FaultMarker), FaultMarker) == 0 ? ChildCrashed
                                                                                              : ChildHung;
            if (fileEnd == expected)
                ++*markersCaught;
            continue;
        }
        if (fileEnd == ChildHung)
            ++figures->hangs;
        else if (fileEnd == ChildFinished)
            AddCounts(figures, one);
        else
            ++figures->crashes;
        std::string kept = keep + "\\" + file.substr(file.rfind('\\') + 1);
        CreateDirectoryA(keep.c_str(), NULL);
        CopyFileA(file.c_str(), kept.c_str(), FALSE);
        figures->failures.push_back(kept);
        printf("failed: %s (%s), kept as %s\n", file.c_str(),
               fileEnd == ChildHung ? "hung" : fileEnd == ChildFinished ? "wrong result" : "crashed", kept.c_str());
    }
}

// One file's charge and trial decode on a worker, as the catalogue runs them.
struct TrialJobRecord
{
    // Must stay the first member: the pool hands back a pointer to it, and RunTrialJob casts that
    // to the whole record.
    WorkerJobRecord job;
    const char* path;
    HANDLE done;
    long long bytes;
    HRESULT result;
    int width;
    int height;
    int leftEmpty; // the object held no picture after the trial
};

void RunTrialJob(WorkerJobRecord* job, WorkerPoolRecord* pool)
{
    TrialJobRecord* trial = (TrialJobRecord*)job;
    trial->bytes = EstimatePictureBytes(trial->path);
    // If the memory is not granted, the result keeps its initial E_UNEXPECTED and leftEmpty stays
    // 0, which TrialAgrees counts as a disagreement.
    if (TakePictureMemory(pool, trial->bytes))
    {
        ImageService picture;
        trial->result = picture.TrialDecode(trial->path);
        trial->width = picture.GetWidth();
        trial->height = picture.GetHeight();
        // A trial must report the picture's size and yet hold no picture afterwards; TrialAgrees
        // checks both.
        trial->leftEmpty = picture.IsNull();
        GivePictureMemory(pool, trial->bytes);
    }
    // Has to be the last use of the record, which lies on the waiting thread's stack and may be
    // gone as soon as the event is set.
    SetEvent(trial->done);
}

// Does nothing because the job is a local variable of TrialAgrees and must not be freed.
void KeepTrialJob(WorkerJobRecord*)
{
}

// 1 when the trial on a worker gives Load's verdict and size, and its charge
// holds the file and the 32-bit pixels of what decodes.
int TrialAgrees(WorkerPoolRecord* pool, const std::string& file, HRESULT loaded, int width, int height)
{
    TrialJobRecord trial = {{RunTrialJob, KeepTrialJob, NULL}, file.c_str(), CreateEventA(NULL, TRUE, FALSE, NULL),
                            -1, E_UNEXPECTED, 0, 0, 0};
    if (!trial.done)
        return 0;
    int queued = QueueWorkerJob(pool, &trial.job);
    // Has no limit of its own. A decoder that hangs here keeps the child alive until RunLoader's
    // time limit ends it.
    if (queued)
        WaitForSingleObject(trial.done, INFINITE);
    CloseHandle(trial.done);
    LARGE_INTEGER size = {};
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &attributes))
        size.QuadPart = (LONGLONG)attributes.nFileSizeHigh << 32 | attributes.nFileSizeLow;
    // For a 20 x 14 picture in a file of 500 bytes the charge must be at least 4 * 20 * 14 + 500 =
    // 1620. Starting the product with 4ll keeps it in 64 bits, as 30000 x 30000 pixels would
    // overflow an int.
    return queued && trial.result == loaded && trial.leftEmpty && trial.bytes >= size.QuadPart &&
           (loaded != S_OK || (trial.width == width && trial.height == height &&
                               trial.bytes >= 4ll * width * height + size.QuadPart));
}

// The end of a child that meets a fault: its exit code is the exception's.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* exception)
{
    // Ends the process at once, without running more code in a state the fault may have damaged,
    // and passes the exception code to RunLoader as the exit code.
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void SeedRandom(FuzzRandomRecord* random, unsigned long long seed)
{
    // A xorshift state of 0 would stay 0 for good; the added constant keeps seed 0 from starting
    // there.
    random->state = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
}

DWORD NextRandom(FuzzRandomRecord* random)
{
    // xorshift64*
    random->state ^= random->state >> 12;
    random->state ^= random->state << 25;
    random->state ^= random->state >> 27;
    // The multiplication shapes the returned number alone and is not stored, and the upper 32 bits
    // of the product are used.
    return (DWORD)((random->state * 0x2545F4914F6CDD1Dull) >> 32);
}

DWORD RandomBelow(FuzzRandomRecord* random, DWORD bound)
{
    // A bound of 0 also draws nothing, so the stream does not move on.
    return bound ? NextRandom(random) % bound : 0;
}

int WriteWholeFile(const std::string& path, const std::string& bytes)
{
    return WriteBinaryFile(path.c_str(), bytes.data(), (DWORD)bytes.size());
}

// Gives an empty string for a missing, unreadable or empty file alike, and for a read that came up
// short, so callers do not see half a file.
std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                              NULL);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(file, NULL);
    DWORD read = 0;
    if (size != INVALID_FILE_SIZE && size > 0)
    {
        bytes.resize(size);
        if (!ReadFile(file, &bytes[0], size, &read, NULL) || read != size)
            bytes.clear();
    }
    CloseHandle(file);
    return bytes;
}

int RunLoadChild(const char* resultsPath, const char* target)
{
    // Without this a fault could open a system dialog, and the child would wait behind it until it
    // was counted as hung.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndOnFault);
    std::vector<std::string> files;
    DWORD attributes = GetFileAttributesA(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        files = FilesIn(target);
    else
        files.push_back(target);
    LoadCountsRecord counts = {};
    WorkerPoolRecord* pool = StartWorkerPool(1, DefaultPictureMemoryBudget);
    if (!pool)
        return 1;
    ImageService picture;
    for (const std::string& file : files)
    {
        // 32 characters are more than either marker is long, so the comparisons below see a whole
        // marker.
        std::string start = ReadWholeFile(file).substr(0, 32);
        if (start.compare(0, strlen(FaultMarker), FaultMarker) == 0)
            RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, NULL);
        if (start.compare(0, strlen(HangMarker), HangMarker) == 0)
            Sleep(INFINITE);
        HRESULT result = picture.Load(file.c_str());
        int agrees = TrialAgrees(pool, file, result, picture.GetWidth(), picture.GetHeight());
        // The worker's trial is judged first: a disagreement makes the file wrong whatever Load
        // itself returned.
        if (!agrees)
            ++counts.wrong;
        else if (result == S_OK)
        {
            HDC dc = picture.GetDC();
            if (picture.GetWidth() > 0 && picture.GetHeight() > 0 && dc)
                ++counts.loaded;
            else
                ++counts.wrong;
            if (dc)
                picture.ReleaseDC();
        }
        else if (result == E_FAIL && picture.IsNull())
            ++counts.refused;
        else if (result == E_OUTOFMEMORY && picture.IsNull())
            ++counts.outOfMemory;
        else
            ++counts.wrong;
        // The same object loads the next file, so it is emptied after every round.
        picture.Destroy();
    }
    StopWorkerPool(pool, INFINITE);
    char text[64];
    snprintf(text, sizeof(text), "%d %d %d %d\n", counts.loaded, counts.refused, counts.outOfMemory, counts.wrong);
    // Written after the last file, so a child that faults or hangs on the way leaves no counts
    // behind.
    if (!WriteWholeFile(resultsPath, text))
        return 1;
    return counts.wrong ? 2 : 0;
}

int FuzzPictures(DWORD seed, int mutationsPerSeed, const std::string& work, const std::string& keep, int selfCheck,
                 PictureFuzzFiguresRecord* figures)
{
    // Child processes inherit the error mode, so this also covers the time before a child sets its
    // own.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    CreateDirectoryA(work.c_str(), NULL);
    int markersCaught = 0;

    // Files that once failed come first, as they are.
    std::vector<std::string> kept = KeptFixtureFiles("");
    std::string keptBatch = work + "\\kept";
    CreateDirectoryA(keptBatch.c_str(), NULL);
    for (size_t i = 0; i < kept.size(); ++i)
    {
        // The index in front keeps fixtures apart that have the same file name in different
        // folders.
        std::string name = std::to_string(i) + "-" + kept[i].substr(kept[i].rfind('\\') + 1);
        CopyFileA(kept[i].c_str(), (keptBatch + "\\" + name).c_str(), FALSE);
    }
    RunBatch(keptBatch, keep, &markersCaught, figures);

    std::vector<SeedPictureRecord> seeds = SeedPictures(work);
    if (selfCheck)
    {
        // A batch of its own, so the wait for the hang stays short.
        std::string checkBatch = work + "\\self-check";
        CreateDirectoryA(checkBatch.c_str(), NULL);
        WriteWholeFile(checkBatch + "\\fault.png", FaultMarker);
        WriteWholeFile(checkBatch + "\\hang.png", HangMarker);
        // A sound picture next to the two markers: it must still load in the rerun, which shows
        // that a bad neighbour does not spoil it.
        WriteWholeFile(checkBatch + "\\good." + seeds[0].extension, seeds[0].bytes);
        RunBatch(checkBatch, keep, &markersCaught, figures);
        // RunBatch counted three files; the two markers are taken off again and the good one
        // stays.
        figures->files -= 2;
    }
    FuzzRandomRecord random;
    SeedRandom(&random, seed);
    int batchNumber = 0;
    // Starts as full so that the first round opens batch-1. With 250 files the loop runs two
    // batches of 100, and the call after it runs the remaining 50.
    int inBatch = BatchSize;
    std::string batch;
    int total = mutationsPerSeed * (int)seeds.size();
    for (int i = 0; i < total; ++i)
    {
        if (inBatch == BatchSize)
        {
            if (!batch.empty())
                RunBatch(batch, keep, &markersCaught, figures);
            batch = work + "\\batch-" + std::to_string(++batchNumber);
            CreateDirectoryA(batch.c_str(), NULL);
            inBatch = 0;
        }
        // Takes the seeds in turn, so each gets mutationsPerSeed files. They all draw from one
        // random stream, so a file's content depends on the mutations made before it.
        const SeedPictureRecord& picture = seeds[i % seeds.size()];
        char name[64];
        snprintf(name, sizeof(name), "%06d-%s.%s", i, picture.name.c_str(), picture.extension.c_str());
        WriteWholeFile(batch + "\\" + name, Mutate(picture, &random));
        ++inBatch;
    }
    if (!batch.empty())
        RunBatch(batch, keep, &markersCaught, figures);
    // A marker that was not caught means crashes or hangs could go unnoticed, so the run fails
    // even when no picture did.
    if (selfCheck && markersCaught != 2)
    {
        printf("self-check: %d of the 2 files that fault or hang their loader were caught\n", markersCaught);
        return 0;
    }
    return figures->failures.empty();
}
