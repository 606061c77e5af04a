// SlidoraPermit <path>: replaces the access list of path by full control for
// Administrators, SYSTEM, USERS and Everyone, inherited by everything beneath
// it. Silent with exit code 0 on success; on failure one line on standard
// error and exit code 1 (2 with the usage line when no path is given).
#include "PermitAccess.h"
#include <stdio.h>
#include <string.h>

static const char UsageLine[] = "usage: SlidoraPermit <path>\n";

// One line: what failed, for which path, and the system's text for why.
static int ReportFailure(const char* what, const char* path, const char* detail, DWORD error)
{
    char text[PermitErrorTextSize];
    PermitErrorText(error, text, sizeof(text));
    fprintf(stderr, "SlidoraPermit: %s \"%s\"%s: %s\n", what, path, detail, text);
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
        return ReportFailure("cannot use", argv[1], " (260 characters or more, at most 259 fit)",
                             ERROR_FILENAME_EXCED_RANGE);
    char path[PermitPathBufferSize];
    strcpy(path, argv[1]);

    EXPLICIT_ACCESS_A entries[PermitEntryCount];
    BuildPermitEntries(entries, PermitTrustees);
    PACL list = NULL;
    DWORD error = ERROR_SUCCESS;
    if (!MakePermitAccessList(entries, &list, &error))
        return ReportFailure("cannot build the access list for", path,
                             " (accounts Administrators, SYSTEM, USERS, Everyone)", error);
    int applied = ApplyPermitAccessList(path, list, &error);
    LocalFree(list);
    if (!applied)
        return ReportFailure("cannot change the access list of", path, "", error);
    return 0;
}
