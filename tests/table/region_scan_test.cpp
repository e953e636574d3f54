// Region scans on real windows: the collected area, RegionText, the overlay window, Esc, the
// cursor, clipping and targets that hang or go away.
#include "support/support.h"
#include "model/state.h"
#include "table/region_scan.h"
#include <stdio.h>
#include <atomic>
#include <thread>

namespace {

class RegionScanTest : public TargetTest {
protected:
    // A borderless popup of this thread, away from the main window.
    HWND Popup(int x, int y, int w, int h, const std::vector<HitArea>& areas = {})
    {
        return Made(CreatePopup(x, y, w, h, areas));
    }
    void SetUp() override
    {
        TargetTest::SetUp();
        // Nowhere near the targets, so that no stray hit-test of the system reaches them.
        PlaceCursor(1200, 1000);
    }
};

RECT WindowRect(HWND w)
{
    RECT r = {};
    GetWindowRect(w, &r);
    return r;
}

// The overlay's region as a predicate in its own window coordinates.
struct ShapeRegion {
    explicit ShapeRegion(HWND shape) : rgn(CreateRectRgn(0, 0, 0, 0)) { kind = GetWindowRgn(shape, rgn); }
    ~ShapeRegion() { DeleteObject(rgn); }
    bool Has(int x, int y) const { return PtInRegion(rgn, x, y) != 0; }
    HRGN rgn;
    int kind;
};

// Compares, for every point of the target's window rectangle and the column right of it,
// whether the overlay covers it with what expected(x, y) says (window coordinates of target).
template <class Pred>
void ExpectShapeCovers(HWND shape, const RECT& target, Pred expected)
{
    RECT sr = WindowRect(shape);
    ShapeRegion region(shape);
    ASSERT_TRUE(region.kind == SIMPLEREGION || region.kind == COMPLEXREGION) << region.kind;
    int mismatches = 0;
    for (int y = target.top; y < target.bottom; ++y)
        for (int x = target.left; x <= target.right; ++x) {
            bool covered = x >= sr.left && x < sr.right && y >= sr.top && y < sr.bottom &&
                           region.Has(x - sr.left, y - sr.top);
            bool want = expected(x - target.left, y - target.top);
            if (covered != want && ++mismatches <= 5)
                ADD_FAILURE() << "point (" << x - target.left << ", " << y - target.top << ") covered " << covered;
        }
    EXPECT_EQ(mismatches, 0);
}

std::vector<HWND> Shapes() { return ThreadWindowsOfClass("HTShape"); }

}  // namespace

TEST_F(RegionScanTest, ClientScanOfFramedWindowLiesExactlyOverClientArea)
{
    ScriptedWindowDef def;
    def.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    def.x = 700;
    def.y = 100;
    def.width = 70;
    def.height = 55;
    def.text = "framed";
    HWND target = Made(CreateScripted(def));
    ASSERT_NE(target, nullptr);
    Flush();
    RECT wr = WindowRect(target);
    RECT client;
    GetClientRect(target, &client);
    MapWindowPoints(target, nullptr, (POINT*)&client, 2);
    ASSERT_GT(client.left, wr.left);
    ASSERT_GT(client.top, wr.top);

    ScanRegion(target, HTCLIENT, 0, 0, 0);

    std::vector<HWND> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    HWND shape = shapes[0];
    RECT sr = WindowRect(shape);
    EXPECT_EQ(sr.left, client.left);
    EXPECT_EQ(sr.top, client.top);
    EXPECT_EQ(sr.right, client.right);
    EXPECT_EQ(sr.bottom, client.bottom);
    ExpectShapeCovers(shape, wr, [&](int x, int y) {
        return x + wr.left >= client.left && x + wr.left < client.right && y + wr.top >= client.top &&
               y + wr.top < client.bottom;
    });
    int l = client.left - wr.left, t = client.top - wr.top;
    int w = client.right - client.left, h = client.bottom - client.top;
    EXPECT_EQ(RegionText, RegionSummary("dwp", 1, l, t, w, h, "simple"));
    // The overlay took the first text, its title.
    char title[64];
    snprintf(title, sizeof title, "%8.8lX  (%d, %d)  dwp  HTCLIENT", (unsigned long)(DWORD)(UINT_PTR)target, l, t);
    EXPECT_EQ(WindowText(shape), title);
    EXPECT_EQ(GetWindow(shape, GW_OWNER), target);
    EXPECT_EQ((DWORD)GetWindowLongA(shape, GWL_STYLE) & 0x90800000u, 0x90800000u);
    EXPECT_EQ((DWORD)GetWindowLongA(shape, GWL_EXSTYLE) & 0x88u, 0x88u);
    EXPECT_TRUE(IsWindowVisible(shape));
}

