// Figures of the slideshow engine with large pictures (4000 x 3000 JPEG),
// side by side in one run: the time from start to the window and to the first
// monitor's first picture with 1, 10, 100 and 1024 pictures, the answer to a
// key during the start-up with 1024, the catalogue of 1024 built one by one
// and on the workers, the trial decodes alone on one worker and on all of
// them, the picture tick to its first painted frame on every monitor with the
// fade off and on, one paint during a fade, and each scenario's peak working
// set. Each scenario runs in a process of its own, so its peak is its own.
//   SlidoraBench.exe                       all scenarios
//   SlidoraBench.exe startups N...         only the start-ups with N pictures
//   SlidoraBench.exe startup N FOLDER      one start-up with N pictures of FOLDER
//   SlidoraBench.exe keypress FOLDER       a key during the start-up with 1024
//   SlidoraBench.exe catalogue MODE FOLDER the catalogue of 1024, MODE "one-by-one" or "workers"
//   SlidoraBench.exe trials FOLDER         trial decodes alone on 1 worker, on all, on 1 again
//   SlidoraBench.exe tick FADE FOLDER      picture ticks, FADE 0 or 1
//   SlidoraBench.exe fadepaint FOLDER      paints during a fade
//   SlidoraBench.exe decode FOLDER         one decode, the process's first
#include <windows.h>
#include <psapi.h>
#include <wincodec.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "catalogue/Playlist.h"
#include "catalogue/CatalogueBuild.h"
#include "engine/PictureCache.h"
#include "platform/ImageService.h"
#include "platform/WorkerPool.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "engine/Engine.h"
#include "platform/ScreenSaverHost.h"
#include "settings/SettingsFile.h"

enum
{
    PictureWidth = 4000,
    PictureHeight = 3000,
    MostPictures = 1024,
    FadePaints = 10
};

static double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (double)(to.QuadPart - from.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

static LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// peak nonzero: the peak working set, else the current one; -1 when the counters cannot be read.
static double WorkingSetMegabytesOf(int peak)
{
    PROCESS_MEMORY_COUNTERS counters;
    memset(&counters, 0, sizeof(counters));
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return -1.0;
    SIZE_T bytes = peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
    return (double)bytes / (1024.0 * 1024.0);
}

// The monitors of the MonitorTable, as "2 monitors: 1920x1080+0+0 ...".
static void DescribeMonitors(char* text, int size)
{
    int used = snprintf(text, size, "%d monitors:", MonitorTable.monitorCount);
    for (int k = 0; k < MonitorTable.monitorCount && used > 0 && used < size; ++k)
    {
        const RECT* rect = &MonitorTable.monitorRects[k];
        used += snprintf(text + used, size - used, " %ldx%ld%+ld%+ld", (long)(rect->right - rect->left),
                         (long)(rect->bottom - rect->top), (long)rect->left, (long)rect->top);
    }
}

static double PeakWorkingSetMegabytes()
{
    return WorkingSetMegabytesOf(1);
}

// A 4000 x 3000 JPEG with gradients and fine detail, so that decoding it costs
// what a photograph of that size costs.
static int WriteLargeJpeg(const char* path)
{
    wchar_t widePath[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH))
        return 0;
    const UINT stride = PictureWidth * 3;
    BYTE* pixels = (BYTE*)malloc((size_t)stride * PictureHeight);
    if (!pixels)
        return 0;
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x)
        {
            BYTE* pixel = pixels + (size_t)y * stride + (size_t)x * 3;
            pixel[0] = (BYTE)(x * 255 / PictureWidth);
            pixel[1] = (BYTE)(y * 255 / PictureHeight);
            pixel[2] = (BYTE)((x ^ y) & 0xFF);
        }
    int written = 0;
    IWICImagingFactory* factory = NULL;
    IWICStream* stream = NULL;
    IWICBitmapEncoder* encoder = NULL;
    IWICBitmapFrameEncode* frame = NULL;
    IPropertyBag2* properties = NULL;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   (void**)&factory)) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(widePath, GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, NULL, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, &properties)) && SUCCEEDED(frame->Initialize(properties)) &&
        SUCCEEDED(frame->SetSize(PictureWidth, PictureHeight)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
        IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
        SUCCEEDED(frame->WritePixels(PictureHeight, stride, stride * PictureHeight, pixels)) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()))
        written = 1;
    if (properties)
        properties->Release();
    if (frame)
        frame->Release();
    if (encoder)
        encoder->Release();
    if (stream)
        stream->Release();
    if (factory)
        factory->Release();
    free(pixels);
    return written;
}

