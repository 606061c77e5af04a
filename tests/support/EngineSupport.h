#pragma once
// Saver runs driven by the test: a settings file and solid-colour pictures in
// a fresh folder, the real saver window started from them, and frames and
// timer ticks only when the test asks (nothing pumps its messages), so every
// paint and every index step is the test's own.
#include <gtest/gtest.h>
#include "support/ColoursAndRects.h"
#include <windows.h>
#include <string>

struct WorkerPoolRecord;

enum
{
    EngineRunPictureCapacity = 16
};

struct EngineRunRecord
{
    char folder[MAX_PATH];                            // holds Slidora.ini and the pictures
    char picturePaths[EngineRunPictureCapacity][MAX_PATH];
    int pictureCount;
    HWND parent;                                      // the preview's parent, 0 for full screen
    HWND window;                                      // the saver window, 0 until started
};

// A fresh folder whose Slidora.ini the settings file functions use from now on.
// The file starts with the settings the engine tests rely on: no fade, no
// caption, no clock, pictures stretched, each monitor its own picture.
int BeginEngineRun(EngineRunRecord* run);

// Sets one key of section Setting in the run's settings file.
int SetRunSetting(EngineRunRecord* run, const char* key, int value);

// Sets a text key of section Setting (font names).
int SetRunSettingText(EngineRunRecord* run, const char* key, const char* value);

// Lists path as the run's picture source number (PICTURE_FILE_001 onwards).
int SetRunSource(EngineRunRecord* run, int number, const char* path);

// Writes large.jpg in the run's folder, 4096 x 4096 in colour, whose decode
// ends long after those of the run's small pictures, and lists it as source number.
int ListLargeRunPicture(EngineRunRecord* run, int number, COLORREF colour);

// Writes count solid pictures (24-bit BMP, 64 x 48) in the given colours and
// lists them as the picture sources, in order.
int AddRunPictures(EngineRunRecord* run, const COLORREF* colours, int count);

// One key of section Setting and its value, a row of the settings a run starts with.
struct RunSettingRow
{
    const char* key;
    int value;
};

// Begins run with the given settings over the engine tests' own, adds the
// first pictureCount of RunColours as its pictures and starts its window (full
// screen when previewWidth is 0); the window, or 0 when any step failed.
HWND StartRunWith(EngineRunRecord* run, const RunSettingRow* settings, int settingCount, int pictureCount,
                  int previewWidth, int previewHeight);

// Creates the saver window through the host (full screen, or a preview inside
// a parent of the given client size when previewWidth > 0); WM_CREATE starts the
// engine. Returns once the catalogue is complete (WaitForPlaylist).
HWND StartRunWindow(EngineRunRecord* run, int previewWidth, int previewHeight);

// Whether what a test waits for has come: asked once with no message before
// any is dispatched, then after each message dispatched.
typedef int (*DispatchedTestFunction)(const MSG* dispatched, void* context);

// Dispatches the window's messages from firstMessage to lastMessage, and
// nothing else, until reached says so or the limit passes; 1 when it did.
int DispatchWindowMessagesUntil(HWND window, UINT firstMessage, UINT lastMessage, DispatchedTestFunction reached,
                                void* context, DWORD limitMilliseconds);

// Dispatches the window's catalogue messages, and nothing else, until the
// Playlist is complete; 1 when it is.
int WaitForPlaylist(HWND window);

// Dispatches the window's catalogue messages, and nothing else, until at
// least entries are in the Playlist (at most 30 s); 1 when they are.
int WaitForEntries(HWND window, int entries);

// Dispatches the window's decodes ahead, and nothing else, until none is on
// its way, so that a test may change files without racing a worker's read;
// 1 when none is.
int WaitForPicturesAhead(HWND window);

// Steps the fade that runs to its end, each step's frame composed, as its
// timer and the paints it asks for would.
void RunFadeToItsEnd(HWND window);

// Destroys the window (WM_DESTROY ends the engine and saves), waits for its workers, takes the
// quit message and everything else the run posted off the queue, and removes the folder.
void EndEngineRun(EngineRunRecord* run);

// Takes bytes of the pool's picture memory as a job does, in turn with the
// decodes, waiting for those in flight to give theirs back; no decode that
// needs more than the rest starts until it is let go. The bytes held, which
// LetPictureMemoryGo gives back (0 when the pool stopped first).
long long HoldPictureMemory(WorkerPoolRecord* pool, long long bytes);
void LetPictureMemoryGo(WorkerPoolRecord* pool, long long held);

// A frame drawn into the window's own DC, as its paint draws it, without a
// paint message (nothing pumps the test's messages): the frame a timer asks
// for, which moves the show on, unless entries from the catalogue asked for
// one of the new monitors alone.
void ComposeWindowFrame(HWND window);

// The clock box as a frame of window measures it, on the window's own DC.
SIZE MeasureWindowClockBox(HWND window);

// Paints the whole client area of window in colour, a marker that shows what
// a frame left untouched.
void FillClient(HWND window, COLORREF colour);

// The pixel at client point (x, y) of window, as the window's DC holds it.
COLORREF ClientPixel(HWND window, int x, int y);

// The pixel at the centre of rect in the window's client coordinates.
COLORREF ClientPixelAtCentre(HWND window, const RECT* rect);


// A client point and the colour a frame should leave there.
struct ClientPixelRow
{
    int x, y;
    COLORREF expected;
};

// Expects each row's pixel within tolerance (per channel) of its colour; what
// names the case in the failure message.
void ExpectClientPixels(HWND window, const char* what, const ClientPixelRow* rows, int count, int tolerance);

// Colours that the pictures of a run are told apart by.
extern const COLORREF RunColours[EngineRunPictureCapacity];

// A test fixture whose run is ended after every test, also one an ASSERT cut short.
class EngineRunTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EndEngineRun(&run);
    }

    EngineRunRecord run = {};
};
