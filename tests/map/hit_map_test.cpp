// The hit-test map of a whole window: opened by a middle press on the report while locked,
// filled coarse to fine by a worker, its pixels and legend equal to the window's own table,
// the default and differ views, Esc, a hung target, a target that dies, the copy, closing.
#include "support/support.h"
#include "support/hanging_window.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "map/checks/caption_buttons.h"
#include "map/ask/hit_map.h"
#include "map/ask/map_askers.h"
#include "map/out/map_export.h"
#include "map/window/map_window.h"
#include "win/feedback.h"
#include "win/geometry.h"
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace {

const int kW = 120, kH = 90;
const int kX = 300, kY = 300;

// A frame drawn by hand, as custom title bars do: corners, eight borders with a one-pixel
// gap in the top one (x = 59 falls through to the client), caption buttons, a caption, and a
// hole the window region leaves out; the first area containing a point decides.
const std::vector<HitArea> kFrameTable = {
    {{50, 50, 60, 60}, HTNOWHERE},
    {{0, 0, 8, 8}, HTTOPLEFT},
    {{112, 0, 120, 8}, HTTOPRIGHT},
    {{0, 82, 8, 90}, HTBOTTOMLEFT},
    {{112, 82, 120, 90}, HTBOTTOMRIGHT},
    {{8, 0, 59, 4}, HTTOP},
    {{60, 0, 112, 4}, HTTOP},
    {{8, 86, 112, 90}, HTBOTTOM},
    {{0, 8, 4, 82}, HTLEFT},
    {{116, 8, 120, 82}, HTRIGHT},
    {{96, 6, 112, 22}, HTCLOSE},
    {{78, 6, 94, 22}, HTMAXBUTTON},
    {{60, 6, 76, 22}, HTMINBUTTON},
    {{4, 4, 116, 24}, HTCAPTION},
    {{0, 0, kW, kH}, HTCLIENT},
};

int TableCode(const std::vector<HitArea>& table, int x, int y)
{
    for (const HitArea& a : table)
        if (PointInRect(a.rect, x, y))
            return a.code;
    return HTCLIENT;
}

COLORREF SlotColour(int slot) { return kMapSlots[slot].colour; }

// What the map must show at each point of the window, computed here from the table and from
// DefWindowProcA asked by this thread.
struct Expected {
    int width, height;
    std::vector<int> slot;
    int at(int x, int y) const { return slot[(size_t)y * width + x]; }
};
Expected ExpectedView(HWND w, const std::vector<HitArea>& table, MapView view)
{
    RECT r;
    GetWindowRect(w, &r);
    Expected e = {r.right - r.left, r.bottom - r.top, {}};
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            int own = TableCode(table, x, y);
            int dwp = (int)DefWindowProcA(w, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y));
            // A window without children takes every press itself: the press view is the own.
            int slot = view == MAP_VIEW_OWN || view == MAP_VIEW_PRESS ? MapCodeSlot(own)
                     : view == MAP_VIEW_DEFAULT ? MapCodeSlot(dwp)
                     : own != dwp ? MAP_SLOT_DIFFER : MAP_SLOT_SAME;
            e.slot.push_back(slot);
        }
    return e;
}

// The legend of an expected view: per slot its count and bounding rectangle, slot order.
std::vector<std::string> ExpectedLegendLines(const Expected& e)
{
    std::vector<LegendRow> rows;
    for (int s = 0; s < MAP_SLOT_COUNT; ++s) {
        LegendRow row = {s, 0, {kW * 4, kH * 4, -1, -1}};
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x)
                if (e.at(x, y) == s) {
                    ++row.count;
                    row.bounds.left = std::min<LONG>(row.bounds.left, x);
                    row.bounds.top = std::min<LONG>(row.bounds.top, y);
                    row.bounds.right = std::max<LONG>(row.bounds.right, x + 1);
                    row.bounds.bottom = std::max<LONG>(row.bounds.bottom, y + 1);
                }
        if (row.count)
            rows.push_back(row);
    }
    std::vector<std::string> lines;
    for (const LegendRow& row : rows)
        lines.push_back(LegendLine(row));
    return lines;
}

std::vector<std::string> LegendLinesOf(HWND map)
{
    const HitMapModel* model = HitMapModelOf(map);
    HitMapStatus status = {};
    ReadHitMapStatus(map, &status);
    std::vector<std::string> lines;
    for (const LegendRow& row : BuildLegend(*model, status.view))
        lines.push_back(LegendLine(row));
    return lines;
}

// The first point of the map area whose pixel differs from the expected view, or "".
std::string PixelMismatch(HWND map, const Expected& e)
{
    Capture shot = PrintClient(map);
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
            if (shot.at(x, y) != SlotColour(e.at(x, y)))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                       std::to_string(shot.at(x, y)) + ", expected " + kMapSlots[e.at(x, y)].name;
    return "";
}

HitMapStatus StatusOf(HWND map)
{
    HitMapStatus status = {};
    ReadHitMapStatus(map, &status);
    return status;
}

POINT LegendPoint(HWND map)
{
    RECT legend = LegendAreaOf(map);
    return POINT{legend.left + 40, legend.top + 6};
}

