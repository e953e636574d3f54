// Rare code search: walks the target point by point with the cursor until a point answers
// WM_NCHITTEST with a code that the table has no ordinary row for (or HTOBJECT) and that
// differs from RareCode. The find becomes RareCode and shows in row 0 before the search
// returns; the cursor stays on it, so that the next search continues from there.
#include "table/rare_search.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "inspect/keys.h"
#include "table/table_input.h"
#include "win/feedback.h"
#include "win/geometry.h"

namespace {

// Longer than the other probes: a slow window still gets its chance to show a rare code.
const UINT kSearchTimeoutMs = 1000;

// HTOBJECT has a row but is rare all the same.
bool IsFind(int code)
{
    bool rare = code < HTERROR || code > HTHELP || code == HTOBJECT;
    return rare && code != RareCode;
}

// The default answer first, then the window's own. A sent message that fails or times out
// gives no answer, so never a find.
bool ProbeFinds(HWND target, int x, int y, int* found)
{
    LPARAM lp = PackPoint(x, y);
    int code = (int)DefWindowProcA(target, WM_NCHITTEST, 0, lp);
    if (IsFind(code)) {
        *found = code;
        return true;
    }
    if (!AskOwnHitTest(target, lp, kSearchTimeoutMs, &code) || !IsFind(code))
        return false;
    *found = code;
    return true;
}

// The walk goes in reading order, so a start outside r is taken where that order puts it:
// above r (or left of it on one of its rows) the walk begins at r's next point; right of
// a row it goes on with the next row; below r nothing is left.
POINT ClampStart(POINT start, const RECT& r)
{
    if (start.y < r.top) {
        start.x = r.left;
        start.y = r.top;
    } else if (start.x < r.left) {
        start.x = r.left;
    }
    return start;
}

void ShowFind(HWND main, int code)
{
    RareCode = code;
    InvalidateRect(main, &TableRect, TRUE);
    UpdateWindow(main);
}

}  // namespace

void FindRareCode(HWND main, HWND target, int start)
{
    POINT cursor;
    GetCursorPos(&cursor);
    RECT r;
    // A target that is gone is not searched; the refresh that follows reports it.
    if (!GetWindowRect(target, &r))
        return;
    POINT from = start == TP_LABSTATIC ? POINT{r.left, r.top} : cursor;
    from = ClampStart(from, r);
    for (int y = from.y; y < r.bottom; ++y) {
        const DWORD rowStart = GetTickCount();
        for (int x = y == from.y ? from.x : r.left; x < r.right; ++x) {
            // A row of a slow target that has run a while stops at the point Esc is seen.
            if (EscapeStopsSlowRow(rowStart))
                return;
            SetCursorPos(x, y);
            int found;
            if (ProbeFinds(target, x, y, &found)) {
                ShowFind(main, found);
                return;
            }
        }
        // Esc stops silently; so does a target that went away (the rest would probe nothing).
        if (EscapeDown() || !IsWindow(target))
            return;
    }
    SoundBeep();
}
