// The map window as a viewer: the viewport's arithmetic (zoom about a point, bounds, corners);
// on the screen, a planted one-pixel code zoomed to a square of its colour among its
// neighbours, with grid lines from 8x; the caption naming the point under the cursor in each
// view; a map larger than the window panned to every corner by keys and by a drag; a legend
// line too long for the window widening it, or wrapped, and copied whole.
#include "support/support.h"
#include "inspect/hit_codes.h"
#include "map/checks/caption_buttons.h"
#include "map/ask/hit_map.h"
#include "map/window/map_viewport.h"
#include "map/window/map_window.h"
#include "model/state.h"
#include "win/geometry.h"
#include <algorithm>
#include <string>

namespace {

// ---- the viewport's arithmetic ----

POINT PointUnder(const MapViewport& v, POINT client)
{
    POINT p = {-1, -1};
    PointAtClient(v, client, &p);
    return p;
}

// Where the zoomed picture is larger than the area it covers it; where smaller it lies inside
// (after a zoom, a loupe's: some of it in view).
::testing::AssertionResult WithinBounds(const MapViewport& v, bool zoomed = false)
{
    const RECT whole = ClientRectOfPoints(v, RECT{0, 0, v.map.cx, v.map.cy});
    const bool xOk = whole.right - whole.left >= v.area.right - v.area.left
                         ? whole.left <= v.area.left && whole.right >= v.area.right
                         : zoomed ? whole.right > v.area.left && whole.left < v.area.right
                                  : whole.left >= v.area.left && whole.right <= v.area.right;
    const bool yOk = whole.bottom - whole.top >= v.area.bottom - v.area.top
                         ? whole.top <= v.area.top && whole.bottom >= v.area.bottom
                         : zoomed ? whole.bottom > v.area.top && whole.top < v.area.bottom
                                  : whole.top >= v.area.top && whole.bottom <= v.area.bottom;
    if (xOk && yOk)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "picture at [" << whole.left << ", " << whole.top << ", " << whole.right
                                         << ", " << whole.bottom << "] at zoom " << v.zoom;
}

// Whether a notch in about `aim` can keep the point under it: always while the zoomed picture
// stays narrower than the area (a loupe), and once wider where the bounds leave room for it.
bool BoundsAllowKeeping(const MapViewport& before, POINT aim)
{
    const int c[2] = {aim.x - before.area.left, aim.y - before.area.top};
    const int scroll[2] = {before.scroll.x, before.scroll.y};
    const int length[2] = {before.map.cx * before.zoom * 2, before.map.cy * before.zoom * 2};
    const int area[2] = {before.area.right - before.area.left, before.area.bottom - before.area.top};
    for (int axis = 0; axis < 2; ++axis) {
        const int now = 2 * (scroll[axis] + c[axis]) - c[axis];
        if (length[axis] >= area[axis] && (now < 0 || now > length[axis] - area[axis]))
            return false;
    }
    return true;
}

// Zooming in notch by notch and out again keeps the point under the cursor, as a loupe does:
// also while the zoomed picture is narrower than the area; near an edge of a picture larger
// than the area the bounds win and the picture still covers the area.
TEST(MapViewport, ZoomKeepsThePointUnderTheCursorWhereTheBoundsAllow)
{
    struct Case {
        const char* what;
        SIZE map;
        RECT area;
        POINT about;
        bool kept;  // the bounds leave room at every zoom
    } cases[] = {
        {"middle of a large map", {1400, 1100}, {0, 0, 1270, 800}, {600, 400}, true},
        {"odd point of a large map", {1400, 1100}, {0, 0, 1270, 800}, {333, 517}, true},
        {"area below a top band", {800, 600}, {0, 20, 640, 420}, {321, 219}, true},
        {"picture narrower than the area: a loupe keeps the point", {120, 90}, {0, 0, 340, 90}, {20, 45}, true},
        {"near the right of a picture narrower than the area: the bounds win once it is wider", {120, 90},
         {0, 0, 340, 90}, {100, 45}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapViewport v = NewViewport(c.map, c.area);
        const POINT start = PointUnder(v, c.about);
        ASSERT_GE(start.x, 0);
        const int steps[] = {1, 1, 1, 1, 1, -1, -1, -2, -1, 1};
        bool keptEverywhere = true;
        for (int step : steps) {
            ZoomViewport(v, step, c.about);
            EXPECT_TRUE(WithinBounds(v, true));
            const POINT now = PointUnder(v, c.about);
            keptEverywhere = keptEverywhere && now.x == start.x && now.y == start.y;
        }
        EXPECT_EQ(keptEverywhere, c.kept);
    }
    // The zoom stays within 1x and 16x.
    MapViewport v = NewViewport(SIZE{100, 100}, RECT{0, 0, 100, 100});
    EXPECT_FALSE(ZoomViewport(v, -1, POINT{50, 50}));
    EXPECT_TRUE(ZoomViewport(v, 9, POINT{50, 50}));
    EXPECT_EQ(v.zoom, MAP_ZOOM_MAX);
    EXPECT_FALSE(ZoomViewport(v, 1, POINT{50, 50}));
}

// Home and End show the top corners; a point's client rectangle maps back to the point at its
// corners; the corners of the area reach the map's corners after panning as far as it goes.
TEST(MapViewport, CornersAndTheMappingBothWays)
{
    for (int zoom = MAP_ZOOM_MIN; zoom <= MAP_ZOOM_MAX; zoom *= 2) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        MapViewport v = NewViewport(SIZE{1400, 1100}, RECT{0, 0, 1270, 800});
        int steps = 0;
        for (int z = 1; z < zoom; z *= 2)
            ++steps;
        ZoomViewport(v, steps, POINT{400, 300});
        ShowTopRight(v);
        POINT p = PointUnder(v, POINT{1269, 0});
        EXPECT_EQ(p.x, 1399);
        EXPECT_EQ(p.y, 0);
        PanViewport(v, 0, 1 << 20);
        p = PointUnder(v, POINT{1269, 799});
        EXPECT_EQ(p.x, 1399);
        EXPECT_EQ(p.y, 1099);
        ShowTopLeft(v);
        p = PointUnder(v, POINT{0, 0});
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        const POINT points[] = {{0, 0}, {17, 3}, {640, 512}};
        for (POINT q : points) {
            RECT r = ClientRectOfPoints(v, RECT{q.x, q.y, q.x + 1, q.y + 1});
            EXPECT_EQ(r.right - r.left, zoom);
            EXPECT_EQ(r.bottom - r.top, zoom);
            if (!PointInRect(v.area, r.left, r.top) || !PointInRect(v.area, r.right - 1, r.bottom - 1))
                continue;
            POINT a = PointUnder(v, POINT{r.left, r.top}), b = PointUnder(v, POINT{r.right - 1, r.bottom - 1});
            EXPECT_TRUE(a.x == q.x && a.y == q.y && b.x == q.x && b.y == q.y);
        }
    }
    // A picture smaller than the area: End leaves it at the left, nothing is under the area's
    // right part.
    MapViewport small = NewViewport(SIZE{120, 90}, RECT{0, 0, 340, 90});
    ShowTopRight(small);
    EXPECT_EQ(PointUnder(small, POINT{0, 0}).x, 0);
    EXPECT_EQ(PointUnder(small, POINT{200, 10}).x, -1);
}

// ---- the map window ----

const int kW = 120, kH = 90;
// A one-pixel HTCLOSE at (60, 45) in a caption, with a neighbour of its own code on each side
// and at each corner, so that a square of the wrong point or size shows.
const POINT kPlanted = {60, 45};
const std::vector<HitArea> kPlantedTable = {
    {{60, 45, 61, 46}, HTCLOSE},     {{59, 45, 60, 46}, HTMINBUTTON}, {{61, 45, 62, 46}, HTMAXBUTTON},
    {{60, 44, 61, 45}, HTTOPLEFT},   {{60, 46, 61, 47}, HTBOTTOM},    {{59, 44, 60, 45}, HTLEFT},
    {{61, 46, 62, 47}, HTRIGHT},     {{0, 0, kW, kH}, HTCAPTION},
};

COLORREF PointColour(const HitMapModel& model, MapView view, int x, int y)
{
    DWORD pixel = model.PixelAt(view, x, y);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

std::wstring CaptionOf(HWND w)
{
    wchar_t text[512] = L"";
    GetWindowTextW(w, text, (int)ArraySize(text));
    return text;
}

std::string Narrow(const std::wstring& w)
{
    std::string s;
    for (wchar_t c : w)
        s += c < 128 ? (char)c : '?';
    return s;
}

class MapViewTest : public TargetTest {
protected:
    void TearDown() override
    {
        ReleaseAllInput();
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
    // Opens the map of target and waits until it is filled; stopped at once with stop.
    HWND OpenMap(HWND target, bool stop = false)
    {
        HWND map = OpenHitMap(main_, target);
        EXPECT_NE(map, nullptr);
        if (!map)
            return nullptr;
        if (stop)
            StopHitMap(map);
        // A window of this thread answers one question at a time: seconds, tens of them on a
        // busy machine; the bound only catches a map that never ends.
        EXPECT_TRUE(PumpUntil([&] { return StatusOf(map).end != MAP_RUNNING; }, 120000));
        SetForegroundWindow(map);
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == map; }));
        Flush();
        return map;
    }
    MapViewport ViewportOf(HWND map)
    {
        MapViewport v;
        HitMapViewport(map, &v);
        return v;
    }
    POINT ToScreen(HWND map, POINT client)
    {
        ClientToScreen(map, &client);
        return client;
    }
    // The cursor over a client point of the map, and the map told so.
    bool Hover(HWND map, POINT client)
    {
        POINT screen = ToScreen(map, client);
        if (!CursorOver(map, screen))
            return false;
        return PumpUntil([&] {
            MapViewport v = ViewportOf(map);
            POINT p;
            std::wstring caption = CaptionOf(map);
            if (!PointAtClient(v, client, &p))
                return caption.find(L'\u2014') == std::wstring::npos;
            wchar_t at[40];
            wsprintfW(at, L"\u2014 (%d, %d) ", p.x, p.y);
            return caption.find(at) != std::wstring::npos;
        });
    }
    // A 60 x 40 popup answering HTCAPTION, with a child of class cls (registered here, its
    // procedure DefWindowProcA) over its top 15 rows.
    HWND TargetWithChildBand(const std::string& cls, HWND* child)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = cls.c_str();
        RegisterClassA(&wc);
        HWND target = Made(CreatePopup(300, 300, 60, 40, {{{0, 0, 60, 40}, HTCAPTION}}));
        *child = CreateWindowExA(0, cls.c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 60, 15, target, nullptr, wc.hInstance,
                                 nullptr);
        EXPECT_NE(*child, nullptr);
        Flush();
        return target;
    }
    // The map of target, filled, in the press view; nullptr when it is not shown.
    HWND PressViewOf(HWND target)
    {
        HWND map = OpenMap(target);
        if (!map)
            return nullptr;
        ClickLegend(map, 3);
        return StatusOf(map).view == MAP_VIEW_PRESS ? map : nullptr;
    }
    POINT LegendPoint(HWND map) { return POINT{40, LegendAreaOf(map).top + 6}; }
    // Left clicks on the legend: each shows the next view.
    void ClickLegend(HWND map, int clicks)
    {
        const POINT p = LegendPoint(map);
        for (int click = 0; click < clicks; ++click) {
            SendMessageA(map, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(p));
            SendMessageA(map, WM_LBUTTONUP, 0, PackPoint(p));
        }
        Flush();
    }
    // A key tapped in the map; true when the viewport changed.
    bool Key(HWND map, WORD vk)
    {
        MapViewport before = ViewportOf(map);
        TapKey(vk);
        return PumpUntil([&] {
            MapViewport now = ViewportOf(map);
            return now.zoom != before.zoom || now.scroll.x != before.scroll.x || now.scroll.y != before.scroll.y;
        }, 300);
    }
    // The cell of point p on the screen: its pixels, row by row, clipped to the picture area.
    Capture ScreenOfMap(HWND map)
    {
        RECT client;
        GetClientRect(map, &client);
        POINT origin = ToScreen(map, POINT{0, 0});
        OffsetRect(&client, origin.x, origin.y);
        return GrabScreen(client);
    }
};

