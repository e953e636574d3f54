// The painted left half of the main window: hit-test table, drag strip, command box, help.
#pragma once
#include <windows.h>

// Layout of the table and the command box, in client pixels.
enum {
    TABLE_ROW_HEIGHT = 16,
    TABLE_HEIGHT = 400,  // 25 rows; the frame's bottom line stands at TableTop + 400
    BOX_WIDTH = 148,
    BOX_HEIGHT = 35,
};

struct SysCommandName {
    DWORD value;
    const char* name;
};
extern const SysCommandName SysCommandNames[];
extern const int SysCommandNameCount;

// Name of a system command value, or "" for a value without one.
const char* SysCommandNameOf(DWORD value);

// Paints the table, frames, drag strip, command box and help lines into any DC.
// Sets TableRect and BoxRect.
void PaintClientArea(HDC dc, bool locked);

// The main window's whole client area into any DC (WM_PAINT, WM_PRINTCLIENT, tests).
void PaintMainWindow(HWND main, HDC dc);