// Scans in "sm" mode of a popup whose own answers come from areas; the probes are counted
// where the window receives them.
struct AreaCase {
    const char* name;
    int width, height;
    std::vector<HitArea> areas;
    RECT box;  // expected, relative to the window; empty: nothing collected
    const char* type;
};

TEST_F(RegionScanTest, CollectsExactlyTheAnsweringPixels)
{
    const int code = 7;
    const AreaCase cases[] = {
        {"run touching the right edge", 30, 20, {{{20, 0, 30, 20}, code}}, {20, 0, 30, 20}, "simple"},
        {"two areas", 30, 20, {{{5, 2, 10, 4}, code}, {{15, 10, 25, 12}, code}}, {5, 2, 25, 12}, "complex"},
        {"one pixel high", 30, 1, {{{0, 0, 30, 1}, code}}, {0, 0, 30, 1}, "simple"},
        {"width zero", 0, 20, {{{0, 0, 30, 20}, code}}, {0, 0, 0, 0}, "none"},
        {"nothing answers", 30, 20, {}, {0, 0, 0, 0}, "none"},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND target = Popup(700, 100, c.width, c.height, c.areas);
        ASSERT_NE(target, nullptr);
        RECT wr = WindowRect(target);
        ASSERT_EQ(wr.right - wr.left, c.width);
        ASSERT_EQ(wr.bottom - wr.top, c.height);
        int before = ScriptedMessageCount(target, WM_NCHITTEST);

        ScanRegion(target, code, 1, 0, 0);

        // W + 1 probes in each of the H rows.
        EXPECT_EQ(ScriptedMessageCount(target, WM_NCHITTEST) - before, (c.width + 1) * c.height);
        int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
        EXPECT_EQ(RegionText, RegionSummary("sm  ", code, c.box.left, c.box.top, w, h, c.type));
        std::vector<HWND> shapes = Shapes();
        if (w == 0) {
            EXPECT_TRUE(shapes.empty());
        } else {
            ASSERT_EQ(shapes.size(), 1u);
            RECT sr = WindowRect(shapes[0]);
            EXPECT_EQ(sr.left, wr.left + c.box.left);
            EXPECT_EQ(sr.top, wr.top + c.box.top);
            EXPECT_EQ(sr.right - sr.left, w);
            EXPECT_EQ(sr.bottom - sr.top, h);
            ExpectShapeCovers(shapes[0], wr, [&](int x, int y) {
                for (const HitArea& a : c.areas)
                    if (x >= a.rect.left && x < a.rect.right && y >= a.rect.top && y < a.rect.bottom)
                        return true;
                return false;
            });
        }
        DestroyWindow(target);  // takes its overlay along
        EXPECT_TRUE(Shapes().empty());
    }
}

TEST_F(RegionScanTest, WindowOfAnotherProcessAnswersInSmMode)
{
    ForeignTarget foreign("--rect 700 100 30 20 --style 90000000 --area 3 4 12 9 100");
    ASSERT_NE(foreign.window(), nullptr);
    RECT wr = WindowRect(foreign.window());

    ScanRegion(foreign.window(), 100, 1, 0, 0);

    EXPECT_EQ(RegionText, RegionSummary("sm  ", 100, 3, 4, 9, 5, "simple"));
    std::vector<HWND> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    ExpectShapeCovers(shapes[0], wr, [](int x, int y) { return x >= 3 && x < 12 && y >= 4 && y < 9; });
    char title[64];
    snprintf(title, sizeof title, "%8.8lX  (3, 4)  sm    100", (unsigned long)(DWORD)(UINT_PTR)foreign.window());
    EXPECT_EQ(WindowText(shapes[0]), title);
}

