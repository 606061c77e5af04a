#include "PermitPlan.h"
#include "PermitSystemFolder.h"
#include <stdio.h>
#include <string.h>

static int EndsWithName(const char* name, const char* extension)
{
    size_t length = strlen(name), extensionLength = strlen(extension);
    return length > extensionLength && _stricmp(name + length - extensionLength, extension) == 0;
}

int IsPermitSaverName(const char* longName)
{
    return EndsWithName(longName, ".scr");
}

int IsPermitSettingsName(const char* longName)
{
    return EndsWithName(longName, ".ini");
}

static int Fail(PermitFailureRecord* failure, const char* what, const char* path, DWORD error, const char* reason)
{
    failure->what = what;
    snprintf(failure->path, sizeof(failure->path), "%s", path);
    failure->error = error;
    failure->reason = reason;
    return 0;
}

// Only the first change that could not be undone is told; the rest of the
// undoing goes on regardless.
static void FailUndo(PermitFailureRecord* failure, const char* what, const char* path, DWORD error)
{
    if (failure->undoWhat)
        return;
    failure->undoWhat = what;
    snprintf(failure->undoPath, sizeof(failure->undoPath), "%s", path);
    failure->undoError = error;
}

static int IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The part of path after its last separator. Walked a character at a time: in
// a double-byte code page (932, 936, 949, 950) a backslash's byte may also be
// the second byte of a character, as in 0x83 0x5C, katakana "so" (U+30BD).
static const char* LastPart(const char* path)
{
    const char* name = path;
    for (const char* at = path; *at; ++at)
    {
        if (IsDBCSLeadByte((BYTE)*at) && at[1])
            ++at;
        else if (IsSeparator(*at))
            name = at + 1;
    }
    return name;
}

// Returns the length, or 0 when folder\name does not fit size.
static int JoinPath(char* buffer, int size, const char* folder, const char* name)
{
    size_t folderLength = strlen(folder);
    const char* last = LastPart(folder);
    int separated = folderLength == 0 || folder[folderLength - 1] == ':' ||
                    (*last == '\0' && IsSeparator(folder[folderLength - 1]));
    int length = snprintf(buffer, size, "%s%s%s", folder, separated ? "" : "\\", name);
    return length > 0 && length < size ? length : 0;
}

// The beginnings of the failure lines about a file or folder the plan holds.
struct HeldFileTextsRecord
{
    const char* open;
    const char* look;
    const char* refuse; // it is not what the plan may change
};

static const HeldFileTextsRecord SettingsFileTexts = {
    "cannot open the settings file", "cannot look at the settings file", "cannot use the settings file"};
static const HeldFileTextsRecord SaverTexts = {
    "cannot open the screen saver", "cannot look at the screen saver", "cannot use the screen saver"};
static const HeldFileTextsRecord FolderTexts = {"cannot open", "cannot look at", "will not change"};

static const char LinkReason[] = "it is a link (a reparse point): its list would go to what it leads to";

// Opens the existing file or folder at path itself, not what a link leads
// to, into *handle (NULL when it cannot). Read access (a folder's
// FILE_LIST_DIRECTORY) with sharing but no delete sharing: a handle without
// access to the data takes no part in sharing, so it would not keep the file
// from being renamed or deleted until the plan is freed.
static int OpenHeld(const char* path, DWORD access, DWORD flags, const HeldFileTextsRecord* texts, HANDLE* handle,
                    PermitFailureRecord* failure)
{
    *handle = CreateFileA(path, FILE_READ_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL | access,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | flags,
                          NULL);
    if (*handle != INVALID_HANDLE_VALUE)
        return 1;
    *handle = NULL;
    return Fail(failure, texts->open, path, GetLastError(), NULL);
}

// What handle (opened with FILE_FLAG_OPEN_REPARSE_POINT) names, refused when
// it is a link after all.
static int LookAtHeld(HANDLE handle, const char* path, const HeldFileTextsRecord* texts,
                      BY_HANDLE_FILE_INFORMATION* information, PermitFailureRecord* failure)
{
    if (!GetFileInformationByHandle(handle, information))
        return Fail(failure, texts->look, path, GetLastError(), NULL);
    if (information->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Fail(failure, texts->refuse, path, ERROR_SUCCESS, LinkReason);
    return 1;
}

// The access list of what handle names into *previous (LocalFree; NULL when
// it cannot be read).
static int ReadHeldList(HANDLE handle, const char* path, PSECURITY_DESCRIPTOR* previous, PermitFailureRecord* failure)
{
    DWORD result = GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, NULL, NULL, NULL, NULL, previous);
    if (result == ERROR_SUCCESS)
        return 1;
    *previous = NULL;
    return Fail(failure, "cannot read the access list of", path, result, NULL);
}

