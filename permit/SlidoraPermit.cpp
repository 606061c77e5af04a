// SlidoraPermit <path>: lets every user save the screen savers' settings in a
// folder and nothing more. The settings file of every screen saver in the
// folder (made empty when missing) gets read and write for Users, Everyone and
// its owner; the folder gets read and execute for them, inherited by
// everything in it, and each screen saver keeps only what it inherits from
// the folder; Administrators and SYSTEM keep full control of both. The
// Windows folder, a volume's root and the system's shared roots are refused.
// Given a settings file, only that file is changed, and only beside a screen
// saver of its name (made when missing). Silent with exit code 0 on success;
// on failure one line on standard error and exit code 1 (2 with the usage line
// when no path is given).
#include "PermitAccess.h"
#include "PermitPlan.h"
#include <stdio.h>
#include <string.h>

static const char UsageLine[] = "usage: SlidoraPermit <path>\n";

// Returns 1 when part, in the ANSI code page, was written whole to console.
static int WriteConsolePart(HANDLE console, const char* part)
{
    int length = MultiByteToWideChar(CP_ACP, 0, part, -1, NULL, 0);
    if (length <= 1)
        return length == 1;
    WCHAR* wide = (WCHAR*)LocalAlloc(LMEM_FIXED, (SIZE_T)length * sizeof(WCHAR));
    if (wide == NULL)
        return 0;
    DWORD written = 0;
    int ok = MultiByteToWideChar(CP_ACP, 0, part, -1, wide, length) == length &&
             WriteConsoleW(console, wide, (DWORD)(length - 1), &written, NULL) && written == (DWORD)(length - 1);
    LocalFree(wide);
    return ok;
}

// A console shows bytes in its own code page, the OEM one, where a path's
// letters beyond ASCII in the ANSI code page (an e with an acute accent, 0xE9
// in code page 1252) show as others; wide text shows as it is. A pipe or a
// file gets the ANSI bytes.
static void PrintFailureLine(const char* what, const char* path, const char* detail, DWORD error, const char* reason)
{
    char text[PermitErrorTextSize];
    if (reason)
        snprintf(text, sizeof(text), "%s", reason);
    else
        PermitErrorText(error, text, sizeof(text));
    HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (console != NULL && console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode))
    {
        const char* const parts[] = {"SlidoraPermit: ", what, " \"", path, "\"", detail, ": ", text, "\n"};
        int count = (int)(sizeof(parts) / sizeof(parts[0]));
        for (int i = 0; i < count; ++i)
            if (!WriteConsolePart(console, parts[i]))
                break;
        return;
    }
    fprintf(stderr, "SlidoraPermit: %s \"%s\"%s: %s\n", what, path, detail, text);
}

static int ReportFailure(const PermitFailureRecord* failure)
{
    PrintFailureLine(failure->what, failure->path, "", failure->error, failure->reason);
    if (failure->undoWhat)
        PrintFailureLine(failure->undoWhat, failure->undoPath, " after that failure", failure->undoError, NULL);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fputs(UsageLine, stderr);
        return 2;
    }
    // Further arguments are ignored.
    if (strlen(argv[1]) >= PermitPathBufferSize)
    {
        PrintFailureLine("cannot use", argv[1], " (260 characters or more, at most 259 fit)",
                         ERROR_FILENAME_EXCED_RANGE, NULL);
        return 1;
    }
    char path[PermitPathBufferSize];
    strcpy(path, argv[1]);

    PermitListsRecord lists;
    DWORD error = ERROR_SUCCESS;
    if (!BuildPermitLists(&lists, &error))
    {
        PrintFailureLine("cannot build the access lists for", path,
                         " (accounts Administrators, SYSTEM, Users, Everyone, OWNER RIGHTS)", error, NULL);
        return 1;
    }
    PermitPlanRecord plan;
    PermitFailureRecord failure;
    int done = MakePermitPlan(path, &plan, &failure) && ApplyPermitPlan(&plan, &lists, &failure);
    FreePermitPlan(&plan);
    FreePermitLists(&lists);
    return done ? 0 : ReportFailure(&failure);
}
