// The actions that presses on the style boxes run on the locked window. Every action that
// waits for the target's thread runs on a worker with a bounded wait (ActOnWindow): each
// sends to that thread, and a probe before it would leave the gap of a window that hangs
// right after answering.
#include "styles/window_actions.h"
#include "styles/layered.h"
#include "model/state.h"
#include "win/bounded_call.h"
#include "win/window_system.h"

static const BYTE kLayeredAlpha = 128;
static const UINT kIconTimeoutMs = 300;

// EnableWindow sends WM_ENABLE and waits for it.
void ToggleEnabled(HWND target, int)
{
    BOOL enable = IsWindowEnabled(target) ? FALSE : TRUE;
    ActOnWindow(target, [target, enable] { EnableWindow(target, enable); });
}

// The show command each show box chooses from the target's state.
struct ShowToggleRow {
    int id;
    BOOL(WINAPI* test)(HWND);
    int ifTrue, ifFalse;
};
static const ShowToggleRow kShowToggles[] = {
    {ID_WS_VISIBLE, IsWindowVisible, SW_HIDE, SW_SHOWNORMAL},
    {ID_WS_MAXIMIZE, IsZoomed, SW_RESTORE, SW_SHOWMAXIMIZED},
    {ID_WS_MINIMIZE, IsIconic, SW_RESTORE, SW_MINIMIZE},
};

static int ShowCommandFor(int id, HWND target)
{
    for (const ShowToggleRow& row : kShowToggles)
        if (row.id == id)
            return row.test(target) ? row.ifTrue : row.ifFalse;
    return -1;
}

// ShowWindow waits for the target's thread: the press still waits, bounded by the worker.
void ShowToggleNow(HWND target, int id)
{
    int cmd = ShowCommandFor(id, target);
    if (cmd >= 0)
        ActOnWindow(target, [target, cmd] { ShowWindow(target, cmd); });
}

// ShowWindowAsync only queues the request to the target's thread.
void ShowToggleQueued(HWND target, int id)
{
    int cmd = ShowCommandFor(id, target);
    if (cmd >= 0)
        ShowWindowAsync(target, cmd);
}

// A visible window is hidden while the style changes and shown again by SWP_SHOWWINDOW; a
// hidden one stays hidden.
static void ChangeHidden(HWND target, void (*change)(HWND))
{
    UINT flags = FRAME_CHANGE_ONLY;
    if (IsWindowVisible(target)) {
        ShowWindow(target, SW_HIDE);
        flags |= SWP_SHOWWINDOW;
    }
    change(target);
    SetWindowPos(target, nullptr, 0, 0, 0, 0, flags);
}

static void FlipToolWindow(HWND target)
{
    DWORD ex = (DWORD)GetWindowLongA(target, GWL_EXSTYLE);
    SetWindowLongA(target, GWL_EXSTYLE, (LONG)(ex ^ WS_EX_TOOLWINDOW));
}

// The class style: every window of the target's class gets the change.
static void FlipDropShadow(HWND target)
{
    DWORD cs = (DWORD)GetClassLongPtrA(target, GCL_STYLE);
    SetClassLongPtrA(target, GCL_STYLE, (LONG_PTR)(cs ^ CS_DROPSHADOW));
}

// Hide, restyle and show go to one worker together, so that a window that hangs halfway
// still ends up shown with its new style when it wakes, never left hidden.
void ToggleToolWindow(HWND target, int)
{
    ActOnWindow(target, [target] { ChangeHidden(target, FlipToolWindow); });
}

void ToggleDropShadow(HWND target, int)
{
    ActOnWindow(target, [target] { ChangeHidden(target, FlipDropShadow); });
}

// Hiding and showing the window again makes the frame show the change (and shows a hidden
// window in its normal state).
void ToggleBigIcon(HWND target, int)
{
    DWORD_PTR big = 0;
    // A target that fails or times out on the query did not answer: nothing more is done. Its
    // icon state is unknown, and ShowWindow would wait on the hung thread.
    if (!SendMessageTimeoutA(target, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG,
                             kIconTimeoutMs, &big))
        return;
    LPARAM icon = big ? 0 : (LPARAM)WarningIcon;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(target, WM_SETICON, ICON_BIG, icon, SMTO_ABORTIFHUNG,
                        kIconTimeoutMs, &ignored);
    // The icon queries are bounded by their time-outs; hiding and showing wait on the worker.
    ActOnWindow(target, [target] {
        ShowWindow(target, SW_HIDE);
        ShowWindow(target, SW_SHOWNORMAL);
    });
}

void ToggleLayeredByAttributes(HWND target, int)
{
    ToggleLayered(target, kLayeredAlpha, 1);
}

void ToggleLayeredByPicture(HWND target, int)
{
    ToggleLayered(target, kLayeredAlpha, 0);
}
