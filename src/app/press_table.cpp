// Right and middle presses on the main window's controls. Each press type has one table,
// tested in order: the first row whose id matches decides. The style boxes' actions work on
// TargetWindow and need the lock (styles/window_actions.h); the others work on the inspector
// itself.
#include "app/press_table.h"
#include "model/state.h"
#include "map/window/map_window.h"
#include "styles/window_actions.h"
#include "win/clipboard.h"
#include "win/feedback.h"
#include "winlist/window_list.h"

enum PressResult { PRESS_DONE, PRESS_DEFAULT };  // result 1, or default processing

// A row runs either an action on the inspector (act) or one on the locked window (onTarget,
// which always takes the press).
struct PressRow {
    int firstId, lastId;
    bool needsLock;
    PressResult (*act)(HWND main, int id);
    WindowAction* onTarget;
};

// ---- the inspector's own controls ----

// Flips the box and lets the main window handle it as a click (after this press returns).
static PressResult BoxToggle(HWND main, int id)
{
    LRESULT state = SendDlgItemMessageA(main, id, BM_GETCHECK, 0, 0) ^ 1;
    SendDlgItemMessageA(main, id, BM_SETCHECK, (WPARAM)state, 0);
    PostMessageA(main, WM_COMMAND, (WPARAM)id, 0);
    return PRESS_DONE;
}

static PressResult RestoreControlId(HWND main, int)
{
    StoreCombo_OnRightPress(main);
    return PRESS_DONE;
}

static PressResult DropWindowList(HWND main, int)
{
    StoreCombo_OnMiddlePress(main);
    return PRESS_DONE;
}

// The lab static repaints in the colours that go with the new flag value.
static PressResult FlipCursorProbe(HWND main, int)
{
    CursorProbeToggle ^= 1;
    InvalidateRect(GetDlgItem(main, ID_LABSTATIC), nullptr, FALSE);
    return PRESS_DEFAULT;
}

static PressResult FlipErrorHit(HWND, int)
{
    ErrorHitToggle ^= 1;
    SoundBeep();
    return PRESS_DEFAULT;
}

bool CopyReportToClipboard(HWND main)
{
    return CopyWindowText(GetDlgItem(main, ID_REPORT), main);
}

static PressResult CopyReport(HWND main, int)
{
    CopyReportToClipboard(main);
    SoundBeep();
    return PRESS_DONE;
}

// The hit-test map of the locked window; unlocked, one beep.
static PressResult MapLocked(HWND main, int)
{
    MapLockedWindow(main);
    return PRESS_DONE;
}

// The main window is rebuilt where it stands, with its class's CS_IME flipped; the start-up
// loop sees RestartCount and runs the main window again from StoredGeometry.
static PressResult Restart(HWND main, int)
{
    RestartCount += 1;
    RECT r;
    GetWindowRect(main, &r);
    Geometry& g = StoredGeometry;
    g.MainX = r.left;
    g.MainY = r.top;
    g.MainWidth = r.right - r.left;
    g.MainHeight = r.bottom - r.top;
    g.MainStyle = (DWORD)GetWindowLongA(main, GWL_STYLE);
    g.MainExStyle = (DWORD)GetWindowLongA(main, GWL_EXSTYLE);
    g.MainClassStyle = (DWORD)GetClassLongPtrA(main, GCL_STYLE) ^ CS_IME;
    RECT report;
    GetWindowRect(GetDlgItem(main, ID_REPORT), &report);
    MapWindowPoints(HWND_DESKTOP, main, (POINT*)&report, 2);
    g.ReportX = report.left;
    g.ReportY = report.top;
    g.ReportWidth = report.right - report.left;
    g.ReportHeight = report.bottom - report.top;
    DestroyWindow(main);
    return PRESS_DONE;
}

// ---- the two tables ----

static const PressRow kRightPress[] = {
    {ID_TIMERBOX, ID_LOCK, false, BoxToggle, nullptr},
    {ID_STORE, ID_STORE, true, RestoreControlId, nullptr},
    {ID_WS_DISABLED, ID_WS_DISABLED, true, nullptr, ToggleEnabled},
    {ID_WS_EX_DLGMODALFRAME, ID_WS_EX_DLGMODALFRAME, true, nullptr, ToggleBigIcon},
    {ID_WS_EX_TOOLWINDOW, ID_WS_EX_TOOLWINDOW, true, nullptr, ToggleToolWindow},
    {ID_WS_EX_LAYERED, ID_WS_EX_LAYERED, true, nullptr, ToggleLayeredByAttributes},
    {ID_WS_VISIBLE, ID_WS_VISIBLE, true, nullptr, ShowToggleNow},
    {ID_WS_MAXIMIZE, ID_WS_MAXIMIZE, true, nullptr, ShowToggleNow},
    {ID_WS_MINIMIZE, ID_WS_MINIMIZE, true, nullptr, ShowToggleNow},
    {ID_LABSTATIC, ID_LABSTATIC, false, FlipCursorProbe, nullptr},
    {ID_CS_DROPSHADOW, ID_CS_DROPSHADOW, true, nullptr, ToggleDropShadow},
    {ID_CS_IME, ID_CS_IME, false, Restart, nullptr},
    {ID_REPORT, ID_REPORT, false, CopyReport, nullptr},
};

static const PressRow kMiddlePress[] = {
    {ID_STORE, ID_STORE, false, DropWindowList, nullptr},
    {ID_WS_EX_LAYERED, ID_WS_EX_LAYERED, true, nullptr, ToggleLayeredByPicture},
    {ID_WS_VISIBLE, ID_WS_VISIBLE, true, nullptr, ShowToggleQueued},
    {ID_WS_MAXIMIZE, ID_WS_MAXIMIZE, true, nullptr, ShowToggleQueued},
    {ID_WS_MINIMIZE, ID_WS_MINIMIZE, true, nullptr, ShowToggleQueued},
    {ID_SCDRAG, ID_HTDRAG, false, BoxToggle, nullptr},
    {ID_LABSTATIC, ID_LABSTATIC, false, FlipErrorHit, nullptr},
    {ID_REPORT, ID_REPORT, false, MapLocked, nullptr},
};

template <size_t N>
static bool RunPress(const PressRow (&rows)[N], HWND main, int id, bool locked)
{
    for (const PressRow& row : rows) {
        if (id < row.firstId || id > row.lastId)
            continue;
        // An action that needs the lock does nothing while unlocked; no later row matches.
        if (row.needsLock && !locked)
            return false;
        if (row.onTarget) {
            row.onTarget(TargetWindow, id);
            return true;
        }
        return row.act(main, id) == PRESS_DONE;
    }
    return false;
}

bool RightPressOnControl(HWND main, int id, bool locked)
{
    return RunPress(kRightPress, main, id, locked);
}

bool MiddlePressOnControl(HWND main, int id, bool locked)
{
    return RunPress(kMiddlePress, main, id, locked);
}
