#pragma once
// A fresh folder per test, the real SlidoraPermit.exe run as a process, and the
// access rights that the system reports for a path afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include "PermitAccess.h"
#include <string>
#include <vector>

class PermitTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& relative) const;
    std::string MakeFolder(const std::string& relative);
    std::string MakeFile(const std::string& relative);
    std::string MakeFileWith(const std::string& relative, const std::string& content);

    std::string folder; // the test folder, without a trailing backslash
};

// PermitTest with the tool's access lists built, as a plan is applied with them.
class PermitListsTest : public PermitTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    PermitListsRecord lists;
};

struct PermitRunRecord
{
    DWORD exitCode;
    std::string standardOutput;
    std::string standardError;
};

// Runs build/bin/SlidoraPermit.exe with arguments (a command-line tail, quoted
// as the caller wants) and collects its exit code and both output streams.
// Returns 0 when the program could not be started.
int RunPermitProgram(const std::string& arguments, PermitRunRecord* run);

// The rights that the access list of path grants Everyone (S-1-1-0), as the
// system reads it back (0 when it grants none). Returns 0 when the list cannot
// be read. Reads through the wide interface, which takes any length.
int ReadEveryoneRights(const std::string& path, DWORD* rights);

// As ReadEveryoneRights, failing the test when the list cannot be read.
DWORD EveryoneRights(const std::string& path);

// Gives Everyone full control of path, inherited by everything below it: a
// folder anyone may write into, which the tool must close to their writes.
// Under Wine a folder then shows mode 777.
int OpenToEveryone(const std::string& path);

// Removes path and everything in it, read-only files too.
void RemoveFolderTree(const std::string& path);

// The names in folder, sorted, without "." and "..".
std::vector<std::string> FolderListing(const std::string& folder);

// The whole content of a file; "(missing)" when it cannot be opened.
std::string FileText(const std::string& path);

// The short (8.3) name that the system gives the last part of path; "" when none.
std::string ShortNameOf(const std::string& path);

// Lines of text, with "\r\n" counted as one break.
int CountLines(const std::string& text);