void ClickLegend(HWND map)
{
    POINT p = LegendPoint(map);
    SendMessageA(map, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(map, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}


// A scripted window made by a thread of its own, which then stops taking messages until the
// object ends.
class HungWindow {
public:
    explicit HungWindow(const RECT& r)
        : ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), release_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = std::thread([this, r] {
            ScriptedWindowDef def;
            def.x = r.left;
            def.y = r.top;
            def.width = r.right - r.left;
            def.height = r.bottom - r.top;
            window_ = CreateScripted(def);
            SetEvent(ready_);
            WaitForSingleObject(release_, 60000);
            DestroyWindow(window_);
        });
        WaitForSingleObject(ready_, 10000);
    }
    ~HungWindow()
    {
        SetEvent(release_);
        thread_.join();
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    HungWindow(const HungWindow&) = delete;
    HungWindow& operator=(const HungWindow&) = delete;
    HWND window() const { return window_; }
private:
    HANDLE ready_, release_;
    HWND window_ = nullptr;
    std::thread thread_;
};

class HitMapTest : public TargetTest {
protected:
    void SetUp() override
    {
        TargetTest::SetUp();
        ASSERT_FALSE(HasFailure());
        RECT report;
        GetWindowRect(Item(ID_REPORT), &report);
        reportCentre_ = POINT{(report.left + report.right) / 2, (report.top + report.bottom) / 2};
    }
    void TearDown() override
    {
        for (HWND map : ThreadWindowsOfClass(kMapClass))
            DestroyWindow(map);
        TargetTest::TearDown();
    }
    HWND FramedTarget()
    {
        HWND w = Made(CreatePopup(kX, kY, kW, kH, kFrameTable));
        HRGN shape = CreateRectRgn(0, 0, kW, kH);
        HRGN hole = CreateRectRgn(50, 50, 60, 60);
        CombineRgn(shape, shape, hole, RGN_DIFF);
        DeleteObject(hole);
        SetWindowRgn(w, shape, TRUE);
        Flush();
        return w;
    }
    // A 160 x 100 overlapped scripted window at (kX, kY), answering as DefWindowProcA does.
    HWND OverlappedTarget()
    {
        ScriptedWindowDef def;
        def.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        def.x = kX;
        def.y = kY;
        def.width = 160;
        def.height = 100;
        return Made(CreateScripted(def));
    }
    void Lock(HWND target)
    {
        TargetWindow = target;
        SendMessageA(Item(ID_LOCK), BM_SETCHECK, BST_CHECKED, 0);
    }
    // The press as the main window gets it over the report static; returns its result.
    LRESULT MiddlePressOnReport()
    {
        EXPECT_TRUE(PlaceCursor(reportCentre_.x, reportCentre_.y));
        return SendMessageA(main_, WM_SETCURSOR, (WPARAM)main_, MAKELPARAM(HTCLIENT, WM_MBUTTONDOWN));
    }
    HWND OpenByPress(HWND target)
    {
        Lock(target);
        EXPECT_EQ(MiddlePressOnReport(), 1);
        std::vector<HWND> maps = ThreadWindowsOfClass(kMapClass);
        EXPECT_EQ(maps.size(), 1u);
        return maps.empty() ? nullptr : maps[0];
    }
    // The map asking every point coarse to fine, as the command line does, for the cases on
    // that order (the press opens the fast map first, then checks: map/window).
    HWND OpenEveryPoint(HWND target)
    {
        Lock(target);
        return OpenHitMap(main_, target, MAP_ASKERS, MAP_ASK_EVERY_POINT);
    }
    // A whole map of a window on this thread is 10800 questions asked one at a time: seconds
    // on a quiet machine, tens of them on a busy one. The bound only catches a map that
    // never ends.
    bool WaitEnd(HWND map, DWORD ms = 120000)
    {
        return PumpUntil([&] { return StatusOf(map).end != MAP_RUNNING; }, ms);
    }
    POINT reportCentre_ = {};
};

}  // namespace

// ---- the order and the palette ----

// Every point of rectangles of awkward sizes is asked exactly once, the coarse grid first,
// each step's count as MapProbeCount says, and steps never go back to a coarser one.
TEST(HitMapOrder, EveryPointOnceCoarseToFine)
{
    const SIZE sizes[] = {{1, 1}, {17, 5}, {16, 16}, {33, 47}, {120, 90}, {0, 12}};
    for (SIZE size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        std::vector<int> seen((size_t)size.cx * size.cy, 0);
        std::vector<int> perStep(17, 0);
        int lastStep = 16;
        bool ordered = true;
        ForEachMapPoint(size.cx, size.cy, [&](int x, int y, int step) {
            ++seen[(size_t)y * size.cx + x];
            ++perStep[step];
            ordered = ordered && step <= lastStep && x % step == 0 && y % step == 0;
            lastStep = step;
            return true;
        });
        EXPECT_TRUE(ordered);
        for (int n : seen)
            ASSERT_EQ(n, 1);
        for (int step : kMapSteps)
            EXPECT_EQ(perStep[step], MapProbeCount(size.cx, size.cy, step)) << "step " << step;
        if (size.cx > 0 && size.cy > 0) {
            EXPECT_EQ(perStep[16], ((size.cx + 15) / 16) * ((size.cy + 15) / 16));
        }
    }
}

// Four questions in flight, answered in whatever order: the answers are handed over in the
// probing order, every point once, each with the window's own answer.
TEST(HitMapAskers, AnswersHandedOverInProbingOrder)
{
    const int w = 64, h = 48;
    const std::vector<HitArea> table = {{{0, 0, 64, 10}, HTCAPTION}, {{0, 10, 4, 48}, HTLEFT}, {{30, 20, 40, 30}, 77}};
    HWND target = CreatePopup(700, 120, w, h, table);
    ASSERT_NE(target, nullptr);
    RECT r;
    GetWindowRect(target, &r);
    ProbeChannel channel;
    EXPECT_EQ(RunMapProbes(channel, target, r, MAP_ASKERS), MAP_FINISHED);
    EXPECT_EQ(channel.end, MAP_FINISHED);
    std::vector<MapProbe> expected;
    ForEachMapPoint(w, h, [&](int x, int y, int step) {
        expected.push_back(MapProbe{x, y, step, TableCode(table, x, y), 0, true});
        return true;
    });
    ASSERT_EQ(channel.ready.size(), expected.size());
    int wrong = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const MapProbe& a = channel.ready[i];
        const MapProbe& e = expected[i];
        wrong += a.x != e.x || a.y != e.y || a.step != e.step || !a.answered || a.own != e.own;
    }
    EXPECT_EQ(wrong, 0);
    DestroyWindow(target);
}

namespace {

// What a map of a 10 x 8 window of another thread made: how it ended, its points, and the ones
// not answered HTCLIENT ("(x,y:answered,own)" each).
struct SmallMap {
    MapEnd end = MAP_RUNNING;
    size_t points = 0;
    int unanswered = 0;
    std::string which;
};

// The window answers each WM_NCHITTEST after answerDelayMs, and its first one after
// firstDelayMs more.
SmallMap MapASmallWindow(DWORD answerDelayMs, DWORD firstDelayMs)
{
    HangingWindow::Def def;
    def.style = WS_POPUP | WS_VISIBLE;
    def.x = 700;
    def.y = 120;
    def.width = 10;
    def.height = 8;
    def.answerDelayMs = answerDelayMs;
    HangingWindow window(def);
    SmallMap m;
    EXPECT_NE(window.window(), nullptr);
    if (!window.window())
        return m;
    RECT r;
    GetWindowRect(window.window(), &r);
    window.DelayNextAnswer(firstDelayMs);
    ProbeChannel channel;
    m.end = RunMapProbes(channel, window.window(), r, MAP_ASKERS);
    m.points = channel.ready.size();
    for (const MapProbe& p : channel.ready) {
        if (p.answered && p.own == HTCLIENT)
            continue;
        ++m.unanswered;
        m.which += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ":" + std::to_string(p.answered) + "," +
                   std::to_string(p.own) + ")";
    }
    return m;
}

}  // namespace