// The wheel over the planted point, aimed at it again after each notch as a user does: at each
// zoom the point under the cursor stays the planted one and the caption names it; on the
// screen the point is a zoom x zoom square of its colour, each neighbour a square of its own
// around it, and from 8x on each square's top row and left column are the grid's line.
TEST_F(MapViewTest, PlantedPointZoomsToASquareAmongItsNeighbours)
{
    HWND target = Made(CreatePopup(300, 300, kW, kH, kPlantedTable));
    HWND map = OpenMap(target);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(StatusOf(map).end, MAP_FINISHED);
    const HitMapModel& model = *HitMapModelOf(map);
    POINT aim = kPlanted;
    ASSERT_TRUE(Hover(map, aim));
    EXPECT_EQ(CaptionOf(map), L"map 100% \u2014 (60, 45) HTCLOSE");
    for (int zoom = 2; zoom <= MAP_ZOOM_MAX; zoom *= 2) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        MapViewport expected = ViewportOf(map);
        const bool keepable = BoundsAllowKeeping(expected, aim);
        ZoomViewport(expected, 1, aim);
        Wheel(WHEEL_DELTA);
        ASSERT_TRUE(PumpUntil([&] { return ViewportOf(map).zoom == zoom; }));
        MapViewport v = ViewportOf(map);
        EXPECT_EQ(v.scroll.x, expected.scroll.x);
        EXPECT_EQ(v.scroll.y, expected.scroll.y);
        POINT under = {};
        ASSERT_TRUE(PointAtClient(v, aim, &under));
        // Aimed at the planted point before the notch, and kept under the cursor wherever the
        // bounds leave room: always while the zoomed picture is narrower than the window.
        if (keepable) {
            EXPECT_EQ(under.x, kPlanted.x);
            EXPECT_EQ(under.y, kPlanted.y);
        }
        RECT cell = ClientRectOfPoints(v, RECT{kPlanted.x, kPlanted.y, kPlanted.x + 1, kPlanted.y + 1});
        aim = POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        ASSERT_TRUE(Hover(map, aim));
        wchar_t caption[80];
        wsprintfW(caption, L"map 100%% \u00D7%d \u2014 (60, 45) HTCLOSE", zoom);
        EXPECT_EQ(CaptionOf(map), caption);
        UpdateWindow(map);
        Capture shot = ScreenOfMap(map);
        int wrong = 0, shown = 0;
        for (int py = kPlanted.y - 1; py <= kPlanted.y + 1; ++py)
            for (int px = kPlanted.x - 1; px <= kPlanted.x + 1; ++px) {
                const COLORREF colour = PointColour(model, MAP_VIEW_OWN, px, py);
                RECT r = ClientRectOfPoints(v, RECT{px, py, px + 1, py + 1});
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x) {
                        if (!PointInRect(v.area, x, y))
                            continue;
                        ++shown;
                        const bool grid = zoom >= MAP_GRID_ZOOM && (x == r.left || y == r.top);
                        wrong += shot.at(x, y) != (grid ? GridLinePixel(colour) : colour);
                    }
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(shown, 9 * zoom * zoom) << "the planted point and its neighbours are all in view";
        EXPECT_EQ(cell.right - cell.left, zoom);
    }
    // Off the picture the caption keeps the zoom only.
    ASSERT_TRUE(Hover(map, LegendPoint(map)));
    EXPECT_EQ(CaptionOf(map), L"map 100% \u00D716");
}

