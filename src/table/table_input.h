// The table as live input: classification of a point, the main window's own hit-test answers,
// the cursor over the command box and report static, and the wheel.
#pragma once
#include <windows.h>

enum TablePoint { TP_OUTSIDE = 0, TP_CODEROW = 1, TP_RAREROW = 2, TP_LABSTATIC = 3 };

// Classifies a packed screen point against the lab static and TableRect; sets ScanMode
// (except for TP_LABSTATIC). *code receives the row's code for TP_CODEROW.
int ClassifyTablePoint(HWND main, LPARAM packedScreenPoint, int* code);

// The command box's system command value (the wheel steps it), and its start value back.
extern DWORD CommandValue;
void ResetCommandBox();

// The system cursor shown over the command box for a command value (IDC_CROSS for most).
LPCSTR CommandCursorOf(DWORD value);

// The main window's own answer to WM_NCHITTEST: over a row the row's code (row 0: RareCode),
// HTERROR everywhere while ErrorHitToggle is set, elsewhere the default answer.
LRESULT TableHitTest(HWND main, WPARAM wp, LPARAM lp);

// The cursor for a mouse move over the control id (the main window itself: 0) whose hit-test
// code is ht, inBox when over the command box; nullptr for the window manager's own.
LPCSTR TableCursorFor(int id, UINT ht, bool inBox);

// The system command a left press starts there (sizing the report static, the command box's
// value), or 0 for none.
WPARAM TableLeftPressCommand(int id, bool inBox);

// One wheel notch at a packed screen point: steps the command value or RareCode, or moves and
// sizes the table and the box, by where and which keys are held.
void TableWheel(HWND main, WPARAM wp, LPARAM lp);