// A window of another thread that takes 100 ms over each answer: four questions in flight
// queue behind each other past the 300 ms time-out, and those are asked again alone, so that
// every point gets the answer the window gives within its time.
TEST(HitMapAskers, SlowAnswersWithinTheTimeOutAreAllAnswered)
{
    SmallMap m = MapASmallWindow(100, 0);
    EXPECT_EQ(m.end, MAP_FINISHED);
    ASSERT_EQ(m.points, 80u);
    EXPECT_EQ(m.unanswered, 0) << m.which;
}

// A window busy when the map starts: its first answer takes longer than the time-out (but less
// than the stall that ends a map), so the first questions go unanswered before the window has
// answered anything. Those points are asked again once it answers; none shows no answer.
TEST(HitMapAskers, WindowBusyAtTheMapsStartIsAskedAgain)
{
    SmallMap m = MapASmallWindow(0, (MAP_ASK_TIMEOUT_MS + MAP_STALL_MS) / 2);
    EXPECT_EQ(m.end, MAP_FINISHED);
    ASSERT_EQ(m.points, 80u);
    EXPECT_EQ(m.unanswered, 0) << m.which;
}

namespace {

LRESULT CALLBACK RelayProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == MAP_ASK_BATCH_MESSAGE)
        return AnswerAskBatch(lp);
    return DefWindowProcA(w, msg, wp, lp);
}

}  // namespace

// A window of this thread is asked through a relay window of the same thread, in batches. When
// the thread is busy past the bound as the map starts, the batch is sent again once the thread
// is free: every point answered, none given up.
TEST(HitMapAskers, RelayBusyAtTheMapsStartStillAnswersEveryPoint)
{
    const int w = 40, h = 30;
    HWND target = CreatePopup(700, 120, w, h, {{{0, 0, w, 8}, HTCAPTION}});
    ASSERT_NE(target, nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RelayProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HitMapTestRelay";
    RegisterClassA(&wc);
    HWND relay = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                                 nullptr);
    ASSERT_NE(relay, nullptr);
    Flush();
    const int before = ScriptedMessageCount(target, WM_NCHITTEST);
    RECT r;
    GetWindowRect(target, &r);
    ProbeChannel channel;
    channel.relay = relay;
    std::atomic<MapEnd> end{MAP_RUNNING};
    std::thread asking([&] { end = RunMapProbes(channel, target, r, 1); });
    Sleep(MAP_ASK_TIMEOUT_MS + 150);  // busy: the first batch is not taken within its bound
    EXPECT_TRUE(PumpUntil([&] { return end != MAP_RUNNING; }, 20000));
    asking.join();
    EXPECT_EQ(end.load(), MAP_FINISHED);
    ASSERT_EQ(channel.ready.size(), (size_t)(w * h));
    int unanswered = 0;
    for (const MapProbe& p : channel.ready)
        unanswered += !p.answered || p.own != (p.y < 8 ? HTCAPTION : HTCLIENT);
    EXPECT_EQ(unanswered, 0);
    EXPECT_GE(ScriptedMessageCount(target, WM_NCHITTEST) - before, w * h) << "every point asked";
    DestroyWindow(relay);
    DestroyWindow(target);
}

namespace {

// Maps another process's window on a worker thread; once the window has answered `before`
// points, runs act (the window stalls), then waits for the end. The channel holds the answers.
MapEnd MapThroughAStall(HWND target, ProbeChannel& channel, int before, const std::function<void()>& act,
                        DWORD* fromActToEnd)
{
    RECT r;
    GetWindowRect(target, &r);
    std::atomic<MapEnd> end{MAP_RUNNING};
    std::thread asking([&] { end = RunMapProbes(channel, target, r, MAP_ASKERS); });
    EXPECT_TRUE(PumpUntil([&] {
        std::lock_guard<std::mutex> hold(channel.lock);
        return (int)channel.ready.size() >= before;
    }, 20000));
    act();
    DWORD acted = GetTickCount();
    EXPECT_TRUE(PumpUntil([&] { return end != MAP_RUNNING; }, 30000));
    *fromActToEnd = GetTickCount() - acted;
    asking.join();
    return end;
}

}  // namespace

// A busy moment is not a dead window: another process's window that answered and then takes no
// message for 1.5 s (well past two time-outs) mid-map has its unanswered points asked again,
// and the map ends with every point answered.
TEST(HitMapAskers, WindowThatStallsOnceMidMapIsAskedAgain)
{
    ForeignTarget target("--rect 640 400 120 90", "ht_target_stall");
    ASSERT_NE(target.window(), nullptr);
    ProbeChannel channel;
    DWORD took = 0;
    MapEnd end = MapThroughAStall(target.window(), channel, 500, [&] {
        PostMessageA(target.window(), RegisterWindowMessageA("HtTargetHangFor"), 1500, 0);
    }, &took);
    EXPECT_EQ(end, MAP_FINISHED);
    ASSERT_EQ(channel.ready.size(), 120u * 90u);
    int unanswered = 0;
    for (const MapProbe& p : channel.ready)
        unanswered += !p.answered;
    EXPECT_EQ(unanswered, 0);
    EXPECT_GE(took, 1500u) << "the stall fell after the map's end";
}

// A window that answered and then hangs for good ends the map "no answer" once it has answered
// nothing for about as long as the system takes to call a window hung, not at the first stall.
TEST(HitMapAskers, WindowThatHangsMidMapEndsItAfterTheSystemsHungTime)
{
    ForeignTarget target("--rect 640 400 120 90", "ht_target_hang_mid_map");
    ASSERT_NE(target.window(), nullptr);
    ProbeChannel channel;
    DWORD took = 0;
    MapEnd end = MapThroughAStall(target.window(), channel, 500, [&] { target.Hang(); }, &took);
    EXPECT_EQ(end, MAP_TARGET_SILENT);
    EXPECT_GE(took, (DWORD)MAP_HUNG_MS - 500) << "ended at a busy moment";
    EXPECT_LT(took, (DWORD)MAP_HUNG_MS + 3000);
}

