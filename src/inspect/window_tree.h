// Finding windows: the deepest one at a point, the combo box of a drop-down list, and whether
// a window sits in a disabled chain.
#pragma once
#include <windows.h>

// The deepest window at a screen point, searched from the desktop with
// RealChildWindowFromPoint level by level; the desktop window when nothing else is there.
HWND DeepestWindowAt(POINT screen);

// The "ComboBox" whose drop-down list is the given "ComboLBox" window, or nullptr.
HWND ComboOfDropList(HWND list);

// True when the window or any ancestor up to the desktop has WS_DISABLED.
bool DisabledInChain(HWND window);
