#include "winlist/window_list.h"

int FormatListEntry(HWND, char* text) { text[0] = 0; return 0; }
BOOL CALLBACK AddListEntry(HWND, LPARAM) { return TRUE; }
void RebuildWindowList(HWND) {}
DWORD ParseHandle(const char*) { return 0; }
void StoreCombo_OnHandleEntry(HWND, int) {}
void StoreCombo_OnDropDown(HWND) {}
LRESULT StoreCombo_OnRightPress(HWND) { return 1; }
LRESULT StoreCombo_OnMiddlePress(HWND) { return 1; }
