// Where a press goes: the press view of a window drawn as a custom title bar (its whole
// window is its client area) with child windows over it, compared point by point with
// WindowFromPoint called from the windows' own thread; hidden, disabled, layered and
// transparent children, window regions, nested children and siblings, HTTRANSPARENT in the
// same thread and in another one; the routing of a tree read by hand.
#include "support/support.h"
#include "map/hit_map.h"
#include "map/map_askers.h"
#include "map/press_routing.h"
#include "win/geometry.h"
#include <thread>

namespace {

const int kW = 80, kH = 48;
const int kX = 700, kY = 140;

// A custom title bar: 4-pixel borders with 8-pixel corners, a close and a maximize button,
// a caption band 20 rows high, the client below.
const std::vector<HitArea> kTitleBar = {
    {{0, 0, 8, 4}, HTTOPLEFT},      {{0, 0, 4, 8}, HTTOPLEFT},        {{72, 0, 80, 4}, HTTOPRIGHT},
    {{76, 0, 80, 8}, HTTOPRIGHT},   {{0, 44, 8, 48}, HTBOTTOMLEFT},   {{0, 40, 4, 48}, HTBOTTOMLEFT},
    {{72, 44, 80, 48}, HTBOTTOMRIGHT}, {{76, 40, 80, 48}, HTBOTTOMRIGHT}, {{0, 0, 80, 4}, HTTOP},
    {{0, 44, 80, 48}, HTBOTTOM},    {{0, 0, 4, 48}, HTLEFT},          {{76, 0, 80, 48}, HTRIGHT},
    {{64, 4, 76, 16}, HTCLOSE},     {{52, 4, 64, 16}, HTMAXBUTTON},   {{0, 0, 80, 20}, HTCAPTION},
};

// A child of the case: where it lies in its parent's client area, its styles and answer, an
// elliptic window region, its parent (-1: the mapped window, else an earlier child).
struct ChildDef {
    RECT r;
    int code;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    bool ellipse = false;
    int parent = -1;
};

HWND MakeChild(HWND parent, const ChildDef& c)
{
    ScriptedWindowDef def;
    def.style = c.style;
    def.exStyle = c.exStyle;
    def.parent = parent;
    def.x = c.r.left;
    def.y = c.r.top;
    def.width = c.r.right - c.r.left;
    def.height = c.r.bottom - c.r.top;
    def.areas = {{{0, 0, def.width, def.height}, c.code}};
    def.fill = RGB(0x80, 0x80, 0x80);
    HWND w = CreateScripted(def);
    if (w && c.ellipse)
        SetWindowRgn(w, CreateEllipticRgn(0, 0, def.width, def.height), TRUE);
    return w;
}

HWND MakeTitleBar()
{
    ScriptedWindowDef def;
    def.x = kX;
    def.y = kY;
    def.width = kW;
    def.height = kH;
    def.areas = kTitleBar;
    return CreateScripted(def);
}

// The whole map of the window with presses routed, asked as the map window asks it.
HitMapModel PressMap(HWND root)
{
    RECT r;
    GetWindowRect(root, &r);
    ProbeChannel channel;
    EXPECT_EQ(RunMapProbes(channel, root, r, 1), MAP_FINISHED);
    HitMapModel model;
    model.Reset(r.right - r.left, r.bottom - r.top);
    for (const MapProbe& p : channel.ready)
        model.Apply(p);
    return model;
}

HWND ReceiverAt(const HitMapModel& m, HWND root, int x, int y)
{
    HWND w = m.receivers[m.TakerAt(x, y)];
    return w ? w : root;
}

int PressCodeAt(const HitMapModel& m, int x, int y)
{
    size_t i = (size_t)y * m.width + x;
    return m.taker[i] ? m.press[i] : m.own[i];
}

// The first point where the press view and WindowFromPoint (asked by this thread, which owns
// the windows) name different windows or answers, or "".
std::string FirstDifference(const HitMapModel& m, HWND root)
{
    RECT r;
    GetWindowRect(root, &r);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            POINT p = {r.left + x, r.top + y};
            HWND system = WindowFromPoint(p);
            int code = (int)SendMessageA(system, WM_NCHITTEST, 0, PackPoint(p));
            if (system != ReceiverAt(m, root, x, y) || code != PressCodeAt(m, x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): the system gives " + ClassOf(system) +
                       " answering " + std::to_string(code) + ", the view " +
                       ClassOf(ReceiverAt(m, root, x, y)) + " answering " + std::to_string(PressCodeAt(m, x, y));
        }
    return "";
}

}  // namespace

