// The soak command: SlidoraSoak.exe [--changes N] runs the real saver window
// full screen with fade, caption and clock, its timers driven as fast as the
// paints go (the test sends each timer's tick itself), and compares the GDI
// objects, handles and working set at the end with their values after the
// first 100 changes. On the way a picture is rewritten during its fade, a
// source folder is taken away and brought back, and the settings file is made
// read-only. Prints its figures; exits with 0 when all held.
#include "catalogue/Playlist.h"
#include "engine/Engine.h"
#include "support/EngineSupport.h"
#include "support/PictureFixtures.h"
#include "support/ProcessResources.h"
#include "support/TestFolders.h"
#include "settings/SettingsFile.h"
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <set>
#include <string>

namespace
{

// The bounds on growth from the first 100 changes to the end.
const int GdiObjectBound = 8;
const int HandleBound = 16;
const SIZE_T WorkingSetBound = 48 * 1024 * 1024;
const int BaselineChanges = 100;

struct ResourcesRecord
{
    int gdiObjects;
    int handles;
    SIZE_T workingSet;
};

ResourcesRecord Measure()
{
    ResourcesRecord resources;
    resources.gdiObjects = CountGdiObjects();
    resources.handles = CountProcessHandles();
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    resources.workingSet = memory.WorkingSetSize;
    return resources;
}

// What the engine's threads posted (decodes ahead), and the real timers' ticks.
void DispatchPending()
{
    MSG message;
    for (int i = 0; i < 200 && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE); ++i)
    {
        if (message.message == WM_QUIT)
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// One picture change: the picture tick, a paint part way through the fade,
// the fade ticks to its end and the settled paint that moves the show on.
void ChangePicture(HWND window, int change)
{
    HandleTimer(window, PictureTimer);
    HandleTimer(window, FadeTimer);
    HandleTimer(window, FadeTimer);
    ComposeWindowFrame(window);
    for (int tick = 0; tick < 20 && EngineState.fadeTimerId != 0; ++tick)
        HandleTimer(window, FadeTimer);
    if (change % 4 == 0)
        HandleTimer(window, ClockTimer);
    ComposeWindowFrame(window);
    // The frame is painted already: what the ticks invalidated needs no second paint.
    ValidateRect(window, NULL);
    DispatchPending();
}

std::string ReadFileText(const char* path)
{
    char text[16384];
    int length = ReadTextFile(path, text, sizeof(text));
    return length < 0 ? std::string() : std::string(text, (size_t)length);
}

} // namespace

int main(int argc, char** argv)
{
    int changes = 10000;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--changes") == 0 && i + 1 < argc)
            changes = atoi(argv[++i]);
    if (changes < BaselineChanges + 100)
    {
        fprintf(stderr, "usage: SlidoraSoak.exe [--changes N], N at least %d\n", BaselineChanges + 100);
        return 2;
    }

    EngineRunRecord run;
    if (!BeginEngineRun(&run))
        return 1;
    SetRunSetting(&run, "INTERVAL", 1);
    SetRunSetting(&run, "FADE_IN", 1);
    SetRunSetting(&run, "SHOW_FILENAME", 1);
    SetRunSetting(&run, "SHOW_CLOCK", 1);
    const COLORREF listed[3] = {RunColours[0], RunColours[1], RunColours[2]};
    AddRunPictures(&run, listed, 3);
    // A folder source beside the listed files: taken away and brought back on the way.
    std::string pictures = std::string(run.folder) + "\\pictures";
    std::string away = std::string(run.folder) + "\\pictures-away";
    CreateDirectoryA(pictures.c_str(), NULL);
    const COLORREF folderColours[2] = {RunColours[3], RunColours[4]};
    for (int i = 0; i < 2; ++i)
        WriteSolidPicture((pictures + "\\folder" + std::to_string(i) + ".bmp").c_str(), "bmp", 64, 48,
                          folderColours[i]);
    SetRunSettingText(&run, "PICTURE_FILE_004", pictures.c_str());
    const COLORREF rewritten = RGB(255, 255, 255);

    HWND window = StartRunWindow(&run, 0, 0);
    if (!window || MonitorTable.monitorCount < 1)
    {
        DWORD error = GetLastError();
        printf("no saver window (window %p, error %lu, %d monitors, %d system metrics monitors)\n", (void*)window,
               (unsigned long)error, MonitorTable.monitorCount, GetSystemMetrics(SM_CMONITORS));
        EndEngineRun(&run);
        return 1;
    }
    char settingsPath[MAX_PATH];
    SettingsFilePath(settingsPath, sizeof(settingsPath));
    RECT first = MonitorTable.clientRects[0];

    const int rewriteAt = changes / 4;
    const int removeAt = changes / 2;
    const int restoreAt = removeAt + 20;
    const int readOnlyAt = changes * 3 / 4;
    int rewrittenSeen = 0, folderSeenWhileAway = 0, folderSeenAfterReturn = 0, changesLately = 0;
    int failures = 0;
    // The saver closes itself on input and on losing activation: every later check depends on its window.
    int closedAt = 0;
    std::string settingsBefore;
    COLORREF previous = CLR_INVALID;
    ResourcesRecord baseline = {};
    DWORD started = GetTickCount();
    for (int change = 1; change <= changes; ++change)
    {
        if (change == rewriteAt)
        {
            // The picture fading in on the first monitor is rewritten in the middle of its fade.
            HandleTimer(window, PictureTimer);
            HandleTimer(window, FadeTimer);
            ComposeWindowFrame(window);
            WaitForPicturesAhead(window);
            WriteSolidPicture(Playlist.entries[EngineState.pictureIndex[0]], "bmp", 64, 48, rewritten);
        }
        if (change == removeAt)
        {
            WaitForPicturesAhead(window);
            MoveFileA(pictures.c_str(), away.c_str());
        }
        if (change == restoreAt)
        {
            WaitForPicturesAhead(window);
            MoveFileA(away.c_str(), pictures.c_str());
        }
        if (change == readOnlyAt)
        {
            settingsBefore = ReadFileText(settingsPath);
            SetFileAttributesA(settingsPath, FILE_ATTRIBUTE_READONLY);
        }
        ChangePicture(window, change);
        if (!closedAt && !IsWindow(window))
        {
            closedAt = change;
            printf("the saver window closed itself at change %d\n", change);
        }
        COLORREF shown = ClientPixelAtCentre(window, &first);
        if (change > rewriteAt && change <= rewriteAt + 40 && shown == rewritten)
            rewrittenSeen = 1;
        int fromFolder = shown == folderColours[0] || shown == folderColours[1];
        if (change > removeAt + 5 && change < restoreAt && fromFolder)
            folderSeenWhileAway = 1;
        if (change > restoreAt && change <= restoreAt + 40 && fromFolder)
            folderSeenAfterReturn = 1;
        if (change > changes - 50 && shown != previous)
            ++changesLately;
        previous = shown;
        if (change == BaselineChanges)
            baseline = Measure();
    }
    DWORD elapsed = GetTickCount() - started;
    ResourcesRecord end = Measure();

    // The run's end saves into the read-only file: it must stay as it was.
    DestroyWindow(window);
    run.window = 0;
    DispatchPending();
    int settingsKept = ReadFileText(settingsPath) == settingsBefore && !settingsBefore.empty();
    SetFileAttributesA(settingsPath, FILE_ATTRIBUTE_NORMAL);
    EndEngineRun(&run);

    printf("%d picture changes on %d monitors with fade, caption and clock: %.1f s (%.2f ms a change)\n", changes,
           (int)MonitorTable.monitorCount, elapsed / 1000.0, (double)elapsed / changes);
    printf("%-24s %14s %14s %10s %10s\n", "", "after 100", "at the end", "growth", "bound");
    printf("%-24s %14d %14d %10d %10d\n", "GDI objects", baseline.gdiObjects, end.gdiObjects,
           end.gdiObjects - baseline.gdiObjects, GdiObjectBound);
    printf("%-24s %14d %14d %10d %10d\n", "handles", baseline.handles, end.handles, end.handles - baseline.handles,
           HandleBound);
    printf("%-24s %14lu %14lu %10ld %10lu\n", "working set (KB)", (unsigned long)(baseline.workingSet / 1024),
           (unsigned long)(end.workingSet / 1024), (long)(end.workingSet / 1024) - (long)(baseline.workingSet / 1024),
           (unsigned long)(WorkingSetBound / 1024));
    struct
    {
        const char* what;
        int held;
    } Checks[] = {
        {"the saver window stays open through the run", closedAt == 0},
        {"GDI objects and handles counted", baseline.gdiObjects > 0 && baseline.handles > 0},
        {"GDI objects within their bound", end.gdiObjects - baseline.gdiObjects <= GdiObjectBound},
        {"handles within their bound", end.handles - baseline.handles <= HandleBound},
        {"working set within its bound", end.workingSet <= baseline.workingSet + WorkingSetBound},
        {"the show still changes pictures at the end", changesLately >= 40},
        {"a picture rewritten during its fade shows its new content", rewrittenSeen},
        {"the folder's pictures are passed over while it is away", !folderSeenWhileAway},
        {"the folder's pictures show again once it is back", folderSeenAfterReturn},
        {"a read-only settings file is left as it was by the run's end", settingsKept},
    };
    for (const auto& check : Checks)
    {
        printf("%s: %s\n", check.held ? "ok" : "FAILED", check.what);
        failures += !check.held;
    }
    return failures ? 1 : 0;
}