// A map asked without its presses shows none of them in the press view (not asked yet, and
// no point counted as the window's own press), lists those probes in probing order, and takes
// their presses later in any order: a coarse probe's press routed after a finer one's leaves
// the finer block its own.
TEST(HitMapModel, PressesRoutedLaterFillOnlyTheirOwnPoints)
{
    const int w = 5, h = 3;
    HWND taker = (HWND)(UINT_PTR)0x4242;  // a handle only: nothing asks it
    HitMapModel m;
    m.Reset(w, h);
    std::vector<MapProbe> asked;
    ForEachMapPoint(w, h, [&](int x, int y, int step) {
        MapProbe p{x, y, step, HTCAPTION, HTCLIENT, true};
        p.pressPending = true;
        m.Apply(p);
        asked.push_back(p);
        return true;
    });
    EXPECT_EQ(m.pendingPresses, w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(m.SlotAt(MAP_VIEW_PRESS, x, y), -1);
            EXPECT_EQ(m.SlotAt(MAP_VIEW_OWN, x, y), MapCodeSlot(HTCAPTION));
            EXPECT_EQ(m.OwnPressAt(x, y), NO_OWN_ANSWER);
        }
    std::vector<MapProbe> pending = m.PendingPressProbes();
    ASSERT_EQ(pending.size(), asked.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        EXPECT_EQ(pending[i].x, asked[i].x);
        EXPECT_EQ(pending[i].y, asked[i].y);
        EXPECT_EQ(pending[i].step, asked[i].step);
        EXPECT_EQ(pending[i].own, HTCAPTION);
    }
    // Finest first; the coarse probe at (0, 0), whose block once held every point, last. Only
    // the points at even x and y in the top rows are taken, by the probes there.
    for (size_t i = pending.size(); i-- > 0;) {
        MapProbe p = pending[i];
        p.pressPending = false;
        if (p.x % 2 == 0 && p.y % 2 == 0 && p.y < 2) {
            p.receiver = taker;
            p.press = HTCLIENT;
            p.pressAnswered = true;
        }
        m.ApplyPress(p);
        m.ApplyPress(p);  // a second time changes nothing
    }
    EXPECT_EQ(m.pendingPresses, 0);
    EXPECT_TRUE(m.PendingPressProbes().empty());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const bool taken = x % 2 == 0 && y % 2 == 0 && y < 2;
            EXPECT_EQ(m.receivers[m.TakerAt(x, y)], taken ? taker : nullptr);
            EXPECT_EQ(m.SlotAt(MAP_VIEW_PRESS, x, y), MapCodeSlot(taken ? HTCLIENT : HTCAPTION));
            EXPECT_EQ(m.OwnPressAt(x, y), taken ? NO_OWN_ANSWER : HTCAPTION);
        }
}

// One colour per named code, one for any other code, one for no answer: all different; the
// names are the codes' own.
TEST(HitMapPalette, DistinctColourPerCodeOtherAndNoAnswer)
{
    std::set<COLORREF> colours;
    for (int s = 0; s <= MAP_SLOT_NO_ANSWER; ++s)
        colours.insert(kMapSlots[s].colour);
    EXPECT_EQ(colours.size(), (size_t)MAP_SLOT_NO_ANSWER + 1);
    for (int code = HIT_CODE_FIRST; code <= HIT_CODE_LAST; ++code) {
        char name[16];
        HitCodeName(code, name, sizeof name);
        EXPECT_STREQ(kMapSlots[MapCodeSlot(code)].name, name);
    }
    EXPECT_EQ(MapCodeSlot(22), MAP_SLOT_OTHER);
    EXPECT_EQ(MapCodeSlot(-3), MAP_SLOT_OTHER);
    EXPECT_NE(kMapSlots[MAP_SLOT_DIFFER].colour, kMapSlots[MAP_SLOT_SAME].colour);
}