static void PicturePath(char* buffer, int bufferSize, const char* folder, int index)
{
    snprintf(buffer, bufferSize, "%s\\picture%04d.jpg", folder, index);
}

// One encoded picture and links to it: the engine decodes every file anew, so
// the same bytes under many names cost the same as many pictures.
static int MakePictureFolder(char* folder, int folderSize)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    snprintf(folder, folderSize, "%sslidora-bench-%lu", temp, (unsigned long)GetCurrentProcessId());
    if (!CreateDirectoryA(folder, NULL))
        return 0;
    char first[MAX_PATH];
    PicturePath(first, sizeof(first), folder, 0);
    if (!WriteLargeJpeg(first))
        return 0;
    for (int i = 1; i < MostPictures; ++i)
    {
        char path[MAX_PATH];
        PicturePath(path, sizeof(path), folder, i);
        if (!CreateHardLinkA(path, first, NULL) && !CopyFileA(first, path, FALSE))
            return 0;
    }
    return 1;
}

static void RemoveFolder(const char* folder)
{
    char pattern[MAX_PATH];
    snprintf(pattern, sizeof(pattern), "%s\\*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            char path[MAX_PATH];
            snprintf(path, sizeof(path), "%s\\%s", folder, found.cFileName);
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA(path);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder);
}

// A run folder with a copy of Slidora.scr made the host's instance, so that
// its settings file lies beside it, written with the pictures and switches given.
static HMODULE PrepareRun(char* runFolder, int runFolderSize, const char* pictures, int pictureCount, int fadeIn)
{
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof(self));
    char* slash = strrchr(self, '\\');
    if (!slash)
        return NULL;
    *slash = '\0';
    char source[MAX_PATH];
    snprintf(source, sizeof(source), "%s\\Slidora.scr", self);
    snprintf(runFolder, runFolderSize, "%s\\run-%lu", pictures, (unsigned long)GetCurrentProcessId());
    CreateDirectoryA(runFolder, NULL);
    char target[MAX_PATH];
    snprintf(target, sizeof(target), "%s\\Slidora.scr", runFolder);
    if (!CopyFileA(source, target, FALSE))
        return NULL;
    char ini[MAX_PATH];
    snprintf(ini, sizeof(ini), "%s\\Slidora.ini", runFolder);
    static const struct
    {
        const char* key;
        const char* value;
    } switches[] = {{"INTERVAL", "60"}, {"SEPARATE_MONITOR", "1"}, {"DISP_SAME_PICTURE", "0"},
                    {"SLIDE_PICTURE", "0"}, {"ORG_SIZE", "0"}, {"ORG_SIZE_RETIO", "1"},
                    {"SHOW_FILENAME", "1"}, {"SHOW_CLOCK", "1"}};
    for (const auto& setting : switches)
        WritePrivateProfileStringA("Setting", setting.key, setting.value, ini);
    WritePrivateProfileStringA("Setting", "FADE_IN", fadeIn ? "1" : "0", ini);
    for (int i = 0; i < pictureCount; ++i)
    {
        char key[32];
        char path[MAX_PATH];
        snprintf(key, sizeof(key), "PICTURE_FILE_%03d", i + 1);
        PicturePath(path, sizeof(path), pictures, i);
        WritePrivateProfileStringA("Setting", key, path, ini);
    }
    HMODULE module = LoadLibraryExA(target, NULL, DONT_RESOLVE_DLL_REFERENCES);
    if (module)
    {
        hMainInstance = (HINSTANCE)module;
        wchar_t modulePath[1024];
        DWORD size = sizeof(modulePath) / sizeof(modulePath[0]);
        DWORD length = GetModuleFileNameW(module, modulePath, size);
        SetSettingsModulePath(length > 0 && length < size ? modulePath : NULL);
    }
    return module;
}

