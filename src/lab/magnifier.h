// The lab windows' magnified view, and the refresh broadcast that drives it.
#pragma once
#include <windows.h>

// Sends RefreshMessage with the mask to every top-level "HTLab" window of any process.
void BroadcastRefresh(DWORD mask);
void DrawMagnifier(HWND lab, HDC dc, int x, int y, DWORD mask);
