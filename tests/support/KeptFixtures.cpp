/*
 * Walks the fixtures folder under the path ProgramFolder gives, depth first, and gathers full file
 * paths into one list that the recursive calls share. A folder that can't be searched adds
 * nothing, so a wrong subfolder yields an empty list.
 */
#include "support/KeptFixtures.h"
#include "support/TestFolders.h"
#include <windows.h>
#include <string.h>

namespace
{

void CollectFiles(const std::string& folder, std::vector<std::string>* files)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        std::string name = found.cFileName;
        // Skipping "." and ".." keeps the recursion from re-entering this folder or climbing to
        // its parent.
        if (name == "." || name == ".." || _stricmp(name.c_str(), "README.md") == 0)
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectFiles(folder + "\\" + name, files);
        else
            files->push_back(folder + "\\" + name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

} // namespace

std::vector<std::string> KeptFixtureFiles(const char* subfolder)
{
    char programFolder[MAX_PATH];
    ProgramFolder(programFolder, sizeof(programFolder));
    std::string folder = std::string(programFolder) + "\\fixtures";
    if (subfolder && subfolder[0])
        folder += std::string("\\") + subfolder;
    std::vector<std::string> files;
    CollectFiles(folder, &files);
    return files;
}