// A probe waits 300 ms for the window's own answer: one after 150 ms is collected, one after
// 450 ms is not (a busy machine only makes answers later, and keeps 150 ms on either side).
TEST_F(RegionScanTest, SlowAnswersCountUpToTheProbeTimeOut)
{
    const struct {
        int delayMs;
        int size;
        const char* type;
    } cases[] = {{150, 1, "simple"}, {450, 0, "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delayMs);
        ForeignTarget foreign("--rect 700 100 1 1 --style 90000000 --area 0 0 1 1 100 --area-delay " +
                              std::to_string(c.delayMs));
        ASSERT_NE(foreign.window(), nullptr);
        ScanRegion(foreign.window(), 100, 1, 0, 0);
        EXPECT_EQ(RegionText, RegionSummary("sm  ", 100, 0, 0, c.size, c.size, c.type));
        for (HWND s : Shapes())
            DestroyWindow(s);
    }
}

TEST_F(RegionScanTest, ProbesOfAHungWindowNeverCount)
{
    // Every probe times out. Such a probe must not pass for HTNOWHERE (0), whatever a result
    // variable held: the area answering 0 is found before the hang and not after.
    ForeignTarget foreign("--rect 700 100 2 1 --style 90000000 --area 0 0 2 1 0");
    ASSERT_NE(foreign.window(), nullptr);
    ScanRegion(foreign.window(), HTNOWHERE, 1, 0, 0);
    EXPECT_EQ(RegionText, RegionSummary("sm  ", 0, 0, 0, 2, 1, "simple"));
    for (HWND s : Shapes())
        DestroyWindow(s);

    foreign.Hang();
    ScanRegion(foreign.window(), HTNOWHERE, 1, 0, 0);
    EXPECT_EQ(RegionText, RegionSummary("sm  ", 0, 0, 0, 0, 0, "none"));
    EXPECT_TRUE(Shapes().empty());
}

TEST_F(RegionScanTest, ClipWithoutWindowRegionLeavesNothing)
{
    HWND target = Popup(700, 100, 30, 20);
    ScanRegion(target, HTCLIENT, 0, 0, 1);
    EXPECT_EQ(RegionText, RegionSummary("dwp", 1, 0, 0, 0, 0, "null"));
    EXPECT_TRUE(Shapes().empty());
}

TEST_F(RegionScanTest, ClipKeepsOnlyTheWindowRegion)
{
    HWND target = Popup(700, 100, 30, 20);
    SetWindowRgn(target, CreateEllipticRgn(0, 0, 30, 20), TRUE);
    HRGN ellipse = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetWindowRgn(target, ellipse), COMPLEXREGION);
    RECT ebox;
    GetRgnBox(ellipse, &ebox);
    RECT wr = WindowRect(target);

    ScanRegion(target, HTCLIENT, 0, 0, 1);

    EXPECT_EQ(RegionText, RegionSummary("dwp", 1, ebox.left, ebox.top, ebox.right - ebox.left, ebox.bottom - ebox.top,
                                  "complex"));
    std::vector<HWND> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    ExpectShapeCovers(shapes[0], wr, [&](int x, int y) { return PtInRegion(ellipse, x, y) != 0; });
    DeleteObject(ellipse);
}

// Scans code 7 of a 30 x 20 popup at (x, 100) and checks where the overlay went.
void ExpectOverlayPlacement(HWND target, int x, const char* type, bool toCorner)
{
    ScanRegion(target, 7, 1, 0, 0);
    // The summary keeps the box relative to the target.
    EXPECT_EQ(RegionText, RegionSummary("sm  ", 7, 0, 0, 30, 20, type));
    std::vector<HWND> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    RECT sr = WindowRect(shapes[0]);
    EXPECT_EQ(sr.left, toCorner ? 0 : x);
    EXPECT_EQ(sr.top, toCorner ? 0 : 100);
    EXPECT_EQ(sr.right - sr.left, 30);
    EXPECT_EQ(sr.bottom - sr.top, 20);
}

