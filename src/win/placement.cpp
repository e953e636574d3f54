#include "win/placement.h"

const char* const kPlacementShowNames[3] = {"normal", "maximized", "minimized"};

// A poll every few milliseconds: the window manager tells another thread nothing when a
// window of another process has moved.
static const DWORD kPollMs = 5;

bool WaitForPlacementPoll(bool (*done)(void*), void* context, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (done(context))
            return true;
        if (GetTickCount() - start >= ms)
            return false;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}

PlacementShow ShowStateOf(HWND w)
{
    if (IsIconic(w))
        return PLACEMENT_MINIMIZED;
    return IsZoomed(w) ? PLACEMENT_MAXIMIZED : PLACEMENT_NORMAL;
}

static bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// GetWindowPlacement's normal rectangle is in workspace coordinates (relative to the work
// area) for windows without WS_EX_TOOLWINDOW.
static RECT NormalRectOf(HWND w, const WINDOWPLACEMENT& wp)
{
    RECT r = wp.rcNormalPosition;
    if (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)
        return r;
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info))
        OffsetRect(&r, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
    return r;
}

static bool Topmost(HWND w)
{
    return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Hidden windows take no part in what the user sees, and a window of the other band (topmost
// or not) is no place to go back under: SetWindowPos would move the window into that band.
HWND VisibleWindowAbove(HWND w)
{
    const bool topmost = Topmost(w);
    for (HWND above = GetWindow(w, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
        if (IsWindowVisible(above) && Topmost(above) == topmost)
            return above;
    return nullptr;
}

PlacementHolder::PlacementHolder(HWND w) : wnd_(w)
{
    before_.above = VisibleWindowAbove(w);
    before_.active = GetForegroundWindow();
    before_.show = ShowStateOf(w);
    if (before_.show == PLACEMENT_NORMAL) {
        GetWindowRect(w, &before_.rect);
        return;
    }
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    GetWindowPlacement(w, &wp);
    before_.rect = NormalRectOf(w, wp);
}

PlacementHolder::~PlacementHolder()
{
    // The same way back as Restore, with its bound: the activation can only be given back once
    // the window has taken its show state (a window restored from maximized may take it).
    if (changed_ && !restored_)
        Restore();
}

RECT PlacementHolder::Now() const
{
    RECT r = {};
    GetWindowRect(wnd_, &r);
    return r;
}

bool PlacementHolder::GiveActivationBack(DWORD waitMs)
{
    HWND active = before_.active;
    if (!active || !IsWindow(active) || GetForegroundWindow() == active)
        return true;
    SetForegroundWindow(active);
    return WaitForPlacement([&] { return !IsWindow(active) || GetForegroundWindow() == active; }, waitMs);
}

bool PlacementHolder::ShowNormal(DWORD waitMs)
{
    if (ShowStateOf(wnd_) == PLACEMENT_NORMAL)
        return true;
    RECT start;
    GetWindowRect(wnd_, &start);
    changed_ = true;
    ShowWindowAsync(wnd_, SW_SHOWNOACTIVATE);
    RECT last = start;
    // The style changes before the move that goes with it: normal, and at the normal rectangle
    // the placement gave, or moved off the start and settled there (a window that adjusts it).
    // Wine 8 gives another process's maximized window its current rectangle as the normal one:
    // a normal rectangle equal to the start is not taken for where the window goes.
    const bool normalKnown = !SameRect(before_.rect, start);
    bool there = WaitForPlacement([&] {
        RECT r;
        GetWindowRect(wnd_, &r);
        bool settled = ShowStateOf(wnd_) == PLACEMENT_NORMAL &&
                       ((normalKnown && SameRect(r, before_.rect)) || (!SameRect(r, start) && SameRect(r, last)));
        last = r;
        return settled || !IsWindow(wnd_);
    }, waitMs) && Exists();
    if (there)
        before_.rect = last;
    return there;
}

bool PlacementHolder::MoveTo(POINT to, DWORD waitMs)
{
    RECT now;
    if (!GetWindowRect(wnd_, &now))
        return false;
    RECT wanted = {to.x, to.y, to.x + (now.right - now.left), to.y + (now.bottom - now.top)};
    if (SameRect(now, wanted))
        return true;
    changed_ = true;
    SetWindowPos(wnd_, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    // A window that has gone is waited for no longer.
    bool there = WaitForPlacement([&] {
        RECT r;
        return !IsWindow(wnd_) || (GetWindowRect(wnd_, &r) && SameRect(r, wanted));
    }, waitMs);
    return there && Exists();
}

bool PlacementHolder::Maximize(DWORD waitMs)
{
    RECT normal;
    GetWindowRect(wnd_, &normal);
    changed_ = true;
    ShowWindowAsync(wnd_, SW_MAXIMIZE);
    RECT last = normal;
    const DWORD start = GetTickCount();
    bool askedBack = false;
    bool there = WaitForPlacement([&] {
        // The activation is asked back as soon as the window has taken it, not once it has
        // settled: the user's keys go to the active window meanwhile.
        HWND active = before_.active;
        if (!askedBack && active && active != wnd_ && GetForegroundWindow() == wnd_ && IsWindow(active)) {
            SetForegroundWindow(active);
            askedBack = true;
        }
        RECT r;
        GetWindowRect(wnd_, &r);
        bool settled = IsZoomed(wnd_) && !SameRect(r, normal) && SameRect(r, last);
        last = r;
        return settled || !IsWindow(wnd_);
    }, waitMs) && Exists();
    // Whatever came of it, the window may have taken the activation (the maximized state
    // comes before the move).
    const DWORD spent = GetTickCount() - start;
    GiveActivationBack(spent < waitMs ? waitMs - spent : 0);
    return there;
}

// Queued in order, so that a window that takes them later takes them as one way back: out of
// the maximized or minimized state, to its normal rectangle, then (IssueShowState) into the
// state it started in.
void PlacementHolder::IssueRestore()
{
    restored_ = true;
    if (ShowStateOf(wnd_) != PLACEMENT_NORMAL)
        ShowWindowAsync(wnd_, SW_SHOWNOACTIVATE);
    const RECT& r = before_.rect;
    SetWindowPos(wnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
}

// Under the window that stood above it, or at the top of its band when that one has gone.
void PlacementHolder::IssueZOrder()
{
    HWND after = before_.above && IsWindow(before_.above) && IsWindowVisible(before_.above) ? before_.above : HWND_TOP;
    SetWindowPos(wnd_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
}

void PlacementHolder::IssueShowState()
{
    if (before_.show == PLACEMENT_MAXIMIZED)
        ShowWindowAsync(wnd_, SW_MAXIMIZE);
    else if (before_.show == PLACEMENT_MINIMIZED)
        ShowWindowAsync(wnd_, SW_SHOWMINNOACTIVE);
}

bool PlacementHolder::AtRecordedZOrder() const
{
    HWND above = before_.above && IsWindow(before_.above) && IsWindowVisible(before_.above) ? before_.above : nullptr;
    return VisibleWindowAbove(wnd_) == above;
}

bool PlacementHolder::AtRecordedPlace() const
{
    HWND active = before_.active && IsWindow(before_.active) ? before_.active : GetForegroundWindow();
    return AtRecordedRect() && AtRecordedZOrder() && GetForegroundWindow() == active;
}

bool PlacementHolder::AtRecordedRect() const
{
    if (ShowStateOf(wnd_) != before_.show)
        return false;
    if (before_.show != PLACEMENT_NORMAL) {
        WINDOWPLACEMENT wp = {};
        wp.length = sizeof wp;
        return GetWindowPlacement(wnd_, &wp) && SameRect(NormalRectOf(wnd_, wp), before_.rect);
    }
    RECT r;
    return GetWindowRect(wnd_, &r) && SameRect(r, before_.rect);
}

// In steps, each waited for: the normal rectangle, then the state it started in, then the
// activation and the place in the z-order. The normal rectangle of a maximized window is not
// read back (Wine 8 reads another process's maximized window as its current rectangle), so it
// is seen on the way.
bool PlacementHolder::Restore(DWORD waitMs)
{
    const DWORD start = GetTickCount();
    auto left = [&] {
        DWORD spent = GetTickCount() - start;
        return spent < waitMs ? waitMs - spent : 0;
    };
    if (restored_ || !changed_) {
        restored_ = true;
        return WaitForPlacement([&] { return AtRecordedPlace(); }, waitMs);
    }
    // A window that has gone takes nothing back; the activation still goes back.
    if (!Exists()) {
        restored_ = true;
        GiveActivationBack(waitMs);
        return false;
    }
    IssueRestore();
    bool normal = WaitForPlacement([&] {
        RECT r;
        return ShowStateOf(wnd_) == PLACEMENT_NORMAL && GetWindowRect(wnd_, &r) && SameRect(r, before_.rect);
    }, waitMs);
    // Queued after the rest, so that a window that did not follow takes it in order later.
    IssueShowState();
    IssueZOrder();
    if (!normal) {
        GiveActivationBack(0);
        return false;
    }
    // The style changes before the move: a window maximized again has left its normal rectangle.
    bool shown = WaitForPlacement([&] {
        RECT r;
        GetWindowRect(wnd_, &r);
        return ShowStateOf(wnd_) == before_.show && (before_.show != PLACEMENT_MAXIMIZED || !SameRect(r, before_.rect));
    }, left());
    // Maximized again, it took the activation: given back, and the z-order asked once more
    // behind it (the activation raised it).
    if (before_.show == PLACEMENT_MAXIMIZED)
        IssueZOrder();
    bool active = GiveActivationBack(left());
    // Asked once more after the activation went back: what the window manager does on the
    // way out of the maximized state (and on the activation) may come after the first ask.
    bool ordered = WaitForPlacement([&] { return AtRecordedZOrder(); }, left() / 2);
    if (!ordered) {
        IssueZOrder();
        ordered = WaitForPlacement([&] { return AtRecordedZOrder(); }, left());
    }
    return shown && active && ordered;
}
