// Figures of the slideshow engine with large pictures: the time from start to
// the first frame with 10, 100 and 1024 pictures of 4000 x 3000, the time of
// one paint during a fade with two such pictures, and the peak working set.
// Each scenario runs in a process of its own, so its peak is its own.
//   SlidoraBench.exe                       all scenarios
//   SlidoraBench.exe startup N FOLDER      one start-up with N pictures of FOLDER
//   SlidoraBench.exe fadepaint FOLDER      paints during a fade
#include <windows.h>
#include <psapi.h>
#include <wincodec.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "catalogue/Playlist.h"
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

static double PeakWorkingSetMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters;
    memset(&counters, 0, sizeof(counters));
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return -1.0;
    return (double)counters.PeakWorkingSetSize / (1024.0 * 1024.0);
}

static double MillisecondsSinceProcessStart()
{
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1.0;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER start = {{created.dwLowDateTime, created.dwHighDateTime}};
    ULARGE_INTEGER current = {{now.dwLowDateTime, now.dwHighDateTime}};
    return (double)(current.QuadPart - start.QuadPart) / 10000.0;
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
        char modulePath[1024];
        DWORD length = GetModuleFileNameA(module, modulePath, sizeof(modulePath));
        SetSettingsModulePath(length > 0 && length < sizeof(modulePath) ? modulePath : NULL);
    }
    return module;
}

static void EndRun(HWND window, HMODULE module, const char* runFolder)
{
    if (window)
        DestroyWindow(window);
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        ;
    if (module)
        FreeLibrary(module);
    RemoveFolder(runFolder);
}

// Dispatches what the new window receives until its first WM_PAINT has been
// handled; a close on lost activation would end the measurement, so it is dropped.
static int PumpUntilFirstPaint(HWND window)
{
    MSG message;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 600000)
    {
        if (!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_CLOSE || message.message == WM_QUIT)
            continue;
        DispatchMessageA(&message);
        if (message.message == WM_PAINT && message.hwnd == window)
            return 1;
    }
    return 0;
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
    int painted = window && PumpUntilFirstPaint(window);
    LARGE_INTEGER firstFrame = Now();
    double sinceProcessStart = MillisecondsSinceProcessStart();
    printf("start-up with %4d pictures of %dx%d JPEG: playlist %d, StartSaver %.0f ms, first frame %.0f ms after "
           "window creation (%.0f ms after process start)%s; peak working set %.1f MB\n",
           pictureCount, PictureWidth, PictureHeight, Playlist.count, Milliseconds(created, started),
           Milliseconds(created, firstFrame), sinceProcessStart, painted ? "" : " [NO PAINT]",
           PeakWorkingSetMegabytes());
    EndRun(window, module, runFolder);
    return painted ? 0 : 1;
}

static int RunFadePaint(const char* pictures)
{
    char runFolder[MAX_PATH];
    HMODULE module = PrepareRun(runFolder, sizeof(runFolder), pictures, 2, 1);
    if (!module)
        return 1;
    HWND window = CreateScreenSaverWindow((HINSTANCE)module, NULL);
    if (!window)
    {
        EndRun(window, module, runFolder);
        return 1;
    }
    ComposeFrame(window); // makes the buffer, as the first paint does
    double total = 0.0, fastest = 1e9, slowest = 0.0;
    for (int paint = 0; paint < FadePaints; ++paint)
    {
        EngineState.fadeLevel = 10 + paint * 8;
        LARGE_INTEGER before = Now();
        ComposeFrame(window);
        double took = Milliseconds(before, Now());
        total += took;
        if (took < fastest)
            fastest = took;
        if (took > slowest)
            slowest = took;
    }
    EngineState.fadeLevel = 100;
    LARGE_INTEGER before = Now();
    ComposeFrame(window);
    double settled = Milliseconds(before, Now());
    printf("paint during a fade, 2 pictures of %dx%d JPEG on %d monitors:", PictureWidth, PictureHeight,
           MonitorTable.monitorCount);
    for (int k = 0; k < MonitorTable.monitorCount && k < 4; ++k)
    {
        const RECT* rect = &MonitorTable.monitorRects[k];
        printf(" %ldx%ld", (long)(rect->right - rect->left), (long)(rect->bottom - rect->top));
    }
    printf("\n  mean %.0f ms, fastest %.0f ms, slowest %.0f ms over %d paints; settled paint %.0f ms; "
           "peak working set %.1f MB\n",
           total / FadePaints, fastest, slowest, FadePaints, settled, PeakWorkingSetMegabytes());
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

int main(int argc, char** argv)
{
    setvbuf(stdout, NULL, _IONBF, 0);
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (argc >= 4 && strcmp(argv[1], "startup") == 0)
        return RunStartup(atoi(argv[2]), argv[3]);
    if (argc >= 3 && strcmp(argv[1], "fadepaint") == 0)
        return RunFadePaint(argv[2]);

    char folder[MAX_PATH];
    LARGE_INTEGER before = Now();
    if (!MakePictureFolder(folder, sizeof(folder)))
    {
        printf("could not make the pictures\n");
        return 1;
    }
    printf("made %d pictures of %dx%d JPEG in %.0f ms\n", MostPictures, PictureWidth, PictureHeight,
           Milliseconds(before, Now()));
    int failures = 0;
    static const int counts[] = {10, 100, MostPictures};
    for (int count : counts)
    {
        char arguments[MAX_PATH + 32];
        snprintf(arguments, sizeof(arguments), "startup %d \"%s\"", count, folder);
        failures += RunChild(arguments) != 0;
    }
    char arguments[MAX_PATH + 32];
    snprintf(arguments, sizeof(arguments), "fadepaint \"%s\"", folder);
    failures += RunChild(arguments) != 0;
    RemoveFolder(folder);
    return failures;
}
