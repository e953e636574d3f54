#include "inspect/window_tree.h"

HWND DeepestWindowAt(POINT screen)
{
    HWND cur = GetDesktopWindow();
    POINT p = screen;
    HWND from = HWND_DESKTOP;
    for (;;) {
        MapWindowPoints(from, cur, &p, 1);
        HWND child = RealChildWindowFromPoint(cur, p);
        if (!child || child == cur)
            return cur;
        from = cur;
        cur = child;
    }
}

struct ComboSearch {
    HWND list;
    HWND combo;
};

static BOOL CALLBACK MatchComboOfList(HWND w, LPARAM lp)
{
    ComboSearch* s = (ComboSearch*)lp;
    char cls[256];
    if (!GetClassNameA(w, cls, sizeof cls) || lstrcmpA(cls, "ComboBox") != 0)
        return TRUE;
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(w, &info) || info.hwndList != s->list)
        return TRUE;
    s->combo = w;
    return FALSE;
}

HWND ComboOfDropList(HWND list)
{
    char cls[64];
    if (!GetClassNameA(list, cls, sizeof cls) || lstrcmpiA(cls, "ComboLBox") != 0)
        return nullptr;
    ComboSearch s = {list, nullptr};
    EnumChildWindows(GetDesktopWindow(), MatchComboOfList, (LPARAM)&s);
    return s.combo;
}

bool DisabledInChain(HWND window)
{
    for (HWND w = window; w; w = GetAncestor(w, GA_PARENT))
        if (GetWindowLongA(w, GWL_STYLE) & WS_DISABLED)
            return true;
    return false;
}