static void EndRun(HWND window, HMODULE module, const char* runFolder)
{
    if (window)
        DestroyWindow(window);
    FinishStopSaver(WorkerStopWait);
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        ;
    if (module)
        FreeLibrary(module);
    RemoveFolder(runFolder);
}

// PrepareRun and the run's window; NULL, with the run ended, when either cannot be made.
static HWND StartRunWindow(char* runFolder, int runFolderSize, const char* pictures, int pictureCount, int fadeIn,
                           HMODULE* module)
{
    *module = PrepareRun(runFolder, runFolderSize, pictures, pictureCount, fadeIn);
    if (!*module)
        return NULL;
    HWND window = CreateScreenSaverWindow((HINSTANCE)*module, NULL);
    if (!window)
        EndRun(NULL, *module, runFolder);
    return window;
}

static double WorkingSetMegabytes()
{
    return WorkingSetMegabytesOf(0);
}

// The largest working set seen once the catalogue was complete: the show's own.
static double ShowWorkingSetPeak = 0.0;

static void SampleShowWorkingSet()
{
    if (!EngineState.playlistComplete)
        return;
    double now = WorkingSetMegabytes();
    if (now > ShowWorkingSetPeak)
        ShowWorkingSetPeak = now;
}

// Dispatches the next message of the thread, waiting up to 5 ms for one; 1 when
// it dispatched message. A close on lost activation would end the measurement,
// so it is dropped.
static int DispatchNextMessage(MSG* message)
{
    if (!PeekMessageA(message, NULL, 0, 0, PM_REMOVE))
    {
        MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
        return 0;
    }
    if (message->message == WM_CLOSE || message->message == WM_QUIT)
        return 0;
    DispatchMessageA(message);
    return 1;
}

// Dispatches what the run's window receives until done says so or the time is up.
static int PumpRunUntil(int (*done)(), DWORD limit)
{
    MSG message;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < limit)
    {
        SampleShowWorkingSet();
        if (done())
            return 1;
        DispatchNextMessage(&message);
    }
    return done();
}

static int FirstMonitorStarted()
{
    return EngineState.monitorStarted[0];
}

static int CatalogueComplete()
{
    return EngineState.playlistComplete;
}

static int FirstPicturesFading()
{
    return EngineState.playlistComplete && EngineState.monitorStarted[0] && EngineState.fadeTimerId != 0;
}

// Every monitor shows a picture and has the next one decoded ahead.
static int ShowSettledWithPicturesAhead()
{
    if (!EngineState.playlistComplete || EngineState.fadeTimerId != 0)
        return 0;
    for (int k = 0; k < MonitorTable.monitorCount && k < PictureCacheCapacity; ++k)
        if (!EngineState.monitorStarted[k] || PictureCache.aheadAsked[k][0] || !PictureCache.ahead[k].copy.dc)
            return 0;
    return 1;
}

// Where the time to the first monitor's first picture goes: when the first
// entry became known on the window's thread, and the paint that showed it.
struct FirstPictureTimesRecord
{
    LARGE_INTEGER entryKnown;
    LARGE_INTEGER paintStarted;
    LARGE_INTEGER shown;
};

static int PumpUntilFirstMonitorStarted(DWORD limit, FirstPictureTimesRecord* times)
{
    MSG message;
    int entryKnown = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < limit && !EngineState.monitorStarted[0])
    {
        if (!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_CLOSE || message.message == WM_QUIT)
            continue;
        LARGE_INTEGER before = Now();
        DispatchMessageA(&message);
        if (!entryKnown && Playlist.count > 0)
        {
            times->entryKnown = Now();
            entryKnown = 1;
        }
        if (EngineState.monitorStarted[0])
            times->paintStarted = before;
    }
    times->shown = Now();
    return EngineState.monitorStarted[0];
}

