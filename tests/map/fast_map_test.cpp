// The fast map: its plan over answer layouts drawn here (equal to the exact map point for
// point, the always-asked bands exact, a planted feature smaller than the lattice missed), and
// the fast and the exact map of real windows of this process equal in every view: frames drawn
// by hand, the system's own frames, a window whose children take presses, a lab window.
#include "support/support.h"
#include "app/main_window.h"
#include "inspect/hit_codes.h"
#include "map/ask/fast_map.h"
#include "map/ask/hit_map.h"
#include "map/ask/map_askers.h"
#include "map/out/map_export.h"
#include "map/window/map_window.h"
#include "model/state.h"
#include "win/geometry.h"
#include <functional>
#include <stdio.h>
#include <string>

namespace {

using Layout = std::function<int(int x, int y)>;

// A custom title bar as frames draw it: sizing codes `border` pixels in from each edge
// (corners border x border), a caption below the top border, close, maximize and minimize 46
// pixels wide at its right end reaching up to the top edge, the client area below.
int TitleBarCode(int w, int h, int border, int caption, int x, int y)
{
    const bool left = x < border, right = x >= w - border, top = y < border, bottom = y >= h - border;
    if (y < border + caption && x >= w - border - 3 * 46 && x < w - border && !(top && (left || right)))
        return x >= w - border - 46 ? HTCLOSE : x >= w - border - 92 ? HTMAXBUTTON : HTMINBUTTON;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return y < border + caption ? HTCAPTION : HTCLIENT;
}

struct PlanResult {
    std::vector<int> code;  // per point, asked or inferred
    std::vector<unsigned char> inferred;
    int asked = 0, batches = 0;
};

// Runs the plan on a layout, each point asked answering the layout's code.
PlanResult RunPlan(int w, int h, const Layout& layout, const std::vector<RECT>& always = {})
{
    FastMapPlan plan(w, h, always);
    PlanResult r;
    r.code.assign((size_t)w * h, INT_MIN);
    r.inferred.assign((size_t)w * h, 0);
    for (std::vector<POINT> points; !(points = plan.NextPoints()).empty(); ++r.batches)
        for (const POINT& p : points) {
            MapProbe probe = {p.x, p.y, 1, layout(p.x, p.y), 0, true};
            probe.pressPending = true;
            plan.Take(probe);
            EXPECT_EQ(r.code[(size_t)p.y * w + p.x], INT_MIN) << "asked twice at " << p.x << ", " << p.y;
            r.code[(size_t)p.y * w + p.x] = probe.own;
        }
    for (const MapProbe& p : plan.Inferred()) {
        r.code[(size_t)p.y * w + p.x] = p.own;
        r.inferred[(size_t)p.y * w + p.x] = 1;
    }
    r.asked = plan.Asked();
    return r;
}

// The first point where the plan's map differs from the layout, or "".
std::string FirstDifference(int w, int h, const Layout& layout, const PlanResult& r)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (r.code[(size_t)y * w + x] != layout(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") has " +
                       std::to_string(r.code[(size_t)y * w + x]) + ", the window answers " + std::to_string(layout(x, y));
    return "";
}

}  // namespace

// Layouts of what frames answer, thin features included: the fast map equals the exact one at
// every point, and asks a fraction of the points.
TEST(FastMapPlan, EqualsTheExactMapOnFrameLayouts)
{
    const struct {
        const char* name;
        int w, h;
        Layout layout;
        int mostPercent;  // points asked, at most
    } cases[] = {
        {"custom title bar", 400, 300, [](int x, int y) { return TitleBarCode(400, 300, 8, 32, x, y); }, 40},
        {"maximized custom title bar", 1288, 1032, [](int x, int y) { return TitleBarCode(1288, 1032, 8, 32, x, y); },
         10},
        {"one-pixel gap in the top border, deep in the band",
         300, 200,
         [](int x, int y) { return x == 150 && y < 8 ? HTCLIENT : TitleBarCode(300, 200, 8, 32, x, y); }, 50},
        {"one-pixel line across lattice lines, far from every band",
         400, 300, [](int x, int y) { return x == 99 && y >= 50 && y < 250 ? HTBORDER : HTCLIENT; }, 30},
        {"a 17 x 17 box round a lattice point", 400, 300,
         [](int x, int y) { return x >= 105 && x < 122 && y >= 105 && y < 122 ? HTOBJECT : HTCLIENT; }, 30},
        {"a frame without sizing codes, a caption of 23 rows", 320, 240,
         [](int x, int y) { return y < 23 ? (x >= 296 ? HTCLOSE : x < 20 ? HTSYSMENU : HTCAPTION) : HTCLIENT; }, 40},
        {"a window narrower than the lattice", 40, 500,
         [](int x, int y) { return y < 30 ? HTCAPTION : (x + y) % 7 == 0 ? HTERROR : HTCLIENT; }, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanResult r = RunPlan(c.w, c.h, c.layout);
        EXPECT_EQ(FirstDifference(c.w, c.h, c.layout, r), "");
        EXPECT_LE((long long)r.asked * 100, (long long)c.mostPercent * c.w * c.h)
            << r.asked << " of " << c.w * c.h << " asked";
        EXPECT_LT(r.batches, 40);
    }
}

// The bands are asked whole: the outer band as deep as the sizing codes reach plus the margin,
// the title-bar band down to the lowest caption row plus the margin, the rectangles given.
TEST(FastMapPlan, BandsAreAskedWhole)
{
    const int w = 500, h = 400;
    FastMapPlan plan(w, h, {RECT{200, 200, 210, 205}});
    Layout layout = [](int x, int y) { return TitleBarCode(500, 400, 6, 30, x, y); };
    for (std::vector<POINT> points; !(points = plan.NextPoints()).empty();)
        for (const POINT& p : points) {
            MapProbe probe = {p.x, p.y, 1, layout(p.x, p.y), 0, true};
            probe.pressPending = true;
            plan.Take(probe);
        }
    EXPECT_EQ(plan.BandRings(), 6 + FAST_MAP_MARGIN);
    EXPECT_EQ(plan.TitleRows(), 6 + 30 + FAST_MAP_MARGIN);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int depth = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            const bool inRect = x >= 200 - FAST_MAP_MARGIN && x < 210 + FAST_MAP_MARGIN && y >= 200 - FAST_MAP_MARGIN &&
                                y < 205 + FAST_MAP_MARGIN;
            if (depth < plan.BandRings() || y < plan.TitleRows() || inRect) {
                ASSERT_TRUE(plan.AskedAt(x, y)) << x << ", " << y;
            }
        }
}

// The stated limit: a feature smaller than the lattice, inside an area that answers alike all
// round it and clear of every lattice point, is missed; the same feature over a lattice point
// is found.
TEST(FastMapPlan, FeatureSmallerThanTheLatticeInsideAUniformAreaIsMissed)
{
    Layout planted = [](int x, int y) { return x >= 100 && x < 106 && y >= 100 && y < 106 ? HTHELP : HTCLIENT; };
    PlanResult r = RunPlan(400, 300, planted);
    EXPECT_EQ(r.code[(size_t)103 * 400 + 103], HTCLIENT) << "the fast map infers the client area there";
    EXPECT_TRUE(r.inferred[(size_t)103 * 400 + 103]);
    EXPECT_NE(FirstDifference(400, 300, planted, r), "");
    Layout onPoint = [](int x, int y) { return x >= 94 && x < 100 && y >= 94 && y < 100 ? HTHELP : HTCLIENT; };
    EXPECT_EQ(FirstDifference(400, 300, onPoint, RunPlan(400, 300, onPoint)), "");
}

namespace {

HitMapModel MapOf(HWND w, bool fast, bool press)
{
    RECT r;
    GetWindowRect(w, &r);
    ProbeChannel channel;
    channel.routePresses = press;
    MapEnd end = fast ? RunFastMapProbes(channel, w, r) : RunMapProbes(channel, w, r);
    EXPECT_EQ(end, MAP_FINISHED);
    HitMapModel model;
    model.Reset(r.right - r.left, r.bottom - r.top);
    model.fast = fast;
    for (const MapProbe& p : channel.ready)
        model.Apply(p);
    return model;
}

// The first point where two maps of one window differ in any view, or "".
std::string MapDifference(const HitMapModel& a, const HitMapModel& b)
{
    if (a.width != b.width || a.height != b.height)
        return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t i = (size_t)y * a.width + x;
            for (int v = 0; v < MAP_VIEW_COUNT; ++v)
                if (a.SlotAt((MapView)v, x, y) != b.SlotAt((MapView)v, x, y) ||
                    a.receivers[a.taker[i]] != b.receivers[b.taker[i]] || a.OwnAt(x, y) != b.OwnAt(x, y))
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") in the " + kMapViewKeys[v] + " view";
        }
    return "";
}

struct AlikeCase {
    const char* name;
    HWND window;
    bool press;
};

class FastMapTest : public TargetTest {
protected:
    // Each window shown alone, mapped exactly and fast: equal at every point in every view; the
    // fast map asked fewer points and says so in its legend's first line.
    void MapEachAlike(const std::vector<AlikeCase>& cases)
    {
        for (const AlikeCase& c : cases) {
            SCOPED_TRACE(c.name);
            for (const AlikeCase& other : cases)
                ShowWindow(other.window, other.window == c.window ? SW_SHOWNA : SW_HIDE);
            Flush();
            DWORD start = GetTickCount();
            HitMapModel exact = MapOf(c.window, false, c.press);
            DWORD middle = GetTickCount();
            HitMapModel fast = MapOf(c.window, true, c.press);
            printf("[fast map] %s: exact %lu ms, fast %lu ms, %d of %d asked\n", c.name, middle - start,
                   GetTickCount() - middle, fast.Asked(), fast.Total());
            EXPECT_EQ(MapDifference(exact, fast), "");
            EXPECT_EQ(exact.inferred, 0);
            EXPECT_EQ(exact.Asked(), exact.Total());
            EXPECT_GT(fast.inferred, 0);
            EXPECT_EQ(fast.Asked() + fast.inferred, fast.Total());
            const std::string legend = LegendText(c.window, fast, c.press ? MAP_VIEW_PRESS : MAP_VIEW_OWN);
            EXPECT_EQ(legend.substr(0, legend.find("\r\n")), FastMapLine(fast));
            EXPECT_EQ(FastMapLine(fast).substr(0, 6), "asked ");
        }
    }
};

}  // namespace

