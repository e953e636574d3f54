// Rare code search: walk a window with the cursor until a point answers an unusual code.
#pragma once
#include <windows.h>

// start: TP_LABSTATIC starts at the target's top-left corner, anything else at the cursor.
void FindRareCode(HWND main, HWND target, int start);
