// Right and middle presses on the main window's controls (caught in WM_SETCURSOR).
#pragma once
#include <windows.h>
#include "app/main_window.h"

LRESULT MainWindow_OnRightPress(HWND main, WPARAM wp, LPARAM lp, const SetCursorInfo& info);
LRESULT MainWindow_OnMiddlePress(HWND main, WPARAM wp, LPARAM lp, const SetCursorInfo& info);

// Switches WS_EX_LAYERED; when switching on, applies alpha with SetLayeredWindowAttributes
// (useAttributes 1) or UpdateLayeredWindow (0).
void ToggleLayered(HWND target, BYTE alpha, int useAttributes);
