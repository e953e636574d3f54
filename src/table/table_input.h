// The table as live input: classification of a point, the main window's own hit-test answers,
// the cursor over the command box and report static, and the wheel.
#pragma once
#include <windows.h>
#include "app/main_window.h"

enum TablePoint { TP_OUTSIDE = 0, TP_CODEROW = 1, TP_RAREROW = 2, TP_LABSTATIC = 3 };

// Classifies a packed screen point against the lab static and TableRect; sets ScanMode
// (except for TP_LABSTATIC). *code receives the row's code for TP_CODEROW.
int ClassifyTablePoint(HWND main, LPARAM packedScreenPoint, int* code);

// The system cursor shown over the command box for a command value (IDC_CROSS for most).
LPCSTR CommandCursorOf(DWORD value);

LRESULT MainWindow_OnNcHitTest(HWND main, WPARAM wp, LPARAM lp);
// WM_SETCURSOR for WM_MOUSEMOVE and WM_LBUTTONDOWN.
LRESULT MainWindow_OnSetCursorMoveOrLeft(HWND main, WPARAM wp, LPARAM lp, const SetCursorInfo& info);
LRESULT MainWindow_OnMouseWheel(HWND main, WPARAM wp, LPARAM lp);
LRESULT MainWindow_OnPaint(HWND main, WPARAM wp, LPARAM lp);
LRESULT MainWindow_OnPrintClient(HWND main, WPARAM wp, LPARAM lp);