static int RunStartup(int pictureCount, const char* pictures)
{
    char runFolder[MAX_PATH];
    HMODULE module = PrepareRun(runFolder, sizeof(runFolder), pictures, pictureCount, 0);
    if (!module)
        return 1;
    LARGE_INTEGER created = Now();
    HWND window = CreateScreenSaverWindow((HINSTANCE)module, NULL);
    LARGE_INTEGER started = Now();
    FirstPictureTimesRecord times = {created, created, created};
    int shown = window && PumpUntilFirstMonitorStarted(600000, &times);
    int complete = window && PumpRunUntil(CatalogueComplete, 600000);
    LARGE_INTEGER catalogue = Now();
    printf("start-up, %4d pictures: window on screen %6.0f ms, first monitor's first picture %6.0f ms, "
           "catalogue complete %7.0f ms (%d entries)%s; peak working set %.0f MB\n"
           "  first entry known %.0f ms, the paint that showed it %.0f ms to %.0f ms\n",
           pictureCount, Milliseconds(created, started), Milliseconds(created, times.shown),
           Milliseconds(created, catalogue), Playlist.count, shown && complete ? "" : " [INCOMPLETE]",
           PeakWorkingSetMegabytes(), Milliseconds(created, times.entryKnown),
           Milliseconds(created, times.paintStarted), Milliseconds(created, times.shown));
    EndRun(window, module, runFolder);
    return shown && complete ? 0 : 1;
}

static int RunKeyPress(const char* pictures)
{
    char runFolder[MAX_PATH];
    HMODULE module;
    HWND window = StartRunWindow(runFolder, sizeof(runFolder), pictures, MostPictures, 0, &module);
    if (!window)
        return 1;
    PumpRunUntil(FirstMonitorStarted, 600000);
    int entriesAtKey = Playlist.count;
    LARGE_INTEGER pressed = Now();
    PostMessageA(window, WM_KEYDOWN, 'A', 0x001E0001);
    LARGE_INTEGER answered = pressed;
    int gotClose = 0;
    MSG message;
    DWORD start = GetTickCount();
    while (IsWindow(window) && GetTickCount() - start < 60000)
    {
        if (!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_CLOSE && message.hwnd == window && !gotClose)
        {
            answered = Now();
            gotClose = 1;
        }
        if (message.message != WM_QUIT)
            DispatchMessageA(&message);
    }
    LARGE_INTEGER gone = Now();
    FinishStopSaver(WorkerStopWait);
    LARGE_INTEGER closed = Now();
    printf("key during start-up, %d pictures (%d entries known then): answered (close asked) %.0f ms, window "
           "gone %.0f ms and workers stopped %.0f ms after the key%s\n",
           MostPictures, entriesAtKey, Milliseconds(pressed, answered), Milliseconds(pressed, gone),
           Milliseconds(pressed, closed), gotClose ? "" : " [NO CLOSE]");
    EndRun(IsWindow(window) ? window : NULL, module, runFolder);
    return gotClose ? 0 : 1;
}

static int BuildOnWorkers()
{
    HWND target = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    WorkerPoolRecord* pool = StartWorkerPool(0, DefaultPictureMemoryBudget);
    int workers = WorkerPoolThreadCount(pool);
    CatalogueBuildRecord* build = StartCatalogueBuild(target, pool, 0);
    while (build && !IsCatalogueComplete(build))
    {
        MSG message;
        if (!PeekMessageA(&message, target, CatalogueMessage, CatalogueMessage, PM_REMOVE))
        {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_POSTMESSAGE);
            continue;
        }
        KeptPictureRecord kept[KeptPictureCapacity];
        int keptCount = 0;
        ApplyCatalogueResults(build, kept, &keptCount);
    }
    StopCatalogueBuildAndPool(build, pool, 2000);
    DestroyWindow(target);
    return workers;
}

