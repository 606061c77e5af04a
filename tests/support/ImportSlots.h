#pragma once
// Stands in for a system function in the calls the test program makes, the
// saver's library included (it is linked into the program): a call then
// meets a rule of Windows that the platform the tests run on does not keep.
#include <windows.h>

// Puts replacement in every slot of the program's import table that holds
// original; the number of slots changed. Called again with the two swapped,
// it puts the system's function back.
int ReplaceImportedFunction(const void* original, const void* replacement);
