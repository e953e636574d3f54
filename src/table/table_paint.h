// The painted left half of the main window: hit-test table, drag strip, command box, help.
#pragma once
#include <windows.h>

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