// Beside the window: right, else left, below, above; failing all, pushed into the work area.
TEST(HitMapPlacement, BesideTheWindowInsideTheWorkArea)
{
    const RECT work = {0, 0, 1280, 1000};
    struct Case {
        const char* what;
        RECT target;
        SIZE size;
        RECT placed;
    } cases[] = {
        {"right", {100, 100, 300, 250}, {200, 150}, {300, 100, 500, 250}},
        {"left", {900, 100, 1200, 250}, {200, 150}, {700, 100, 900, 250}},
        {"below", {0, 100, 1280, 250}, {200, 150}, {0, 250, 200, 400}},
        {"above", {0, 700, 1280, 900}, {200, 150}, {0, 550, 200, 700}},
        {"right, slid up", {100, 900, 300, 990}, {200, 150}, {300, 850, 500, 1000}},
        {"nowhere: pushed in", {-50, -50, 1300, 1010}, {300, 200}, {980, 0, 1280, 200}},
        {"larger than the screen", {0, 0, 100, 100}, {2000, 1200}, {0, 0, 2000, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT r = PlaceBeside(c.target, c.size, work);
        EXPECT_EQ(r.left, c.placed.left);
        EXPECT_EQ(r.top, c.placed.top);
        EXPECT_EQ(r.right, c.placed.right);
        EXPECT_EQ(r.bottom, c.placed.bottom);
    }
}

// ---- the map window ----

// The map of a window with a hand-drawn frame: each point asked exactly once, the pixels and
// the legend (count and bounding rectangle per code) equal to the table; the caption ends at
// "map 100%"; the window sits topmost beside the target, owned by the main window.
TEST_F(HitMapTest, OwnAnswersEqualTheTableAtEveryPoint)
{
    HWND target = FramedTarget();
    int asked = ScriptedMessageCount(target, WM_NCHITTEST);
    HWND map = OpenEveryPoint(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitEnd(map));
    HitMapStatus status = StatusOf(map);
    EXPECT_EQ(status.end, MAP_FINISHED);
    EXPECT_EQ(status.probed, kW * kH);
    EXPECT_EQ(status.finishedStep, 1);
    EXPECT_EQ(ScriptedMessageCount(target, WM_NCHITTEST) - asked, kW * kH);
    EXPECT_EQ(WindowText(map), "map 100%");

    Expected own = ExpectedView(target, kFrameTable, MAP_VIEW_OWN);
    EXPECT_EQ(PixelMismatch(map, own), "");
    EXPECT_EQ(LegendLinesOf(map), ExpectedLegendLines(own));
    // Spot checks of the table's details, in the legend's terms.
    EXPECT_EQ(own.at(59, 1), MapCodeSlot(HTCLIENT));
    EXPECT_EQ(own.at(55, 55), MapCodeSlot(HTNOWHERE));

    EXPECT_EQ(GetWindow(map, GW_OWNER), main_);
    EXPECT_TRUE(GetWindowLongA(map, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT placed, target_r, inter;
    GetWindowRect(map, &placed);
    GetWindowRect(target, &target_r);
    EXPECT_FALSE(IntersectRect(&inter, &placed, &target_r));
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    GetMonitorInfoA(MonitorFromWindow(target, MONITOR_DEFAULTTONEAREST), &mi);
    EXPECT_TRUE(placed.left >= mi.rcWork.left && placed.top >= mi.rcWork.top && placed.right <= mi.rcWork.right &&
                placed.bottom <= mi.rcWork.bottom);
    // The legend is painted: the swatch of its first row shows that row's colour.
    RECT legend = LegendAreaOf(map);
    Capture shot = PrintClient(map);
    std::vector<LegendRow> rows = BuildLegend(*HitMapModelOf(map), MAP_VIEW_OWN);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(shot.at(8, legend.top + 16 + 8), SlotColour(rows[0].slot));
}

// A left click on the legend shows DefWindowProcA's answers, the next one the points where
// the two answers differ, the third where a press goes, the fourth the own answers again;
// pixels and legend follow.
TEST_F(HitMapTest, LegendClicksCycleDefaultDifferAndPressViews)
{
    HWND target = FramedTarget();
    HWND map = OpenEveryPoint(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitEnd(map));
    const MapView order[] = {MAP_VIEW_DEFAULT, MAP_VIEW_DIFFER, MAP_VIEW_PRESS, MAP_VIEW_OWN};
    for (MapView view : order) {
        SCOPED_TRACE(kMapViewNames[view]);
        ClickLegend(map);
        // The press view routes the presses when first shown: no window covers this one.
        EXPECT_TRUE(PumpUntil([&] { return !StatusOf(map).pressRouting; }, 60000));
        Flush();
        EXPECT_EQ(StatusOf(map).view, view);
        Expected e = ExpectedView(target, kFrameTable, view);
        EXPECT_EQ(PixelMismatch(map, e), "");
        EXPECT_EQ(LegendLinesOf(map), ExpectedLegendLines(e));
    }
    // The differ view marks exactly the non-client table entries here (the default answer of a
    // frameless popup is HTCLIENT), and not the gap.
    Expected differ = ExpectedView(target, kFrameTable, MAP_VIEW_DIFFER);
    EXPECT_EQ(differ.at(59, 1), MAP_SLOT_SAME);
    EXPECT_EQ(differ.at(10, 10), MAP_SLOT_DIFFER);
}

// Esc after the coarse grid: the asking stops, what was asked stays painted block by block,
// and the caption keeps its percentage.
TEST_F(HitMapTest, EscStopsAndKeepsWhatWasAsked)
{
    HWND target = FramedTarget();
    int asked = ScriptedMessageCount(target, WM_NCHITTEST);
    HWND map = OpenEveryPoint(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return StatusOf(map).finishedStep != 0; }, 10000));
    SendMessageA(map, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitEnd(map, 3000));
    HitMapStatus status = StatusOf(map);
    EXPECT_EQ(status.end, MAP_STOPPED);
    ASSERT_LT(status.probed, kW * kH);
    EXPECT_GE(status.probed, MapProbeCount(kW, kH, 16));
    PumpFor(300);
    EXPECT_EQ(ScriptedMessageCount(target, WM_NCHITTEST) - asked, status.probed);
    EXPECT_EQ(WindowText(map), "map " + std::to_string(status.probed * 100 / (kW * kH)) + "%");
    // Each point shows the answer at the asked point whose block covers it.
    std::vector<int> cover((size_t)kW * kH, -1);
    int n = 0;
    ForEachMapPoint(kW, kH, [&](int x, int y, int step) {
        if (n++ == status.probed)
            return false;
        for (int by = y; by < std::min(y + step, kH); ++by)
            for (int bx = x; bx < std::min(x + step, kW); ++bx)
                cover[(size_t)by * kW + bx] = MapCodeSlot(TableCode(kFrameTable, x, y));
        return true;
    });
    Expected shown = {kW, kH, cover};
    EXPECT_EQ(PixelMismatch(map, shown), "");
}

// A target whose thread stops taking messages: its points show the no-answer colour, the
// inspector's thread never waits on it, and the map closes at once.
TEST_F(HitMapTest, HungTargetGivesNoAnswerPointsAndNeverBlocks)
{
    HungWindow hungWindow(RECT{600, 500, 640, 530});
    HWND hung = hungWindow.window();
    ASSERT_NE(hung, nullptr);

    HWND map = OpenByPress(hung);
    ASSERT_NE(map, nullptr);
    DWORD longest = 0, last = GetTickCount();
    bool someAsked = PumpUntil([&] {
        DWORD now = GetTickCount();
        longest = std::max(longest, now - last);
        last = now;
        return StatusOf(map).probed >= 3;
    }, 10000);
    EXPECT_TRUE(someAsked);
    // Below the 300 ms a question may wait: the inspector's thread never asks.
    EXPECT_LT(longest, 250u) << "the inspector's thread waited on the hung window";
    EXPECT_EQ(PrintClient(map).at(0, 0), SlotColour(MAP_SLOT_NO_ANSWER));
    DWORD start = GetTickCount();
    DestroyWindow(map);
    EXPECT_LT(GetTickCount() - start, 200u);
}

// The points a window answered, in the order it answered them: a subclass that notes each
// WM_NCHITTEST before the window's own procedure (which may then destroy the window).
struct AnsweredPoints {
    static std::vector<POINT>& Of(HWND w)
    {
        static std::vector<std::pair<HWND, std::vector<POINT>>> all;
        for (auto& entry : all)
            if (entry.first == w)
                return entry.second;
        all.push_back({w, {}});
        return all.back().second;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
    {
        WNDPROC next = (WNDPROC)GetPropA(w, "answered.next");
        if (msg == WM_NCHITTEST) {
            RECT r;
            GetWindowRect(w, &r);
            Of(w).push_back(POINT{(short)LOWORD(lp) - r.left, (short)HIWORD(lp) - r.top});
        }
        if (msg == WM_NCDESTROY)
            RemovePropA(w, "answered.next");
        return CallWindowProcA(next, w, msg, wp, lp);
    }
    static void Watch(HWND w)
    {
        SetPropA(w, "answered.next", (HANDLE)SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)Proc));
    }
};

// A target that dies while it is asked: the map ends at the last point the window answered,
// the one that killed it or, with questions in flight, a later one that came first; points
// before it that reached the dead window show as unanswered. The window stays with them.
TEST_F(HitMapTest, TargetDyingEndsTheMapWhereItStood)
{
    const int w = 64, h = 48;
    HWND target = Made(CreatePopup(700, 100, w, h, {{{0, 0, 32, 48}, HTCAPTION}}));
    // (4, 4) is asked at step 4, after the whole coarse grid and step 8.
    DestroyAtProbe(target, 4, 4);
    AnsweredPoints::Watch(target);
    std::vector<POINT> order;
    int dyingAt = 0;
    ForEachMapPoint(w, h, [&](int x, int y, int) {
        order.push_back(POINT{x, y});
        if (x == 4 && y == 4)
            dyingAt = (int)order.size();
        return true;
    });
    HWND map = OpenEveryPoint(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitEnd(map, 10000));
    EXPECT_FALSE(IsWindow(target));
    ASSERT_TRUE(IsWindow(map));
    HitMapStatus status = StatusOf(map);
    EXPECT_EQ(status.end, MAP_TARGET_GONE);
    // The last point answered, by its place in the probing order.
    const std::vector<POINT>& answered = AnsweredPoints::Of(target);
    int last = 0;
    std::set<int> answeredAt;
    for (const POINT& p : answered)
        for (int i = 0; i < (int)order.size(); ++i)
            if (order[i].x == p.x && order[i].y == p.y) {
                answeredAt.insert(i);
                last = std::max(last, i + 1);
            }
    EXPECT_TRUE(answeredAt.count(dyingAt - 1)) << "the probe that killed the window was answered";
    EXPECT_EQ(status.probed, last);
    EXPECT_GE(status.probed, dyingAt);
    EXPECT_LT(status.probed, dyingAt + MAP_ASKERS);
    EXPECT_EQ(WindowText(map), "map " + std::to_string(last * 100 / (w * h)) + "%");
    const HitMapModel* model = HitMapModelOf(map);
    for (int i = 0; i < last; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        size_t at = (size_t)order[i].y * w + order[i].x;
        EXPECT_EQ(model->answered[at] != 0, answeredAt.count(i) != 0);
    }
    Capture shot = PrintClient(map);
    EXPECT_EQ(shot.at(0, 0), SlotColour(MapCodeSlot(HTCAPTION)));
    EXPECT_EQ(shot.at(40, 0), SlotColour(MapCodeSlot(HTCLIENT)));
}

namespace {

struct ClipboardMap {
    bool hasDib = false, hasText = false;
    int width = 0, height = 0, bits = 0;
    std::vector<DWORD> pixels;  // top-down, 0x00RRGGBB
    std::string text;
};
ClipboardMap ReadClipboardMap()
{
    ClipboardMap c;
    if (!OpenClipboard(nullptr))
        return c;
    HANDLE dib = GetClipboardData(CF_DIB);
    if (const BITMAPINFOHEADER* h = dib ? (const BITMAPINFOHEADER*)GlobalLock(dib) : nullptr) {
        c.hasDib = true;
        c.width = h->biWidth;
        c.height = h->biHeight;
        c.bits = h->biBitCount;
        const DWORD* rows = (const DWORD*)((const BYTE*)h + h->biSize);
        if (c.bits == 32 && c.height > 0)
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    c.pixels.push_back(rows[(size_t)(c.height - 1 - y) * c.width + x] & 0xFFFFFF);
        GlobalUnlock(dib);
    }
    HANDLE text = GetClipboardData(CF_TEXT);
    if (const char* t = text ? (const char*)GlobalLock(text) : nullptr) {
        c.hasText = true;
        c.text = t;
        GlobalUnlock(text);
    }
    CloseClipboard();
    return c;
}

}  // namespace

// A right click on the map, and Ctrl+C in it, put the bitmap and the legend on the clipboard
// together, with one beep each; the bitmap's pixels are the map's.
TEST_F(HitMapTest, CopyPutsBitmapAndLegendOnTheClipboard)
{
    HWND target = FramedTarget();
    HWND map = OpenEveryPoint(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitEnd(map));
    ClickLegend(map);  // the default view, so that the copy follows the view shown
    Flush();
    Expected e = ExpectedView(target, kFrameTable, MAP_VIEW_DEFAULT);

    const char* ways[] = {"right click on the map", "Ctrl+C"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(OpenClipboard(main_));
        EmptyClipboard();
        CloseClipboard();
        long beeps = BeepCount();
        if (way == ways[0]) {
            SendMessageA(map, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 40));
            SendMessageA(map, WM_RBUTTONUP, 0, MAKELPARAM(20, 40));
        } else {
            SetForegroundWindow(map);
            ASSERT_TRUE(PumpUntil([&] { return GetFocus() == map; }));
            KeyDown(VK_CONTROL);
            TapKey('C');
            KeyUp(VK_CONTROL);
            PumpUntil([&] { return BeepCount() != beeps; });
        }
        Flush();
        EXPECT_EQ(BeepCount() - beeps, 1);
        ClipboardMap c = ReadClipboardMap();
        ASSERT_TRUE(c.hasDib);
        ASSERT_TRUE(c.hasText);
        EXPECT_EQ(c.width, kW);
        EXPECT_EQ(c.height, kH);
        EXPECT_EQ(c.bits, 32);
        Capture shot = PrintClient(map);
        int mismatches = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                COLORREF fromClip = RGB((c.pixels[(size_t)y * kW + x] >> 16) & 0xFF,
                                        (c.pixels[(size_t)y * kW + x] >> 8) & 0xFF, c.pixels[(size_t)y * kW + x] & 0xFF);
                mismatches += fromClip != shot.at(x, y) || fromClip != SlotColour(e.at(x, y));
            }
        EXPECT_EQ(mismatches, 0);
        // The codes of the view shown, then what the map says about the caption buttons and
        // the resize borders (from the own answers: the frame's gap in the top border).
        CaptionButtons buttons;
        ASSERT_TRUE(HitMapButtons(map, &buttons));
        std::vector<std::string> checks =
            MapCheckLines(&buttons, *HitMapModelOf(map), (DWORD)GetWindowLongA(target, GWL_STYLE));
        EXPECT_EQ(HitMapCheckLines(map), checks);
        std::string expectedText = LegendText(target, *HitMapModelOf(map), MAP_VIEW_DEFAULT);
        for (const std::string& line : checks)
            expectedText += "\r\n" + line;
        EXPECT_EQ(c.text, expectedText);
        EXPECT_NE(c.text.find("\r\n  top          HTTOP         thickness 0..4  gaps 1: (59, 0)\r\n"), std::string::npos);
        for (const std::string& line : ExpectedLegendLines(e))
            EXPECT_NE(c.text.find("\r\n" + line), std::string::npos) << line;
    }
}

