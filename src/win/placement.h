// A change of another program's window placement taken as a resource: the holder records where
// the window stands, in which show state, where it stands in the z-order and which window is
// the active one; moves, restores to normal and maximizes it only by queued requests
// (SetWindowPos with SWP_ASYNCWINDOWPOS, ShowWindowAsync), each followed by a bounded wait for
// the window to get there; and gives all of it back on every path: the destructor gives it back
// where nobody asked for it, as Restore does; the way back is queued, so that a window that
// hangs now returns to its place by itself when it wakes. The window manager activates and raises a window it maximizes: the
// holder hands the activation back to the window that had it right after each change of show
// state, so that the user's keys keep going where they went.
//
// Called from a worker thread that owns no window. It never waits on the window's thread
// without a bound, so the window may be one of the calling process's UI thread, as long as
// that thread never waits on the worker.
#pragma once
#include <windows.h>

// How long a move or a change of show state waits for the window to get there.
enum { PLACEMENT_WAIT_MS = 1000 };

// Where a window stands: its rectangle (screen coordinates) and its show state.
enum PlacementShow { PLACEMENT_NORMAL, PLACEMENT_MAXIMIZED, PLACEMENT_MINIMIZED };
extern const char* const kPlacementShowNames[3];  // "normal", "maximized", "minimized"

struct Placement {
    RECT rect = {};  // the window rectangle; for a maximized or minimized window its normal one
    PlacementShow show = PLACEMENT_NORMAL;
    HWND above = nullptr;   // the window just above it in the z-order (none: it is the top one)
    HWND active = nullptr;  // the foreground window
};

// The window just above w in the z-order among the windows the user sees (visible top-level
// windows), nullptr when none is.
HWND VisibleWindowAbove(HWND w);

// The window's show state as the window manager keeps it (no message to the window).
PlacementShow ShowStateOf(HWND w);

class PlacementHolder {
public:
    // Records the window's placement. A window that is maximized or minimized has its normal
    // rectangle from GetWindowPlacement until ShowNormal measures it.
    explicit PlacementHolder(HWND w);
    ~PlacementHolder();
    PlacementHolder(const PlacementHolder&) = delete;
    PlacementHolder& operator=(const PlacementHolder&) = delete;

    HWND window() const { return wnd_; }
    // The placement recorded at the start, which Restore gives back.
    const Placement& before() const { return before_; }

    // Each asks and waits at most waitMs for the window to get there; false when it did not.
    // Shows the window normal (not maximized, not minimized) without activating it, and
    // takes its rectangle there as the normal one to give back.
    bool ShowNormal(DWORD waitMs = PLACEMENT_WAIT_MS);
    // Moves the window (its size kept) so that its top-left corner is at `to`.
    bool MoveTo(POINT to, DWORD waitMs = PLACEMENT_WAIT_MS);
    // Maximizes it on its monitor: true once it is maximized and stands still. The window
    // manager activates a window it maximizes; the activation goes back at once.
    bool Maximize(DWORD waitMs = PLACEMENT_WAIT_MS);
    // The window that was active at the record is the foreground window again (asked, then
    // waited for at most waitMs); true when it is, or when it is gone.
    bool GiveActivationBack(DWORD waitMs = PLACEMENT_WAIT_MS);
    // The window still exists.
    bool Exists() const { return IsWindow(wnd_) != FALSE; }
    // Where the window stands now (its window rectangle).
    RECT Now() const;

    // Queues the way back to the recorded placement (normal rectangle, then show state) and
    // waits at most waitMs for the window to get there (0: does not wait). Once issued, the
    // destructor issues nothing more.
    bool Restore(DWORD waitMs = PLACEMENT_WAIT_MS);
    // The window stands as recorded (normal rectangle and show state), at its place in the
    // z-order, and the active window is the one recorded.
    bool AtRecordedPlace() const;
    bool AtRecordedRect() const;
    bool AtRecordedZOrder() const;

private:
    void IssueRestore();
    void IssueShowState();
    void IssueZOrder();
    HWND wnd_;
    Placement before_;
    bool changed_ = false;   // something was asked of the window since the record
    bool restored_ = false;  // the way back is issued
};

// Waits at most ms for done() to hold, polling while it takes the messages other threads send
// to this one (the window may be one of this thread's, or its owner's).
template <class Done>
bool WaitForPlacement(Done done, DWORD ms);
bool WaitForPlacementPoll(bool (*done)(void*), void* context, DWORD ms);

template <class Done>
bool WaitForPlacement(Done done, DWORD ms)
{
    return WaitForPlacementPoll([](void* c) { return (*(Done*)c)(); }, &done, ms);
}
