// The refresh cycle: runs at every tick of REFRESH_TIMER, and once forced by the handle entry.
#pragma once
#include <windows.h>

// forced: take TargetWindow as the window and act as if F8 were pressed (the handle entry).
void RefreshCycle(HWND main, int forced);
// Fixes window as F8 would: a forced refresh checks the lock box, lists, selects and reports it.
void LockOnWindow(HWND main, HWND window);

// F8 and F9 (as KeyMask bits) seen up by the refresh since they last acted: a press acts once.
extern DWORD KeysSeenUp;
// Both may act at the first press again.
void ResetRefreshKeys();

// The steps of the cycle that tests and benchmarks reach one by one.

// What Ctrl reports instead of w: the combo box of a drop-down list, the menu owner of the
// thread, the owner, or the root window, the first that exists.
HWND CtrlSubstitute(HWND w, DWORD threadId);
// False for the answers at which the key drag does nothing (system menu box, scroll bars,
// minimize and maximize boxes, sizing borders, close and help boxes).
bool KeyDragAllowedAt(int ht);
// Moves or sizes w by the sc-drag and ht-drag boxes and the buttons in mask.
void KeyDrag(HWND main, HWND w, LPARAM lp, DWORD mask);
// Gathers, records the answers (repainting the table when one changed), formats and writes.
void ReportWindow(HWND main, HWND w, POINT P, DWORD processId, DWORD threadId);
// Sends the report to the report static only when it differs from what is shown there.
bool WriteReport(HWND main, const char* report);
