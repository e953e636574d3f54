// The main window ("HitTester"): its procedure only dispatches; each message has a handler.
#pragma once
#include <windows.h>

LRESULT CALLBACK MainWindowProc(HWND main, UINT msg, WPARAM wp, LPARAM lp);

// What every WM_SETCURSOR of the main window starts from, before the mouse message decides.
struct SetCursorInfo {
    POINT cursor;     // screen
    HWND w;           // the window under the cursor (wParam, or the deepest window there)
    int id;           // low 16 bits of w's GWL_ID
    bool locked;      // lock box reads checked
    UINT mouse;       // HIWORD(lParam): WM_MOUSEMOVE, WM_LBUTTONDOWN, ...
    UINT ht;          // LOWORD(lParam), unsigned 16-bit hit-test code
    bool inBox;       // cursor inside BoxRect, as last painted
};
SetCursorInfo ReadSetCursorInfo(HWND main, WPARAM wp, LPARAM lp);

// Creates one more lab window at its fixed place (a click on the lab static).
HWND OpenLabWindow();
