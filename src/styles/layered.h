// Layering the locked window: WS_EX_LAYERED on or off, with the alpha applied through the
// window's attributes or through a picture of it.
#pragma once
#include <windows.h>

// Switches WS_EX_LAYERED; when switching on, applies alpha with SetLayeredWindowAttributes
// (useAttributes 1) or UpdateLayeredWindow (0).
void ToggleLayered(HWND target, BYTE alpha, int useAttributes);