// The wheel is a loupe: over a one-pixel HTHELP point of a 120 x 90 window's map (a picture
// narrower than the map window even at 2x), the cursor left where it is, each of four notches
// keeps that point under the cursor and the caption names it, wherever the bounds of a picture
// wider than the window leave room; while narrower, always.
TEST_F(MapViewTest, WheelKeepsThePointUnderTheCursorAtEveryNotch)
{
    const POINT planted = {20, 40};
    HWND target = Made(CreatePopup(300, 300, 120, 90, {{{20, 40, 21, 41}, HTHELP}}));
    HWND map = OpenMap(target);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(StatusOf(map).end, MAP_FINISHED);
    MapViewport v = ViewportOf(map);
    ASSERT_LT(2 * v.map.cx, v.area.right - v.area.left) << "the picture is narrower than the window at 2x";
    const RECT cell = ClientRectOfPoints(v, RECT{planted.x, planted.y, planted.x + 1, planted.y + 1});
    const POINT aim = {cell.left, cell.top};
    ASSERT_TRUE(Hover(map, aim));
    EXPECT_EQ(CaptionOf(map), L"map 100% \u2014 (20, 40) HTHELP");
    int kept = 0;
    for (int zoom = 2; zoom <= MAP_ZOOM_MAX; zoom *= 2) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        const bool keepable = BoundsAllowKeeping(ViewportOf(map), aim);
        EXPECT_TRUE(keepable || zoom > 2) << "a loupe keeps the point while the picture is narrower";
        Wheel(WHEEL_DELTA);
        ASSERT_TRUE(PumpUntil([&] { return ViewportOf(map).zoom == zoom; }));
        v = ViewportOf(map);
        if (!keepable) {
            EXPECT_TRUE(WithinBounds(v)) << "the bounds of a picture wider than the window";
            continue;
        }
        ++kept;
        POINT under = {};
        ASSERT_TRUE(PointAtClient(v, aim, &under));
        EXPECT_EQ(under.x, planted.x);
        EXPECT_EQ(under.y, planted.y);
        wchar_t caption[80];
        wsprintfW(caption, L"map 100%% \u00D7%d \u2014 (20, 40) HTHELP", zoom);
        EXPECT_TRUE(PumpUntil([&] { return CaptionOf(map) == caption; })) << Narrow(CaptionOf(map));
        // On the screen, the point's square is under the cursor, in HTHELP's colour.
        UpdateWindow(map);
        const RECT square = ClientRectOfPoints(v, RECT{planted.x, planted.y, planted.x + 1, planted.y + 1});
        EXPECT_TRUE(PointInRect(square, aim.x, aim.y));
        Capture shot = ScreenOfMap(map);
        const POINT inside = {square.right - 1, square.bottom - 1};
        EXPECT_EQ(shot.at(inside.x, inside.y), kMapSlots[MapCodeSlot(HTHELP)].colour);
    }
    EXPECT_GE(kept, 3) << "the bounds leave room at all notches but at most one";
}

