#include "lab/magnifier.h"

void BroadcastRefresh(DWORD) {}
void DrawMagnifier(HWND, HDC, int, int, DWORD) {}