// Windows of this process with frames drawn by hand (thin borders with a one-pixel gap, a
// one-pixel line through the client area, a hole in the window region, children over the title
// bar in the press view): the fast and the exact map are equal at every point in every view.
TEST_F(FastMapTest, FastEqualsExactOnFramesOfThisProcess)
{
    const int w = 170, h = 120;
    HWND drawn = Made(CreatePopup(300, 300, w, h,
                                  {{{0, 0, 8, 8}, HTTOPLEFT},
                                   {{w - 8, 0, w, 8}, HTTOPRIGHT},
                                   {{0, h - 8, 8, h}, HTBOTTOMLEFT},
                                   {{w - 8, h - 8, w, h}, HTBOTTOMRIGHT},
                                   {{120, 0, 121, 4}, HTCLIENT},  // a one-pixel gap in the top border
                                   {{8, 0, w - 8, 4}, HTTOP},
                                   {{8, h - 4, w - 8, h}, HTBOTTOM},
                                   {{0, 8, 4, h - 8}, HTLEFT},
                                   {{w - 4, 8, w, h - 8}, HTRIGHT},
                                   {{w - 50, 4, w - 4, 34}, HTCLOSE},
                                   {{w - 96, 4, w - 50, 34}, HTMAXBUTTON},
                                   {{w - 142, 4, w - 96, 34}, HTMINBUTTON},
                                   {{4, 4, w - 4, 34}, HTCAPTION},
                                   {{40, 70, 41, 110}, HTBORDER},  // a one-pixel line through the client area
                                   {{0, 0, w, h}, HTCLIENT}}));
    // A hole the window region leaves out, smaller than the lattice, inside the client area:
    // the region's edges are asked whole.
    HWND holed = Made(CreatePopup(300, 300, w, h, {{{50, 50, 60, 60}, HTNOWHERE}, {{0, 0, w, 24}, HTCAPTION}}));
    {
        HRGN shape = CreateRectRgn(0, 0, w, h);
        HRGN hole = CreateRectRgn(50, 50, 60, 60);
        CombineRgn(shape, shape, hole, RGN_DIFF);
        DeleteObject(hole);
        SetWindowRgn(holed, shape, TRUE);
    }
    // Children over the title bar and the client area: the press view routes to them.
    HWND parent = Made(CreatePopup(300, 300, w, h, {{{0, 0, w, 30}, HTCAPTION}, {{0, 0, w, h}, HTCLIENT}}));
    ScriptedWindowDef child;
    child.style = WS_CHILD | WS_VISIBLE;
    child.parent = parent;
    child.x = w - 50, child.y = 0, child.width = 50, child.height = 30;
    child.areas = {{{0, 0, 50, 30}, HTCLIENT}};
    ASSERT_NE(CreateScripted(child), nullptr);
    child.x = 30, child.y = 50, child.width = 100, child.height = 60;
    child.areas = {{{0, 0, 100, 10}, HTCAPTION}, {{0, 0, 100, 60}, HTCLIENT}};
    ASSERT_NE(CreateScripted(child), nullptr);

    MapEachAlike({{"frame drawn by hand", drawn, false},
                  {"a hole in the window region", holed, false},
                  {"children over the title bar, press view", parent, true}});
}