// The keys zoom about the picture's centre; zooming out comes back to 1x, where the caption
// no longer carries the zoom.
TEST_F(MapViewTest, PlusAndMinusZoomAboutTheCentre)
{
    HWND target = Made(CreatePopup(300, 300, kW, kH, kPlantedTable));
    HWND map = OpenMap(target, true);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Hover(map, LegendPoint(map)));
    const WORD ins[] = {VK_ADD, VK_OEM_PLUS, VK_ADD, VK_OEM_PLUS};
    int zoom = 1;
    for (WORD vk : ins) {
        MapViewport before = ViewportOf(map);
        const POINT centre = ViewportCentre(before);
        POINT was = {};
        const bool onPicture = PointAtClient(before, centre, &was);
        ASSERT_TRUE(Key(map, vk));
        zoom *= 2;
        MapViewport v = ViewportOf(map);
        EXPECT_EQ(v.zoom, zoom);
        EXPECT_TRUE(WithinBounds(v, true));
        // Once the zoomed picture covers the area, the centre keeps its point.
        POINT now = {};
        if (onPicture && before.map.cx * before.zoom >= before.area.right - before.area.left) {
            EXPECT_TRUE(PointAtClient(v, centre, &now) && now.x == was.x && now.y == was.y);
        }
    }
    EXPECT_EQ(Narrow(CaptionOf(map)), "map " + std::to_string(StatusOf(map).probed * 100 / (kW * kH)) + "% ?16");
    EXPECT_FALSE(Key(map, VK_ADD)) << "16x is the largest";
    const WORD outs[] = {VK_SUBTRACT, VK_OEM_MINUS, VK_SUBTRACT, VK_OEM_MINUS};
    for (WORD vk : outs)
        ASSERT_TRUE(Key(map, vk));
    EXPECT_EQ(ViewportOf(map).zoom, 1);
    EXPECT_EQ(WindowText(map), "map " + std::to_string(StatusOf(map).probed * 100 / (kW * kH)) + "%");
}

