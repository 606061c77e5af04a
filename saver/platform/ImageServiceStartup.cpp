// The decoder runs while any ImageService object lives: COM on the loading
// thread and one imaging factory, made by the first Load and released by the
// last destruction. One critical section guards the count and the DC cache.
#include "platform/ImageServiceStartup.h"

namespace
{

const int MemoryDCCacheSize = 4;

// The decoder's start-up and the cache of memory DCs, shared by all objects.
struct ImageDecoderState
{
    CRITICAL_SECTION lock;          // guards every field below
    int liveObjects;                // objects that hold the decoder running
    IWICImagingFactory* factory;    // the running decoder, NULL when stopped
    int ownsCom;                    // our CoInitializeEx succeeded and needs its CoUninitialize
    DWORD comThread;                // the thread that made that call
    HDC cachedDCs[MemoryDCCacheSize]; // memory DCs with nothing selected, ready to lend
    int cachedDCCount;
};

ImageDecoderState DecoderState;
INIT_ONCE DecoderStateOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK InitializeDecoderState(PINIT_ONCE, PVOID, PVOID*)
{
    InitializeCriticalSection(&DecoderState.lock);
    return TRUE;
}

void LockDecoderState()
{
    InitOnceExecuteOnce(&DecoderStateOnce, InitializeDecoderState, NULL, NULL);
    EnterCriticalSection(&DecoderState.lock);
}

void UnlockDecoderState()
{
    LeaveCriticalSection(&DecoderState.lock);
}

int StartImageDecoder()
{
    // The dialogs may have started COM on this thread already (S_FALSE: one more reference to
    // balance) or in the multithreaded apartment (RPC_E_CHANGED_MODE: usable, nothing to balance).
    HRESULT comResult = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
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
    DecoderState.factory = factory;
    DecoderState.ownsCom = ownsCom;
    DecoderState.comThread = GetCurrentThreadId();
    return 1;
}

void StopImageDecoder()
{
    DecoderState.factory->Release();
    DecoderState.factory = NULL;
    // CoUninitialize belongs to the thread that initialised; another thread must not unbalance it.
    if (DecoderState.ownsCom && DecoderState.comThread == GetCurrentThreadId())
        CoUninitialize();
    DecoderState.ownsCom = 0;
}

} // namespace

void AcquireImageDecoder()
{
    LockDecoderState();
    ++DecoderState.liveObjects;
    UnlockDecoderState();
}

int StartImageDecoderForLoad()
{
    LockDecoderState();
    int running = DecoderState.factory != NULL || StartImageDecoder();
    UnlockDecoderState();
    return running;
}

void ReleaseImageDecoder()
{
    LockDecoderState();
    if (DecoderState.liveObjects > 0 && --DecoderState.liveObjects == 0 && DecoderState.factory)
        StopImageDecoder();
    UnlockDecoderState();
}

IWICImagingFactory* ImageDecoderFactory()
{
    LockDecoderState();
    IWICImagingFactory* factory = DecoderState.factory;
    UnlockDecoderState();
    return factory;
}

HDC TakeMemoryDC()
{
    HDC dc = NULL;
    LockDecoderState();
    if (DecoderState.cachedDCCount > 0)
        dc = DecoderState.cachedDCs[--DecoderState.cachedDCCount];
    UnlockDecoderState();
    return dc ? dc : CreateCompatibleDC(NULL);
}

void GiveBackMemoryDC(HDC dc)
{
    if (!dc)
        return;
    LockDecoderState();
    int kept = DecoderState.cachedDCCount < MemoryDCCacheSize;
    if (kept)
        DecoderState.cachedDCs[DecoderState.cachedDCCount++] = dc;
    UnlockDecoderState();
    if (!kept)
        DeleteDC(dc);
}
