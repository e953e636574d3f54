// "HTShape" windows, the overlays that region scans leave: a double click adds or removes the
// border, a right click closes, a left press drags. The non-client variants serve the border,
// which the default hit-test reports as non-client.
#include "table/shape_window.h"
#include "win/window_system.h"

namespace {

LRESULT ShapeWindow_OnDoubleClick(HWND shape)
{
    LONG style = GetWindowLongA(shape, GWL_STYLE);
    SetWindowLongA(shape, GWL_STYLE, style ^ WS_BORDER);
    SetWindowPos(shape, nullptr, 0, 0, 0, 0, FRAME_CHANGE_QUIET);
    return 0;
}

LRESULT ShapeWindow_OnSetCursor()
{
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_HELP));
    return TRUE;
}

LRESULT ShapeWindow_OnRightRelease(HWND shape, LPARAM lp)
{
    return DefWindowProcA(shape, WM_SYSCOMMAND, SC_CLOSE, lp);
}

LRESULT ShapeWindow_OnLeftPress(HWND shape, LPARAM lp)
{
    return DefWindowProcA(shape, WM_SYSCOMMAND, MOVE_BY_MOUSE_COMMAND, lp);
}

}  // namespace

LRESULT CALLBACK ShapeWindowProc(HWND shape, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        return ShapeWindow_OnDoubleClick(shape);
    case WM_SETCURSOR:
        return ShapeWindow_OnSetCursor();
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        return ShapeWindow_OnRightRelease(shape, lp);
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        return ShapeWindow_OnLeftPress(shape, lp);
    }
    return DefWindowProcA(shape, msg, wp, lp);
}
