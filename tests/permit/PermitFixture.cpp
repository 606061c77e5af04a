/*
 * Gives a test its own new folder under the system's temporary path, removes it afterwards with
 * what the test left in it, and supplies the helpers that fill it, run the tool and read back
 * names, contents and access lists. SetUp sets folder, on which PathOf and the Make functions
 * build, so they are of use only after it. The free functions take whole paths and keep no state.
 * Making a file or folder that fails is recorded as a test failure and the test goes on, while the
 * lower helpers return 0 and leave the judgement to the caller.
 */
#include "PermitFixture.h"
#include <aclapi.h>
#include <sddl.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>

void RemoveFolderTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            // Following "." would recurse into the same folder without end, and ".." would climb
            // out of the tree.
            if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0)
                continue;
            std::string child = path + "\\" + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolderTree(child);
            else
            {
                // DeleteFileA refuses a read-only file, so the attribute goes first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        // An open search handle keeps the folder in use, so it is closed before RemoveDirectoryA,
        // which takes only an empty folder.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

void PermitTest::SetUp()
{
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(sizeof(temp), temp);
    // When the buffer is too small the call returns the size needed, so a length of sizeof(temp)
    // or more means that temp was not filled.
    ASSERT_TRUE(length > 0 && length < sizeof(temp));
    static LONG counter = 0; // folders made within one millisecond
    // CreateDirectoryA fails on a name that exists, so success proves the folder new. A failed
    // attempt leaves folder empty, and the next one gets another name from the counter.
    for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt)
    {
        char path[MAX_PATH];
        snprintf(path, sizeof(path), "%sslidora-permit-%lu-%lu-%ld", temp, (unsigned long)GetCurrentProcessId(),
                 (unsigned long)GetTickCount(), (long)InterlockedIncrement(&counter));
        if (CreateDirectoryA(path, NULL))
            folder = path;
    }
    ASSERT_FALSE(folder.empty());
}

void PermitTest::TearDown()
{
    // GoogleTest runs TearDown even after a fatal failure in SetUp. With an empty path
    // RemoveFolderTree would search "\*", the root of the current drive.
    if (!folder.empty())
        RemoveFolderTree(folder);
}

void PermitListsTest::SetUp()
{
    PermitTest::SetUp();
    DWORD error = 0;
    ASSERT_EQ(1, BuildPermitLists(&lists, &error)) << "error " << error;
}

void PermitListsTest::TearDown()
{
    FreePermitLists(&lists);
    PermitTest::TearDown();
}

std::string PermitTest::PathOf(const std::string& relative) const
{
    return folder + "\\" + relative;
}

std::string PermitTest::MakeFolder(const std::string& relative)
{
    std::string path = PathOf(relative);
    // ASSERT macros need a function returning void, so this records the failure and the path is
    // returned all the same. One level is made at a time: the parent must exist.
    EXPECT_TRUE(CreateDirectoryA(path.c_str(), NULL)) << path;
    return path;
}

std::string PermitTest::MakeFile(const std::string& relative)
{
    return MakeFileWith(relative, "content");
}

std::string PermitTest::MakeFileWith(const std::string& relative, const std::string& content)
{
    std::string path = PathOf(relative);
    // CREATE_ALWAYS empties a file already there, so the new content replaces the old.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_NE(INVALID_HANDLE_VALUE, file) << path;
    if (file != INVALID_HANDLE_VALUE)
    {
        DWORD written = 0;
        WriteFile(file, content.data(), (DWORD)content.size(), &written, NULL);
        CloseHandle(file);
    }
    return path;
}

// Serves files and pipes: a file ends with a successful read of 0 bytes, a pipe with a failed read
// once its last write handle is closed.
static std::string ReadToEnd(HANDLE pipe)
{
    std::string text;
    char chunk[512];
    DWORD read = 0;
    while (ReadFile(pipe, chunk, sizeof(chunk), &read, NULL) && read > 0)
        text.append(chunk, read);
    return text;
}