// Unlocked, the press gives one beep and opens nothing; a right click on the legend closes
// a map; a map ends with the main window.
TEST_F(HitMapTest, UnlockedBeepsLegendRightClickClosesAndEndsWithMain)
{
    HWND target = Made(CreatePopup(700, 100, 40, 30));
    TargetWindow = target;
    long beeps = BeepCount();
    EXPECT_EQ(MiddlePressOnReport(), 1);
    EXPECT_EQ(BeepCount() - beeps, 1);
    EXPECT_TRUE(ThreadWindowsOfClass(kMapClass).empty());

    HWND map = OpenByPress(target);
    ASSERT_NE(map, nullptr);
    POINT p = LegendPoint(map);
    SendMessageA(map, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(map, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    Flush();
    EXPECT_FALSE(IsWindow(map));

    map = OpenByPress(target);
    ASSERT_NE(map, nullptr);
    DestroyWindow(main_);
    EXPECT_FALSE(IsWindow(map));
}

// An overlapped window with a custom maximize button over the left half of the system's one
// (and 6 columns beyond it) and a planted one-pixel gap in its top border: the map outlines
// the system's buttons in every view, and its legend counts the button's face, says where snap
// layouts reach and reports the gap.
TEST_F(HitMapTest, CaptionButtonsOutlinedAndCheckedInTheLegend)
{
    HWND target = OverlappedTarget();
    ASSERT_NE(target, nullptr);
    const CaptionButtons system = ReadCaptionButtons(target);
    ASSERT_TRUE(system.present[CAPTION_MAXIMIZE]);
    const RECT max = system.rect[CAPTION_MAXIMIZE];
    const int half = (max.right - max.left) / 2, rows = max.bottom - max.top;
    SetScriptedAreas(target, {{{40, 0, 41, 1}, HTCLIENT},
                              {{max.left - 6, max.top, max.left + half, max.bottom}, HTMAXBUTTON},
                              {{max.left + half, max.top, max.right, max.bottom}, HTCAPTION}});

    HWND map = OpenByPress(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitEnd(map));
    EXPECT_EQ(StatusOf(map).end, MAP_FINISHED);
    CaptionButtons shown;
    ASSERT_TRUE(HitMapButtons(map, &shown));
    for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b) {
        EXPECT_EQ(shown.present[b], system.present[b]);
        EXPECT_TRUE(EqualRect(&shown.rect[b], &system.rect[b]));
    }

    std::vector<std::string> checks = HitMapCheckLines(map);
    char maxLine[160];
    wsprintfA(maxLine, "  maximize [%ld, %ld, %ld, %ld]  HTMAXBUTTON on %d of %d points (%d%%), outside it on %d",
              max.left, max.top, max.right, max.bottom, half * rows, 2 * half * rows,
              PartPercent(half * rows, 2 * half * rows), 6 * rows);
    auto has = [&](const std::string& line) { return std::find(checks.begin(), checks.end(), line) != checks.end(); };
    EXPECT_TRUE(has(maxLine)) << maxLine;
    EXPECT_TRUE(has("snap layouts: reachable on 50% of the maximize button"));
    bool gapReported = false;
    for (const std::string& line : checks)
        gapReported = gapReported || (line.find("  top ") == 0 && line.find("gaps 1: (40, 0)") != std::string::npos);
    EXPECT_TRUE(gapReported);

    // The outlines in every view: each point of a button's edge is the outline's dash, the
    // points just inside keep the map's colours.
    for (int view = 0; view < MAP_VIEW_COUNT; ++view) {
        SCOPED_TRACE(kMapViewNames[view]);
        Capture shot = PrintClient(map);
        const HitMapModel* model = HitMapModelOf(map);
        for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b) {
            if (!shown.present[b])
                continue;
            const RECT& r = shown.rect[b];
            int wrong = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
                    DWORD pixel = model->PixelAt((MapView)view, x, y);
                    COLORREF want = edge ? CaptionOutlinePixel(x, y)
                                         : RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
                    wrong += shot.at(x, y) != want;
                }
            EXPECT_EQ(wrong, 0) << kCaptionButtons[b].name;
        }
        ClickLegend(map);
        Flush();
    }
}