static int RunCatalogue(const char* mode, const char* pictures)
{
    char runFolder[MAX_PATH];
    HMODULE module = PrepareRun(runFolder, sizeof(runFolder), pictures, MostPictures, 0);
    if (!module)
        return 1;
    LoadSettings();
    int workers = 0;
    LARGE_INTEGER before = Now();
    if (strcmp(mode, "workers") == 0)
        workers = BuildOnWorkers();
    else
        BuildPlaylist();
    LARGE_INTEGER after = Now();
    printf("catalogue of %d pictures, %-10s (%d workers): %7.0f ms, %d entries; peak working set %.0f MB\n",
           MostPictures, mode, workers, Milliseconds(before, after), Playlist.count, PeakWorkingSetMegabytes());
    EndRun(NULL, module, runFolder);
    return Playlist.count == MostPictures ? 0 : 1;
}

// Trial decodes of the pictures and nothing else, on a pool of one worker, of
// as many as the catalogue has and of one again: what the decoder itself
// gains from more cores on this machine at this time, beside the catalogue's
// gain, which adds the listing and the ordering to it. The two one-worker runs
// around the other show how far the machine's own speed moved meanwhile.
struct TrialCountRecord
{
    volatile LONG ended;
    volatile LONG failed;
    LONG wanted;
    HANDLE allDone;
};

struct TrialJobRecord
{
    WorkerJobRecord job;
    TrialCountRecord* count;
    char path[MAX_PATH];
};

static void RunTrialJob(WorkerJobRecord* job, WorkerPoolRecord*)
{
    TrialJobRecord* trial = (TrialJobRecord*)job;
    ImageService picture;
    if (picture.TrialDecode(trial->path) != S_OK)
        InterlockedIncrement(&trial->count->failed);
    if (InterlockedIncrement(&trial->count->ended) == trial->count->wanted)
        SetEvent(trial->count->allDone);
    free(trial);
}

static void DiscardTrialJob(WorkerJobRecord* job)
{
    free(job);
}

// Trial decodes per second of trials pictures of the folder on workers; -1 when they did not all decode.
static double TrialsPerSecond(const char* pictures, int workers, int trials)
{
    TrialCountRecord count = {0, 0, trials, CreateEventA(NULL, TRUE, FALSE, NULL)};
    WorkerPoolRecord* pool = count.allDone ? StartWorkerPool(workers, DefaultPictureMemoryBudget) : NULL;
    int queued = 0;
    LARGE_INTEGER before = Now();
    for (; pool && queued < trials; ++queued)
    {
        TrialJobRecord* trial = (TrialJobRecord*)calloc(1, sizeof(TrialJobRecord));
        if (!trial)
            break;
        trial->job.run = RunTrialJob;
        trial->job.discard = DiscardTrialJob;
        trial->count = &count;
        PicturePath(trial->path, sizeof(trial->path), pictures, queued % MostPictures);
        if (!QueueWorkerJob(pool, &trial->job))
        {
            free(trial);
            break;
        }
    }
    int ended = queued == trials && WaitForSingleObject(count.allDone, 600000) == WAIT_OBJECT_0;
    double took = Milliseconds(before, Now());
    // The jobs count on this frame: it ends only once every worker has.
    if (pool)
        StopWorkerPool(pool, INFINITE);
    if (count.allDone)
        CloseHandle(count.allDone);
    return ended && count.failed == 0 && took > 0.0 ? trials * 1000.0 / took : -1.0;
}

static int RunTrials(const char* pictures)
{
    const int fewTrials = 64;
    double first = TrialsPerSecond(pictures, 1, fewTrials);
    int workers = WorkerCountFor(0);
    double many = TrialsPerSecond(pictures, workers, fewTrials * workers);
    double again = TrialsPerSecond(pictures, 1, fewTrials);
    double single = (first + again) / 2.0;
    printf("trial decodes alone, per second: 1 worker %.1f, %d workers %.1f, 1 worker again %.1f; %d workers "
           "%.1fx the mean of 1 worker\n",
           first, workers, many, again, workers, single > 0.0 ? many / single : 0.0);
    return first > 0.0 && many > 0.0 && again > 0.0 ? 0 : 1;
}