// The system's own frames on windows of this process: the fast and the exact map are equal.
TEST_F(FastMapTest, FastEqualsExactOnTheSystemsFramesOfThisProcess)
{
    const int w = 170, h = 120;
    ScriptedWindowDef standard;
    standard.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    standard.width = w;
    standard.height = h;
    HWND system = Made(CreateScripted(standard));
    ScriptedWindowDef dialog = standard;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    dialog.exStyle = WS_EX_DLGMODALFRAME;
    HWND dialogFrame = Made(CreateScripted(dialog));
    ScriptedWindowDef tool = standard;
    tool.exStyle = WS_EX_TOOLWINDOW;
    HWND toolFrame = Made(CreateScripted(tool));
    MapEachAlike({{"WS_OVERLAPPEDWINDOW", system, false},
                  {"dialog frame", dialogFrame, false},
                  {"tool window", toolFrame, false}});
}

// A lab window, its hit boxes and status strip over its client area: the fast and the exact map
// are equal in every view.
TEST_F(FastMapTest, FastEqualsExactOnALabWindow)
{
    // A lab window's boxes answer where the cursor is: kept off them while it is mapped.
    ASSERT_TRUE(PlaceCursor(2, 1000));
    HWND lab = OpenLabWindow();
    ASSERT_NE(lab, nullptr);
    // Smaller than it opens, so that the exact map of a window of this thread stays short.
    SetWindowPos(lab, nullptr, 0, 0, 220, 160, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Flush();
    HitMapModel exact = MapOf(lab, false, true);
    HitMapModel fast = MapOf(lab, true, true);
    EXPECT_EQ(MapDifference(exact, fast), "");
    EXPECT_GT(fast.inferred, 0);
    printf("[fast map] lab window %d x %d: %d asked\n", fast.width, fast.height, fast.Asked());
    SendMessageA(lab, WM_CLOSE, 0, 0);
}

// The planted feature on a real window: a 6 x 6 HTHELP square inside the client area, clear of
// the lattice, is in the exact map and not in the fast one; the exact map is unchanged.
TEST_F(FastMapTest, PlantedFeatureSmallerThanTheLatticeMissedByTheFastMapOnly)
{
    HWND w = Made(CreatePopup(300, 300, 240, 180, {{{100, 100, 106, 106}, HTHELP}, {{0, 0, 240, 24}, HTCAPTION}}));
    HitMapModel exact = MapOf(w, false, false);
    HitMapModel fast = MapOf(w, true, false);
    EXPECT_EQ(exact.OwnAt(103, 103), HTHELP);
    EXPECT_EQ(fast.OwnAt(103, 103), HTCLIENT);
    EXPECT_TRUE(fast.inferredAt[(size_t)103 * 240 + 103]);
    EXPECT_NE(MapDifference(exact, fast), "");
}

// The numbers of the legend's first line.
TEST(FastMapLegend, FirstLineSaysHowManyPointsWereAsked)
{
    HitMapModel model;
    model.Reset(1288, 1032);
    model.fast = true;
    model.probed = 1329216;
    model.inferred = 1329216 - 61204;
    EXPECT_EQ(FastMapLine(model), "asked 61,204 of 1,329,216 points (4.6%); the rest agree with every neighbour asked");
}

namespace {

class FastMapWindowTest : public TargetTest {
protected:
    void TearDown() override
    {
        for (HWND map : ThreadWindowsOfClass(kMapClass))
            DestroyWindow(map);
        TargetTest::TearDown();
    }
    HitMapStatus StatusOf(HWND map)
    {
        HitMapStatus status = {};
        ReadHitMapStatus(map, &status);
        return status;
    }
    // The press on the report over the locked target opens its map.
    HWND OpenByPress(HWND target)
    {
        TargetWindow = target;
        SendMessageA(Item(ID_LOCK), BM_SETCHECK, BST_CHECKED, 0);
        MapLockedWindow(main_);
        std::vector<HWND> maps = ThreadWindowsOfClass(kMapClass);
        return maps.size() == 1 ? maps[0] : nullptr;
    }
    std::string Caption(HWND map) { return WindowText(map); }
    // Every check line, joined.
    std::string Checks(HWND map)
    {
        std::string all;
        for (const std::string& line : HitMapCheckLines(map))
            all += line + "\n";
        return all;
    }
};

const std::vector<HitArea> kWindowFrame = {
    {{0, 0, 200, 4}, HTTOP},        {{0, 0, 4, 140}, HTLEFT},          {{196, 0, 200, 140}, HTRIGHT},
    {{0, 136, 200, 140}, HTBOTTOM}, {{150, 4, 196, 28}, HTCLOSE},      {{4, 4, 196, 28}, HTCAPTION},
    {{0, 0, 200, 140}, HTCLIENT},
};

int FrameCode(const std::vector<HitArea>& areas, int x, int y)
{
    for (const HitArea& a : areas)
        if (PointInRect(a.rect, x, y))
            return a.code;
    return HTCLIENT;
}

}  // namespace

// The press opens the fast map first: "map 100%" once it is complete, with fewer points asked
// than mapped; then the inferred points are asked in the background, the caption saying how
// far ("map 100%, checking N%"), until every one is asked: none differed here, the legend says
// so, and the map equals the window's answers at every point.
TEST_F(FastMapWindowTest, FastMapFirstThenTheInferredPointsChecked)
{
    // The cursor away from it, so that the window manager asks it nothing meanwhile.
    ASSERT_TRUE(PlaceCursor(2, 1000));
    HWND target = Made(CreatePopup(300, 300, 200, 140, kWindowFrame));
    const int asked = ScriptedMessageCount(target, WM_NCHITTEST);
    HWND map = OpenByPress(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return StatusOf(map).end != MAP_RUNNING; }, 60000));
    HitMapStatus status = StatusOf(map);
    EXPECT_EQ(status.end, MAP_FINISHED);
    EXPECT_EQ(status.probed, status.total) << "the fast map covers every point";
    const HitMapModel* model = HitMapModelOf(map);
    ASSERT_NE(model, nullptr);
    EXPECT_GT(model->inferred, 0);
    EXPECT_EQ(status.checkTotal, model->inferred);
    bool sawChecking = false;
    ASSERT_TRUE(PumpUntil([&] {
        const std::string caption = Caption(map);
        sawChecking = sawChecking || caption.rfind("map 100%, checking ", 0) == 0;
        return !StatusOf(map).checking;
    }, 120000));
    EXPECT_TRUE(sawChecking) << "the caption said how far the checking was";
    status = StatusOf(map);
    EXPECT_EQ(status.checked, status.checkTotal);
    EXPECT_EQ(status.mismatched, 0);
    EXPECT_EQ(Caption(map), "map 100%");
    EXPECT_EQ(ScriptedMessageCount(target, WM_NCHITTEST) - asked, 200 * 140) << "every point asked once in all";
    int wrong = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 200; ++x)
            wrong += model->OwnAt(x, y) != FrameCode(kWindowFrame, x, y);
    EXPECT_EQ(wrong, 0);
    const std::string checks = Checks(map);
    EXPECT_NE(checks.find(FastMapLine(*model)), std::string::npos) << checks;
    char line[160];
    wsprintfA(line, "inferred points asked since: %d of %d, 0 differed", status.checkTotal, status.checkTotal);
    EXPECT_NE(checks.find(line), std::string::npos) << checks;
}

