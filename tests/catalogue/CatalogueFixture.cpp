/*
 * Gives each catalogue test a folder of its own and fresh global state, fills both, and reads back
 * what a build made of them. A test makes its files, lists them with AddSource, runs a build and
 * compares PlaylistEntries with an expectation, often taken from DepthFirstFiles. SetUp must come
 * first, since the paths of the helpers start at the folder it makes. Settings, Playlist and
 * PictureSourceList are shared by the whole process, so two such tests cannot run in it at once.
 */
#include "catalogue/CatalogueFixture.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include <ctype.h>
#include <string.h>

void CatalogueTest::SetUp()
{
    char path[MAX_PATH];
    // On failure SetUp ends here with the folder name still empty, which is what TearDown checks
    // before it removes anything.
    ASSERT_EQ(1, MakeTestFolder(path, sizeof(path)));
    folder = path;
    ResetSettingsToDefaults();
    memset(&Playlist, 0, sizeof(Playlist));
    memset(&PictureSourceList, 0, sizeof(PictureSourceList));
}

void CatalogueTest::TearDown()
{
    if (!folder.empty())
        RemoveTestFolder(folder.c_str());
}

std::string CatalogueTest::PathOf(const std::string& relative) const
{
    return folder + "\\" + relative;
}

std::string CatalogueTest::MakeFolder(const std::string& relative)
{
    std::string path = folder;
    size_t start = 0;
    while (start <= relative.size())
    {
        size_t end = relative.find('\\', start);
        if (end == std::string::npos)
            end = relative.size();
        path += "\\" + relative.substr(start, end - start);
        // CreateDirectoryA makes only the last component, so "a\b" takes two rounds, a and then
        // a\b. The result is ignored because a parent may already exist; the check after the loop
        // covers the full path.
        CreateDirectoryA(path.c_str(), NULL);
        start = end + 1;
    }
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << "could not make " << path;
    return path;
}

std::string CatalogueTest::MakePicture(const std::string& relative, const char* format, int width, int height)
{
    std::string path = PathOf(relative);
    EXPECT_EQ(1, WriteSolidPicture(path.c_str(), format, width, height, RGB(40, 120, 200)))
        << "could not write " << path;
    return path;
}

void CatalogueTest::MakeTree(const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries)
    {
        if (!entry.empty() && entry.back() == '\\')
        {
            MakeFolder(entry.substr(0, entry.size() - 1));
            continue;
        }
        // "a\B.PNG" gives "PNG", lowered below for the picture writer only; the file keeps its
        // spelling.
        std::string format = entry.substr(entry.rfind('.') + 1);
        for (char& c : format)
            c = (char)tolower((unsigned char)c);
        MakePicture(entry, format.c_str(), 200, 150);
    }
}

std::string CatalogueTest::MakeTextFile(const std::string& relative, const char* text)
{
    std::string path = PathOf(relative);
    EXPECT_EQ(1, WriteTextFile(path.c_str(), text)) << "could not write " << path;
    return path;
}

void CatalogueTest::AddSource(const std::string& path)
{
    ASSERT_LT(PictureSourceList.count, (int32_t)SourceListCapacity);
    // Strictly less, to leave room for the terminating zero that strcpy adds.
    ASSERT_LT(path.size(), (size_t)PathBufferSize);
    strcpy(PictureSourceList.entries[PictureSourceList.count], path.c_str());
    ++PictureSourceList.count;
}

std::vector<std::string> PlaylistEntries()
{
    std::vector<std::string> entries;
    // The second bound keeps the reading inside the array even when a build leaves a count past
    // the capacity.
    for (int i = 0; i < Playlist.count && i < PlaylistCapacity; ++i)
        entries.push_back(Playlist.entries[i]);
    return entries;
}

std::vector<std::string> SearchOrder(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        // Without this, DepthFirstFiles would enter "." again and again.
        if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0)
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::vector<std::string> DepthFirstFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::vector<std::string> names = SearchOrder(folder);
    for (size_t i = 0; i < names.size(); ++i)
    {
        std::string path = folder + "\\" + names[i];
        if (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY)
        {
            // A folder's files go in at the folder's own place among its neighbours, not after all
            // the files beside it.
            std::vector<std::string> inner = DepthFirstFiles(path);
            files.insert(files.end(), inner.begin(), inner.end());
        }
        else
            files.push_back(path);
    }
    return files;
}

std::string JoinForMessage(const std::vector<std::string>& paths)
{
    std::string text = "[";
    for (size_t i = 0; i < paths.size(); ++i)
        text += (i ? ", " : "") + paths[i];
    return text + "]";
}
