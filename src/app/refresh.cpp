// The refresh cycle: keys, lab broadcast, the choice of the reported window (Ctrl, F9, F8),
// the locked-mode commands, the key drag, the facts and answers, the report, the style boxes.
#include "app/refresh.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "inspect/keys.h"
#include "app/locked_commands.h"
#include "inspect/report.h"
#include "inspect/window_tree.h"
#include "lab/magnifier.h"
#include "styles/style_boxes.h"
#include "win/bounded_call.h"
#include "win/feedback.h"
#include "win/geometry.h"
#include "winlist/window_list.h"
#include "win/window_system.h"

// Both may act at the first press.
static const DWORD kKeysActingOnce = KM_F8 | KM_F9;
DWORD KeysSeenUp = kKeysActingOnce;

void ResetRefreshKeys()
{
    KeysSeenUp = kKeysActingOnce;
}

HWND CtrlSubstitute(HWND w, DWORD threadId)
{
    if (HWND combo = ComboOfDropList(w))
        return combo;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(threadId, &info) && info.hwndMenuOwner)
        return info.hwndMenuOwner;
    if (HWND owner = GetWindow(w, GW_OWNER))
        return owner;
    // The desktop window has no root of its own: it stays itself.
    HWND root = GetAncestor(w, GA_ROOT);
    return root ? root : w;
}

// Checks the lock box, selects the window's entry in the store combo (appending it when the
// list does not have it yet) and makes the window the target.
static void LockWindow(HWND main, HWND w)
{
    SendDlgItemMessageA(main, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);
    char entry[32];
    FormatListEntry(w, entry, sizeof entry);
    HWND store = GetDlgItem(main, ID_STORE);
    // The whole entry: a prefix search would take a deeper entry of the same handle
    // ("...  :  10") for this one ("...  :  1").
    LRESULT index = SendMessageA(store, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)entry);
    if (index == CB_ERR) {
        AddListEntry(w, (LPARAM)store);
        index = SendMessageA(store, CB_GETCOUNT, 0, 0) - 1;
    }
    SendMessageA(store, CB_SETCURSEL, (WPARAM)index, 0);
    TargetWindow = w;
}

// Answers at which a press would hit a scroll bar, a box or a sizing border: no drag there.
static const struct {
    int first, last;
} kNoDragCodes[] = {
    {HTSYSMENU, HTSYSMENU},
    {HTHSCROLL, HTBOTTOMRIGHT},
    {HTCLOSE, HTHELP},
};

bool KeyDragAllowedAt(int ht)
{
    for (const auto& r : kNoDragCodes)
        if (ht >= r.first && ht <= r.last)
            return false;
    return true;
}

