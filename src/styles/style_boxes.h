// Style boxes: mirror the reported window's styles, and write a box's bits while locked.
#pragma once
#include <windows.h>

void SyncStyleBoxes(HWND main, HWND window);
void ApplyStyleBox(HWND main, HWND target, int state, int j);