// A window larger than the screen: the map window fits the work area and its picture pans
// over all of the map. Home and End show the top corners (End: the point at the top-right
// corner is at the area's top-right pixel, in its colour); the arrow keys, at 1x and at 2x,
// reach every corner; so does a drag.
TEST_F(MapViewTest, MapLargerThanTheWindowPansToEveryCorner)
{
    const int w = 1400, h = 1100;
    HWND target = Made(CreatePopup(-60, -40, w, h, {{{w - 8, 0, w, 8}, HTCLOSE}}));
    HWND map = OpenMap(target, true);
    ASSERT_NE(map, nullptr);
    RECT placed;
    GetWindowRect(map, &placed);
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    GetMonitorInfoA(MonitorFromWindow(map, MONITOR_DEFAULTTONEAREST), &mi);
    EXPECT_TRUE(placed.left >= mi.rcWork.left && placed.top >= mi.rcWork.top && placed.right <= mi.rcWork.right &&
                placed.bottom <= mi.rcWork.bottom);
    const RECT area = MapAreaOf(map);
    ASSERT_LT(area.right - area.left, w);
    ASSERT_LT(area.bottom - area.top, h);
    const HitMapModel& model = *HitMapModelOf(map);
    const POINT topLeft = {area.left, area.top}, topRight = {area.right - 1, area.top};
    const POINT bottomLeft = {area.left, area.bottom - 1}, bottomRight = {area.right - 1, area.bottom - 1};
    auto under = [&](POINT client) { return PointUnder(ViewportOf(map), client); };
    auto at = [](POINT p, int x, int y) { return p.x == x && p.y == y; };

    Key(map, VK_END);
    EXPECT_TRUE(at(under(topRight), w - 1, 0));
    UpdateWindow(map);
    EXPECT_EQ(ScreenOfMap(map).at(topRight.x, topRight.y), PointColour(model, MAP_VIEW_OWN, w - 1, 0));
    Key(map, VK_HOME);
    EXPECT_TRUE(at(under(topLeft), 0, 0));

    for (int zoom = 1; zoom <= 2; zoom *= 2) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        if (zoom == 2) {
            ASSERT_TRUE(Key(map, VK_ADD));
            Key(map, VK_HOME);
        }
        struct Leg {
            WORD vk;
            POINT corner;
            int x, y;
        } legs[] = {
            {VK_RIGHT, topRight, w - 1, 0},
            {VK_DOWN, bottomRight, w - 1, h - 1},
            {VK_LEFT, bottomLeft, 0, h - 1},
            {VK_UP, topLeft, 0, 0},
        };
        for (const Leg& leg : legs) {
            int presses = 0;
            while (presses < 200 && Key(map, leg.vk))
                ++presses;
            EXPECT_GT(presses, 0);
            EXPECT_TRUE(at(under(leg.corner), leg.x, leg.y)) << "leg of key " << leg.vk;
        }
    }

    // Dragged up and left across the picture from the top-left view: the bottom-right corner.
    ASSERT_TRUE(Key(map, VK_SUBTRACT));
    Key(map, VK_HOME);
    const POINT from = ToScreen(map, POINT{area.right - 10, area.bottom - 10});
    const POINT to = ToScreen(map, POINT{area.left + 10, area.top + 10});
    ASSERT_TRUE(CursorOver(map, from));
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    Flush();
    ASSERT_TRUE(PlaceCursor(to.x, to.y));
    EXPECT_TRUE(PumpUntil([&] { return at(under(bottomRight), w - 1, h - 1); }));
    MouseButton(MOUSEEVENTF_LEFTUP);
    Flush();
    // A small drag moves the view by as much as the mouse moved.
    const MapViewport before = ViewportOf(map);
    const POINT start = ToScreen(map, POINT{area.left + 100, area.top + 100});
    ASSERT_TRUE(PlaceCursor(start.x, start.y));
    Flush();
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    Flush();
    ASSERT_TRUE(PlaceCursor(start.x + 37, start.y + 21));
    EXPECT_TRUE(PumpUntil([&] {
        MapViewport v = ViewportOf(map);
        return v.scroll.x == before.scroll.x - 37 && v.scroll.y == before.scroll.y - 21;
    }));
    MouseButton(MOUSEEVENTF_LEFTUP);
    Flush();
}