// The picture tick to the end of the first paint it causes, timed inside the
// process; with the fade on that paint is the first fade step.
static int RunTicks(int fadeIn, const char* pictures)
{
    char runFolder[MAX_PATH];
    const int pictureCount = 8;
    HMODULE module = PrepareRun(runFolder, sizeof(runFolder), pictures, pictureCount, fadeIn);
    if (!module)
        return 1;
    HWND window = CreateScreenSaverWindow((HINSTANCE)module, NULL);
    int ready = window && PumpRunUntil(ShowSettledWithPicturesAhead, 120000);
    const int ticks = fadeIn ? 2 : 4;
    double total = 0.0, slowest = 0.0;
    int measured = 0;
    for (int tick = 0; ready && tick < ticks; ++tick)
    {
        int decodesBefore = PictureCache.decodeCount;
        LARGE_INTEGER before = Now();
        HandleTimer(window, PictureTimer);
        MSG message;
        int painted = 0;
        while (!painted)
            painted = DispatchNextMessage(&message) && message.message == WM_PAINT && message.hwnd == window;
        double took = Milliseconds(before, Now());
        SampleShowWorkingSet();
        printf("  tick %d: first painted frame %.0f ms, %d decodes on the window's thread\n", tick + 1, took,
               PictureCache.decodeCount - decodesBefore);
        total += took;
        if (took > slowest)
            slowest = took;
        ++measured;
        ready = PumpRunUntil(ShowSettledWithPicturesAhead, 120000);
    }
    printf("picture tick to its first painted frame, fade %s, %d monitors: mean %.0f ms, slowest %.0f ms over %d "
           "ticks%s; working set during the show at most %.0f MB (peak with the catalogue of %d %.0f MB)\n",
           fadeIn ? "on (first fade step)" : "off", MonitorTable.monitorCount, measured ? total / measured : 0.0,
           slowest, measured, measured == ticks ? "" : " [NOT READY]", ShowWorkingSetPeak, pictureCount,
           PeakWorkingSetMegabytes());
    EndRun(window, module, runFolder);
    return measured == ticks ? 0 : 1;
}

// One frame into the window's own DC, as its paint draws it.
static void ComposeWindowFrame(HWND window)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    ComposeFrame(window, dc);
    ReleaseDC(window, dc);
}

static int RunFadePaint(const char* pictures)
{
    char runFolder[MAX_PATH];
    HMODULE module;
    HWND window = StartRunWindow(runFolder, sizeof(runFolder), pictures, 2, 1, &module);
    if (!window)
        return 1;
    // The paints below are a fade's only while the fade of the first pictures runs.
    int fading = PumpRunUntil(FirstPicturesFading, 60000);
    ComposeWindowFrame(window); // makes the buffer, as the first paint does
    double total = 0.0, fastest = 1e9, slowest = 0.0;
    for (int paint = 0; paint < FadePaints; ++paint)
    {
        EngineState.fadeLevel = 10 + paint * 8;
        LARGE_INTEGER before = Now();
        ComposeWindowFrame(window);
        double took = Milliseconds(before, Now());
        total += took;
        if (took < fastest)
            fastest = took;
        if (took > slowest)
            slowest = took;
    }
    EngineState.fadeLevel = 100;
    LARGE_INTEGER before = Now();
    ComposeWindowFrame(window);
    double settled = Milliseconds(before, Now());
    char monitors[256];
    DescribeMonitors(monitors, sizeof(monitors));
    printf("paint during a fade, 2 pictures of %dx%d JPEG on %s\n"
           "  mean %.0f ms, fastest %.0f ms, slowest %.0f ms over %d paints%s; settled paint %.0f ms; "
           "peak working set %.1f MB\n",
           PictureWidth, PictureHeight, monitors, total / FadePaints, fastest, slowest, FadePaints,
           fading ? "" : " [NO FADE]", settled, PeakWorkingSetMegabytes());
    EndRun(window, module, runFolder);
    return 0;
}

