// Region scan: every pixel of a window asked for WM_NCHITTEST, the pixels answering one code
// collected into a shaped overlay window.
#pragma once
#include <windows.h>

void ScanRegion(HWND target, int code, int use_sm, int move_cursor, int clip);