// The caption buttons' outlines are drawn through the viewport: at 4x, with End showing the
// close button, every pixel of the close button's zoomed edge that is in view is the outline's
// dash, and the pixels just inside it keep the map's colours.
TEST_F(MapViewTest, CaptionButtonOutlinesFollowTheZoomAndThePan)
{
    ScriptedWindowDef def;
    def.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    def.x = 300;
    def.y = 300;
    def.width = 160;
    def.height = 100;
    HWND target = Made(CreateScripted(def));
    HWND map = OpenHitMap(main_, target);
    ASSERT_NE(map, nullptr);
    CaptionButtons buttons;
    ASSERT_TRUE(PumpUntil([&] { return HitMapButtons(map, &buttons); }, 10000));
    ASSERT_TRUE(buttons.present[CAPTION_CLOSE]);
    StopHitMap(map);
    ASSERT_TRUE(PumpUntil([&] { return StatusOf(map).end != MAP_RUNNING; }));
    SetForegroundWindow(map);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == map; }));
    ASSERT_TRUE(Key(map, VK_ADD));
    ASSERT_TRUE(Key(map, VK_ADD));
    Key(map, VK_END);
    UpdateWindow(map);
    const MapViewport v = ViewportOf(map);
    const RECT shown = VisiblePicture(v), edge = ClientRectOfPoints(v, buttons.rect[CAPTION_CLOSE]);
    const HitMapModel& model = *HitMapModelOf(map);
    Capture shot = ScreenOfMap(map);
    int dashes = 0, wrong = 0;
    for (int y = edge.top; y < edge.bottom; ++y)
        for (int x = edge.left; x < edge.right; ++x) {
            if (!PointInRect(shown, x, y))
                continue;
            const bool onEdge = x == edge.left || x == edge.right - 1 || y == edge.top || y == edge.bottom - 1;
            const bool inside = x > edge.left && x < edge.right - 1 && y > edge.top && y < edge.bottom - 1 &&
                                ((x - edge.left) % v.zoom != 0) && ((y - edge.top) % v.zoom != 0);
            POINT p = {};
            PointAtClient(v, POINT{x, y}, &p);
            if (onEdge) {
                ++dashes;
                wrong += shot.at(x, y) != CaptionOutlinePixel(x, y);
            } else if (inside) {
                wrong += shot.at(x, y) != PointColour(model, MAP_VIEW_OWN, p.x, p.y);
            }
        }
    EXPECT_GT(dashes, 4 * v.zoom);
    EXPECT_EQ(wrong, 0);
}