// An answer that changes after the fast map (a 6 x 6 square planted inside the client area,
// clear of the lattice) is met by the checking: each of its points is counted and painted with
// its new answer, framed in red once zoomed to 4x; the caption and the legend say how many
// differed.
TEST_F(FastMapWindowTest, CheckingCountsAndShowsAnswersThatDiffer)
{
    HWND target = Made(CreatePopup(300, 300, 200, 140, kWindowFrame));
    HWND map = OpenByPress(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return StatusOf(map).end != MAP_RUNNING; }, 60000));
    std::vector<HitArea> changed = {{{100, 100, 106, 106}, HTHELP}};
    changed.insert(changed.end(), kWindowFrame.begin(), kWindowFrame.end());
    SetScriptedAreas(target, changed);
    const HitMapModel* model = HitMapModelOf(map);
    ASSERT_TRUE(model->inferredAt[(size_t)100 * 200 + 100]) << "the square lies among inferred points";
    ASSERT_TRUE(PumpUntil([&] { return !StatusOf(map).checking; }, 120000));
    HitMapStatus status = StatusOf(map);
    EXPECT_EQ(status.mismatched, 36);
    EXPECT_EQ(model->OwnAt(103, 103), HTHELP);
    EXPECT_EQ(Caption(map), "map 100%, 36 differ");
    EXPECT_NE(Checks(map).find(", 36 differed (framed in red from 4x)    first at (100, 100)"), std::string::npos)
        << Checks(map);
    MapViewport v;
    ASSERT_TRUE(HitMapViewport(map, &v));
    RECT box = ClientRectOfPoints(v, RECT{100, 100, 101, 101});
    Capture shot = PrintClient(map);
    EXPECT_EQ(shot.at(box.left, box.top), kMapSlots[MapCodeSlot(HTHELP)].colour) << "no frame at 1x";
    // Two notches of the wheel over the point: 4x, the point kept under the wheel.
    POINT at = {box.left, box.top};
    ClientToScreen(map, &at);
    SendMessageA(map, WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(HitMapViewport(map, &v));
    ASSERT_EQ(v.zoom, 4);
    box = ClientRectOfPoints(v, RECT{103, 103, 104, 104});
    UpdateWindow(map);
    shot = PrintClient(map);
    EXPECT_EQ(shot.at(box.left, box.top), RGB(0xE0, 0x00, 0x00)) << "framed";
    EXPECT_EQ(shot.at(box.left + 1, box.top + 1), kMapSlots[MapCodeSlot(HTHELP)].colour) << "its new answer";
}

// Esc while the inferred points are checked stops the checking and keeps the fast map whole.
TEST_F(FastMapWindowTest, EscStopsTheCheckingAndKeepsTheFastMap)
{
    HWND target = Made(CreatePopup(300, 300, 200, 140, kWindowFrame));
    HWND map = OpenByPress(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return StatusOf(map).checked > 0; }, 60000));
    SendMessageA(map, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !StatusOf(map).checking; }, 3000));
    HitMapStatus status = StatusOf(map);
    EXPECT_LT(status.checked, status.checkTotal);
    EXPECT_EQ(status.end, MAP_FINISHED);
    EXPECT_EQ(status.probed, status.total);
    EXPECT_EQ(Caption(map), "map 100%");
    EXPECT_NE(Checks(map).find(", stopped, 0 differed"), std::string::npos) << Checks(map);
    const HitMapModel* model = HitMapModelOf(map);
    int wrong = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 200; ++x)
            wrong += model->OwnAt(x, y) != FrameCode(kWindowFrame, x, y);
    EXPECT_EQ(wrong, 0);
}
