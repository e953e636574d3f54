// Main window procedure: the dispatch, and the small handlers that belong to no subsystem
// (drag strip, command routing, control colours, lab refresh on a move, repaint on a size).
#include "app/main_window.h"
#include "app/controls.h"
#include "model/state.h"
#include "inspect/keys.h"
#include "app/refresh.h"
#include "inspect/window_tree.h"
#include "lab/magnifier.h"
#include "app/press_table.h"
#include "styles/style_bits.h"
#include "styles/style_boxes.h"
#include "table/table_input.h"
#include "table/table_paint.h"
#include "win/gdi.h"
#include "win/geometry.h"
#include "winlist/window_list.h"

HWND OpenLabWindow()
{
    // No system menu: a caption without buttons.
    constexpr DWORD kLabStyle = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_THICKFRAME |
                                WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    static_assert(kLabStyle == 0x92C70000, "");
    return CreateWindowExA(WS_EX_TOPMOST, kLabClass, "HTLab", kLabStyle, 10, 10, 450, 400,
                           nullptr, nullptr, AppInstance, nullptr);
}

// The edit field that a drop-down combo box makes for itself.
static const int kComboEditId = 1001;

SetCursorInfo ReadSetCursorInfo(HWND main, WPARAM wp, LPARAM lp)
{
    SetCursorInfo info = {};
    GetCursorPos(&info.cursor);
    info.w = (HWND)wp;
    // Over the main window's own area, a disabled control or the report static (which lets
    // hit-tests through), find the real window there.
    if (info.w == main)
        info.w = DeepestWindowAt(info.cursor);
    // The store combo's text field is a child of its own: a press there is a press on the combo.
    HWND combo = GetDlgItem(main, ID_STORE);
    if (info.w && GetParent(info.w) == combo && GetDlgCtrlID(info.w) == kComboEditId)
        info.w = combo;
    info.id = LOWORD(GetWindowLongA(info.w, GWL_ID));
    info.locked = IsLocked(main);
    info.mouse = HIWORD(lp);
    info.ht = LOWORD(lp);
    POINT client = info.cursor;
    MapWindowPoints(HWND_DESKTOP, main, &client, 1);
    info.inBox = PointInRect(BoxRect, client.x, client.y) != 0;
    return info;
}

static LRESULT MainWindow_OnNcHitTest(HWND main, WPARAM wp, LPARAM lp)
{
    return TableHitTest(main, wp, lp);
}

// A move shows the table's cursor there; a left press on the report static or the command box
// starts a system command, whose modal loop runs here until the button is released.
static LRESULT MainWindow_OnSetCursorMoveOrLeft(HWND main, WPARAM wp, LPARAM lp, const SetCursorInfo& info)
{
    if (info.mouse == WM_MOUSEMOVE) {
        if (LPCSTR cursor = TableCursorFor(info.id, info.ht, info.inBox)) {
            SetCursor(LoadCursorA(nullptr, cursor));
            return 1;
        }
    } else if (WPARAM command = TableLeftPressCommand(info.id, info.inBox)) {
        return DefWindowProcA(info.w, WM_SYSCOMMAND, command, lp);
    }
    return DefWindowProcA(main, WM_SETCURSOR, wp, lp);
}

static LRESULT MainWindow_OnSetCursor(HWND main, WPARAM wp, LPARAM lp)
{
    SetCursorInfo info = ReadSetCursorInfo(main, wp, lp);
    switch (info.mouse) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        return MainWindow_OnSetCursorMoveOrLeft(main, wp, lp, info);
    case WM_RBUTTONDOWN:
        if (RightPressOnControl(main, info.id, info.locked))
            return 1;
        break;
    case WM_MBUTTONDOWN:
        if (MiddlePressOnControl(main, info.id, info.locked))
            return 1;
        break;
    }
    return DefWindowProcA(main, WM_SETCURSOR, wp, lp);
}

static LRESULT MainWindow_OnMouseWheel(HWND main, WPARAM wp, LPARAM lp)
{
    TableWheel(main, wp, lp);
    return 0;
}

// A DC in wParam (from WM_PRINTCLIENT) is painted into; without one, a paint cycle.
static LRESULT MainWindow_OnPaint(HWND main, WPARAM wp)
{
    if (wp) {
        PaintMainWindow(main, (HDC)wp);
    } else {
        ScopedPaint paint(main);
        PaintMainWindow(main, paint.get());
    }
    return 0;
}

static LRESULT MainWindow_OnPrintClient(HWND main, WPARAM wp, LPARAM lp)
{
    SendMessageA(main, WM_PAINT, wp, lp);
    return 0;
}

// The drag strip: a press in DragRectDown, or a left-button move into DragRectMove, becomes a
// press on a caption and the window manager drags the main window.
static LRESULT MainWindow_OnDragStrip(HWND main, UINT msg, WPARAM wp, LPARAM lp, const RECT& strip)
{
    if (wp == MK_LBUTTON) {
        POINT p = UnpackPoint(lp);
        if (PointInRect(strip, p.x, p.y)) {
            msg = WM_NCLBUTTONDOWN;
            wp = HTCAPTION;
        }
    }
    return DefWindowProcA(main, msg, wp, lp);
}

