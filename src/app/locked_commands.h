// F9 and F8 while the lock box is checked: move a menu bar, scan a region, search rare codes.
#pragma once
#include <windows.h>

// w: the window under the cursor; P, lp: the cursor and its packed point; mask: KeyMask.
// Returns true when the refresh ends here (a rare code search ran).
bool RunLockedCommands(HWND main, HWND w, POINT P, LPARAM lp, DWORD mask);

// The last scan F8 ran over a table row (its code and mode), which F8 elsewhere repeats.
extern int SavedScanCode;
extern int SavedScanMode;
// Back to their values at process start.
void ResetLockedCommands();