// The file that handle (opened with FILE_FLAG_OPEN_REPARSE_POINT) names is
// itself and no other: neither a link nor one of several names, so its list
// changes nothing outside the folder.
static int CheckOwnFileHandle(HANDLE handle, const char* path, const HeldFileTextsRecord* texts, DWORD* attributes,
                              PermitFailureRecord* failure)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!LookAtHeld(handle, path, texts, &information, failure))
        return 0;
    *attributes = information.dwFileAttributes;
    if (information.nNumberOfLinks != 1)
        return Fail(failure, texts->refuse, path, ERROR_SUCCESS,
                    "it has more than one name (a hard link): it may also be some file outside this folder");
    return 1;
}

// Opens the existing file at path as OpenHeld does, checks it as
// CheckOwnFileHandle does and reads its list into *previous (LocalFree).
static int HoldOwnFile(const char* path, DWORD access, const HeldFileTextsRecord* texts, HANDLE* handle,
                       DWORD* attributes, PSECURITY_DESCRIPTOR* previous, PermitFailureRecord* failure)
{
    return OpenHeld(path, access, 0, texts, handle, failure) &&
           CheckOwnFileHandle(*handle, path, texts, attributes, failure) &&
           ReadHeldList(*handle, path, previous, failure);
}

static const char TooManySavers[] = "it holds more screen savers than the 128 this tool takes";

// Held from here on without delete sharing, so that no other file can be put
// under its name before its list is reset.
static int AddSaver(PermitPlanRecord* plan, const char* path, PermitFailureRecord* failure)
{
    if (plan->saverCount == PermitSaverLimit)
        return Fail(failure, "will not change", plan->target, ERROR_SUCCESS, TooManySavers);
    PermitSaverRecord* saver = &plan->saver[plan->saverCount++];
    memset(saver, 0, sizeof(*saver));
    snprintf(saver->path, sizeof(saver->path), "%s", path);
    // Its list is set by name, which a link would carry to what it leads to.
    DWORD attributes = 0;
    return HoldOwnFile(path, 0, &SaverTexts, &saver->handle, &attributes, &saver->previous, failure);
}

static int AddSettingsFile(PermitPlanRecord* plan, const char* path, PermitFailureRecord* failure)
{
    if (plan->fileCount == PermitSaverLimit)
        return Fail(failure, "will not change", plan->target, ERROR_SUCCESS, TooManySavers);
    PermitSettingsFileRecord* file = &plan->file[plan->fileCount];
    memset(file, 0, sizeof(*file));
    snprintf(file->path, sizeof(file->path), "%s", path);
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return Fail(failure, SettingsFileTexts.look, path, error, NULL);
        ++plan->fileCount;
        return 1;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Fail(failure, SettingsFileTexts.refuse, path, ERROR_SUCCESS, "it is a folder");
    // Counted in the plan from here on, so that freeing it closes the handle.
    ++plan->fileCount;
    if (!HoldOwnFile(path, FILE_WRITE_ATTRIBUTES | WRITE_DAC, &SettingsFileTexts, &file->handle, &file->attributes,
                     &file->previous, failure))
        return 0;
    file->existed = 1;
    return 1;
}

int PermitExactAnsiName(UINT codePage, const wchar_t* name, char* ansi, int size)
{
    // UTF-8 spells every name, and takes neither the flag nor a default character.
    int utf8 = codePage == CP_UTF8;
    BOOL defaultUsed = FALSE;
    int length = WideCharToMultiByte(codePage, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, name, -1, ansi, size, NULL,
                                     utf8 ? NULL : &defaultUsed);
    if (length <= 0 || defaultUsed)
        return 0;
    wchar_t back[MAX_PATH];
    return MultiByteToWideChar(codePage, 0, ansi, -1, back, MAX_PATH) > 0 && wcscmp(back, name) == 0;
}

// A screen saver by its wide long name, as IsPermitSaverName judges the ANSI one.
static int IsWideSaverName(const wchar_t* name)
{
    size_t length = wcslen(name);
    return length > 4 && _wcsicmp(name + length - 4, L".scr") == 0;
}

