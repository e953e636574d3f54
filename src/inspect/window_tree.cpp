#include "inspect/window_tree.h"
#include "win/bounded_call.h"
#include <memory>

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

// What the last walk found for a list, kept while that list stays open: the walk asks every
// combo box of the desktop, and Ctrl held over an open list would repeat it at every refresh.
static HWND g_walkedList, g_comboOfList;

// GetComboBoxInfo is a message to each combo's thread, any of which may hang: the walk runs
// on a worker with the probe's bound. A walk given up finds nothing and is not kept, so the
// list is walked again once that worker has ended (until then a new walk is given up at once).
static bool WalkForCombo(HWND list, HWND* combo)
{
    auto search = std::make_shared<ComboSearch>(ComboSearch{list, nullptr});
    if (!RunBounded(list, [search] { EnumChildWindows(GetDesktopWindow(), MatchComboOfList, (LPARAM)search.get()); },
                    PROBE_WAIT_MS))
        return false;
    *combo = search->combo;
    return true;
}

HWND ComboOfDropList(HWND list)
{
    char cls[64];
    if (!GetClassNameA(list, cls, sizeof cls) || lstrcmpiA(cls, "ComboLBox") != 0)
        return nullptr;
    if (list == g_walkedList && IsWindowVisible(list))
        return g_comboOfList;
    HWND combo = nullptr;
    if (!WalkForCombo(list, &combo))
        return nullptr;
    g_walkedList = list;
    g_comboOfList = combo;
    return combo;
}

bool DisabledInChain(HWND window)
{
    for (HWND w = window; w; w = GetAncestor(w, GA_PARENT))
        if (GetWindowLongA(w, GWL_STYLE) & WS_DISABLED)
            return true;
    return false;
}
