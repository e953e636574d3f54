// Right and middle presses on the main window's controls (caught in WM_SETCURSOR), each press
// type one table of actions.
#pragma once
#include <windows.h>

// A press on the main window's control id (its low 16 bits), with the lock box's state: true
// when an action took the press, false when the press gets default processing.
bool RightPressOnControl(HWND main, int id, bool locked);
bool MiddlePressOnControl(HWND main, int id, bool locked);

// The report static's text as it is shown (CRLF lines) goes to the clipboard as CF_TEXT,
// owned by the main window: the right press on the report.
bool CopyReportToClipboard(HWND main);
