// The refresh cycle: runs at every tick of REFRESH_TIMER, and once forced by the handle entry.
#pragma once
#include <windows.h>

// forced: take TargetWindow as the window and act as if F8 were pressed (the handle entry).
void RefreshCycle(HWND main, int forced);
