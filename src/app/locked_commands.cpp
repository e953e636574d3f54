// F9 and F8 while the lock box is checked. F9 hands the menu bar of the window under the cursor
// to TargetWindow. F8, by where the cursor is: over a table row a region scan for the row's
// code in the quarter's mode; outside the table and the target a repeat of the last such scan;
// on the target a rare code search from the cursor; on the lab static one from its corner.
#include "app/locked_commands.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "inspect/keys.h"
#include "table/rare_search.h"
#include "table/region_scan.h"
#include "table/table_input.h"
#include "win/bounded_call.h"
#include "win/geometry.h"

namespace {

// By ScanMode, the quarter of a table row from left to right; any other value scans as 1.
const struct {
    int use_sm, move_cursor;
} kScanOptions[] = {
    {0, 0},  // outside 1..4
    {0, 0},  // 1 "dwp"
    {0, 1},  // 2 "dwp+cur"
    {1, 0},  // 3 "sm"
    {1, 1},  // 4 "sm+cur"
};

const char* const kWaitCaption = "WAIT ...";

void GrabMenuBeneathCursor(HWND w)
{
    // Read first, so that F9 over TargetWindow itself keeps its menu. A child window's menu
    // word is its control id, not a menu: a child gives no menu.
    HMENU menu = (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? nullptr : GetMenu(w);
    // SetMenu redraws the target's frame synchronously: a worker, bounded.
    HWND target = TargetWindow;
    ActOnWindow(target, [target, menu] {
        SetMenu(target, nullptr);
        SetMenu(target, menu);
    });
}

void RunCaptionedScan(HWND main, int code, bool clip)
{
    char caption[63];  // at most 62 characters
    GetWindowTextA(main, caption, sizeof caption);
    SetWindowTextA(main, kWaitCaption);
    int mode = ScanMode >= 1 && ScanMode <= 4 ? ScanMode : 0;
    ScanRegion(TargetWindow, code, kScanOptions[mode].use_sm, kScanOptions[mode].move_cursor, clip);
    SetWindowTextA(main, caption);
}

// Returns true when a rare code search ran (the refresh ends there).
bool RunF8(HWND main, POINT P, LPARAM lp, DWORD mask)
{
    int code = 0;
    switch (ClassifyTablePoint(main, lp, &code)) {
    case TP_LABSTATIC:
        FindRareCode(main, TargetWindow, TP_LABSTATIC);
        return true;
    case TP_CODEROW:
        SavedScanCode = code;
        SavedScanMode = ScanMode;
        break;
    case TP_RAREROW:
        code = RareCode;
        SavedScanCode = code;
        SavedScanMode = ScanMode;
        break;
    default: {
        RECT target;
        if (GetWindowRect(TargetWindow, &target) && PointInRect(target, P.x, P.y)) {
            FindRareCode(main, TargetWindow, TP_OUTSIDE);
            return true;
        }
        code = SavedScanCode;
        ScanMode = SavedScanMode;
        break;
    }
    }
    RunCaptionedScan(main, code, (mask & KM_SHIFT) != 0);
    return false;
}

}  // namespace

int SavedScanCode;
int SavedScanMode;

void ResetLockedCommands()
{
    SavedScanCode = SavedScanMode = 0;
}

bool RunLockedCommands(HWND main, HWND w, POINT P, LPARAM lp, DWORD mask)
{
    if (mask & KM_F9) {
        WaitKeyRelease(VK_F9);
        GrabMenuBeneathCursor(w);
    }
    if (mask & KM_F8) {
        WaitKeyRelease(VK_F8);
        return RunF8(main, P, lp, mask);
    }
    return false;
}
