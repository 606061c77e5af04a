#pragma once
// The fuzz command: mutated picture files through the image service, each batch
// in a process of its own, and mutated settings files through the load and
// both saves. Seeded: the same seed gives the same files.
#include <windows.h>
#include <string>
#include <vector>

// A repeatable stream of pseudo-random numbers.
struct FuzzRandomRecord
{
    unsigned long long state;
};

void SeedRandom(FuzzRandomRecord* random, unsigned long long seed);
DWORD NextRandom(FuzzRandomRecord* random);
// 0 to bound - 1; 0 when bound is 0.
DWORD RandomBelow(FuzzRandomRecord* random, DWORD bound);

struct PictureFuzzFiguresRecord
{
    int files;        // loaded, the kept fixtures included
    int loaded;       // S_OK
    int refused;      // E_FAIL
    int outOfMemory;  // E_OUTOFMEMORY
    int wrongResults; // any other result, S_OK without a usable picture, or a trial decode on a worker
                      // that differs from the load, or charged less than the file and the pixels it gives
    int crashes;      // files whose own process ended with a fault
    int hangs;        // files whose own process was killed at the time limit
    int batches;      // child processes for batches
    int rerunBatches; // batches rerun file by file
    std::vector<std::string> failures; // copies of the files that crashed, hung or gave a wrong result
};

// Mutates every seed picture mutationsPerSeed times into work, loads the kept
// fixtures and the mutations in child processes and copies what failed into keep.
// With selfCheck, one batch also holds a file that makes its loader fault and one
// that makes it hang, which must be caught, isolated and not counted as failures.
// Returns 1 when nothing failed.
int FuzzPictures(DWORD seed, int mutationsPerSeed, const std::string& work, const std::string& keep, int selfCheck,
                 PictureFuzzFiguresRecord* figures);

// In a child process: loads target (a file, or every file of a folder), charges
// and tries each on a worker as the catalogue does, and writes the counts of
// results to resultsPath. Returns the exit code.
int RunLoadChild(const char* resultsPath, const char* target);

struct SettingsFuzzFiguresRecord
{
    int files;
    int valuesOutOfRange; // after a load
    int badWrittenKeys;   // written by a save with an invalid value, or a key a save left behind
    int lostValues;       // a full save read back differently
};

// Mutates count settings files; each that fails is copied into keep.
// Returns 1 when every load, save and read-back was sound.
int FuzzSettings(DWORD seed, int count, const std::string& keep, SettingsFuzzFiguresRecord* figures);

// Writes size bytes as the whole file; 1 on success.
int WriteWholeFile(const std::string& path, const std::string& bytes);
std::string ReadWholeFile(const std::string& path);