TEST_F(RegionScanTest, OverlayWithNothingVisibleMovesToTheCorner)
{
    // An L shape whose bounding box starts at a pixel outside it.
    const std::vector<HitArea> lShape = {{{10, 0, 30, 10}, 7}, {{0, 10, 30, 20}, 7}};
    const struct {
        int x;
        bool toCorner;
    } cases[] = {{1300, true}, {1270, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        HWND target = Popup(c.x, 100, 30, 20, lShape);
        ExpectOverlayPlacement(target, c.x, "complex", c.toCorner);
        DestroyWindow(target);
    }
}

// Whatever a window DC on no monitor reports visible (a corner under Wine 8, everything under
// Wine 10, nothing on Windows), an overlay on no monitor moves to the corner; one that reaches
// onto the screen stays.
TEST_F(RegionScanTest, RectangularOverlayOffTheScreenMovesToTheCorner)
{
    const struct {
        int x;
        bool toCorner;
    } cases[] = {{1300, true}, {1280, true}, {1279, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        HWND target = Popup(c.x, 100, 30, 20, {{{0, 0, 30, 20}, 7}});
        ExpectOverlayPlacement(target, c.x, "simple", c.toCorner);
        DestroyWindow(target);
    }
}

TEST_F(RegionScanTest, CursorEndsRightOfTheLastPixelOrStaysStill)
{
    HWND target = Popup(700, 100, 30, 20);
    ScanRegion(target, HTCLIENT, 0, 1, 0);
    EXPECT_EQ(CursorPos().x, 730);
    EXPECT_EQ(CursorPos().y, 119);
    EXPECT_EQ(RegionText, RegionSummary("dwp", 1, 0, 0, 30, 20, "simple"));

    ASSERT_TRUE(PlaceCursor(1200, 1000));
    ScanRegion(target, HTCLIENT, 1, 0, 0);
    EXPECT_EQ(CursorPos().x, 1200);
    EXPECT_EQ(CursorPos().y, 1000);
    EXPECT_EQ(Shapes().size(), 2u) << "each scan leaves its own overlay";
}

TEST_F(RegionScanTest, EscStopsAfterTheCurrentRow)
{
    const struct {
        int move_cursor;
        POINT cursor;  // where the cursor ends
    } cases[] = {{0, {1200, 1000}}, {1, {730, 100}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move_cursor);
        HWND target = Popup(700, 100, 30, 20);
        InputShield shield(RECT{690, 90, 740, 130});
        ASSERT_TRUE(PlaceCursor(1200, 1000));
        Flush();
        KeyDown(VK_ESCAPE);
        ScanRegion(target, HTCLIENT, 1, c.move_cursor, 0);
        KeyUp(VK_ESCAPE);
        // Row 0 was done and becomes the overlay.
        EXPECT_EQ(RegionText, RegionSummary("sm  ", 1, 0, 0, 30, 1, "simple"));
        EXPECT_EQ(ScriptedMessageCount(target, WM_NCHITTEST), 31);
        EXPECT_EQ(CursorPos().x, c.cursor.x);
        EXPECT_EQ(CursorPos().y, c.cursor.y);
        std::vector<HWND> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 1u);
        RECT sr = WindowRect(shapes[0]);
        EXPECT_EQ(sr.left, 700);
        EXPECT_EQ(sr.top, 100);
        EXPECT_EQ(sr.right, 730);
        EXPECT_EQ(sr.bottom, 101);
        DestroyWindow(target);
    }
}

TEST_F(RegionScanTest, TargetDyingEndsTheScanAfterThatRowKeepingWhatWasCollected)
{
    HWND target = Popup(700, 100, 30, 20);
    DestroyAtProbe(target, 5, 2);
    ScanRegion(target, HTCLIENT, 1, 1, 0);
    EXPECT_FALSE(IsWindow(target));
    // Rows 0 and 1 whole, row 2 up to the point where it died.
    EXPECT_EQ(RegionText, RegionSummary("sm  ", 1, 0, 0, 30, 3, "complex"));
    EXPECT_EQ(CursorPos().x, 730);
    EXPECT_EQ(CursorPos().y, 102);
    std::vector<HWND> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(GetWindow(shapes[0], GW_OWNER), nullptr);
    RECT wr = {700, 100, 730, 120};
    ExpectShapeCovers(shapes[0], wr, [](int x, int y) { return y < 2 ? x < 30 : y == 2 && x < 5; });
}

// A hidden or minimized target is scanned over the rectangle it has. Where the window manager
// leaves a new overlay of such an owner unshown, the overlay gives up its owner; where it shows
// it (Wine), the overlay stays owned by the target, over that rectangle.
TEST_F(RegionScanTest, OverlayOfAHiddenOrMinimizedTarget)
{
    for (int show : {SW_HIDE, SW_MINIMIZE}) {
        SCOPED_TRACE(show);
        HWND target = Popup(700, 100, 30, 20, {{{0, 0, 30, 20}, 7}});
        ShowWindow(target, show);
        Flush();
        RECT tr = WindowRect(target);
        ScanRegion(target, 7, 1, 0, 0);
        std::vector<HWND> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 1u) << RegionText;
        EXPECT_EQ(RegionText, RegionSummary("sm  ", 7, 0, 0, tr.right - tr.left < 30 ? tr.right - tr.left : 30,
                                            tr.bottom - tr.top < 20 ? tr.bottom - tr.top : 20, "simple"));
        bool shown = IsWindowVisible(shapes[0]) != 0;
        EXPECT_EQ(GetWindow(shapes[0], GW_OWNER), shown ? target : nullptr);
        RECT sr = WindowRect(shapes[0]);
        EXPECT_EQ(sr.left, tr.left);
        EXPECT_EQ(sr.top, tr.top);
        for (HWND s : shapes)
            DestroyWindow(s);
        DestroyWindow(target);
    }
}

