// The store combo: every window of the desktop and message-only trees, and a window chosen by
// its handle.
#pragma once
#include <windows.h>

// Room for an entry text: eight digits, "  :  ", a depth of -1..100 and the zero, with slack.
enum { LIST_ENTRY_SIZE = 24 };
// Parent steps from a window to its root are counted up to this many.
enum { LIST_MAX_DEPTH = 100 };

// Writes "%8.8lX  :  %d" (handle, depth) into text, cut to size bytes (LIST_ENTRY_SIZE hold
// every entry); returns the depth.
int FormatListEntry(HWND window, char* text, size_t size);
// Appends the window's entry to the combo (lParam); EnumChildWindows procedure. Returns TRUE.
BOOL CALLBACK AddListEntry(HWND window, LPARAM combo);
void RebuildWindowList(HWND combo);
// Four bits per character of the first eight, no character rejected.
DWORD ParseHandle(const char* text);

// What the last rebuild counted: every window, and the top-level ones.
extern int ListCountAll;
extern int ListCountTop;
// Back to their values at process start.
void ResetWindowList();

// Store combo notifications and presses.
// A chosen or typed handle: the window it names, for the caller to lock on; null when the text
// is too short to name one, or names no window (its entry is then dropped, with a beep).
HWND StoreCombo_OnHandleEntry(HWND main, int notification);
void StoreCombo_OnDropDown(HWND main);
LRESULT StoreCombo_OnRightPress(HWND main);
LRESULT StoreCombo_OnMiddlePress(HWND main);
