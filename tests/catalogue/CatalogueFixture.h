#pragma once
// A fresh folder of picture files per test, the built-in settings, and an empty
// Playlist and source list; everything made is removed afterwards.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "catalogue/Playlist.h"
#include "settings/Settings.h"

class CatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The full path of relative (backslashes) inside the test folder.
    std::string PathOf(const std::string& relative) const;
    // Makes the folder relative (and its parents) inside the test folder.
    std::string MakeFolder(const std::string& relative);
    // Writes a solid picture of format ("bmp", "png", "jpg", "gif", "tif", "ico").
    std::string MakePicture(const std::string& relative, const char* format, int width, int height);
    // Makes each entry in order: one that ends in a backslash a folder, any
    // other a 200x150 picture in the format its extension names (any case).
    void MakeTree(const std::vector<std::string>& entries);
    // Writes text as the whole file.
    std::string MakeTextFile(const std::string& relative, const char* text);
    // Appends path to PictureSourceList.
    void AddSource(const std::string& path);

    std::string folder; // the test folder, without a trailing backslash
};

// Playlist slots 0 to count - 1.
std::vector<std::string> PlaylistEntries();

// Names in folder as the file system's search returns them ("." and ".." left out).
std::vector<std::string> SearchOrder(const std::string& folder);

// Every file beneath folder, each subfolder's files where the search meets the
// subfolder: the order in which a folder source fills the Playlist.
std::vector<std::string> DepthFirstFiles(const std::string& folder);

// "[a, b, c]" for failure messages.
std::string JoinForMessage(const std::vector<std::string>& paths);
