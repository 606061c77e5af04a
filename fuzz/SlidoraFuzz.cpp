// The fuzz command: SlidoraFuzz.exe [--seed N] [--pictures N] [--settings N]
// [--self-check] [--keep FOLDER] mutates N files of each seed picture and N
// settings files, prints its figures and exits with 0 when nothing failed.
// "SlidoraFuzz.exe load RESULTS TARGET" is the child that loads a batch.
#include "Fuzz.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

// Deletes depth first, because RemoveDirectoryA takes only an empty folder. Results are ignored: a
// file still in use leaves its folder behind, and a folder that does not exist simply fails the
// search and the removal.
void RemoveFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::string name = found.cFileName;
            // Following "." would recurse into the same folder without end, and ".." would climb
            // out and delete the parent's files.
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        // Closed before the removal, since an open search keeps the folder in use.
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // Tested before the options, where "load" would be unknown and end in the usage text. The 4
    // counts the program's own name.
    if (argc == 4 && strcmp(argv[1], "load") == 0)
        return RunLoadChild(argv[2], argv[3]);

    DWORD seed = 1;
    int pictures = 200;
    int settings = 200;
    int selfCheck = 0;
    char programPath[MAX_PATH];
    GetModuleFileNameA(NULL, programPath, sizeof(programPath));
    // By default failures are kept beside the program: C:\t\SlidoraFuzz.exe gives
    // C:\t\fuzz-failures.
    std::string keep = std::string(programPath).substr(0, std::string(programPath).rfind('\\')) + "\\fuzz-failures";
    // An option with a value takes the next argument through ++i, so the loop does not read it as
    // an option. One that comes last without its value falls through to the usage text.
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = strtoul(argv[++i], NULL, 10);
        else if (strcmp(argv[i], "--pictures") == 0 && i + 1 < argc)
            pictures = atoi(argv[++i]);
        else if (strcmp(argv[i], "--settings") == 0 && i + 1 < argc)
            settings = atoi(argv[++i]);
        else if (strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            keep = argv[++i];
        else if (strcmp(argv[i], "--self-check") == 0)
            selfCheck = 1;
        else
        {
            fprintf(stderr, "usage: SlidoraFuzz.exe [--seed N] [--pictures N] [--settings N] [--self-check] "
                            "[--keep FOLDER]\n");
            return 2;
        }
    }
    char temporary[MAX_PATH];
    GetTempPathA(sizeof(temporary), temporary);
    // GetTempPathA ends its path with a backslash, so none is added. The process id keeps runs at
    // the same time apart.
    std::string work = std::string(temporary) + "slidora-fuzz-" + std::to_string(GetCurrentProcessId());

    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 0x200, 512 ms.
    DWORD started = GetTickCount();
    PictureFuzzFiguresRecord pictureFigures = {};
    int picturesSound = FuzzPictures(seed, pictures, work, keep, selfCheck, &pictureFigures);
    DWORD pictureTime = GetTickCount() - started;
    // Removed after the time is taken, so cleaning up does not count as picture time.
    RemoveFolder(work);
    started = GetTickCount();
    SettingsFuzzFiguresRecord settingsFigures = {};
    // Runs even when the pictures failed, so one run reports on both.
    int settingsSound = FuzzSettings(seed, settings, keep, &settingsFigures);
    DWORD settingsTime = GetTickCount() - started;

    printf("seed %lu\n", (unsigned long)seed);
    printf("pictures: %d files (kept fixtures and %d mutations of each seed), %d batches, %d rerun file by file, "
           "%.1f s\n",
           pictureFigures.files, pictures, pictureFigures.batches, pictureFigures.rerunBatches, pictureTime / 1000.0);
    printf("  loaded %d, refused E_FAIL %d, refused E_OUTOFMEMORY %d, wrong results %d, crashes %d, hangs %d\n",
           pictureFigures.loaded, pictureFigures.refused, pictureFigures.outOfMemory, pictureFigures.wrongResults,
           pictureFigures.crashes, pictureFigures.hangs);
    for (const std::string& failure : pictureFigures.failures)
        printf("  kept: %s\n", failure.c_str());
    printf("settings: %d files, values out of range after a load %d, invalid keys after a save %d, values lost %d, "
           "%.1f s\n",
           settingsFigures.files, settingsFigures.valuesOutOfRange, settingsFigures.badWrittenKeys,
           settingsFigures.lostValues, settingsTime / 1000.0);
    // One failing half is enough for exit code 1; 2 is left for a wrong command line.
    int sound = picturesSound && settingsSound;
    printf("%s\n", sound ? "nothing failed" : "FAILED");
    return sound ? 0 : 1;
}