// Each case: children over the title bar, the view equal to WindowFromPoint at every point,
// and points checked by hand (who takes each, with what answer; -1: the mapped window).
TEST(PressRouting, ViewEqualsWindowFromPointOnTheWindowsThread)
{
    struct Spot {
        POINT at;
        int receiver;
        int code;
    };
    struct Case {
        const char* what;
        std::vector<ChildDef> children;
        std::vector<Spot> spots;
    } cases[] = {
        {"children over the caption band, the maximize button and the left edge",
         {{{8, 4, 40, 20}, HTCLIENT}, {{50, 2, 66, 18}, HTCLIENT}, {{0, 24, 10, 40}, HTCLIENT}},
         {{{20, 10}, 0, HTCLIENT}, {{58, 10}, 1, HTCLIENT}, {{1, 30}, 2, HTCLIENT}, {{45, 10}, -1, HTCAPTION}}},
        {"hidden, disabled, layered and transparent, transparent, HTTRANSPARENT children",
         {{{8, 4, 20, 20}, HTCLIENT, WS_CHILD},
          {{22, 4, 34, 20}, HTCLIENT, WS_CHILD | WS_VISIBLE | WS_DISABLED},
          {{36, 4, 48, 20}, HTCLIENT, WS_CHILD | WS_VISIBLE, WS_EX_LAYERED | WS_EX_TRANSPARENT},
          {{50, 22, 70, 40}, HTCLIENT, WS_CHILD | WS_VISIBLE, WS_EX_TRANSPARENT},
          {{10, 22, 40, 40}, HTTRANSPARENT}},
         {{{10, 10}, -1, HTCAPTION}, {{25, 10}, -1, HTCAPTION}, {{40, 10}, -1, HTCAPTION}, {{60, 30}, 3, HTCLIENT},
          {{20, 30}, -1, HTCLIENT}}},
        {"a region, nested children, a sibling beneath an HTTRANSPARENT one",
         {{{52, 2, 76, 26}, HTCLIENT, WS_CHILD | WS_VISIBLE, 0, true},
          {{6, 4, 40, 30}, HTTRANSPARENT},
          {{2, 2, 14, 10}, HTCAPTION, WS_CHILD | WS_VISIBLE, 0, false, 1},
          {{20, 10, 46, 40}, HTCLIENT}},
         {{{53, 3}, -1, HTTOP}, {{64, 14}, 0, HTCLIENT}, {{10, 8}, 2, HTCAPTION}, {{30, 20}, 3, HTCLIENT},
          {{8, 25}, -1, HTCLIENT}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND root = MakeTitleBar();
        ASSERT_NE(root, nullptr);
        std::vector<HWND> children;
        for (const ChildDef& d : c.children) {
            children.push_back(MakeChild(d.parent < 0 ? root : children[d.parent], d));
            ASSERT_NE(children.back(), nullptr);
            if (d.exStyle & WS_EX_LAYERED)
                SetLayeredWindowAttributes(children.back(), 0, 255, LWA_ALPHA);
        }
        ASSERT_TRUE(WaitWindowAt(root, POINT{kX + kW - 2, kY + kH - 2}));
        Flush();
        HitMapModel m = PressMap(root);
        EXPECT_EQ(FirstDifference(m, root), "");
        for (const Spot& s : c.spots) {
            SCOPED_TRACE(std::to_string(s.at.x) + ", " + std::to_string(s.at.y));
            EXPECT_EQ(ReceiverAt(m, root, s.at.x, s.at.y), s.receiver < 0 ? root : children[s.receiver]);
            EXPECT_EQ(PressCodeAt(m, s.at.x, s.at.y), s.code);
        }
        DestroyWindow(root);
    }
}

// A child of another thread answering HTTRANSPARENT keeps the press: WM_NCHITTEST's
// documentation hands it on only to windows of the same thread.
TEST(PressRouting, TransparentChildOfAnotherThreadKeepsThePress)
{
    HWND root = MakeTitleBar();
    ASSERT_NE(root, nullptr);
    HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr), done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND child = nullptr, fromChildThread = nullptr;
    POINT centre = {kX + 30, kY + 10};
    std::thread owner([&] {
        child = MakeChild(root, ChildDef{{10, 0, 50, 20}, HTTRANSPARENT});
        SetEvent(made);
        if (!child) {
            SetEvent(ended);
            return;
        }
        // Answers the map's questions until the case is done; then asks the system itself.
        while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        }
        fromChildThread = WindowFromPoint(centre);
        DestroyWindow(child);
        SetEvent(ended);
    });
    // The child's creation tells this thread (WM_PARENTNOTIFY): pumped meanwhile.
    PumpUntil([&] { return WaitForSingleObject(made, 0) == WAIT_OBJECT_0; }, 5000);
    EXPECT_NE(child, nullptr);
    if (child && WaitWindowAt(root, POINT{kX + kW - 2, kY + kH - 2})) {
        HitMapModel m = PressMap(root);
        int kept = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 10; x < 50; ++x)
                kept += ReceiverAt(m, root, x, y) == child && PressCodeAt(m, x, y) == HTTRANSPARENT;
        EXPECT_EQ(kept, 40 * 20);
        EXPECT_EQ(ReceiverAt(m, root, 60, 10), root);
        EXPECT_EQ(PressCodeAt(m, 60, 10), HTMAXBUTTON);
    }
    SetEvent(done);
    // The child's destruction tells this thread too.
    PumpUntil([&] { return WaitForSingleObject(ended, 0) == WAIT_OBJECT_0; }, 5000);
    owner.join();
    CloseHandle(made);
    CloseHandle(done);
    CloseHandle(ended);
    DestroyWindow(root);
    if (RunningOnWine())
        GTEST_SKIP() << WineDifference::kTransparentAcrossThreads;
    EXPECT_EQ(fromChildThread, child);
}