// One settings file per screen saver found by its long name in the folder;
// other files are passed over whatever their names.
static int FindSettingsFiles(PermitPlanRecord* plan, PermitFailureRecord* failure)
{
    char pattern[PermitFailurePathSize];
    wchar_t widePattern[PermitFailurePathSize];
    JoinPath(pattern, sizeof(pattern), plan->target, "*");
    if (MultiByteToWideChar(CP_ACP, 0, pattern, -1, widePattern, PermitFailurePathSize) == 0)
        return Fail(failure, "cannot list the files in", plan->target, GetLastError(), NULL);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(widePattern, &found);
    if (search == INVALID_HANDLE_VALUE)
    {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 1 : Fail(failure, "cannot list the files in", plan->target, error, NULL);
    }
    int ok = 1;
    do
    {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsWideSaverName(found.cFileName))
            continue;
        char name[MAX_PATH];
        int spelled = PermitExactAnsiName(GetACP(), found.cFileName, name, sizeof(name));
        // For the line, "?" for what the code page lacks.
        if (!spelled && WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, name, sizeof(name), "?", NULL) <= 0)
            snprintf(name, sizeof(name), "?.scr");
        char saver[PermitFailurePathSize];
        int length = JoinPath(saver, sizeof(saver), plan->target, name);
        if (!spelled)
            ok = Fail(failure, "cannot name the settings file of", saver, ERROR_SUCCESS,
                      "the system's ANSI code page cannot spell the screen saver's name");
        else if (length == 0 || length >= PermitPathBufferSize)
            ok = Fail(failure, "cannot name the settings file of", saver, ERROR_FILENAME_EXCED_RANGE, NULL);
        else if ((ok = AddSaver(plan, saver, failure)) != 0)
        {
            memcpy(saver + length - 4, ".ini", 4);
            ok = AddSettingsFile(plan, saver, failure);
        }
    } while (ok && FindNextFileW(search, &found));
    DWORD error = GetLastError();
    FindClose(search);
    if (ok && error != ERROR_NO_MORE_FILES)
        return Fail(failure, "cannot list the files in", plan->target, error, NULL);
    return ok;
}

// A missing settings file is made only for a screen saver of its very name
// beside it, judged by the saver's long name: the short name of "notes.scrap"
// ends in .SCR too.
static int HasSaverBeside(const char* path)
{
    char saver[PermitPathBufferSize], longSaver[PermitFailurePathSize];
    size_t length = strlen(path);
    if (!IsPermitSettingsName(LastPart(path)) || length >= sizeof(saver))
        return 0;
    memcpy(saver, path, length - 4);
    memcpy(saver + length - 4, ".scr", 5);
    DWORD attributes = GetFileAttributesA(saver);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return 0;
    DWORD longLength = GetLongPathNameA(saver, longSaver, sizeof(longSaver));
    if (longLength == 0 || longLength >= sizeof(longSaver))
        return 0;
    const char* longName = LastPart(longSaver);
    const char* name = LastPart(path);
    size_t baseLength = strlen(name) - 4;
    return IsPermitSaverName(longName) && strlen(longName) == baseLength + 4 &&
           _strnicmp(longName, name, baseLength) == 0;
}

// The folder at plan->target, held from here on, with one settings file for
// each screen saver in it.
static int PlanFolder(PermitPlanRecord* plan, PermitFailureRecord* failure)
{
    const char* path = plan->target;
    // Held until the plan is freed: the folder cannot be renamed away and a
    // junction put under its name, which would lead the files made and the
    // list set by that name elsewhere.
    BY_HANDLE_FILE_INFORMATION information;
    if (!OpenHeld(path, 0, FILE_FLAG_BACKUP_SEMANTICS, &FolderTexts, &plan->folder, failure) ||
        !LookAtHeld(plan->folder, path, &FolderTexts, &information, failure))
        return 0;
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(failure, "cannot use", path, ERROR_SUCCESS, "it changed from a folder to a file meanwhile");
    DWORD error = ERROR_SUCCESS;
    int kind = FindPermitSystemFolder(path, plan->folder, &error);
    if (kind < 0)
        return Fail(failure, "cannot find the full name of", path, error, NULL);
    if (kind != PermitOrdinaryFolder)
        return Fail(failure, "will not change", path, ERROR_SUCCESS, PermitSystemFolderReason(kind));
    plan->targetIsFolder = 1;
    if (!ReadHeldList(plan->folder, path, &plan->folderPrevious, failure))
        return 0;
    return FindSettingsFiles(plan, failure);
}

