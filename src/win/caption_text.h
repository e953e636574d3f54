// A window's caption set from UTF-16 text, for the program's ANSI windows: characters such as
// "×" and "—" are in most ANSI code pages but not in all of them.
#pragma once
#include <windows.h>

// Through the ANSI code page (SetWindowTextA) where it holds every character of text;
// otherwise stored as Unicode by the default window procedure, which an ANSI window's
// GetWindowTextW then reads whole.
void SetCaptionText(HWND w, const wchar_t* text);