// The routing of a tree given by hand: children before their parent, siblings top first, the
// parent's client area clipping its children, HTTRANSPARENT handed on within a thread only.
TEST(PressRouting, CandidatesAndHandingOnFromATreeReadByHand)
{
    PressTree tree;
    auto window = [](RECT r, DWORD thread, std::vector<int> children) {
        PressWindow w;
        w.window = (HWND)(UINT_PTR)(0x100 + thread);
        w.thread = thread;
        w.style = WS_VISIBLE | WS_CHILD;
        w.rect = r;
        w.client = r;
        w.children = children;
        return w;
    };
    tree.windows = {window({0, 0, 100, 100}, 1, {1, 3}), window({10, 10, 60, 60}, 1, {2}),
                    window({20, 20, 40, 40}, 2, {}), window({30, 30, 90, 90}, 1, {})};
    tree.windows[0].style = WS_VISIBLE | WS_POPUP;
    tree.windows[0].client = RECT{0, 10, 100, 100};  // a frame row above the client area
    EXPECT_EQ(PressCandidates(tree, POINT{35, 35}), (std::vector<int>{2, 1, 3, 0}));
    EXPECT_EQ(PressCandidates(tree, POINT{5, 5}), (std::vector<int>{0}));
    EXPECT_EQ(PressCandidates(tree, POINT{70, 70}), (std::vector<int>{3, 0}));
    std::vector<int> asked;
    auto answers = [&](std::vector<int> codes) {
        return [&asked, codes](int i, int* code) {
            asked.push_back(i);
            *code = codes[i];
            return true;
        };
    };
    // Window 2 (thread 2) answers HTTRANSPARENT: the next candidate is of thread 1, it keeps it.
    PressRoute r = RoutePress(tree, {2, 1, 3, 0}, answers({HTCAPTION, HTCLIENT, HTTRANSPARENT, HTCLIENT}));
    EXPECT_EQ(r.window, 2);
    EXPECT_EQ(r.code, HTTRANSPARENT);
    // Window 1 answers HTTRANSPARENT: the sibling beneath, of its thread, takes it.
    asked.clear();
    r = RoutePress(tree, {1, 3, 0}, answers({HTCAPTION, HTTRANSPARENT, 0, HTCLIENT}));
    EXPECT_EQ(r.window, 3);
    EXPECT_EQ(asked, (std::vector<int>{1, 3}));
    // Hidden, disabled, layered and transparent windows take nothing; a region cuts.
    PressWindow w = window({0, 0, 10, 10}, 1, {});
    EXPECT_TRUE(TakesPressAt(w, POINT{5, 5}));
    w.style &= ~WS_VISIBLE;
    EXPECT_FALSE(TakesPressAt(w, POINT{5, 5}));
    w.style |= WS_VISIBLE | WS_DISABLED;
    EXPECT_FALSE(TakesPressAt(w, POINT{5, 5}));
    w.style &= ~WS_DISABLED;
    w.exStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT;
    EXPECT_FALSE(TakesPressAt(w, POINT{5, 5}));
    w.exStyle = 0;
    w.hasRegion = true;
    w.region = {RECT{0, 0, 5, 5}};
    EXPECT_TRUE(TakesPressAt(w, POINT{2, 2}));
    EXPECT_FALSE(TakesPressAt(w, POINT{7, 7}));
}

// A child that appears, moves or goes away while a map routes presses: each point meets what
// is there when it is asked (the tree is read again after kPressTreeMs, at once when a window
// of it has gone), and nothing stops.
TEST(PressRouting, RouterFollowsChildrenThatComeMoveAndGo)
{
    HWND root = MakeTitleBar();
    ASSERT_NE(root, nullptr);
    PressRouter router(root, 300);
    const POINT at = {kX + 20, kY + 10};
    EXPECT_EQ(router.Route(at, HTCAPTION, true).receiver, nullptr);
    HWND child = MakeChild(root, ChildDef{{8, 4, 40, 20}, HTCLIENT});
    ASSERT_NE(child, nullptr);
    Sleep(2 * PressRouter::kPressTreeMs);
    PressAnswer met = router.Route(at, HTCAPTION, true);
    EXPECT_EQ(met.receiver, child);
    EXPECT_EQ(met.code, HTCLIENT);
    EXPECT_TRUE(met.answered);
    SetWindowPos(child, nullptr, 50, 24, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(2 * PressRouter::kPressTreeMs);
    EXPECT_EQ(router.Route(at, HTCAPTION, true).receiver, nullptr);
    EXPECT_EQ(router.Route(POINT{kX + 55, kY + 30}, HTCLIENT, true).receiver, child);
    // Gone before the tree is read again: routed on a fresh tree at once.
    DestroyWindow(child);
    EXPECT_EQ(router.Route(POINT{kX + 55, kY + 30}, HTCLIENT, true).receiver, nullptr);
    DestroyWindow(root);
}
