#include "model/state.h"

const char* const kProgramName = "HitScope";
const char* const kMainClass = "HitTester";
const char* const kLabClass = "HTLab";
const char* const kShapeClass = "HTShape";

// Popup with caption, minimize and maximize boxes but no system menu: a caption bar without
// buttons. Dialog-modal frame, topmost.
constexpr DWORD kMainStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
static_assert(kMainStyle == 0x82C30000, "");
constexpr DWORD kMainExStyle = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
static_assert(kMainExStyle == 0x00000009, "");

const Geometry kInitialGeometry = {
    10, 40, 620, 620,
    kMainStyle, kMainExStyle, 0,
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


// Where the table and the command box start; the wheel moves them.
enum { INITIAL_TABLE_TOP = 34, INITIAL_TABLE_WIDTH = 150, INITIAL_BOX_X = 8, INITIAL_BOX_Y = 454 };

int ScanMode;
int TableTop = INITIAL_TABLE_TOP;
int TableWidth = INITIAL_TABLE_WIDTH;
int BoxX = INITIAL_BOX_X;
int BoxY = INITIAL_BOX_Y;
RECT TableRect;
RECT BoxRect;
int ErrorHitToggle;
int CursorProbeToggle;
// They share the line y = 510.
const RECT DragRectMove = {8, 490, 156, 511};
const RECT DragRectDown = {8, 510, 156, 531};


char RegionText[128];


void ResetSharedState()
{
    StoredGeometry = kInitialGeometry;
    RestartCount = 0;
    TargetWindow = nullptr;
    LastDwpCode = LastSmCode = 0;
    KeyMask = 0;
    ScanMode = 0;
    TableTop = INITIAL_TABLE_TOP;
    TableWidth = INITIAL_TABLE_WIDTH;
    BoxX = INITIAL_BOX_X;
    BoxY = INITIAL_BOX_Y;
    TableRect = RECT{};
    BoxRect = RECT{};
    ErrorHitToggle = CursorProbeToggle = 0;
    RegionText[0] = 0;
}

bool IsLocked(HWND main)
{
    return SendDlgItemMessageA(main, ID_LOCK, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
