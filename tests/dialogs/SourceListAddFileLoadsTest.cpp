// Add File's trial loads on the workers: a progress bar over the list's label
// row, the list's buttons and OK disabled while they are pending, the files in
// Add File's order once known, and Cancel or the close box dropping them.
#include "SourceListFixture.h"
#include "platform/ScreenSaverHost.h"
#include "support/ColoursAndRects.h"
#include "support/CraftedPictures.h"
#include "support/PictureFixtures.h"
#include "support/ProcessResources.h"
#include "support/SourcesSupport.h"
#include "support/TestFolders.h"
#include "dialogs/Dialogs.h"
#include "settings/Settings.h"
#include "dialogs/resource.h"
#include <commctrl.h>
#include <stdio.h>

namespace
{

const int LockedButtonIds[] = {IDOK, IDC_EDIT, IDC_DELETE, IDC_DELETE_ALL, IDC_ADD_FILE, IDC_ADD_FOLDER};

class SourceListAddFileLoads : public SourceListTest
{
protected:
    // count copies of a JPEG large enough that their loads outlast a step of the driver,
    // the names in the open dialog's typed form.
    std::string WriteLargePictures(int count, std::vector<std::string>* paths)
    {
        std::string first = Picture("L000.jpg");
        EXPECT_EQ(1, WriteTwoColourPicture(first.c_str(), "jpg", 2400, 1800, RGB(10, 20, 30), RGB(90, 80, 70)));
        std::string typed;
        for (int k = 0; k < count; ++k)
        {
            char name[32];
            snprintf(name, sizeof(name), "L%03d.jpg", k);
            if (k > 0)
                EXPECT_TRUE(CopyFileA(first.c_str(), Picture(name).c_str(), FALSE)) << name;
            typed += std::string(typed.empty() ? "" : " ") + "\"" + name + "\"";
            paths->push_back(Picture(name));
        }
        return typed;
    }
};

// What the dialog shows while the loads are pending.
struct PendingViewRecord
{
    int seen = 0;
    HWND bar = NULL;
    RECT barRect = {0, 0, 0, 0};
    RECT rowRect = {0, 0, 0, 0};      // the Add File button's top and bottom, the list's left and right
    int enabledButtons = -1;
    int focusUsable = -1;
    int barKeptOverButtons = -1;
};

RECT ClientRectOf(HWND dialog, HWND control)
{
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(control, &rect);
    MapWindowPoints(NULL, dialog, (POINT*)&rect, 2);
    return rect;
}

// The dialog's pixels along the row through the middle of control, read
// through the dialog's own DC, which its controls draw into.
std::vector<COLORREF> DialogRowThrough(HWND dialog, HWND control)
{
    RECT rect = ClientRectOf(dialog, control);
    std::vector<COLORREF> row;
    HDC dc = GetDC(dialog);
    if (!dc)
        return row;
    int y = (rect.top + rect.bottom) / 2;
    for (int x = rect.left; x < rect.right; ++x)
        row.push_back(GetPixel(dc, x, y));
    ReleaseDC(dialog, dc);
    return row;
}

// 1 when the bar stays whole over each button of its row that paints again:
// Windows paints siblings from the top of their order down, so a button
// covered by the bar paints after it.
int BarStaysOverButtons(HWND dialog, HWND bar)
{
    RedrawWindow(dialog, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (int id : {IDC_EDIT, IDC_DELETE, IDC_DELETE_ALL, IDC_ADD_FILE, IDC_ADD_FOLDER})
    {
        HWND button = GetDlgItem(dialog, id);
        std::vector<COLORREF> before = DialogRowThrough(dialog, button);
        InvalidateRect(button, NULL, TRUE);
        UpdateWindow(button);
        if (before.empty() || DialogRowThrough(dialog, button) != before)
            return 0;
    }
    return bar != NULL;
}

// 1 when the keyboard still works in dialog: an enabled control of it has the focus.
int FocusIsUsable(HWND dialog)
{
    HWND focus = GetFocus();
    return focus && IsChild(dialog, focus) && IsWindowEnabled(focus);
}

void ViewPending(HWND dialog, PendingViewRecord* view)
{
    view->seen = 1;
    view->bar = FindWindowExA(dialog, NULL, PROGRESS_CLASSA, NULL);
    if (view->bar)
        view->barRect = ClientRectOf(dialog, view->bar);
    RECT list = ClientRectOf(dialog, GetDlgItem(dialog, IDC_SOURCE_LIST));
    RECT button = ClientRectOf(dialog, GetDlgItem(dialog, IDC_ADD_FILE));
    view->rowRect = {list.left, button.top, list.right, button.bottom};
    view->enabledButtons = 0;
    for (int id : LockedButtonIds)
        view->enabledButtons += IsWindowEnabled(GetDlgItem(dialog, id)) ? 1 : 0;
    view->focusUsable = FocusIsUsable(dialog);
    view->barKeptOverButtons = BarStaysOverButtons(dialog, view->bar);
}

TEST_F(SourceListAddFileLoads, LoadsRunBehindABarWithTheButtonsLockedAndKeepTheOrder)
{
    std::vector<std::string> paths;
    std::string typed = WriteLargePictures(40, &paths);
    ASSERT_EQ(1, WriteTextFile(Picture("broken.jpg").c_str(), "not a picture"));
    typed += " \"broken.jpg\"";
    StartWith(pictures, 1, {});
    PendingViewRecord pending;
    std::vector<std::string> after;
    HWND barAfter = (HWND)1;
    int enabledAfter = -1;
    int focusUsableAfter = -1;
    DialogRunRecord run = RunSettingsDialog({
        OnSettingsDialog([](HWND dialog) {
            FillSourceLines(dialog, {"first", "second"}, 1);
            ClickButton(dialog, IDC_ADD_FILE);
        }),
        ChooseInOpenDialog(OpenDialogTitle, typed.c_str(), 0),
        [&pending](HWND dialog) {
            if (!IsSettingsDialog(dialog))
                return false;
            ViewPending(dialog, &pending);
            return true;
        },
        OnSettingsDialog([&](HWND dialog) {
            after = SourceLines(dialog);
            barAfter = FindWindowExA(dialog, NULL, PROGRESS_CLASSA, NULL);
            enabledAfter = 0;
            for (int id : LockedButtonIds)
                enabledAfter += IsWindowEnabled(GetDlgItem(dialog, id)) ? 1 : 0;
            focusUsableAfter = FocusIsUsable(dialog);
            ClickButton(dialog, IDCANCEL);
        }),
    });
    EXPECT_EQ(4, run.stepsRun);
    ASSERT_EQ(1, pending.seen);
    ASSERT_TRUE(pending.bar != NULL) << "no progress bar while the loads were pending";
    EXPECT_TRUE(SameRect(&pending.barRect, &pending.rowRect)) << "expected the bar over the label row "
                                                              << DescribeRect(&pending.rowRect) << ", got "
                                                              << DescribeRect(&pending.barRect);
    EXPECT_EQ(0, pending.enabledButtons) << "expected OK and the five list buttons disabled while loading";
    EXPECT_EQ(1, pending.focusUsable) << "no enabled control had the keyboard focus while loading";
    EXPECT_EQ(1, pending.barKeptOverButtons) << "a button of the label row painted over the progress bar";
    std::vector<std::string> expected = {"first"};
    for (size_t k = paths.size(); k-- > 0;)
        expected.push_back(paths[k]);
    expected.push_back("second");
    EXPECT_EQ(expected, after) << "expected " << JoinLines(expected) << ", got " << JoinLines(after);
    EXPECT_TRUE(barAfter == NULL) << "the progress bar stayed";
    EXPECT_EQ(6, enabledAfter) << "expected every button enabled again";
    EXPECT_EQ(1, focusUsableAfter) << "no enabled control had the keyboard focus after the loads";
}

// What a thread other than the dialog's saw of the settings dialog: how soon
// the list answered while it was full. Written by that thread only, read once it ended.
// The load results the settings dialog's thread took from its queue; the
// hook runs on that thread, the answer watch reads it from its own.
volatile LONG LoadResultsTaken = 0;

LRESULT CALLBACK CountLoadResults(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = (const MSG*)lParam;
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == FileLoadMessage)
        InterlockedIncrement(&LoadResultsTaken);
    return CallNextHookEx(NULL, code, wParam, lParam);
}

const UINT AnswerWait = 20000; // ms: only a dialog that hangs leaves an ask unanswered this long

struct AnswerWatchRecord
{
    HWND list;
    HANDLE stop;
    LONG resultsToCome;          // the load results the dialog takes in all
    int answersWhenFull;         // LB_GETCOUNT answered with the list full
    int answersBeforeLastResult; // of those, the ones answered before the last result was taken
    int unanswered;              // asks that ran out of AnswerWait
};

DWORD WINAPI WatchAnswers(void* parameter)
{
    AnswerWatchRecord* watch = (AnswerWatchRecord*)parameter;
    while (WaitForSingleObject(watch->stop, 20) == WAIT_TIMEOUT)
    {
        DWORD_PTR count = 0;
        SetLastError(ERROR_SUCCESS);
        if (!SendMessageTimeoutA(watch->list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, AnswerWait, &count))
        {
            if (GetLastError() == ERROR_TIMEOUT)
                ++watch->unanswered;
            continue;
        }
        if ((int)count >= SourceListCapacity)
        {
            ++watch->answersWhenFull;
            // Read once the answer is in: the last result had not been taken when the dialog answered.
            if (LoadResultsTaken < watch->resultsToCome)
                ++watch->answersBeforeLastResult;
        }
    }
    return 0;
}

// A selection stops going in once the list holds 1024 lines: the loads of
// the files after that end there, the buttons come back at once, and a load
// still decoding then holds neither the dialog nor, once it ends, anything
// of the process after the dialog.
TEST_F(SourceListAddFileLoads, TheLoadsEndWhenTheListIsFull)
{
    std::vector<std::string> paths;
    std::string largeJpegs = WriteLargePictures(40, &paths);
    ASSERT_EQ(1, WritePictureIn(pictures, "small.png"));
    // Rows of zeros compressed a thousand times: 1 MB of file, about 4 s of decoding here.
    std::string slow = CraftedPng(16384, 16384, 8, 6);
    ASSERT_TRUE(WriteBinaryFile(Picture("slow.png").c_str(), slow.data(), (DWORD)slow.size()));
    const struct
    {
        const char* name;
        int linesBefore;
        std::string typed;
        int resultsBeforeClosing; // the loads whose results the dialog takes before Cancel
    } Rows[] = {
        {"forty large JPEGs after 1020 lines", SourceListCapacity - 4, largeJpegs, 0},
        {"a small picture, then one decoded for seconds, after 1023 lines", SourceListCapacity - 1,
         "\"small.png\" \"slow.png\"", 2},
    };
    // The first Add File of the process keeps what the open dialog and the
    // workers start with: handles are counted from the second on.
    StartWith(pictures, 1, {});
    std::vector<std::string> firstLines;
    RunSettingsDialog({ClickOnSettingsDialog(IDC_ADD_FILE), ChooseInOpenDialog(OpenDialogTitle, "\"small.png\"", 0),
                       ReadSourceLinesAndClick(&firstLines, IDCANCEL)});
    ASSERT_EQ(std::vector<std::string>{Picture("small.png")}, firstLines);
    // The driver gives a step 4 s; the slow load goes on for about that after
    // the list is full, longer on a busy machine. A wait that runs out goes on
    // in the next.
    const int ResultWaitSteps = 6;
    for (const auto& row : Rows)
    {
        for (int attempt = 1;; ++attempt)
        {
            StartWith(pictures, 1, {});
            std::vector<std::string> start;
            for (int i = 0; i < row.linesBefore; i++)
                start.push_back("line" + std::to_string(i));
            int handlesBefore = CountProcessHandles();
            AnswerWatchRecord watch = {NULL, CreateEventA(NULL, TRUE, FALSE, NULL), row.resultsBeforeClosing, 0, 0, 0};
            HANDLE watcher = NULL;
            HWND barWhenFull = (HWND)1;
            int enabledWhenFull = -1;
            int resultsWhenFull = -1;
            int resultsAtClose = -1;
            LoadResultsTaken = 0;
            std::vector<DialogStep> steps = {
                OnSettingsDialog([&](HWND dialog) {
                    FillSourceLines(dialog, start, -1);
                    watch.list = GetDlgItem(dialog, IDC_SOURCE_LIST);
                    watcher = CreateThread(NULL, 0, WatchAnswers, &watch, 0, NULL);
                    ClickButton(dialog, IDC_ADD_FILE);
                }),
                ChooseInOpenDialog(OpenDialogTitle, row.typed.c_str(), 0),
            };
            // The list fills once the first loads end, which a busy machine can
            // draw out past one step's 4 s: the wait runs on over several steps.
            int fullSeen = 0;
            for (int k = 0; k < ResultWaitSteps; ++k)
                steps.push_back([&](HWND dialog) {
                    if (fullSeen)
                        return true;
                    if (!IsSettingsDialog(dialog) ||
                        SendDlgItemMessageA(dialog, IDC_SOURCE_LIST, LB_GETCOUNT, 0, 0) < SourceListCapacity)
                        return false;
                    fullSeen = 1;
                    resultsWhenFull = LoadResultsTaken;
                    barWhenFull = FindWindowExA(dialog, NULL, PROGRESS_CLASSA, NULL);
                    enabledWhenFull = 0;
                    for (int id : LockedButtonIds)
                        enabledWhenFull += IsWindowEnabled(GetDlgItem(dialog, id)) ? 1 : 0;
                    return true;
                });
            for (int k = 0; k < ResultWaitSteps; ++k)
                steps.push_back([&](HWND) { return LoadResultsTaken >= row.resultsBeforeClosing; });
            steps.push_back([&](HWND dialog) {
                resultsAtClose = LoadResultsTaken;
                SetEvent(watch.stop);
                ClickButton(dialog, IDCANCEL);
                return true;
            });
            HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, CountLoadResults, NULL, GetCurrentThreadId());
            DialogRunRecord run = RunSettingsDialog(steps, DialogStepMayTimeOut);
            if (hook)
                UnhookWindowsHookEx(hook);
            SetEvent(watch.stop);
            if (watcher)
            {
                EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(watcher, 15000)) << row.name;
                CloseHandle(watcher);
            }
            CloseHandle(watch.stop);
            // The pool's threads and what they hold go once their last decode ends,
            // which a busy machine can draw out; a leaked handle stays.
            int handlesAfter = CountProcessHandlesSettlingTo(handlesBefore, 15000);
            // The order shows only while the slow picture still decodes once
            // the list is full; a busy machine can hold the dialog's steps for
            // longer than that decode, and then the row runs again, three times at most.
            if (row.resultsBeforeClosing > 0 && resultsWhenFull >= row.resultsBeforeClosing && attempt < 3)
            {
                fprintf(stderr, "%s: the slow picture's result came before the list was full; running the row again\n",
                        row.name);
                continue;
            }

            EXPECT_EQ(0, run.forcedClose) << row.name << ": the steps did not reach Cancel";
            EXPECT_LE(row.resultsBeforeClosing, resultsAtClose)
                << row.name << ": expected " << row.resultsBeforeClosing << " load results before Cancel, got "
                << resultsAtClose;
            EXPECT_TRUE(barWhenFull == NULL) << row.name << ": the loads went on with the list full";
            EXPECT_EQ(6, enabledWhenFull) << row.name << ": expected every button enabled once the list was full";
            EXPECT_LT(0, watch.answersWhenFull) << row.name << ": the list was never asked while full";
            EXPECT_EQ(0, watch.unanswered) << row.name << ": the dialog hung with the list full";
            if (row.resultsBeforeClosing > 0)
            {
                EXPECT_GT(row.resultsBeforeClosing, resultsWhenFull)
                    << row.name << ": the slow picture's result came before the list was full, so nothing can tell";
                // One answer could be a single ask left waiting while the dialog was held and
                // answered as it let go; the watch asks again only after a pause.
                EXPECT_LE(2, watch.answersBeforeLastResult)
                    << row.name << ": expected the dialog to answer while the slow picture still decoded, got "
                    << watch.answersBeforeLastResult << " answers before its result";
            }
            // Only a row whose loads have all ended before Cancel can count: a
            // decode still running then may outlast Cancel's wait for the workers
            // on a busy machine, and its pool is left to the process by design.
            EXPECT_NE(-1, handlesBefore);
            if (row.resultsBeforeClosing > 0)
                EXPECT_EQ(handlesBefore, handlesAfter)
                    << row.name << ": expected " << handlesBefore << " handles after the dialog, got " << handlesAfter;
            break;
        }
    }
}

