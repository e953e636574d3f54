/*
 * Holds the globals the inspector's parts share, with their values at process start.
 * ResetInspectorState writes those values again by hand, so a changed initial value has to be
 * changed in both places. It leaves the instance, font, brush, icon and RefreshMessage as they
 * are. IsLocked keeps no copy of the lock: it asks the check box at each call.
 */
#include "app/state.h"
#include "inspect/keys.h"

const char* const kProgramName = "HitScope";
const char* const kMainClass = "HitTester";
const char* const kLabClass = "HTLab";
const char* const kShapeClass = "HTShape";

// Popup with caption, minimize and maximize boxes but no system menu: a caption bar without
// buttons. Dialog-modal frame, topmost.
const Geometry kInitialGeometry = {
    10, 40, 620, 620,
    0x82C30000, 0x00000009, 0,
    170, 34, 420, 176,
};

HINSTANCE AppInstance;
HFONT TahomaFont;
HBRUSH CheckerBrush;
HICON WarningIcon;
UINT RefreshMessage;
Geometry StoredGeometry = kInitialGeometry;
DWORD RestartCount;

HWND TargetWindow;
int LastDwpCode;
int LastSmCode;
DWORD KeyMask;
// Both may act at the first press.
DWORD KeysSeenUp = KM_F8 | KM_F9;

int RareCode;

int ScanMode;
int TableTop = 34;
int TableWidth = 150;
int BoxX = 8;
int BoxY = 454;
DWORD CommandValue = 0xF009;
RECT TableRect;
RECT BoxRect;
int ErrorHitToggle;
int CursorProbeToggle;
// They share the line y = 510.
const RECT DragRectMove = {8, 490, 156, 511};
// With an exclusive bottom edge, 511 above still takes in y = 510, so a point there lies in both
// rectangles.
const RECT DragRectDown = {8, 510, 156, 531};

int SavedScanCode;
int SavedScanMode;

char RegionText[128];

int ListCountAll;
int ListCountTop;

void ResetInspectorState()
{
    StoredGeometry = kInitialGeometry;
    RestartCount = 0;
    TargetWindow = nullptr;
    LastDwpCode = LastSmCode = 0;
    KeyMask = 0;
    KeysSeenUp = KM_F8 | KM_F9;
    RareCode = 0;
    ScanMode = 0;
    TableTop = 34;
    TableWidth = 150;
    BoxX = 8;
    BoxY = 454;
    CommandValue = 0xF009;
    TableRect = RECT{};
    BoxRect = RECT{};
    ErrorHitToggle = CursorProbeToggle = 0;
    SavedScanCode = SavedScanMode = 0;
    // Ending the text at its first byte is enough to make it empty.
    RegionText[0] = 0;
    ListCountAll = ListCountTop = 0;
}

bool IsLocked(HWND main)
{
    // A missing lock box gives 0, which reads as unlocked.
    return SendDlgItemMessageA(main, ID_LOCK, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
