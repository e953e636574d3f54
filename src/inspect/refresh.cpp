/*
 * Returns at once, leaving the window and shared state untouched.
 */
#include "inspect/refresh.h"

void RefreshCycle(HWND, int) {}
