// "HTShape" windows: the overlays left by region scans.
#pragma once
#include <windows.h>

LRESULT CALLBACK ShapeWindowProc(HWND shape, UINT msg, WPARAM wp, LPARAM lp);