static int RunChild(const char* arguments)
{
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof(self));
    char commandLine[MAX_PATH * 3];
    snprintf(commandLine, sizeof(commandLine), "\"%s\" %s", self, arguments);
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, commandLine, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process))
        return 1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)exitCode;
}

static double OneDecodeMilliseconds(const char* pictures)
{
    char path[MAX_PATH];
    PicturePath(path, sizeof(path), pictures, 0);
    ImageService picture;
    LARGE_INTEGER before = Now();
    HRESULT result = picture.Load(path);
    double took = Milliseconds(before, Now());
    return result == S_OK ? took : -1.0;
}

int main(int argc, char** argv)
{
    setvbuf(stdout, NULL, _IONBF, 0);
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (argc >= 4 && strcmp(argv[1], "startup") == 0)
        return RunStartup(atoi(argv[2]), argv[3]);
    if (argc >= 3 && strcmp(argv[1], "keypress") == 0)
        return RunKeyPress(argv[2]);
    if (argc >= 4 && strcmp(argv[1], "catalogue") == 0)
        return RunCatalogue(argv[2], argv[3]);
    if (argc >= 3 && strcmp(argv[1], "trials") == 0)
        return RunTrials(argv[2]);
    if (argc >= 4 && strcmp(argv[1], "tick") == 0)
        return RunTicks(atoi(argv[2]), argv[3]);
    if (argc >= 3 && strcmp(argv[1], "fadepaint") == 0)
        return RunFadePaint(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "decode") == 0)
    {
        // The codecs not yet loaded and no memory yet used, as at a saver's start.
        double took = OneDecodeMilliseconds(argv[2]);
        printf("one decode as a process's first %.0f ms\n", took);
        return took < 0.0;
    }

    // "startups N...": only the start-ups with these picture counts.
    int onlyStartups = argc >= 2 && strcmp(argv[1], "startups") == 0;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    char folder[MAX_PATH];
    LARGE_INTEGER before = Now();
    if (!MakePictureFolder(folder, sizeof(folder)))
    {
        printf("could not make the pictures\n");
        return 1;
    }
    // The monitors the figures were taken on: a run whose display came up
    // other than the layout asked for says so in its first line.
    RefreshMonitorTable(NULL);
    char monitors[256];
    DescribeMonitors(monitors, sizeof(monitors));
    printf("made %d pictures of %dx%d JPEG in %.0f ms; %lu cores, %d workers; %s; one decode on this thread %.0f "
           "ms\n",
           MostPictures, PictureWidth, PictureHeight, Milliseconds(before, Now()),
           (unsigned long)system.dwNumberOfProcessors, WorkerCountFor(0), monitors, OneDecodeMilliseconds(folder));
    char decodeArguments[MAX_PATH + 32];
    snprintf(decodeArguments, sizeof(decodeArguments), "decode \"%s\"", folder);
    int failures = RunChild(decodeArguments) != 0;
    static const int counts[] = {1, 10, 100, MostPictures};
    int countCount = onlyStartups ? argc - 2 : (int)(sizeof(counts) / sizeof(counts[0]));
    for (int k = 0; k < countCount; ++k)
    {
        char arguments[MAX_PATH + 32];
        int count = onlyStartups ? atoi(argv[k + 2]) : counts[k];
        if (count < 1 || count > MostPictures)
            continue;
        snprintf(arguments, sizeof(arguments), "startup %d \"%s\"", count, folder);
        failures += RunChild(arguments) != 0;
    }
    if (onlyStartups)
    {
        RemoveFolder(folder);
        return failures;
    }
    static const char* const scenarios[] = {"keypress", "catalogue one-by-one", "catalogue workers",
                                            "trials",   "tick 0",               "tick 1",
                                            "fadepaint"};
    for (const char* scenario : scenarios)
    {
        char arguments[MAX_PATH + 64];
        snprintf(arguments, sizeof(arguments), "%s \"%s\"", scenario, folder);
        failures += RunChild(arguments) != 0;
    }
    RemoveFolder(folder);
    return failures;
}