static bool BoxChecked(HWND main, int id)
{
    return SendDlgItemMessageA(main, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The window manager runs its move or size loop inside this call until the release. On
// another thread's window DefWindowProcA sends WM_SYSCOMMAND and waits for the loop there: a
// window that does not answer a probe is never entered, and the call runs on a worker that is
// waited for as long as the window keeps answering (a long drag), not once it stops.
static void NonClientPress(HWND w, WPARAM ht)
{
    if (OwnThreadWindow(w)) {
        DefWindowProcA(w, WM_NCLBUTTONDOWN, ht, 0);
        return;
    }
    if (!WindowAnswers(w))
        return;
    RunBoundedWhile(w, [w, ht] { DefWindowProcA(w, WM_NCLBUTTONDOWN, ht, 0); }, ACTION_WAIT_MS,
                    [w] { return WindowAnswers(w) != 0; });
}

void KeyDrag(HWND main, HWND w, LPARAM lp, DWORD mask)
{
    // The inspector's check boxes, combo and lab static stay where they are.
    if (GetAncestor(w, GA_ROOT) == main && w != main && w != GetDlgItem(main, ID_REPORT))
        return;
    if (!KeyDragAllowedAt((int)DefWindowProcA(w, WM_NCHITTEST, 0, lp)))
        return;
    bool htDrag = BoxChecked(main, ID_HTDRAG);
    bool scDrag = BoxChecked(main, ID_SCDRAG);
    bool moveButton = (mask & (KM_LBUTTON | KM_MBUTTON)) != 0;
    bool sizeButton = !moveButton && (mask & KM_RBUTTON);
    if (scDrag && moveButton)
        PostMessageA(w, WM_SYSCOMMAND, MOVE_BY_MOUSE_COMMAND, 0);
    else if (scDrag && sizeButton)
        PostMessageA(w, WM_SYSCOMMAND, SIZE_FROM_CORNER_COMMAND, 0);
    if (htDrag && moveButton)
        NonClientPress(w, HTCAPTION);
    else if (htDrag && sizeButton)
        NonClientPress(w, HTBOTTOMRIGHT);
}

// An answer that changed is recorded and the table shows it before the report does. A window
// that gave no answer leaves the recorded one alone.
static void RecordAnswers(HWND main, const WindowFacts& f)
{
    bool smChanged = f.smAnswered && f.sm != LastSmCode;
    if (!smChanged && f.dwp == LastDwpCode)
        return;
    if (f.smAnswered)
        LastSmCode = f.sm;
    LastDwpCode = f.dwp;
    if (f.smAnswered)
        HitCodeRow(f.sm, 1);
    HitCodeRow(f.dwp, 1);
    InvalidateRect(main, &TableRect, TRUE);
    UpdateWindow(main);
}

bool WriteReport(HWND main, const char* report)
{
    HWND box = GetDlgItem(main, ID_REPORT);
    char shown[REPORT_BYTES] = "";
    SendMessageA(box, WM_GETTEXT, sizeof shown, (LPARAM)shown);
    if (lstrcmpA(shown, report) == 0)
        return false;
    SendMessageA(box, WM_SETTEXT, 0, (LPARAM)report);
    return true;
}

void ReportWindow(HWND main, HWND w, POINT P, DWORD processId, DWORD threadId)
{
    WindowFacts facts;
    GatherWindowFacts(w, P, processId, threadId, &facts);
    AskHitTest(w, PackPoint(P), &facts);
    RecordAnswers(main, facts);
    char report[REPORT_BYTES];
    FormatReport(facts, RegionText, report);
    WriteReport(main, report);
}

// F8 and F9 act once per press: a key acts only when this sampling has seen it up since its
// last action. The release wait reads the asynchronous state, and the next refresh's
// GetKeyState can still show the key down (under Wine it now and then does): without this,
// one press would act twice.
static DWORD ActOncePerPress(DWORD sampled)
{
    static const DWORD kOncePerPress[] = {KM_F8, KM_F9};
    DWORD mask = sampled;
    for (DWORD key : kOncePerPress) {
        if (!(sampled & key))
            KeysSeenUp |= key;
        else if (KeysSeenUp & key)
            KeysSeenUp &= ~key;
        else
            mask &= ~key;
    }
    return mask;
}

void RefreshCycle(HWND main, int forced)
{
    KeyMask = ActOncePerPress(SampleKeyMask());
    BroadcastRefresh(KeyMask);

    POINT P;
    GetCursorPos(&P);
    LPARAM lp = PackPoint(P);

    HWND w;
    if (forced) {
        w = TargetWindow;
        KeyMask |= KM_F8;
    } else {
        w = DeepestWindowAt(P);
    }
    bool locked = IsLocked(main);
    if (!IsWindow(TargetWindow)) {
        if (TargetWindow)
            SoundBeep();
        TargetWindow = w;
    }
    // Line 1 keeps the ids of this window even when Ctrl or F9 report another one.
    DWORD processId = 0;
    DWORD threadId = GetWindowThreadProcessId(locked ? TargetWindow : w, &processId);

    if (!locked) {
        if (KeyMask & KM_CONTROL)
            w = CtrlSubstitute(w, threadId);
        if (KeyMask & KM_F9) {
            WaitKeyRelease(VK_F9);
            w = GetTopWindow(nullptr);
            LockWindow(main, w);
        } else if (KeyMask & KM_F8) {
            WaitKeyRelease(VK_F8);
            LockWindow(main, w);
        }
    } else {
        if (RunLockedCommands(main, w, P, lp, KeyMask))
            return;
        w = TargetWindow;
    }

    KeyDrag(main, w, lp, KeyMask);
    ReportWindow(main, w, P, processId, threadId);
    SyncStyleBoxes(main, w);
}

// The lock box is cleared first so that the forced cycle takes the unlocked path and locks
// through it; it ends checked either way.
void LockOnWindow(HWND main, HWND window)
{
    TargetWindow = window;
    SendDlgItemMessageA(main, ID_LOCK, BM_SETCHECK, BST_UNCHECKED, 0);
    RefreshCycle(main, 1);
    SendDlgItemMessageA(main, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);
}
