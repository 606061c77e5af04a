#pragma once
// Drives real modal dialogs from inside their own modal loops. A thread timer
// runs the test's steps one per tick, each on the dialog that is on top (the
// enabled, visible dialog window of this thread: a nested dialog, message box
// or common dialog disables its owner). Steps post their clicks and keys, so a
// click that opens a nested dialog returns at once and the next step finds it.
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

// Returns true when done; false runs the same step again on the next tick.
typedef std::function<bool(HWND dialog)> DialogStep;
typedef std::function<INT_PTR()> DialogLaunch;

struct DialogRunRecord
{
    INT_PTR result;     // what the launch returned
    int stepsRun;       // steps that returned true
    int forcedClose;    // 1 when the dialogs were still open after the last step and were closed by force
    int timedOutStep;   // the first step passed over for returning false too long, -1 when none
};

// What a run may end with and still pass: a test that shows that something
// never comes, or that a dialog stays open, says so.
enum
{
    DialogRunsEveryStep = 0,
    DialogStepMayTimeOut = 1, // a step may wait in vain and be passed over
    DialogMayStayOpen = 2     // the dialogs may be left open after the last step and closed by force
};

// Shows the dialogs through launch (a DialogBoxParamA or RegisterDialogClasses
// call) and runs steps; dialogs left open after the last step are closed. A step
// passed over or a forced close fails the test unless allowed says it may happen.
DialogRunRecord RunDialogSteps(const DialogLaunch& launch, const std::vector<DialogStep>& steps,
                               int allowed = DialogRunsEveryStep);

// The enabled, visible dialog window of this thread, or 0.
HWND TopDialog();

// A click as the user makes it: BM_CLICK posted to the button with that id.
void ClickButton(HWND dialog, int controlId);

// A key pressed and released on the window that has the focus (through the
// dialog manager's keyboard handling in the modal loop).
void PressKey(UINT virtualKey);

// Steps that note the control with the focus at first (after look, when given,
// has seen the dialog), put the focus on OK, press Tab count times noting the
// control each press reached, and end with Cancel.
std::vector<DialogStep> TabFromOkSteps(int count, int* initialFocus, std::vector<int>* visited,
                                       const std::function<void(HWND dialog)>& look = nullptr);

// Replaces the text of a control.
void SetControlText(HWND dialog, int controlId, const char* text);

// The text of a control (at most 1023 characters).
std::string ControlText(HWND dialog, int controlId);
