// The placement holder against real windows: a window of this thread and one of another
// thread; every path gives the placement back (the destructor, Restore), a window maximized at
// the start goes back to maximized with its normal rectangle, and a window whose thread hangs
// costs a bounded wait and takes the way back by itself once it runs again.
#include "win/placement.h"
#include "support/hanging_window.h"
#include "support/support.h"
#include <atomic>
#include <thread>

namespace {

RECT RectOf(HWND w)
{
    RECT r = {};
    GetWindowRect(w, &r);
    return r;
}

bool Same(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != 0;
}

}  // namespace

// Moved, maximized, moved and maximized: each given back by the destructor, on a window of
// this thread and on one of another thread.
TEST(PlacementHolder, DestructorGivesThePlacementBack)
{
    ScriptedWindowDef def;
    def.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    def.x = 320;
    def.y = 240;
    def.width = 260;
    def.height = 180;
    HWND own = CreateScripted(def);
    HangingWindow other;
    for (HWND w : {own, other.window()}) {
        const RECT before = RectOf(w);
        const struct {
            const char* what;
            bool move, maximize;
        } cases[] = {{"moved", true, false}, {"maximized", false, true}, {"moved, then maximized", true, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (w == own ? ", this thread" : ", another thread"));
            {
                PlacementHolder holder(w);
                EXPECT_EQ(holder.before().show, PLACEMENT_NORMAL);
                EXPECT_TRUE(Same(holder.before().rect, before));
                if (c.move) {
                    ASSERT_TRUE(holder.MoveTo(POINT{-500, -400}));
                    EXPECT_EQ(RectOf(w).left, -500);
                    EXPECT_EQ(RectOf(w).top, -400);
                    EXPECT_EQ(RectOf(w).right - RectOf(w).left, before.right - before.left);
                }
                if (c.maximize) {
                    ASSERT_TRUE(holder.Maximize());
                    EXPECT_TRUE(IsZoomed(w));
                }
            }
            EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(w) && Same(RectOf(w), before); }, 3000));
        }
    }
    DestroyWindow(own);
}

// A window maximized at the start: shown normal (its normal rectangle measured there), then
// maximized again by Restore, with the same normal rectangle.
TEST(PlacementHolder, MaximizedAtTheStartGoesBackMaximized)
{
    HangingWindow other;
    HWND w = other.window();
    const RECT normal = RectOf(w);
    ShowWindowAsync(w, SW_MAXIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(w) != 0; }, 3000));
    PlacementHolder holder(w);
    EXPECT_EQ(holder.before().show, PLACEMENT_MAXIMIZED);
    ASSERT_TRUE(holder.ShowNormal());
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_TRUE(Same(RectOf(w), normal));
    ASSERT_TRUE(holder.MoveTo(POINT{-600, -500}));
    EXPECT_TRUE(holder.Restore());
    EXPECT_TRUE(IsZoomed(w));
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    ASSERT_TRUE(GetWindowPlacement(w, &wp));
    EXPECT_EQ(wp.rcNormalPosition.left, normal.left);
    EXPECT_EQ(wp.rcNormalPosition.top, normal.top);
    EXPECT_TRUE(holder.AtRecordedPlace());
}

// The thread hangs while the window is maximized: Restore gives up after its bound, and the
// window, once its thread runs again, takes the queued way back by itself.
TEST(PlacementHolder, HungWindowReturnsByItselfWhenItWakes)
{
    HangingWindow other;
    HWND w = other.window();
    const RECT before = RectOf(w);
    {
        PlacementHolder holder(w);
        ASSERT_TRUE(holder.MoveTo(POINT{-500, -400}));
        ASSERT_TRUE(holder.Maximize());
        other.Hang(2500);
        DWORD start = GetTickCount();
        EXPECT_FALSE(holder.Restore(300));
        EXPECT_LT(GetTickCount() - start, 1500u);
        EXPECT_TRUE(IsZoomed(w));
    }
    EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(w) && Same(RectOf(w), before); }, 6000));
}

// A window of another thread standing under a window of this one, a third window active: after
// a maximize, both the destructor and Restore give the window back its place in the z-order,
// under the same window. The holder runs on a worker that owns no window, as the states
// check's does, while this thread (which owns the windows around) goes on pumping. (Which
// window is active before and after is compared end to end, tests/e2e/states_e2e_test: in a
// fresh session Wine hands the foreground to the desktop window now and then.)
TEST(PlacementHolder, ZOrderAndActivationGivenBack)
{
    HangingWindow other;
    HWND w = other.window();
    ScriptedWindowDef def;
    def.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    def.x = 700;
    def.y = 300;
    HWND over = CreateScripted(def);
    def.x = 100;
    def.y = 100;
    HWND active = CreateScripted(def);
    SetWindowPos(w, over, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetForegroundWindow(active);
    ASSERT_TRUE(PumpUntil([&] { return VisibleWindowAbove(w) == over; }, 3000));
    const RECT before = RectOf(w);
    auto back = [&] { return !IsZoomed(w) && Same(RectOf(w), before) && VisibleWindowAbove(w) == over; };
    for (bool byRestore : {false, true}) {
        SCOPED_TRACE(byRestore ? "Restore" : "the destructor");
        Placement recorded;
        bool maximized = false, restored = false;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            {
                PlacementHolder holder(w);
                recorded = holder.before();
                maximized = holder.Maximize();
                if (byRestore)
                    restored = holder.Restore();
            }
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 15000));
        worker.join();
        EXPECT_EQ(recorded.above, over);
        EXPECT_TRUE(maximized);
        EXPECT_EQ(restored, byRestore);
        EXPECT_TRUE(PumpUntil(back, 3000)) << [&] {
            char text[200];
            wsprintfA(text, "w %p over %p active %p; above w %p; foreground %p; zoomed %d; order:", (void*)w, (void*)over,
                      (void*)active, (void*)VisibleWindowAbove(w), (void*)GetForegroundWindow(), IsZoomed(w));
            std::string order = text;
            for (HWND z = GetTopWindow(nullptr); z; z = GetWindow(z, GW_HWNDNEXT))
                if (IsWindowVisible(z)) {
                    wsprintfA(text, " %p%s", (void*)z, GetWindowLongA(z, GWL_EXSTYLE) & WS_EX_TOPMOST ? "(top)" : "");
                    order += text;
                }
            return order;
        }();
    }
    DestroyWindow(active);
    DestroyWindow(over);
}