int RunPermitProgram(const std::string& arguments, PermitRunRecord* run)
{
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, program, sizeof(program));
    if (length == 0 || length >= sizeof(program))
        return 0;
    char* lastSlash = strrchr(program, '\\');
    if (lastSlash == NULL)
        return 0;
    strcpy(lastSlash + 1, "SlidoraPermit.exe");

    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), NULL, TRUE};
    HANDLE outRead = NULL, outWrite = NULL, errRead = NULL, errWrite = NULL;
    if (!CreatePipe(&outRead, &outWrite, &inheritable, 0))
        return 0;
    if (!CreatePipe(&errRead, &errWrite, &inheritable, 0))
    {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return 0;
    }
    // Both ends were created inheritable, but the child needs only the write ends.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                 OPEN_EXISTING, 0, NULL);

    STARTUPINFOA startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process;
    // The quotes keep a program path with spaces in one piece; arguments follow unchanged, so the
    // caller quotes its own paths.
    std::string commandLine = std::string("\"") + program + "\"" + (arguments.empty() ? "" : " " + arguments);
    std::string writable = commandLine;
    BOOL started = CreateProcessA(program, &writable[0], NULL, NULL, TRUE, CREATE_NO_WINDOW, NULL, NULL, &startup,
                                  &process);
    // The child has its own copies. While this process held a write end, ReadToEnd would never see
    // the pipe end.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (nothing != INVALID_HANDLE_VALUE)
        CloseHandle(nothing);
    int ok = 0;
    if (started)
    {
        run->standardError = ReadToEnd(errRead);
        run->standardOutput = ReadToEnd(outRead);
        // exitCode is set only if the process ends within 60 seconds of the output's end;
        // otherwise the result is 0 although both strings are filled.
        if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
            GetExitCodeProcess(process.hProcess, &run->exitCode))
            ok = 1;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return ok;
}

int ReadEveryoneRights(const std::string& path, DWORD* rights)
{
    *rights = 0;
    // A code page character never takes more UTF-16 units than bytes, so the byte count plus the
    // terminator is room enough.
    std::wstring wide(path.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], (int)wide.size());
    if (length == 0)
        return 0;
    PACL list = NULL;
    PSECURITY_DESCRIPTOR descriptor = NULL;
    if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, NULL, NULL, &list, NULL,
                              &descriptor) != ERROR_SUCCESS)
        return 0;
    for (DWORD i = 0; list != NULL && i < list->AceCount; ++i)
    {
        ACCESS_ALLOWED_ACE* entry = NULL;
        // Entries of other types are passed over, denials too, so the result is what is granted
        // and not what remains after denials.
        if (!GetAce(list, i, (void**)&entry) || entry->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        char* sid = NULL;
        if (ConvertSidToStringSidA((PSID)&entry->SidStart, &sid))
        {
            if (strcmp(sid, "S-1-1-0") == 0)
                *rights |= entry->Mask;
            LocalFree(sid);
        }
    }
    // list points into descriptor, so this one call frees both.
    LocalFree(descriptor);
    return 1;
}

DWORD EveryoneRights(const std::string& path)
{
    DWORD rights = 0;
    EXPECT_EQ(1, ReadEveryoneRights(path, &rights)) << "cannot read the access list of " << path;
    return rights;
}

int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        if (c == '\n')
            ++lines;
    // A last line without a break counts as well: "a\r\nb" gives 2, "a\r\n" gives 1 and empty text
    // 0.
    if (!text.empty() && text.back() != '\n')
        ++lines;
    return lines;
}

int OpenToEveryone(const std::string& path)
{
    EXPLICIT_ACCESS_A entry;
    memset(&entry, 0, sizeof(entry));
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(everyone);
    if (!CreateWellKnownSid(WinWorldSid, NULL, everyone, &size))
        return 0;
    entry.grfAccessPermissions = FILE_ALL_ACCESS;
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    // The trustee keeps a pointer to everyone, not a copy, so the buffer must outlive
    // SetEntriesInAclA.
    BuildTrusteeWithSidA(&entry.Trustee, (PSID)everyone);
    PACL list = NULL;
    if (SetEntriesInAclA(1, &entry, NULL, &list) != ERROR_SUCCESS)
        return 0;
    // The new list was built from no old one and is protected from the parent's entries, so
    // Everyone's entry is the only one left on path.
    DWORD result = SetNamedSecurityInfoA(const_cast<LPSTR>(path.c_str()), SE_FILE_OBJECT,
                                         DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, NULL, NULL,
                                         list, NULL);
    LocalFree(list);
    return result == ERROR_SUCCESS;
}

std::vector<std::string> FolderListing(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
            if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0)
                names.push_back(found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // The order of a search depends on the file system; sorting lets tests compare whole listings.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileText(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                              NULL);
    // An empty file gives "" instead, so a test can tell a file made empty from one not made.
    if (file == INVALID_HANDLE_VALUE)
        return "(missing)";
    std::string text = ReadToEnd(file);
    CloseHandle(file);
    return text;
}

std::string ShortNameOf(const std::string& path)
{
    char shortPath[MAX_PATH];
    // The path must exist, as the system looks up the stored name.
    DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof(shortPath));
    if (length == 0 || length >= sizeof(shortPath))
        return "";
    const char* name = strrchr(shortPath, '\\');
    return name ? name + 1 : shortPath;
}
