#include "table/table_input.h"

int ClassifyTablePoint(HWND, LPARAM, int*) { return TP_OUTSIDE; }

LRESULT MainWindow_OnNcHitTest(HWND main, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(main, WM_NCHITTEST, wp, lp);
}

LRESULT MainWindow_OnSetCursorMoveOrLeft(HWND main, WPARAM wp, LPARAM lp, const SetCursorInfo&)
{
    return DefWindowProcA(main, WM_SETCURSOR, wp, lp);
}

LRESULT MainWindow_OnMouseWheel(HWND, WPARAM, LPARAM) { return 0; }

LRESULT MainWindow_OnPaint(HWND main, WPARAM wp, LPARAM)
{
    if (!wp) {
        PAINTSTRUCT ps;
        BeginPaint(main, &ps);
        EndPaint(main, &ps);
    }
    return 0;
}

LRESULT MainWindow_OnPrintClient(HWND main, WPARAM wp, LPARAM lp)
{
    SendMessageA(main, WM_PAINT, wp, lp);
    return 0;
}
