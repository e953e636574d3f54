// Style boxes: mirror the reported window's styles, and write a box's bits while locked.
#pragma once
#include <windows.h>

void SyncStyleBoxes(HWND main, HWND window);
void ApplyStyleBox(HWND main, HWND target, int state, int j);

// SetWindowPos flags after a style write: no size, position or Z-order change, and the window
// manager re-reads the frame styles.
constexpr UINT kFrameChange = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED;
