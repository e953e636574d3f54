#include "styles/click_actions.h"

LRESULT MainWindow_OnRightPress(HWND main, WPARAM wp, LPARAM lp, const SetCursorInfo&)
{
    return DefWindowProcA(main, WM_SETCURSOR, wp, lp);
}

LRESULT MainWindow_OnMiddlePress(HWND main, WPARAM wp, LPARAM lp, const SetCursorInfo&)
{
    return DefWindowProcA(main, WM_SETCURSOR, wp, lp);
}

void ToggleLayered(HWND, BYTE, int) {}