namespace {

// Makes the whole window its client area, as custom title bars do (WM_NCCALCSIZE).
LRESULT CALLBACK WholeWindowClient(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC next = (WNDPROC)GetPropA(w, "client.next");
    if (msg == WM_NCCALCSIZE && wp)
        return 0;
    if (msg == WM_NCDESTROY)
        RemovePropA(w, "client.next");
    return CallWindowProcA(next, w, msg, wp, lp);
}

}  // namespace

// Whether the capture shows, inside area, a legend swatch of the mark: a 12 x 12 black frame
// around the mark's hatch, black on white.
bool ShowsMarkSwatch(const Capture& shot, const RECT& area, int mark)
{
    const int size = 12;
    for (int top = area.top; top + size <= area.bottom; ++top)
        for (int left = area.left; left + size <= area.right; ++left) {
            bool same = true;
            for (int y = 0; same && y < size; ++y)
                for (int x = 0; same && x < size; ++x) {
                    const bool frame = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                    same = shot.at(left + x, top + y) ==
                           (frame || PressMarkCovers(mark, x, y) ? RGB(0, 0, 0) : RGB(0xFF, 0xFF, 0xFF));
                }
            if (same)
                return true;
        }
    return false;
}

// The fault custom title bars meet: a window whose client area is the whole window, answering
// HTMAXBUTTON over the system's maximize button and HTCAPTION in its top 40 rows, with a child
// over those rows. The own, default and differ views ask the child nothing; the press view,
// first shown, asks it once at each point it covers ("press 0%" in the caption meanwhile) and
// shows the child's answers there, hatched with the child's mark inside its outline, unlike
// the window's own points of the same code below; its legend names the child as a receiver
// beside the mark's swatch, and the maximize line and the snap layouts sentence say 0%,
// covered by the child; the legend clicks come back to the own view.
TEST_F(HitMapTest, PressViewNamesTheChildOverTheTitleBar)
{
    const int w = 160, h = 100;
    HWND target = OverlappedTarget();
    ASSERT_NE(target, nullptr);
    const CaptionButtons system = ReadCaptionButtons(target);
    ASSERT_TRUE(system.present[CAPTION_MAXIMIZE]);
    SetPropA(target, "client.next", (HANDLE)SetWindowLongPtrA(target, GWLP_WNDPROC, (LONG_PTR)WholeWindowClient));
    SetWindowPos(target, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    const RECT max = system.rect[CAPTION_MAXIMIZE];
    SetScriptedAreas(target, {{max, HTMAXBUTTON}, {{0, 0, w, 40}, HTCAPTION}, {{0, 0, w, h}, HTCLIENT}});
    ScriptedWindowDef childDef;
    childDef.style = WS_CHILD | WS_VISIBLE;
    childDef.parent = target;
    childDef.x = 0;
    childDef.y = 0;
    childDef.width = w;
    childDef.height = 40;
    childDef.areas = {{{0, 0, w, 40}, HTCLIENT}};
    HWND child = CreateScripted(childDef);
    ASSERT_NE(child, nullptr);
    Flush();
    const int childAsked = ScriptedMessageCount(child, WM_NCHITTEST);

    HWND map = OpenEveryPoint(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitEnd(map));
    EXPECT_EQ(StatusOf(map).end, MAP_FINISHED);
    EXPECT_EQ(StatusOf(map).pendingPresses, w * h);
    const int maxX = (max.left + max.right) / 2, maxY = (max.top + max.bottom) / 2;
    EXPECT_EQ(PrintClient(map).at(maxX, maxY), SlotColour(MapCodeSlot(HTMAXBUTTON)));
    for (int click = 0; click < 2; ++click)
        ClickLegend(map);
    Flush();
    EXPECT_EQ(StatusOf(map).view, MAP_VIEW_DIFFER);
    EXPECT_EQ(ScriptedMessageCount(child, WM_NCHITTEST), childAsked);
    ClickLegend(map);
    ASSERT_EQ(StatusOf(map).view, MAP_VIEW_PRESS);
    EXPECT_EQ(WindowText(map), "map 100%, press 0%");
    ASSERT_TRUE(PumpUntil([&] { return !StatusOf(map).pressRouting; }, 120000));
    EXPECT_EQ(StatusOf(map).pendingPresses, 0);
    EXPECT_EQ(ScriptedMessageCount(child, WM_NCHITTEST) - childAsked, w * 40);
    EXPECT_EQ(WindowText(map), "map 100%");
    Flush();
    Capture shot = PrintClient(map);
    // The child's answer over the caption band, hatched with the first mark, inside its outline
    // (black, white inside it); the buttons' outlines aside.
    const DWORD client = MapSlotPixel(MapCodeSlot(HTCLIENT));
    auto shown = [&](int x, int y) {
        const COLORREF c = shot.at(x, y);
        return ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
    };
    int wrong = 0, cellsLikeOwn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < w; ++x) {
            bool outlined = false;
            for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b)
                outlined = outlined || (system.present[b] && PointInRect(system.rect[b], x, y));
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == 39;
            const bool inner = !edge && (x == 1 || y == 1 || x == w - 2 || y == 38);
            const DWORD want = edge ? 0x000000 : inner ? 0xFFFFFF : PressMarkedPixel(client, 0, x, y);
            wrong += !outlined && shown(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(shown(maxX, maxY), PressMarkedPixel(client, 0, maxX, maxY));
    // Every 4 x 4 cell of the band holds a point unlike the window's own HTCLIENT points, which
    // show their plain colour below it.
    for (int top = 0; top + 4 <= 40; top += 4)
        for (int left = 0; left + 4 <= w; left += 4) {
            bool marked = false;
            for (int y = top; y < top + 4; ++y)
                for (int x = left; x < left + 4; ++x)
                    marked = marked || shown(x, y) != client;
            cellsLikeOwn += !marked;
        }
    EXPECT_EQ(cellsLikeOwn, 0);
    int ownUnlike = 0;
    for (int y = 40; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ownUnlike += shown(x, y) != client;
    EXPECT_EQ(ownUnlike, 0);
    EXPECT_TRUE(ShowsMarkSwatch(shot, LegendAreaOf(map), 0));

    std::vector<std::string> checks = HitMapCheckLines(map);
    char name[160];
    wsprintfA(name, "0x%08lX %s", (DWORD)(UINT_PTR)child, ClassOf(child).c_str());
    const std::string covered = std::string(" (covered by ") + name + ")";
    auto has = [&](const std::string& line) { return std::find(checks.begin(), checks.end(), line) != checks.end(); };
    EXPECT_TRUE(has("snap layouts: reachable on 0% of the maximize button" + covered));
    const int maxPoints = (max.right - max.left) * (max.bottom - max.top);
    char takes[200];
    wsprintfA(takes, "  %s (hatched /) takes %d points [0, 0, %d, 40]: %d where the window answers HTCAPTION, %d HTMAXBUTTON", name,
              w * 40, w, w * 40 - maxPoints, maxPoints);
    EXPECT_TRUE(has(takes)) << takes;
    ClickLegend(map);
    Flush();
    EXPECT_EQ(StatusOf(map).view, MAP_VIEW_OWN);
}
