// The states check as a user runs it: the inspector started as a process of its own, a map
// opened by a middle press on the report, S and Esc pressed on the keyboard (SendInput). What
// is compared is what the user sees: the report following the cursor all along the check, the
// checked window's rectangle and show state, the windows' z-order and the active window before
// and after, the keys the checked window got.
//
// These cases are the pattern for every action on another window (see docs, "Acting on
// another window"): the inspector's own window and another process's, a real key, the desktop
// compared whole before and after, and the inspector's refresh measured all along.
#include "e2e/inspector_process.h"
#include "map/window/map_window.h"

namespace {

std::string Caption(HWND w)
{
    char text[128] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

bool StartsWith(const std::string& text, const char* start)
{
    return text.compare(0, strlen(start), start) == 0;
}

struct Desktop {
    RECT rect;
    bool zoomed;
    std::vector<HWND> order;
    HWND active;
};

Desktop DesktopOf(HWND w)
{
    Desktop d = {};
    GetWindowRect(w, &d.rect);
    d.zoomed = IsZoomed(w) != 0;
    d.order = VisibleZOrder();
    d.active = GetForegroundWindow();
    return d;
}

bool SameDesktop(const Desktop& a, const Desktop& b)
{
    return EqualRect(&a.rect, &b.rect) && a.zoomed == b.zoomed && a.order == b.order && a.active == b.active;
}

std::string Describe(const Desktop& d)
{
    char text[160];
    wsprintfA(text, "[%ld, %ld, %ld, %ld]%s, active %08lX, %u windows:", d.rect.left, d.rect.top, d.rect.right,
              d.rect.bottom, d.zoomed ? " maximized" : "", (DWORD)(UINT_PTR)d.active, (unsigned)d.order.size());
    std::string s = text;
    for (HWND w : d.order) {
        wsprintfA(text, " %08lX", (DWORD)(UINT_PTR)w);
        s += text;
    }
    return s;
}


// The cursor on a quiet spot of the desktop (no window of the test under it), for the lag.
void CursorToQuietSpot(const std::vector<HWND>& avoid)
{
    for (POINT p : {POINT{20, 1000}, POINT{1260, 1000}, POINT{20, 20}, POINT{640, 1000}}) {
        bool clear = true;
        for (HWND w : avoid) {
            RECT r;
            GetWindowRect(w, &r);
            clear = clear && !PtInRect(&r, p);
        }
        if (clear) {
            MoveCursor(p);
            return;
        }
    }
}

// A click on the lab static, as the user opens a lab window; clicked again where Wine lost the
// first click (a window had just appeared under the cursor).
HWND OpenLab(const InspectorProcess& inspector)
{
    std::vector<HWND> labs;
    for (int attempt = 0; attempt < 3 && labs.empty(); ++attempt) {
        ClickAt(inspector.CentreOf(1995));
        Await([&] { return !(labs = inspector.TopLevelOfClass("HTLab")).empty() && IsWindowVisible(labs[0]); });
    }
    return labs.empty() ? nullptr : labs[0];
}

// How far the report may lag behind the cursor while the check runs: a second or two.
const DWORD kCheckLagMs = 2000;

}  // namespace

// A lab window (a window of the inspector's own thread) moved clear of the main window, locked,
// mapped, and checked by S: the report follows the cursor within a second or two all along the
// check (the check's questions reach the inspector's thread in short batches with pauses
// between), the caption shows the check's progress, and afterwards the lab stands where it
// stood, the z-order is the same and the map window is the active one again.
TEST(E2eStates, LabWindowCheckedWhileTheInspectorRefreshes)
{
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND lab = OpenLab(inspector);
    ASSERT_NE(lab, nullptr);
    // Small (its map and the one at negative coordinates stay short), right of the main window.
    RECT main;
    GetWindowRect(inspector.main(), &main);
    SetWindowPos(lab, nullptr, main.right + 40, 80, 220, 140, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Await([&] {
        RECT r;
        GetWindowRect(lab, &r);
        return r.left == main.right + 40 && r.right - r.left == 220;
    }));
    ASSERT_TRUE(inspector.LockOn(lab));
    HWND map = inspector.OpenMapFromReport();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Await([&] { return StartsWith(Caption(map), "map 100%"); }, 60000)) << Caption(map);
    CursorToQuietSpot({lab, map, inspector.main()});
    ASSERT_LT(inspector.RefreshLag(), (DWORD)NORMAL_LAG_MS);