// The existing file at plan->target, taken only when it is a settings file
// beside its screen saver.
static int PlanSettingsFile(PermitPlanRecord* plan, PermitFailureRecord* failure)
{
    const char* path = plan->target;
    // Judged by the long name: a short one given on the command line hides it.
    char longPath[PermitFailurePathSize];
    DWORD length = GetLongPathNameA(path, longPath, sizeof(longPath));
    if (length == 0 || length >= sizeof(longPath))
        return Fail(failure, "cannot find the long name of", path, length ? ERROR_FILENAME_EXCED_RANGE : GetLastError(),
                    NULL);
    if (!IsPermitSettingsName(LastPart(longPath)))
        return Fail(failure, "will not change", path, ERROR_SUCCESS,
                    "only a folder or a settings file (.ini) is taken; any other file that every user may write "
                    "could be a program that runs for whoever starts it next");
    if (!HasSaverBeside(longPath))
        return Fail(failure, "will not change", path, ERROR_SUCCESS,
                    "a settings file is taken only beside a screen saver of its name (Slidora.scr for Slidora.ini); "
                    "any other .ini may be read by Windows, a service or a program that trusts it");
    return AddSettingsFile(plan, path, failure);
}

int MakePermitPlan(const char* path, PermitPlanRecord* plan, PermitFailureRecord* failure)
{
    plan->target[0] = '\0';
    plan->targetIsFolder = 0;
    plan->folderPrevious = NULL;
    plan->folder = NULL;
    plan->folderChanged = 0;
    plan->fileCount = 0;
    plan->saverCount = 0;
    failure->undoWhat = NULL;
    if (strlen(path) >= PermitPathBufferSize)
        return Fail(failure, "cannot use", path, ERROR_FILENAME_EXCED_RANGE, NULL);
    strcpy(plan->target, path);
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND && HasSaverBeside(path))
            return AddSettingsFile(plan, path, failure);
        return Fail(failure, "cannot find", path, error, NULL);
    }
    // A junction or symbolic link: the lists would go to what it leads to,
    // and a folder's down through everything below that.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Fail(failure, "will not change", path, ERROR_SUCCESS, LinkReason);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return PlanFolder(plan, failure);
    return PlanSettingsFile(plan, failure);
}

// Puts previous back on the file that handle names or, when handle is NULL,
// on path. Returns 1, or 0 with the error told as the undo's failure. The
// error that refused the change itself is no failure to put it back: what
// refuses the list now refused it then, so the list is still the one it was.
static int RestoreList(HANDLE handle, const char* path, PSECURITY_DESCRIPTOR previous, DWORD refusedChange,
                       PermitFailureRecord* failure)
{
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = NULL;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorDacl(previous, &present, &list, &defaulted) ||
        !GetSecurityDescriptorControl(previous, &control, &revision))
    {
        FailUndo(failure, "cannot put back the access list of", path, GetLastError());
        return 0;
    }
    SECURITY_INFORMATION information =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    if (!present)
        list = NULL;
    DWORD result = ERROR_SUCCESS;
    if (handle)
        result = SetSecurityInfo(handle, SE_FILE_OBJECT, information, NULL, NULL, list, NULL);
    else
    {
        result = SetNamedSecurityInfoA(const_cast<LPSTR>(path), SE_FILE_OBJECT, information, NULL, NULL, list, NULL);
        // A folder that has gone has no list to put back.
        if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND)
            result = ERROR_SUCCESS;
    }
    if (result == ERROR_SUCCESS || result == refusedChange)
        return 1;
    FailUndo(failure, "cannot put back the access list of", path, result);
    return 0;
}

// Gives the file that handle (opened with FILE_WRITE_ATTRIBUTES) names the
// attributes given; times stay. Returns 1, or 0 with the last error set.
static int SetAttributes(HANDLE handle, DWORD attributes)
{
    FILE_BASIC_INFO information;
    memset(&information, 0, sizeof(information));
    // No attributes at all would leave them as they are.
    information.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &information, sizeof(information)) != FALSE;
}

// In the order opposite to the changes. The screen savers' lists go back by
// name, so what they inherit is found anew, and then the folder's, which takes
// its inheritable entries down to them again. Setting the folder's list may
// have stopped after its own list was written, on the way down to what it
// holds. folderError: what refused the folder's list, ERROR_SUCCESS when it
// was not refused.
static int Undo(PermitPlanRecord* plan, PermitFailureRecord* failure, DWORD folderError)
{
    for (int i = plan->saverCount - 1; i >= 0; --i)
    {
        PermitSaverRecord* saver = &plan->saver[i];
        if (saver->changed && saver->previous &&
            RestoreList(NULL, saver->path, saver->previous, ERROR_SUCCESS, failure))
            saver->changed = 0;
    }
    if ((folderError != ERROR_SUCCESS || plan->folderChanged) && plan->folderPrevious &&
        RestoreList(NULL, plan->target, plan->folderPrevious, folderError, failure))
        plan->folderChanged = 0;
    for (int i = plan->fileCount - 1; i >= 0; --i)
    {
        PermitSettingsFileRecord* file = &plan->file[i];
        if (file->created)
        {
            // Removed through the handle opened at its making: the list it got
            // since gives Users no right to delete it.
            FILE_DISPOSITION_INFO disposition = {TRUE};
            if (!SetFileInformationByHandle(file->handle, FileDispositionInfo, &disposition, sizeof(disposition)))
                FailUndo(failure, "cannot remove the settings file it made", file->path, GetLastError());
            CloseHandle(file->handle);
            file->handle = NULL;
            file->created = 0;
        }
        else
        {
            if (file->changed && file->previous &&
                RestoreList(file->handle, file->path, file->previous, ERROR_SUCCESS, failure))
                file->changed = 0;
            if (file->writable && !SetAttributes(file->handle, file->attributes))
                FailUndo(failure, "cannot make read-only again", file->path, GetLastError());
            file->writable = 0;
        }
    }
    return 0;
}

