// Right and middle presses on the main window's controls. Each press type has one table,
// tested in order: the first row whose id matches decides. Most actions work on TargetWindow
// and need the lock; the others work on the inspector itself.
#include "styles/click_actions.h"
#include "styles/layered.h"
#include "win/clipboard.h"
#include "model/state.h"
#include "styles/style_bits.h"
#include "styles/style_boxes.h"
#include "map/map_window.h"
#include "win/bounded_call.h"
#include "win/feedback.h"
#include "winlist/window_list.h"
#include "win/window_system.h"

enum PressResult { PRESS_DONE, PRESS_DEFAULT };  // result 1, or default processing

struct PressRow {
    int firstId, lastId;
    bool needsLock;
    PressResult (*act)(HWND main, int id);
};

// The style boxes with press actions of their own (the other controls' ids are in state.h).
enum {
    ID_WS_DISABLED = StyleBoxId(J_WS_DISABLED),
    ID_WS_VISIBLE = StyleBoxId(J_WS_VISIBLE),
    ID_WS_MAXIMIZE = StyleBoxId(J_WS_MAXIMIZE),
    ID_WS_MINIMIZE = StyleBoxId(J_WS_MINIMIZE),
    ID_WS_EX_TOOLWINDOW = StyleBoxId(J_WS_EX_TOOLWINDOW),
    ID_WS_EX_DLGMODALFRAME = StyleBoxId(J_WS_EX_DLGMODALFRAME),
    ID_WS_EX_LAYERED = StyleBoxId(J_WS_EX_LAYERED),
    ID_CS_DROPSHADOW = StyleBoxId(J_CS_DROPSHADOW),
    ID_CS_IME = StyleBoxId(J_CS_IME),
};

static const BYTE kLayeredAlpha = 128;
static const UINT kIconTimeoutMs = 300;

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

// ---- the locked window ----
// Every action below that waits for the target's thread runs on a worker with a bounded wait
// (ActOnWindow): each sends to that thread, and a probe before it would leave the gap of a
// window that hangs right after answering.

// EnableWindow sends WM_ENABLE and waits for it.
static PressResult EnableToggle(HWND, int)
{
    HWND target = TargetWindow;
    BOOL enable = IsWindowEnabled(target) ? FALSE : TRUE;
    ActOnWindow(target, [target, enable] { EnableWindow(target, enable); });
    return PRESS_DONE;
}

// The show command each show box chooses from the target's state.
struct ShowToggleRow {
    int id;
    BOOL(WINAPI* test)(HWND);
    int ifTrue, ifFalse;
};
static const ShowToggleRow kShowToggles[] = {
    {ID_WS_VISIBLE, IsWindowVisible, SW_HIDE, SW_SHOWNORMAL},
    {ID_WS_MAXIMIZE, IsZoomed, SW_RESTORE, SW_SHOWMAXIMIZED},
    {ID_WS_MINIMIZE, IsIconic, SW_RESTORE, SW_MINIMIZE},
};

static int ShowCommandFor(int id, HWND target)
{
    for (const ShowToggleRow& row : kShowToggles)
        if (row.id == id)
            return row.test(target) ? row.ifTrue : row.ifFalse;
    return -1;
}

// ShowWindow waits for the target's thread: the press still waits, bounded by the worker.
static PressResult ShowToggleNow(HWND, int id)
{
    HWND target = TargetWindow;
    int cmd = ShowCommandFor(id, target);
    if (cmd >= 0)
        ActOnWindow(target, [target, cmd] { ShowWindow(target, cmd); });
    return PRESS_DONE;
}

// ShowWindowAsync only queues the request to the target's thread.
static PressResult ShowToggleQueued(HWND, int id)
{
    int cmd = ShowCommandFor(id, TargetWindow);
    if (cmd >= 0)
        ShowWindowAsync(TargetWindow, cmd);
    return PRESS_DONE;
}

// A visible window is hidden while the style changes and shown again by SWP_SHOWWINDOW; a
// hidden one stays hidden.
static void ChangeHidden(HWND target, void (*change)(HWND))
{
    UINT flags = FRAME_CHANGE_ONLY;
    if (IsWindowVisible(target)) {
        ShowWindow(target, SW_HIDE);
        flags |= SWP_SHOWWINDOW;
    }
    change(target);
    SetWindowPos(target, nullptr, 0, 0, 0, 0, flags);
}

static void FlipToolWindow(HWND target)
{
    DWORD ex = (DWORD)GetWindowLongA(target, GWL_EXSTYLE);
    SetWindowLongA(target, GWL_EXSTYLE, (LONG)(ex ^ WS_EX_TOOLWINDOW));
}

