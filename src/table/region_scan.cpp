// Region scan: every pixel of the target's window rectangle (and one column beyond) is asked
// for WM_NCHITTEST; the runs of pixels answering the chosen code become one region, shown as
// a shaped "HTShape" overlay laid over those pixels. RegionText keeps a one-line summary.
#include "table/region_scan.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "inspect/keys.h"
#include "inspect/report.h"
#include "win/gdi.h"
#include "win/geometry.h"
#include "win/window_system.h"

namespace {

const DWORD kShapeExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
static_assert(kShapeExStyle == 0x88, "");
const DWORD kShapeStyle = WS_POPUP | WS_VISIBLE | WS_BORDER;
static_assert(kShapeStyle == 0x90800000, "");
const UINT kProbeTimeoutMs = 300;


const char* ScanLabel(int use_sm) { return use_sm ? "sm  " : "dwp"; }

// One probe. A sent message that fails or times out gives no answer, and so never counts as
// the code being collected (its result variable would hold nothing meaningful).
bool ProbeMatches(HWND target, int x, int y, int use_sm, int code)
{
    LPARAM lp = PackPoint(x, y);
    if (!use_sm) {
        // A handle that is no longer a window answers HTNOWHERE: a target that died during the
        // row gives that answer for pixels it no longer has.
        int answer = (int)DefWindowProcA(target, WM_NCHITTEST, 0, lp);
        return answer == code && (answer != HTNOWHERE || IsWindow(target));
    }
    int answer;
    return AskOwnHitTest(target, lp, kProbeTimeoutMs, &answer) && answer == code;
}

// Adds the run {x0, y, x1, y + 1} to the collected region: one region operation per run.
// The scratch region is reused so that a long scan creates no region per run.
void AddRun(ScopedRgn& collected, ScopedRgn& scratch, int x0, int x1, int y)
{
    if (!collected) {
        collected.reset(CreateRectRgn(x0, y, x1, y + 1));
        return;
    }
    if (!scratch)
        scratch.reset(CreateRectRgn(x0, y, x1, y + 1));
    else
        SetRectRgn(scratch, x0, y, x1, y + 1);
    CombineRgn(collected, collected, scratch, RGN_OR);
}

// Probes the (W + 1) x H grid of r row by row. The extra column just right of the window is
// probed like the others but only closes the row's open run. Stops after a row when Esc is
// down, or when the target has gone away meanwhile (its remaining rows would only probe a
// dead rectangle); either way what was collected so far stands. A row of a slow target that
// has run longer than SLOW_ROW_MS polls Esc before every point too, and stops at that point,
// its open run ending there: a long row of slow answers cannot hold the inspector for minutes.
ScopedRgn CollectRuns(HWND target, const RECT& r, int code, int use_sm, int move_cursor)
{
    ScopedRgn collected, scratch;
    const int W = r.right - r.left, H = r.bottom - r.top;
    for (int y = 0; y < H; ++y) {
        int runStart = -1;
        const DWORD rowStart = GetTickCount();
        for (int x = 0; x <= W; ++x) {
            if (EscapeStopsSlowRow(rowStart)) {
                if (runStart >= 0)
                    AddRun(collected, scratch, runStart, x, y);
                return collected;
            }
            if (move_cursor)
                SetCursorPos(r.left + x, r.top + y);
            bool match = ProbeMatches(target, r.left + x, r.top + y, use_sm, code);
            if (match && x < W) {
                if (runStart < 0)
                    runStart = x;
            } else if (runStart >= 0) {
                AddRun(collected, scratch, runStart, x, y);
                runStart = -1;
            }
        }
        if (EscapeDown() || !IsWindow(target))
            break;
    }
    return collected;
}

// Intersects the collected region with the target's window region. A target without one
// (ERROR) or with an empty one leaves nothing.
void ClipToWindowRegion(HWND target, ScopedRgn& collected)
{
    ScopedRgn windowRgn(CreateRectRgn(0, 0, 0, 0));
    int kind = GetWindowRgn(target, windowRgn);
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
        CombineRgn(collected, collected, windowRgn, RGN_AND);
        return;
    }
    ScopedRgn empty(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(collected, collected, empty, RGN_AND);
}

// Creates the overlay for a region whose bounding box is box (relative to r); the region is
// already moved to start at 0, 0. The window takes the region over once SetWindowRgn accepts
// it. The title comes from RegionText.
void CreateShapeWindow(HWND target, const RECT& r, const RECT& box, ScopedRgn& region)
{
    const int w = box.right - box.left, h = box.bottom - box.top;
    // A target that went away during the scan can own nothing; the overlay then stands alone
    // so that what was collected is still shown.
    HWND owner = IsWindow(target) ? target : nullptr;
    HWND shape = CreateWindowExA(kShapeExStyle, kShapeClass, RegionText, kShapeStyle, r.left + box.left,
                                 r.top + box.top, w, h, owner, nullptr, AppInstance, nullptr);
    if (!shape)
        return;
    if (SetWindowRgn(shape, region, TRUE))
        region.release();
    if (!IsWindowVisible(shape))
        SetWindowLongPtrA(shape, GWLP_HWNDPARENT, 0);
    ScopedDC dc = ScopedDC::Window(shape);
    RECT all = {0, 0, w, h};
    if (dc && !RectVisible(dc, &all))
        SetWindowPos(shape, nullptr, 0, 0, 0, 0, FRAME_CHANGE_AND_MOVE);
}

void WriteSummary(const char* label, int code, const RECT& box, int kind)
{
    wsprintfA(RegionText, "%s  HT %d :  [%d, %d, %d * %d]    [%s region]", label, code, box.left, box.top,
              box.right - box.left, box.bottom - box.top, RegionKindName(kind));
}

}  // namespace

void ScanRegion(HWND target, int code, int use_sm, int move_cursor, int clip)
{
    const char* label = ScanLabel(use_sm);
    RECT box = {};
    RECT r;
    // A target whose rectangle cannot be read (it has gone) is not scanned.
    if (!GetWindowRect(target, &r)) {
        WriteSummary(label, code, box, ERROR);
        return;
    }
    ScopedRgn region = CollectRuns(target, r, code, use_sm, move_cursor);
    if (!region) {
        WriteSummary(label, code, box, ERROR);
        return;
    }
    if (clip)
        ClipToWindowRegion(target, region);
    int kind = GetRgnBox(region, &box);
    if (kind < NULLREGION || kind > COMPLEXREGION) {
        kind = NULLREGION;
        box = RECT{};
    }
    OffsetRgn(region, -box.left, -box.top);
    if (box.right > box.left && box.bottom > box.top) {
        char name[16];
        HitCodeName(code, name, sizeof name);
        wsprintfA(RegionText, "%8.8lX  (%d, %d)  %s  %s", (DWORD)(UINT_PTR)target, box.left, box.top, label,
                  name);
        CreateShapeWindow(target, r, box, region);
    }
    WriteSummary(label, code, box, kind);
}
