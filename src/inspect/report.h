// The seven-line window report: facts gathered from the window manager, then formatted.
#pragma once
#include <windows.h>

// Writes "gdi: %d    user: %d" for the process, or an empty text when that cannot be read.
void GuiResourceText(DWORD processId, char* text);
