// KeyMask: the keys and mouse buttons the inspector reads at each refresh.
#pragma once
#include <windows.h>

enum KeyBit : DWORD {
    KM_LBUTTON = 0x001,
    KM_RBUTTON = 0x002,
    KM_MBUTTON = 0x004,
    KM_F8 = 0x008,
    KM_F9 = 0x010,
    KM_CONTROL = 0x020,
    KM_SHIFT = 0x040,
    KM_ALT = 0x080,
    KM_DOWN = 0x100,
    KM_LEFT = 0x200,
};

// The thread's key state as of the last message (GetKeyState), one bit per key.
DWORD SampleKeyMask();

// Esc is physically held now (GetAsyncKeyState): long walks poll it to stop.
bool EscapeDown();

// Walks of the target point by point check Esc at the end of each row; once a row has run
// this long (a slow target), between points too, so that one row cannot hold the inspector
// for minutes while a quick row costs no key query per point.
enum { SLOW_ROW_MS = 1000 };
bool EscapeStopsSlowRow(DWORD rowStart);  // rowStart: GetTickCount() when the row began

// Sleeps 10 ms, again and again while the key is physically held.
void WaitKeyRelease(int virtualKey);
