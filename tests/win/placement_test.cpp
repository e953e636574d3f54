// The placement holder against real windows: a window of this thread and one of another
// thread; every path gives the placement back (the destructor, Restore), a window maximized at
// the start goes back to maximized with its normal rectangle, and a window whose thread hangs
// costs a bounded wait and takes the way back by itself once it runs again.
#include "win/placement.h"
#include "support/hanging_window.h"
#include "support/support.h"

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
    // The style says maximized before the window has moved: the holder is made once it has.
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(w) && !Same(RectOf(w), normal); }, 3000));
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