// Press view: over a child's band the caption names the child's answer and the child; over the
// mapped window's own points its own answer. Differ view: both answers.
TEST_F(MapViewTest, CaptionNamesTheTakerInThePressViewAndBothAnswersInTheDiffer)
{
    HWND child = nullptr;
    HWND map = PressViewOf(TargetWithChildBand("HitScopeViewChild", &child));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Hover(map, POINT{30, 10}));
    char taken[160];
    wsprintfA(taken, "map 100%% ? (30, 10) HTCLIENT, taken by 0x%08lX %s", (DWORD)(UINT_PTR)child, ClassOf(child).c_str());
    EXPECT_EQ(Narrow(CaptionOf(map)), taken);
    ASSERT_TRUE(Hover(map, POINT{30, 30}));
    EXPECT_EQ(CaptionOf(map), L"map 100% \u2014 (30, 30) HTCAPTION");
    // Three more clicks: the own, default and differ views.
    ASSERT_TRUE(Hover(map, LegendPoint(map)));
    ClickLegend(map, 3);
    ASSERT_EQ(StatusOf(map).view, MAP_VIEW_DIFFER);
    ASSERT_TRUE(Hover(map, POINT{30, 30}));
    EXPECT_EQ(CaptionOf(map), L"map 100% \u2014 (30, 30) own HTCAPTION, default HTCLIENT");
}