// The class style: every window of the target's class gets the change.
static void FlipDropShadow(HWND target)
{
    DWORD cs = (DWORD)GetClassLongPtrA(target, GCL_STYLE);
    SetClassLongPtrA(target, GCL_STYLE, (LONG_PTR)(cs ^ CS_DROPSHADOW));
}

// Hide, restyle and show go to one worker together, so that a window that hangs halfway
// still ends up shown with its new style when it wakes, never left hidden.
static PressResult ToolWindowToggle(HWND, int)
{
    HWND target = TargetWindow;
    ActOnWindow(target, [target] { ChangeHidden(target, FlipToolWindow); });
    return PRESS_DONE;
}

static PressResult DropShadowToggle(HWND, int)
{
    HWND target = TargetWindow;
    ActOnWindow(target, [target] { ChangeHidden(target, FlipDropShadow); });
    return PRESS_DONE;
}

// A big icon is removed; a window without one gets the warning icon. Hiding and showing it
// again makes the frame show the change (and shows a hidden window in its normal state).
static PressResult IconToggle(HWND, int)
{
    DWORD_PTR big = 0;
    // A target that fails or times out on the query did not answer: nothing more is done. Its
    // icon state is unknown, and ShowWindow would wait on the hung thread.
    if (!SendMessageTimeoutA(TargetWindow, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG,
                             kIconTimeoutMs, &big))
        return PRESS_DONE;
    LPARAM icon = big ? 0 : (LPARAM)WarningIcon;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(TargetWindow, WM_SETICON, ICON_BIG, icon, SMTO_ABORTIFHUNG,
                        kIconTimeoutMs, &ignored);
    // The icon queries are bounded by their time-outs; hiding and showing wait on the worker.
    HWND target = TargetWindow;
    ActOnWindow(target, [target] {
        ShowWindow(target, SW_HIDE);
        ShowWindow(target, SW_SHOWNORMAL);
    });
    return PRESS_DONE;
}

static PressResult LayeredByAttributes(HWND, int)
{
    ToggleLayered(TargetWindow, kLayeredAlpha, 1);
    return PRESS_DONE;
}

static PressResult LayeredByPicture(HWND, int)
{
    ToggleLayered(TargetWindow, kLayeredAlpha, 0);
    return PRESS_DONE;
}

// ---- the two tables ----

static const PressRow kRightPress[] = {
    {ID_TIMERBOX, ID_LOCK, false, BoxToggle},
    {ID_STORE, ID_STORE, true, RestoreControlId},
    {ID_WS_DISABLED, ID_WS_DISABLED, true, EnableToggle},
    {ID_WS_EX_DLGMODALFRAME, ID_WS_EX_DLGMODALFRAME, true, IconToggle},
    {ID_WS_EX_TOOLWINDOW, ID_WS_EX_TOOLWINDOW, true, ToolWindowToggle},
    {ID_WS_EX_LAYERED, ID_WS_EX_LAYERED, true, LayeredByAttributes},
    {ID_WS_VISIBLE, ID_WS_VISIBLE, true, ShowToggleNow},
    {ID_WS_MAXIMIZE, ID_WS_MAXIMIZE, true, ShowToggleNow},
    {ID_WS_MINIMIZE, ID_WS_MINIMIZE, true, ShowToggleNow},
    {ID_LABSTATIC, ID_LABSTATIC, false, FlipCursorProbe},
    {ID_CS_DROPSHADOW, ID_CS_DROPSHADOW, true, DropShadowToggle},
    {ID_CS_IME, ID_CS_IME, false, Restart},
    {ID_REPORT, ID_REPORT, false, CopyReport},
};

static const PressRow kMiddlePress[] = {
    {ID_STORE, ID_STORE, false, DropWindowList},
    {ID_WS_EX_LAYERED, ID_WS_EX_LAYERED, true, LayeredByPicture},
    {ID_WS_VISIBLE, ID_WS_VISIBLE, true, ShowToggleQueued},
    {ID_WS_MAXIMIZE, ID_WS_MAXIMIZE, true, ShowToggleQueued},
    {ID_WS_MINIMIZE, ID_WS_MINIMIZE, true, ShowToggleQueued},
    {ID_SCDRAG, ID_HTDRAG, false, BoxToggle},
    {ID_LABSTATIC, ID_LABSTATIC, false, FlipErrorHit},
    {ID_REPORT, ID_REPORT, false, MapLocked},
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
