#include "PermitSystemFolder.h"
#include <knownfolders.h>
#include <shlobj.h>
#include <string.h>
#include <wchar.h>

enum
{
    PermitWidePathSize = 1024 // a full path from a relative one of 259 characters and the current folder
};

// The folders that are refused themselves but not their subfolders.
static const KNOWNFOLDERID* const SharedRoots[] = {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86,
                                                   &FOLDERID_ProgramData, &FOLDERID_UserProfiles,
                                                   &FOLDERID_Profile};

static int IsDriveRoot(const wchar_t* path, size_t length)
{
    return length == 3 && path[1] == L':' && path[2] == L'\\';
}

// Makes path the full long name in normal, without "\\?\" before a drive and
// without a trailing backslash unless it is a drive's root. A path that does
// not exist keeps its full name. Returns the length, or 0 with the last error set.
static size_t NormalPath(const wchar_t* path, wchar_t* normal, DWORD size)
{
    if (wcsncmp(path, L"\\\\?\\", 4) == 0 && path[4] && path[5] == L':')
        path += 4;
    DWORD length = GetFullPathNameW(path, size, normal, NULL);
    if (length == 0)
        return 0;
    if (length >= size)
    {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    DWORD longLength = GetLongPathNameW(normal, normal, size);
    if (longLength > 0 && longLength < size)
        length = longLength;
    while (length > 1 && normal[length - 1] == L'\\' && !IsDriveRoot(normal, length))
        normal[--length] = L'\0';
    return length;
}

static int SamePath(const wchar_t* one, const wchar_t* other)
{
    return CompareStringOrdinal(one, -1, other, -1, TRUE) == CSTR_EQUAL;
}

// Beneath folder as whole path parts: C:\WindowsApps is not beneath C:\Windows.
static int IsBeneath(const wchar_t* path, const wchar_t* folder)
{
    size_t length = wcslen(path), folderLength = wcslen(folder);
    if (folderLength == 0 || length <= folderLength ||
        CompareStringOrdinal(path, (int)folderLength, folder, (int)folderLength, TRUE) != CSTR_EQUAL)
        return 0;
    return folder[folderLength - 1] == L'\\' || path[folderLength] == L'\\';
}

// Whether the system's name for a folder, as GetWindowsDirectoryW gives it,
// is folder or one above it.
static int IsWithinSystemName(const wchar_t* folder, UINT(WINAPI* name)(LPWSTR, UINT))
{
    wchar_t given[MAX_PATH], normal[PermitWidePathSize];
    UINT length = name(given, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || NormalPath(given, normal, PermitWidePathSize) == 0)
        return 0;
    return SamePath(folder, normal) || IsBeneath(folder, normal);
}

static int IsVolumeRoot(const wchar_t* folder)
{
    wchar_t volume[PermitWidePathSize], normal[PermitWidePathSize];
    if (!GetVolumePathNameW(folder, volume, PermitWidePathSize) ||
        NormalPath(volume, normal, PermitWidePathSize) == 0)
        return 0;
    return SamePath(folder, normal);
}

// A folder directly inside the profiles' root is taken for some user's profile.
static int IsSharedRoot(const wchar_t* folder)
{
    for (size_t i = 0; i < sizeof(SharedRoots) / sizeof(SharedRoots[0]); ++i)
    {
        PWSTR known = NULL;
        wchar_t normal[PermitWidePathSize];
        int found = SUCCEEDED(SHGetKnownFolderPath(*SharedRoots[i], 0, NULL, &known)) &&
                    NormalPath(known, normal, PermitWidePathSize) != 0;
        CoTaskMemFree(known);
        if (!found)
            continue;
        if (SamePath(folder, normal))
            return 1;
        if (SharedRoots[i] == &FOLDERID_UserProfiles && IsBeneath(folder, normal) &&
            wcschr(folder + wcslen(normal) + 1, L'\\') == NULL)
            return 1;
    }
    return 0;
}

static int KindOfNormalPath(const wchar_t* normal)
{
    if (IsWithinSystemName(normal, GetWindowsDirectoryW) || IsWithinSystemName(normal, GetSystemWindowsDirectoryW))
        return PermitWindowsFolder;
    if (IsVolumeRoot(normal))
        return PermitVolumeRoot;
    if (IsSharedRoot(normal))
        return PermitSharedRoot;
    return PermitOrdinaryFolder;
}

// The name the system itself gives the opened folder: another drive letter
// made by subst, a junction or link on the way, or a share of the same disk
// all lead to it. 0 when it cannot be had.
static size_t FinalNormalPath(HANDLE folder, wchar_t* normal, DWORD size)
{
    wchar_t final[PermitWidePathSize];
    DWORD length = GetFinalPathNameByHandleW(folder, final, PermitWidePathSize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= PermitWidePathSize)
        return 0;
    return NormalPath(final, normal, size);
}

int FindPermitSystemFolder(const char* folder, HANDLE opened, DWORD* error)
{
    wchar_t wide[MAX_PATH], normal[PermitWidePathSize], final[PermitWidePathSize];
    if (MultiByteToWideChar(CP_ACP, 0, folder, -1, wide, MAX_PATH) == 0 ||
        NormalPath(wide, normal, PermitWidePathSize) == 0)
    {
        *error = GetLastError();
        return -1;
    }
    *error = ERROR_SUCCESS;
    int kind = KindOfNormalPath(normal);
    if (kind == PermitOrdinaryFolder && FinalNormalPath(opened, final, PermitWidePathSize) != 0)
        kind = KindOfNormalPath(final);
    return kind;
}

const char* PermitSystemFolderReason(int kind)
{
    if (kind == PermitWindowsFolder)
        return "it is the Windows folder or inside it, where a folder's list would go down to the system's own "
               "files; give each screen saver's settings file instead, as in SlidoraPermit "
               "\"<folder>\\Slidora.ini\"";
    if (kind == PermitVolumeRoot)
        return "it is the root of a volume, where a folder's list would go down to every folder on it; give the "
               "screen saver's own folder";
    return "it is a folder the system shares among programs or users (Program Files, ProgramData, the users' "
           "folder or a user's profile), where a folder's list would go down to all of them; give the screen "
           "saver's own folder inside it";
}