static void MainWindow_OnCheckBoxCommand(HWND main, int id)
{
    int chk = (int)SendDlgItemMessageA(main, id, BM_GETCHECK, 0, 0);
    bool locked = IsLocked(main);
    if (id == ID_LOCK && !locked) {
        RegionText[0] = 0;
    } else if (id == ID_TIMERBOX) {
        if (chk == BST_CHECKED)
            SetTimer(main, REFRESH_TIMER, SLOW_REFRESH_MS, nullptr);
        else
            KillTimer(main, REFRESH_TIMER);
    } else if (id >= ID_FIRSTSTYLE && id <= ID_LASTSTYLE && locked) {
        ApplyStyleBox(main, TargetWindow, chk, StyleBoxIndex(id));
        SyncStyleBoxes(main, TargetWindow);
    }
    // The drag boxes are read at each refresh; a style box clicked while unlocked is set back
    // by the next one.
}

static LRESULT MainWindow_OnCommand(HWND main, WPARAM wp, LPARAM lp)
{
    int id = LOWORD(wp);
    int code = HIWORD(wp);
    if (id >= ID_TIMERBOX && id <= ID_LASTSTYLE && code == BN_CLICKED) {
        MainWindow_OnCheckBoxCommand(main, id);
    } else if (id == ID_STORE && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
        if (HWND window = StoreCombo_OnHandleEntry(main, code))
            LockOnWindow(main, window);
    } else if (id == ID_STORE && code == CBN_DROPDOWN) {
        StoreCombo_OnDropDown(main);
        return DefWindowProcA(main, WM_COMMAND, wp, lp);
    } else if (id == ID_LABSTATIC && code == STN_CLICKED) {
        OpenLabWindow();
    }
    // Other notifications, and the IDOK/IDCANCEL that IsDialogMessageA makes of Enter and Esc.
    return 0;
}

static LRESULT MainWindow_OnCtlColorStatic(HWND main, WPARAM wp, LPARAM lp)
{
    // While the cursor probe is on, the lab static shows the system's own colours.
    if (GetWindowLongA((HWND)lp, GWL_ID) == ID_LABSTATIC && CursorProbeToggle)
        return DefWindowProcA(main, WM_CTLCOLORSTATIC, wp, lp);
    SetBkMode((HDC)wp, TRANSPARENT);
    return (LRESULT)GetStockObject(WHITE_BRUSH);
}

static LRESULT MainWindow_OnWindowPosChanged(HWND main, WPARAM wp, LPARAM lp)
{
    KeyMask = SampleKeyMask();
    BroadcastRefresh(KeyMask);
    return DefWindowProcA(main, WM_WINDOWPOSCHANGED, wp, lp);
}

static LRESULT MainWindow_OnSize(HWND main, WPARAM wp, LPARAM lp)
{
    InvalidateRect(main, nullptr, TRUE);
    return DefWindowProcA(main, WM_SIZE, wp, lp);
}

static LRESULT MainWindow_OnCreate(HWND main)
{
    CreateMainControls(main);
    // The caption is saved and restored by region scans, at most 62 characters.
    char caption[64];
    wsprintfA(caption, "%9.8lX  %s", (DWORD)(UINT_PTR)main, kProgramName);
    SetWindowTextA(main, caption);
    SetTimer(main, REFRESH_TIMER, REFRESH_MS, nullptr);
    return 0;
}

static LRESULT MainWindow_OnDestroy(HWND main)
{
    KillTimer(main, REFRESH_TIMER);
    PostQuitMessage(0);
    return 0;
}

LRESULT CALLBACK MainWindowProc(HWND main, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCHITTEST:
        return MainWindow_OnNcHitTest(main, wp, lp);
    case WM_SETCURSOR:
        return MainWindow_OnSetCursor(main, wp, lp);
    case WM_MOUSEMOVE:
        return MainWindow_OnDragStrip(main, msg, wp, lp, DragRectMove);
    case WM_LBUTTONDOWN:
        return MainWindow_OnDragStrip(main, msg, wp, lp, DragRectDown);
    case WM_COMMAND:
        return MainWindow_OnCommand(main, wp, lp);
    case WM_MOUSEWHEEL:
        return MainWindow_OnMouseWheel(main, wp, lp);
    case WM_PAINT:
        return MainWindow_OnPaint(main, wp);
    case WM_PRINTCLIENT:
        return MainWindow_OnPrintClient(main, wp, lp);
    case WM_CTLCOLORSTATIC:
        return MainWindow_OnCtlColorStatic(main, wp, lp);
    case WM_WINDOWPOSCHANGED:
        return MainWindow_OnWindowPosChanged(main, wp, lp);
    case WM_SIZE:
        return MainWindow_OnSize(main, wp, lp);
    case WM_TIMER:
        if (wp != REFRESH_TIMER)
            break;
        RefreshCycle(main, 0);
        return 0;
    case WM_CREATE:
        return MainWindow_OnCreate(main);
    case WM_DESTROY:
        return MainWindow_OnDestroy(main);
    }
    return DefWindowProcA(main, msg, wp, lp);
}
