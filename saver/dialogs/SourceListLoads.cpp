// Add File's trial loads on worker threads: the dialog stays responsive, a
// progress bar made here over the list's label row shows how far they are,
// the buttons that change the list or end the dialog wait, and the decoded
// files go in, in the order the loads were asked for, as each becomes known.
#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>
#include "platform/ImageService.h"
#include "platform/WorkerPool.h"
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"
#include "dialogs/resource.h"

enum
{
    FileLoadProgressId = 4090 // the progress bar; no template control has this id
};

// One trial load: made on the dialog's thread, run on a worker, posted back.
struct FileLoadJobRecord
{
    WorkerJobRecord job;
    HWND dialog;
    int32_t generation;        // the Add File it belongs to
    int32_t sequence;          // its place in the order the files go in
    int32_t decoded;           // the result: 1 when the file is a picture
    char path[PathBufferSize];
};

// The pending loads of the settings dialog; its thread only.
struct FileLoadsRecord
{
    WorkerPoolRecord* pool;     // null when no loads are pending
    WorkerPoolRecord* retiring; // told to stop when the list filled, its last loads maybe still running
    HWND progress;              // the progress bar, while loads are pending
    int32_t generation;         // counts the Add Files; a result of another is freed unread
    int32_t index;              // where each decoded file goes in the list
    int32_t total;              // loads asked for
    int32_t applied;            // loads whose file went in or was skipped, in order
    FileLoadJobRecord** arrived; // total slots by sequence, results held until their turn
};

static FileLoadsRecord FileLoads;

// Stands in the order for a load that could not be asked for: a file that did
// not decode. Never allocated, so memory running out cannot leave a gap in
// the order that would hold the later files and the buttons back.
static FileLoadJobRecord LoadNotAsked;

static void FreeFileLoad(FileLoadJobRecord* load)
{
    if (load != &LoadNotAsked)
        free(load);
}

// The buttons that change the list or end the dialog with it.
static const int LockedButtons[] = {IDOK, IDC_EDIT, IDC_DELETE, IDC_DELETE_ALL, IDC_ADD_FILE, IDC_ADD_FOLDER};

// A control that is disabled while it has the focus leaves the focus with no
// window, and the dialog's keys, Esc among them, would then reach nothing
// until the person clicked a control: the list takes the focus first.
static void EnableLockedButtons(HWND dialog, BOOL enable)
{
    HWND focus = GetFocus();
    for (int id : LockedButtons)
    {
        HWND button = GetDlgItem(dialog, id);
        if (!enable && button == focus)
            SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, IDC_SOURCE_LIST), TRUE);
        EnableWindow(button, enable);
    }
}

// On a worker.
static void TrialLoad(void* context, WorkerPoolRecord*)
{
    FileLoadJobRecord* load = (FileLoadJobRecord*)context;
    load->decoded = TrialLoadPicture(load->path);
}

// On a worker.
static void RunFileLoad(WorkerJobRecord* job, WorkerPoolRecord* pool)
{
    FileLoadJobRecord* load = (FileLoadJobRecord*)job;
    if (!RunWithPictureMemory(pool, load->path, TrialLoad, load) ||
        !PostWorkerResult(pool, load->dialog, FileLoadMessage, (LPARAM)load))
        free(load);
}

static void DiscardFileLoad(WorkerJobRecord* job)
{
    free(job);
}

// The label row above the list, from the list's left to its right edge.
static RECT LabelRow(HWND dialog)
{
    RECT list = {0, 0, 0, 0};
    RECT button = {0, 0, 0, 0};
    GetWindowRect(GetDlgItem(dialog, IDC_SOURCE_LIST), &list);
    GetWindowRect(GetDlgItem(dialog, IDC_ADD_FILE), &button);
    RECT row = {list.left, button.top, list.right, button.bottom};
    MapWindowPoints(NULL, dialog, (POINT*)&row, 2);
    return row;
}

// The controls under the bar leave its place alone when they paint: Windows
// paints sibling controls from the top of their order down, so a button
// disabled under the bar would otherwise draw over it.
static void ClipControlsUnder(HWND dialog, HWND bar, const RECT* row)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        RECT place = {0, 0, 0, 0};
        RECT common;
        GetWindowRect(child, &place);
        MapWindowPoints(NULL, dialog, (POINT*)&place, 2);
        if (child != bar && IntersectRect(&common, &place, row))
            SetWindowLongPtrA(child, GWL_STYLE, GetWindowLongPtrA(child, GWL_STYLE) | WS_CLIPSIBLINGS);
    }
}

static HWND MakeProgressBar(HWND dialog, int total)
{
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    RECT row = LabelRow(dialog);
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, row.left, row.top,
                               row.right - row.left, row.bottom - row.top, dialog, (HMENU)(INT_PTR)FileLoadProgressId,
                               (HINSTANCE)GetWindowLongPtrA(dialog, GWLP_HINSTANCE), NULL);
    if (bar)
    {
        SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ClipControlsUnder(dialog, bar, &row);
        SendMessageA(bar, PBM_SETRANGE32, 0, total);
        SendMessageA(bar, PBM_SETPOS, 0, 0);
    }
    return bar;
}