// A child of a class with a long name makes the press view's receiver line long: a line that
// fits the work area widens the window to hold it whole; a longer one is wrapped at word
// boundaries into rows that each fit, which put together give the line, while the copy keeps
// it whole. (The legend names a class by its first 127 characters: the long one is of wide
// letters.)
TEST_F(MapViewTest, LongLegendLineWidensTheWindowOrWraps)
{
    struct Case {
        const char* what;
        const char* word;  // the class name's words
        bool wraps;
    } cases[] = {{"line that fits the screen", "word", false}, {"line wider than the screen", "WWWWWWWW", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "HitScope";
        while (name.size() < 110)
            name += std::string(" ") + c.word;
        HWND child = nullptr;
        HWND target = TargetWithChildBand(name, &child);
        HWND map = PressViewOf(target);
        ASSERT_NE(map, nullptr);
        std::vector<std::string> lines = HitMapCheckLines(map), rows = HitMapCheckRowsShown(map);
        auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; });
        ASSERT_NE(line, lines.end());
        RECT client;
        GetClientRect(map, &client);
        HDC dc = GetDC(map);
        HGDIOBJ old = SelectObject(dc, TahomaFont ? (HGDIOBJ)TahomaFont : GetStockObject(DEFAULT_GUI_FONT));
        SIZE size = {};
        GetTextExtentPoint32A(dc, line->c_str(), (int)line->size(), &size);
        // The rows of the line: the one holding its start and those after it until the next line.
        const std::string start = line->substr(0, 30);
        auto first = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.compare(0, 30, start) == 0; });
        ASSERT_NE(first, rows.end());
        std::string joined = *first;
        int widest = 0, pieces = 1;
        for (auto r = first; r != rows.end(); ++r) {
            if (r != first) {
                if (r->compare(0, 6, "      ") != 0)
                    break;
                joined += " " + r->substr(6);
                ++pieces;
            }
            SIZE piece = {};
            GetTextExtentPoint32A(dc, r->c_str(), (int)r->size(), &piece);
            widest = std::max<int>(widest, piece.cx);
        }
        SelectObject(dc, old);
        ReleaseDC(map, dc);
        MONITORINFO mi = {};
        mi.cbSize = sizeof mi;
        GetMonitorInfoA(MonitorFromWindow(map, MONITOR_DEFAULTTONEAREST), &mi);
        RECT placed;
        GetWindowRect(map, &placed);
        EXPECT_TRUE(placed.left >= mi.rcWork.left && placed.right <= mi.rcWork.right);
        EXPECT_EQ(joined, *line);
        EXPECT_LE(widest + 4, client.right) << "every row fits the window";
        if (c.wraps) {
            EXPECT_GT(pieces, 1);
            EXPECT_GT(size.cx, client.right);
        } else {
            EXPECT_EQ(pieces, 1);
            EXPECT_GE(client.right, size.cx + 8);
        }
        // The legend shows every row: the window holds them all.
        EXPECT_GE(client.bottom - LegendAreaOf(map).top, (int)(BuildLegend(*HitMapModelOf(map), MAP_VIEW_PRESS).size() + rows.size() + 1) * 16);
        // The copy holds the line whole.
        ASSERT_TRUE(CopyHitMap(map));
        ASSERT_TRUE(OpenClipboard(main_));
        HANDLE text = GetClipboardData(CF_TEXT);
        const char* copied = text ? (const char*)GlobalLock(text) : nullptr;
        EXPECT_TRUE(copied && std::string(copied).find("\r\n" + *line + "\r\n") != std::string::npos);
        if (copied)
            GlobalUnlock(text);
        CloseClipboard();
        DestroyWindow(map);
        DestroyWindow(target);
        UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr));
    }
}

// Words are cut at the last space that fits, a word longer than the width where it reaches it;
// the pieces after the first keep the line's indentation and four spaces more.
TEST(MapLegendWrap, WordsAtTheLastSpaceThatFits)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    SIZE one = {};
    GetTextExtentPoint32A(dc, "x", 1, &one);
    auto cut = [&](const char* line, int chars) { return WrapAtWords(dc, line, chars * one.cx); };
    EXPECT_EQ(cut("  short line", 20), (std::vector<std::string>{"  short line"}));
    EXPECT_EQ(cut("  alpha beta gamma delta", 14),
              (std::vector<std::string>{"  alpha beta", "      gamma", "      delta"}));
    EXPECT_EQ(cut("abcdefghijklmnop qr", 8), (std::vector<std::string>{"abcdefgh", "    ijkl", "    mnop", "    qr"}));
    DeleteDC(dc);
}

}  // namespace
