// The inspector's shared state: one GUI thread, plain globals. Control ids, the start-up
// geometry, the shared GDI objects, and every value that more than one subsystem reads.
#pragma once
#include <windows.h>

// Controls of the main window, in creation order.
enum ControlId {
    ID_REPORT = 1994,
    ID_LABSTATIC = 1995,
    ID_STORE = 1996,
    ID_TIMERBOX = 1997,
    ID_SCDRAG = 1998,
    ID_HTDRAG = 1999,
    ID_LOCK = 2000,
    ID_FIRSTSTYLE = 2001,
    ID_LASTSTYLE = 2056,
};
enum { REFRESH_TIMER = 2000 };
enum { REFRESH_MS = 20, SLOW_REFRESH_MS = 100 };

extern const char* const kProgramName;
extern const char* const kMainClass;   // "HitTester"
extern const char* const kLabClass;    // "HTLab"
extern const char* const kShapeClass;  // "HTShape"

// Where and how the main window is built; overwritten by the restart action.
struct Geometry {
    LONG MainX, MainY, MainWidth, MainHeight;
    DWORD MainStyle, MainExStyle, MainClassStyle;
    LONG ReportX, ReportY, ReportWidth, ReportHeight;
};
extern const Geometry kInitialGeometry;

// Shared objects (start-up).
extern HINSTANCE AppInstance;
extern HFONT TahomaFont;
extern HBRUSH CheckerBrush;
extern HICON WarningIcon;
extern UINT RefreshMessage;
extern Geometry StoredGeometry;
extern DWORD RestartCount;

// Refresh cycle.
extern HWND TargetWindow;
extern int LastDwpCode;
extern int LastSmCode;
extern DWORD KeyMask;


// Table, command box and wheel.
extern int ScanMode;
extern int TableTop;
extern int TableWidth;
extern int BoxX;
extern int BoxY;
extern RECT TableRect;
extern RECT BoxRect;
extern int ErrorHitToggle;
extern int CursorProbeToggle;
extern const RECT DragRectMove;
extern const RECT DragRectDown;


// Region scan summary, the report's last line.
extern char RegionText[128];


// Puts the globals above back to their values at process start; shared GDI objects are left
// alone. Each module that owns state of its own has its reset beside it; ResetInspectorState
// (app/startup.h) runs them all.
void ResetSharedState();

// Lock box reads exactly BST_CHECKED.
bool IsLocked(HWND main);