// Gives the dialog back from the pending loads, whose pool the caller has
// stopped or retired: results not applied freed, the bar gone, the buttons back.
static void CloseFileLoads(HWND dialog)
{
    FileLoads.pool = NULL;
    for (int k = 0; FileLoads.arrived && k < FileLoads.total; ++k)
        FreeFileLoad(FileLoads.arrived[k]);
    free(FileLoads.arrived);
    FileLoads.arrived = NULL;
    if (FileLoads.progress)
        DestroyWindow(FileLoads.progress);
    FileLoads.progress = NULL;
    ++FileLoads.generation;
    EnableLockedButtons(dialog, TRUE);
}

// Ends the pending loads: the workers stopped (a load still running after
// the wait is left to the process; its post then finds no current Add File).
static void EndFileLoads(HWND dialog)
{
    if (!FileLoads.pool)
        return;
    StopWorkerPool(FileLoads.pool, WorkerStopWait);
    CloseFileLoads(dialog);
    DropPostedWorkerResults(dialog, FileLoadMessage, DiscardFileLoad);
}

// Ends the pending loads without waiting for the workers: a decode of seconds
// still running would hold the dialog. Their pool is stopped later, at the
// dialog's end or the next Add File; what they post meanwhile belongs to no
// current Add File and is freed unread.
static void RetireFileLoads(HWND dialog)
{
    SignalWorkerPoolStop(FileLoads.pool);
    FileLoads.retiring = FileLoads.pool;
    CloseFileLoads(dialog);
}

static void StopRetiringFileLoads(DWORD waitMilliseconds)
{
    if (FileLoads.retiring)
        StopWorkerPool(FileLoads.retiring, waitMilliseconds);
    FileLoads.retiring = NULL;
}

int FileLoadsPending()
{
    return FileLoads.pool != NULL;
}

void StartFileLoads(HWND dialog, int index, char (*paths)[PathBufferSize], int count)
{
    EndFileLoads(dialog);
    // A person takes longer to free lines and pick files than the loads
    // running when the list filled take to end, so this seldom waits; a pool
    // stopped without the wait would be left to the process.
    StopRetiringFileLoads(WorkerStopWait);
    if (count <= 0)
        return;
    FileLoads.arrived = (FileLoadJobRecord**)calloc((size_t)count, sizeof(FileLoadJobRecord*));
    FileLoads.pool = FileLoads.arrived ? StartWorkerPool(0, DefaultPictureMemoryBudget) : NULL;
    if (!FileLoads.pool)
    {
        // No worker: the loads are made here, one by one, as the only way left.
        free(FileLoads.arrived);
        FileLoads.arrived = NULL;
        HWND list = GetDlgItem(dialog, IDC_SOURCE_LIST);
        for (int k = 0; k < count; ++k)
            InsertFileEntry(list, index, paths[k], 0);
        return;
    }
    ++FileLoads.generation;
    FileLoads.index = index;
    FileLoads.total = count;
    FileLoads.applied = 0;
    EnableLockedButtons(dialog, FALSE);
    FileLoads.progress = MakeProgressBar(dialog, count);
    for (int k = 0; k < count; ++k)
    {
        FileLoadJobRecord* load = (FileLoadJobRecord*)calloc(1, sizeof(FileLoadJobRecord));
        if (load)
        {
            load->job.run = RunFileLoad;
            load->job.discard = DiscardFileLoad;
            load->dialog = dialog;
            load->generation = FileLoads.generation;
            load->sequence = k;
            memcpy(load->path, paths[k], PathBufferSize);
            if (QueueWorkerJob(FileLoads.pool, &load->job))
                continue;
            free(load);
        }
        FileLoads.arrived[k] = &LoadNotAsked;
    }
    ApplyFileLoad(dialog, 0);
}

void ApplyFileLoad(HWND dialog, LPARAM result)
{
    FileLoadJobRecord* load = (FileLoadJobRecord*)result;
    if (load)
    {
        if (!FileLoads.pool || load->generation != FileLoads.generation || load->sequence < 0 ||
            load->sequence >= FileLoads.total || FileLoads.arrived[load->sequence])
        {
            free(load);
            return;
        }
        FileLoads.arrived[load->sequence] = load;
    }
    if (!FileLoads.pool)
        return;
    HWND list = GetDlgItem(dialog, IDC_SOURCE_LIST);
    while (FileLoads.applied < FileLoads.total && FileLoads.arrived[FileLoads.applied])
    {
        FileLoadJobRecord* next = FileLoads.arrived[FileLoads.applied];
        if (next->decoded)
            InsertLoadedFileEntry(list, FileLoads.index, next->path);
        FreeFileLoad(next);
        FileLoads.arrived[FileLoads.applied] = NULL;
        ++FileLoads.applied;
    }
    if (FileLoads.progress)
        SendMessageA(FileLoads.progress, PBM_SETPOS, (WPARAM)FileLoads.applied, 0);
    if (FileLoads.applied >= FileLoads.total)
        EndFileLoads(dialog);
    // A full list takes none of the files still loading: a selection stops going in there.
    else if (SendMessageA(list, LB_GETCOUNT, 0, 0) >= SourceListCapacity)
        RetireFileLoads(dialog);
}

void CancelFileLoads(HWND dialog)
{
    // The dialog ends: a decode that outlasts the wait below must not post a
    // result after the queue was emptied, where the dialog's end would drop it unfreed.
    CloseWorkerPosts(FileLoads.pool);
    CloseWorkerPosts(FileLoads.retiring);
    EndFileLoads(dialog);
    StopRetiringFileLoads(WorkerStopWait);
    DropPostedWorkerResults(dialog, FileLoadMessage, DiscardFileLoad);
}