// A scan by the default answer asks the window manager, not the window: a handle that dies
// during a row would answer for a window that is no more. What it answers after its death is
// never collected, even when it equals the code scanned for.
TEST_F(RegionScanTest, DefaultAnswersOfATargetThatDiesMidRowAreNotCollected)
{
    // A window of another thread of this process, destroyed by that thread once the scan's
    // cursor reaches its row 2; the scan goes on with the rest of that row meanwhile.
    std::atomic<HWND> target(nullptr);
    std::atomic<bool> died(false);
    std::thread owner([&] {
        HWND w = CreatePopup(200, 100, 400, 10);
        target = w;
        while (CursorPos().y != 102 || CursorPos().x < 205)
            Sleep(0);
        DestroyWindow(w);
        died = true;
    });
    while (!target)
        Sleep(1);
    LPARAM inside = MAKELPARAM(210, 105);
    EXPECT_EQ(DefWindowProcA(target, WM_NCHITTEST, 0, inside), HTCLIENT);
    ScanRegion(target, HTNOWHERE, 0, 1, 0);
    owner.join();
    EXPECT_TRUE(died);
    EXPECT_FALSE(IsWindow(target));
    printf("[dead handle] DefWindowProcA WM_NCHITTEST answers %d\n", (int)DefWindowProcA(target, WM_NCHITTEST, 0, inside));
    EXPECT_EQ(RegionText, RegionSummary("dwp", 0, 0, 0, 0, 0, "none"));
    EXPECT_TRUE(Shapes().empty());
}

TEST_F(RegionScanTest, TargetThatIsGoneIsNotScanned)
{
    HWND target = Popup(700, 100, 30, 20);
    DestroyWindow(target);
    strcpy(RegionText, "old");
    ScanRegion(target, HTCLIENT, 1, 1, 0);
    EXPECT_EQ(RegionText, RegionSummary("sm  ", 1, 0, 0, 0, 0, "none"));
    EXPECT_EQ(CursorPos().x, 1200);
    EXPECT_EQ(CursorPos().y, 1000);
    EXPECT_TRUE(Shapes().empty());
}
