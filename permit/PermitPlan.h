#pragma once
// What SlidoraPermit changes for one path, found out before anything changes,
// then applied step by step and undone when a step fails: for a folder, the
// settings file of every screen saver in it (made empty when missing), then
// the folder itself, then each screen saver, which keeps only what it inherits
// from the folder; for a settings file, that file alone.
#include "PermitAccess.h"

enum
{
    PermitSaverLimit = 128,                          // the screen savers of one folder, each with its one settings file
    PermitFailurePathSize = 2 * PermitPathBufferSize // a folder and a name of up to 259 characters each
};

// A settings file that the grant takes, and what undoing its change needs.
// Its list is read, checked and set through one handle, held from the plan (or
// the file's making) until the plan is freed and opened without delete
// sharing, so no other file can be put under its name meanwhile.
struct PermitSettingsFileRecord
{
    char path[PermitPathBufferSize];
    int existed;                   // it was there when the plan was made
    PSECURITY_DESCRIPTOR previous; // its access list before, owned (LocalFree); NULL when it did not exist
    HANDLE handle;                 // the file itself, not what a link leads to; NULL until opened or made
    int created;                   // made by the tool, so a failure removes it through handle (which has delete access)
    int changed;                   // its access list has been replaced
    DWORD attributes;              // its attributes when it was opened or made
    int writable;                  // its read-only attribute has been cleared
};

// A screen saver in the folder, whose own entries go so that it has only what
// the folder passes down. Held as a settings file is, by its long name.
struct PermitSaverRecord
{
    char path[PermitPathBufferSize];
    PSECURITY_DESCRIPTOR previous; // its access list before, owned (LocalFree); NULL until read
    HANDLE handle;                 // opened without delete sharing; NULL until opened
    int changed;                   // its access list has been reset
};

struct PermitPlanRecord
{
    char target[PermitPathBufferSize];               // the path given
    int targetIsFolder;                              // the folder's own list comes after the settings files'
    PSECURITY_DESCRIPTOR folderPrevious;             // the folder's list before, owned (LocalFree); else NULL
    HANDLE folder;                                   // the folder, held as a settings file is; else NULL
    int folderChanged;                               // the folder's own list has been replaced
    PermitSettingsFileRecord file[PermitSaverLimit]; // in the order they were found
    int fileCount;
    PermitSaverRecord saver[PermitSaverLimit]; // the screen savers those settings files were found for
    int saverCount;
};

// What went wrong, for one line on standard error: what, the path, and either
// the system's text for error or, when the system has none, reason.
struct PermitFailureRecord
{
    const char* what;
    char path[PermitFailurePathSize];
    DWORD error;
    const char* reason; // NULL when error says why
    // A change that could not be undone after the failure (undoWhat NULL when all was undone).
    const char* undoWhat;
    char undoPath[PermitPathBufferSize];
    DWORD undoError;
};

// A screen saver by its long name: ends in ".scr" in any case, after a base
// name of at least one character. A short name such as NOTE~0IG.SCR is no
// evidence: every long name whose extension starts with "scr" has one.
int IsPermitSaverName(const char* longName);

// A settings file by its long name: ends in ".ini", after a base name.
int IsPermitSettingsName(const char* longName);

// name in codePage exactly into ansi (size bytes), or 0: the A find functions
// give a name holding a character the code page lacks in a look-alike
// spelling ("A\u00A5B" as "A\\B" in 932, where the yen sign is spelled by the
// backslash's byte), which would name another file.
int PermitExactAnsiName(UINT codePage, const wchar_t* name, char* ansi, int size);

// Finds out what path needs, changing nothing. Refuses a file that is not a
// settings file, a path that is a link (a reparse point), a settings file that
// is a link or has more than one name (a hard link), whose list would reach
// some other file, and a system folder (PermitSystemFolder.h). A settings
// file is taken only when a screen saver of its name is beside it; a missing
// one is then made. A folder is held open from here on, so it cannot be renamed
// until the plan is freed. Returns 1, or 0 with *failure filled; either way
// the plan holds what FreePermitPlan releases (the folder's and the settings
// files' handles too).
int MakePermitPlan(const char* path, PermitPlanRecord* plan, PermitFailureRecord* failure);

// Makes the missing settings files, gives every settings file its list and
// clears its read-only attribute, then gives the folder its list, then resets
// each screen saver's list to what it inherits from the folder. Returns 1; or
// undoes every change made so far (made files removed, earlier lists and
// read-only attributes put back) and returns 0 with *failure filled.
int ApplyPermitPlan(PermitPlanRecord* plan, const PermitListsRecord* lists, PermitFailureRecord* failure);

// Releases the plan's saved lists and handles; removes nothing.
void FreePermitPlan(PermitPlanRecord* plan);
