/*
 * Works modal dialogs from a test: launch blocks in the dialog's message loop, where a thread
 * timer keeps firing and hands the top dialog to the next step. RunDialogSteps and the ticks share
 * one record through Driver. Clicks and keys are posted, so a step returns before the dialog acts
 * on them. Everything runs on the thread that owns the dialogs.
 */
#include "support/DialogDriver.h"
#include <gtest/gtest.h>
#include <string.h>

enum
{
    StepTimerPeriod = 40,       // ms between steps
    // At 40 ms a tick, about 4 seconds; the grace below is about 1 second.
    StepRetryLimit = 100,       // ticks a step may wait for what it needs
    LeftOpenGraceTicks = 25     // ticks before dialogs left open are closed
};

struct DialogDriverRecord
{
    const std::vector<DialogStep>* steps;
    size_t next;
    int retries;
    int idleTicks;
    int forcedClose;
    int stepsRun;
    // Index from 0 of the first step passed over, -1 if none; later ones don't replace it.
    int timedOutStep;
};

static DialogDriverRecord* Driver = NULL; // the run in progress; runs do not nest

static BOOL CALLBACK FindTopDialog(HWND window, LPARAM found)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof(className));
    // #32770 is the system's dialog class. A modal dialog disables its owner, so the enabled one
    // is the innermost.
    if (strcmp(className, "#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window))
    {
        *(HWND*)found = window;
        return FALSE;
    }
    return TRUE;
}

HWND TopDialog()
{
    HWND found = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindTopDialog, (LPARAM)&found);
    return found;
}

static void CALLBACK DriveTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (Driver == NULL)
        return;
    HWND dialog = TopDialog();
    // Ticks without a dialog use up neither retries nor grace.
    if (dialog == NULL)
        return;
    if (Driver->next < Driver->steps->size())
    {
        // A step must not block: next moves on only after it returns, so ticks inside a nested
        // loop would run the same step again.
        bool done = (*Driver->steps)[Driver->next](dialog);
        if (done || ++Driver->retries >= StepRetryLimit)
        {
            if (done)
                Driver->stepsRun++;
            else if (Driver->timedOutStep < 0)
                Driver->timedOutStep = (int)Driver->next;
            Driver->next++;
            Driver->retries = 0;
        }
        return;
    }
    // Every step ran and a dialog is still up: close it, so no test waits for a person.
    if (++Driver->idleTicks >= LeftOpenGraceTicks)
    {
        Driver->forcedClose = 1;
        // idleTicks is not reset, so each later tick closes another dialog that is still up.
        EndDialog(dialog, IDCANCEL);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
}

DialogRunRecord RunDialogSteps(const DialogLaunch& launch, const std::vector<DialogStep>& steps, int allowed)
{
    DialogDriverRecord state = { &steps, 0, 0, 0, 0, 0, -1 };
    Driver = &state;
    UINT_PTR timer = SetTimer(NULL, 0, StepTimerPeriod, DriveTick);
    DialogRunRecord run;
    run.result = launch();
    KillTimer(NULL, timer);
    // state is a local, so Driver must not outlive this call.
    Driver = NULL;
    run.stepsRun = state.stepsRun;
    run.forcedClose = state.forcedClose;
    run.timedOutStep = state.timedOutStep;
    // Drop a tick that was already queued for the timer.
    MSG message;
    // KillTimer leaves WM_TIMER messages already in the queue.
    while (PeekMessageA(&message, NULL, WM_TIMER, WM_TIMER, PM_REMOVE))
    {
    }
    if (run.timedOutStep >= 0 && !(allowed & DialogStepMayTimeOut))
        ADD_FAILURE() << "step " << run.timedOutStep + 1 << " of " << steps.size() << " waited " << StepRetryLimit
                      << " ticks for what it needs and was passed over";
    if (run.forcedClose && !(allowed & DialogMayStayOpen))
        ADD_FAILURE() << "the dialogs were still open after the last of " << steps.size() << " steps ("
                      << run.stepsRun << " done) and were closed by force";
    return run;
}

void ClickButton(HWND dialog, int controlId)
{
    PostMessageA(GetDlgItem(dialog, controlId), BM_CLICK, 0, 0);
}

void PressKey(UINT virtualKey)
{
    HWND focus = GetFocus();
    UINT scanCode = MapVirtualKeyA(virtualKey, 0);
    // Repeat count 1 and the scan code from bit 16; key up also sets bits 30 and 31. Tab, scan
    // code 0x0F, gives 0x000F0001, then 0xC00F0001.
    PostMessageA(focus, WM_KEYDOWN, virtualKey, 1 | (scanCode << 16));
    PostMessageA(focus, WM_KEYUP, virtualKey, 1 | (scanCode << 16) | 0xC0000000u);
}

void SetControlText(HWND dialog, int controlId, const char* text)
{
    SetDlgItemTextA(dialog, controlId, text);
}

std::string ControlText(HWND dialog, int controlId)
{
    char text[1024] = "";
    GetDlgItemTextA(dialog, controlId, text, sizeof(text));
    return text;
}

std::vector<DialogStep> TabFromOkSteps(int count, int* initialFocus, std::vector<int>* visited,
                                       const std::function<void(HWND dialog)>& look)
{
    std::vector<DialogStep> steps;
    steps.push_back([initialFocus, look](HWND dialog) {
        *initialFocus = GetDlgCtrlID(GetFocus());
        if (look)
            look(dialog);
        SetFocus(GetDlgItem(dialog, IDOK));
        PressKey(VK_TAB);
        return true;
    });
    for (int i = 0; i < count; i++)
        steps.push_back([visited](HWND) {
            // Posted keys are handled before the next WM_TIMER, so this reads where the previous
            // Tab led; the first entry is the control after OK.
            visited->push_back(GetDlgCtrlID(GetFocus()));
            PressKey(VK_TAB);
            return true;
        });
    steps.push_back([](HWND dialog) {
        ClickButton(dialog, IDCANCEL);
        return true;
    });
    return steps;
}