int ApplyPermitPlan(PermitPlanRecord* plan, const PermitListsRecord* lists, PermitFailureRecord* failure)
{
    failure->undoWhat = NULL;
    DWORD error = ERROR_SUCCESS;
    for (int i = 0; i < plan->fileCount; ++i)
    {
        PermitSettingsFileRecord* file = &plan->file[i];
        if (file->existed)
            continue;
        HANDLE created = CreateFileA(file->path, DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL | WRITE_DAC,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
        if (created == INVALID_HANDLE_VALUE)
        {
            Fail(failure, "cannot make the settings file", file->path, GetLastError(), NULL);
            return Undo(plan, failure, ERROR_SUCCESS);
        }
        file->handle = created;
        file->created = 1;
        if (!CheckOwnFileHandle(created, file->path, &SettingsFileTexts, &file->attributes, failure))
            return Undo(plan, failure, ERROR_SUCCESS);
    }
    for (int i = 0; i < plan->fileCount; ++i)
    {
        PermitSettingsFileRecord* file = &plan->file[i];
        if (!ApplyPermitListToHandle(file->handle, &lists->list[PermitSettingsFileList], &error))
        {
            Fail(failure, "cannot change the access list of", file->path, error, NULL);
            return Undo(plan, failure, ERROR_SUCCESS);
        }
        file->changed = 1;
        // The read-only attribute would refuse every user's save all the same.
        if (file->attributes & FILE_ATTRIBUTE_READONLY)
        {
            if (!SetAttributes(file->handle, file->attributes & ~FILE_ATTRIBUTE_READONLY))
            {
                Fail(failure, "cannot make writable", file->path, GetLastError(), NULL);
                return Undo(plan, failure, ERROR_SUCCESS);
            }
            file->writable = 1;
        }
    }
    // By name, as SetNamedSecurityInfo carries the folder's inheritable
    // entries down to what it holds; the held handle keeps the name on it.
    if (plan->targetIsFolder && !ApplyPermitList(plan->target, &lists->list[PermitFolderList], &error))
    {
        Fail(failure, "cannot change the access list of", plan->target, error, NULL);
        return Undo(plan, failure, error);
    }
    plan->folderChanged = plan->targetIsFolder;
    // By name too, after the folder's list, as the system fills an emptied
    // unprotected list from the parent's inheritable entries as they are then.
    for (int i = 0; i < plan->saverCount; ++i)
    {
        PermitSaverRecord* saver = &plan->saver[i];
        if (!ApplyPermitList(saver->path, &lists->list[PermitSaverList], &error))
        {
            Fail(failure, "cannot change the access list of", saver->path, error, NULL);
            return Undo(plan, failure, ERROR_SUCCESS);
        }
        saver->changed = 1;
    }
    // Made for good: a failure no longer removes them.
    for (int i = 0; i < plan->fileCount; ++i)
        plan->file[i].created = 0;
    return 1;
}

// A saved list and a held handle, each released once.
static void ReleaseHeld(PSECURITY_DESCRIPTOR* previous, HANDLE* handle)
{
    if (*previous)
        LocalFree(*previous);
    *previous = NULL;
    if (*handle)
        CloseHandle(*handle);
    *handle = NULL;
}

void FreePermitPlan(PermitPlanRecord* plan)
{
    ReleaseHeld(&plan->folderPrevious, &plan->folder);
    for (int i = 0; i < plan->fileCount; ++i)
        ReleaseHeld(&plan->file[i].previous, &plan->file[i].handle);
    plan->fileCount = 0;
    for (int i = 0; i < plan->saverCount; ++i)
        ReleaseHeld(&plan->saver[i].previous, &plan->saver[i].handle);
    plan->saverCount = 0;
}
