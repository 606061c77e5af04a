// The decoder runs per thread while any ImageService object of that thread
// lives: COM on the thread and the thread's own imaging factory, made by the
// first Load and released by the last destruction. A worker thread enters the
// multithreaded apartment for its whole life and keeps its factory as long.
// The memory DCs are shared by every thread, guarded by one critical section.
#include "platform/ImageServiceStartup.h"

namespace
{

const int MemoryDCCacheSize = 4;

// The decoder of one thread; each thread has its own, so no lock guards it.
struct ThreadDecoderRecord
{
    int liveObjects;             // objects of this thread that hold the decoder running
    IWICImagingFactory* factory; // the running decoder, NULL when stopped
    int ownsCom;                 // our CoInitializeEx for the decoder needs its CoUninitialize
    int workerOwnsCom;           // the worker's own CoInitializeEx needs its CoUninitialize
};

thread_local ThreadDecoderRecord ThreadDecoder;

// The cache of memory DCs, shared by all threads.
struct MemoryDCCacheRecord
{
    CRITICAL_SECTION lock;            // guards every field below
    HDC cachedDCs[MemoryDCCacheSize]; // memory DCs with nothing selected, ready to lend
    int cachedDCCount;
};

MemoryDCCacheRecord MemoryDCCache;
INIT_ONCE MemoryDCCacheOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK InitializeMemoryDCCache(PINIT_ONCE, PVOID, PVOID*)
{
    InitializeCriticalSection(&MemoryDCCache.lock);
    return TRUE;
}

void LockMemoryDCCache()
{
    InitOnceExecuteOnce(&MemoryDCCacheOnce, InitializeMemoryDCCache, NULL, NULL);
    EnterCriticalSection(&MemoryDCCache.lock);
}

int StartThreadDecoder(DWORD apartment)
{
    // The dialogs may have started COM on this thread already (S_FALSE: one more reference to
    // balance) or in the other apartment (RPC_E_CHANGED_MODE: usable, nothing to balance).
    HRESULT comResult = CoInitializeEx(NULL, apartment | COINIT_DISABLE_OLE1DDE);
    if (FAILED(comResult) && comResult != RPC_E_CHANGED_MODE)
        return 0;
    int ownsCom = SUCCEEDED(comResult);
    IWICImagingFactory* factory = NULL;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                (void**)&factory)) ||
        !factory)
    {
        if (ownsCom)
            CoUninitialize();
        return 0;
    }
    ThreadDecoder.factory = factory;
    ThreadDecoder.ownsCom = ownsCom;
    return 1;
}

void StopThreadDecoder()
{
    ThreadDecoder.factory->Release();
    ThreadDecoder.factory = NULL;
    if (ThreadDecoder.ownsCom)
        CoUninitialize();
    ThreadDecoder.ownsCom = 0;
}

} // namespace

void AcquireImageDecoder()
{
    ++ThreadDecoder.liveObjects;
}

int StartImageDecoderForLoad()
{
    // A thread that never asked for an apartment is the window's or a dialog's:
    // the shell's pickers there need a single-threaded one.
    return ThreadDecoder.factory != NULL || StartThreadDecoder(COINIT_APARTMENTTHREADED);
}

void ReleaseImageDecoder()
{
    if (ThreadDecoder.liveObjects > 0 && --ThreadDecoder.liveObjects == 0 && ThreadDecoder.factory)
        StopThreadDecoder();
}

int StartWorkerImageDecoder()
{
    HRESULT comResult = CoInitializeEx(NULL, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE);
    if (FAILED(comResult) && comResult != RPC_E_CHANGED_MODE)
        return 0;
    ThreadDecoder.workerOwnsCom = SUCCEEDED(comResult);
    ++ThreadDecoder.liveObjects;
    // Every pool is started to decode: the factory is made before the first
    // job, which then waits for nothing but its file. One that cannot be made
    // now is tried again by the first load.
    if (!ThreadDecoder.factory)
        StartThreadDecoder(COINIT_MULTITHREADED);
    return 1;
}

void StopWorkerImageDecoder()
{
    ReleaseImageDecoder();
    if (ThreadDecoder.workerOwnsCom)
        CoUninitialize();
    ThreadDecoder.workerOwnsCom = 0;
}

IWICImagingFactory* ImageDecoderFactory()
{
    return ThreadDecoder.factory;
}

HDC TakeMemoryDC()
{
    HDC dc = NULL;
    LockMemoryDCCache();
    if (MemoryDCCache.cachedDCCount > 0)
        dc = MemoryDCCache.cachedDCs[--MemoryDCCache.cachedDCCount];
    LeaveCriticalSection(&MemoryDCCache.lock);
    return dc ? dc : CreateCompatibleDC(NULL);
}

void GiveBackMemoryDC(HDC dc)
{
    if (!dc)
        return;
    LockMemoryDCCache();
    int kept = MemoryDCCache.cachedDCCount < MemoryDCCacheSize;
    if (kept)
        MemoryDCCache.cachedDCs[MemoryDCCache.cachedDCCount++] = dc;
    LeaveCriticalSection(&MemoryDCCache.lock);
    if (!kept)
        DeleteDC(dc);
}