    SetForegroundWindow(map);
    ASSERT_TRUE(Await([&] { return GetForegroundWindow() == map; }, 2000));
    const Desktop before = DesktopOf(lab);
    const DWORD start = GetTickCount();
    TapKey('S');
    ASSERT_TRUE(Await([&] { return StartsWith(Caption(map), "states: "); }, 3000)) << Caption(map);
    DWORD longest = 0;
    bool sawMaximized = false, sawProgress = false;
    while (StartsWith(Caption(map), "states: ") && GetTickCount() - start < 180000) {
        sawMaximized = sawMaximized || IsZoomed(lab);
        sawProgress = sawProgress || Caption(map).find('%') != std::string::npos;
        DWORD lag = inspector.RefreshLag(4000);
        longest = lag > longest ? lag : longest;
    }
    const DWORD took = GetTickCount() - start;
    printf("[states] lab check %lu ms, longest refresh lag %lu ms\n", (unsigned long)took, (unsigned long)longest);
    EXPECT_TRUE(StartsWith(Caption(map), "map ")) << Caption(map);
    EXPECT_TRUE(sawMaximized);
    EXPECT_TRUE(sawProgress);
    EXPECT_LT(longest, kCheckLagMs);
    EXPECT_TRUE(Await([&] { return SameDesktop(DesktopOf(lab), before); }, 2000))
        << "before: " << Describe(before) << "\nafter:  " << Describe(DesktopOf(lab));
}

// Another process's frame, checked from its map by S; once the check has maximized it, Esc on
// the keyboard. The key is the inspector's wherever the window manager put the focus: the
// frame gets no key at all (it counts them), the check stops and the frame is back within
// about a second, and the z-order and the active window are as before.
TEST(E2eStates, EscDuringTheMaximizedStepStopsTheCheckAndNeverReachesTheFrame)
{
    ForeignTarget frame("--rect 700 560 240 120 --count-keys", "states-keys");
    HWND target = frame.window();
    ASSERT_NE(target, nullptr);
    const UINT keyCount = RegisterWindowMessageA("HtTargetKeyCount");
    auto keys = [&] {
        DWORD_PTR n = 0;
        SendMessageTimeoutA(target, keyCount, 0, 0, SMTO_ABORTIFHUNG, 1000, &n);
        return (long)n;
    };
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(target));
    HWND map = inspector.OpenMapFromReport();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Await([&] { return StartsWith(Caption(map), "map 100%"); }, 60000)) << Caption(map);
    SetForegroundWindow(map);
    ASSERT_TRUE(Await([&] { return GetForegroundWindow() == map; }, 2000));
    const Desktop before = DesktopOf(target);
    const long keysBefore = keys();

    TapKey('S');
    // The maximized step: the frame maximized, the check asking its top band.
    ASSERT_TRUE(Await([&] { return IsZoomed(target) && StartsWith(Caption(map), "states: maximized "); }, 20000))
        << Caption(map);
    const DWORD pressed = GetTickCount();
    TapKey(VK_ESCAPE);
    const bool back = Await([&] { return SameDesktop(DesktopOf(target), before); }, 3000);
    const DWORD took = GetTickCount() - pressed;
    printf("[states] frame back %lu ms after Esc\n", (unsigned long)took);
    EXPECT_TRUE(back) << "before: " << Describe(before) << "\nafter:  " << Describe(DesktopOf(target));
    EXPECT_LT(took, 1500u);
    EXPECT_TRUE(Await([&] { return StartsWith(Caption(map), "map "); }, 3000)) << Caption(map);
    EXPECT_EQ(keys(), keysBefore) << "keys the frame got";
}