TEST_F(SourceListAddFileLoads, CancelAndTheCloseBoxDropThePendingLoads)
{
    std::vector<std::string> paths;
    std::string typed = WriteLargePictures(60, &paths);
    // Esc reaches the dialog through the control that has the focus, as a
    // person's key does: Add File, clicked, had it until it was disabled.
    static const struct
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        UINT key;
    } Rows[] = {{"Cancel", WM_COMMAND, IDCANCEL, 0}, {"close box", WM_SYSCOMMAND, SC_CLOSE, 0}, {"Esc", 0, 0, VK_ESCAPE}};
    for (const auto& row : Rows)
    {
        // A busy machine may hold the closing step until every load is over,
        // and then the row shows nothing: it runs again, three times at most.
        int pendingWhenClosed = -1;
        std::string before;
        DialogRunRecord run;
        for (int attempt = 0; attempt < 3 && pendingWhenClosed != 1; ++attempt)
        {
            if (attempt > 0)
                fprintf(stderr, "%s: the loads were over before the dialog was closed; again\n", row.name);
            StartWith(pictures, 1, {"kept"});
            before = FileContent();
            pendingWhenClosed = -1;
            run = RunSettingsDialog({
                ClickOnSettingsDialog(IDC_ADD_FILE),
                ChooseInOpenDialog(OpenDialogTitle, typed.c_str(), 0),
                [&](HWND dialog) {
                    if (!IsSettingsDialog(dialog))
                        return false;
                    pendingWhenClosed = !IsWindowEnabled(GetDlgItem(dialog, IDOK));
                    if (row.key)
                        PressKey(row.key);
                    else
                        PostMessageA(dialog, row.message, row.wParam, 0);
                    return true;
                },
            });
        }
        EXPECT_EQ(3, run.stepsRun) << row.name;
        EXPECT_EQ(0, run.forcedClose) << row.name << ": the dialog stayed open";
        EXPECT_EQ(IDCANCEL, run.result) << row.name;
        EXPECT_EQ(1, pendingWhenClosed) << row.name << ": the loads were over before the dialog was closed";
        EXPECT_EQ(before, FileContent()) << row.name << ": the settings file changed";
        MSG message;
        EXPECT_FALSE(PeekMessageA(&message, NULL, FileLoadMessage, FileLoadMessage, PM_NOREMOVE))
            << row.name << ": a load's result came after the dialog ended";
    }
}

} // namespace
