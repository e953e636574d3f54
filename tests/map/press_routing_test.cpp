// Where a press goes: the press view of a window drawn as a custom title bar (its whole
// window is its client area) with child windows over it, compared point by point with
// WindowFromPoint called from the windows' own thread; hidden, disabled, layered and
// transparent children, window regions, nested children and siblings, HTTRANSPARENT in the
// same thread and in another one; a child reaching into a standard window's frame; a child
// that answers too late; the routing of a tree read by hand.
#include "support/support.h"
#include "map/ask/hit_map.h"
#include "map/ask/map_askers.h"
#include "map/ask/press_routing.h"
#include "win/geometry.h"
#include <atomic>
#include <functional>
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
HitMapModel PressMap(HWND root, int askers = 1)
{
    RECT r;
    GetWindowRect(root, &r);
    ProbeChannel channel;
    EXPECT_EQ(RunMapProbes(channel, root, r, askers), MAP_FINISHED);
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

// A child window made by a thread of its own, which takes its messages (the map's questions)
// until the object ends; then it runs last() and destroys the child. The child's creation and
// destruction tell the parent's thread (WM_PARENTNOTIFY), which is pumped meanwhile.
class ChildOfAnotherThread {
public:
    ChildOfAnotherThread(const std::function<HWND()>& make, const std::function<void()>& last = {})
        : made_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          ended_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = std::thread([this, make, last] {
            child_ = make();
            SetEvent(made_);
            while (child_ && MsgWaitForMultipleObjects(1, &done_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
            }
            if (child_ && last)
                last();
            if (child_)
                DestroyWindow(child_);
            SetEvent(ended_);
        });
        PumpUntil([&] { return WaitForSingleObject(made_, 0) == WAIT_OBJECT_0; }, 5000);
    }
    ~ChildOfAnotherThread()
    {
        SetEvent(done_);
        PumpUntil([&] { return WaitForSingleObject(ended_, 0) == WAIT_OBJECT_0; }, 5000);
        thread_.join();
        CloseHandle(made_);
        CloseHandle(done_);
        CloseHandle(ended_);
    }
    ChildOfAnotherThread(const ChildOfAnotherThread&) = delete;
    ChildOfAnotherThread& operator=(const ChildOfAnotherThread&) = delete;
    HWND window() const { return child_; }

private:
    HANDLE made_, done_, ended_;
    HWND child_ = nullptr;
    std::thread thread_;
};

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
    HWND child = nullptr, fromChildThread = nullptr;
    POINT centre = {kX + 30, kY + 10};
    {
        // Answers the map's questions until the case is done; then asks the system itself.
        ChildOfAnotherThread owner([&] { return MakeChild(root, ChildDef{{10, 0, 50, 20}, HTTRANSPARENT}); },
                                   [&] { fromChildThread = WindowFromPoint(centre); });
        child = owner.window();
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
    }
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

// A child that reaches past its parent's client area into the frame and the caption of a
// standard window: the system clips children to their parent's client area, so the parent
// takes the points there with its own answers, and the child only those inside the client.
TEST(PressRouting, ChildReachingIntoAStandardFrameLeavesItToTheParent)
{
    ScriptedWindowDef def;
    def.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    def.x = kX;
    def.y = kY;
    def.width = 96;
    def.height = 64;
    HWND root = CreateScripted(def);
    ASSERT_NE(root, nullptr);
    RECT window, client;
    GetWindowRect(root, &window);
    GetClientRect(root, &client);
    POINT origin = {0, 0};
    ClientToScreen(root, &origin);
    // From the window's top-left corner (client coordinates, negative) to the client's middle.
    const RECT over = {window.left - origin.x, window.top - origin.y, client.right / 2, client.bottom / 2};
    HWND child = MakeChild(root, ChildDef{over, HTCLIENT});
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(WaitWindowAt(root, POINT{window.right - 2, window.bottom - 2}));
    Flush();
    HitMapModel m = PressMap(root);
    EXPECT_EQ(FirstDifference(m, root), "");
    RECT childRect, clientRect = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    GetWindowRect(child, &childRect);
    int inFrame = 0, inClient = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const POINT p = {window.left + x, window.top + y};
            if (!PointInRect(childRect, p.x, p.y))
                continue;
            const bool inside = PointInRect(clientRect, p.x, p.y);
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            EXPECT_EQ(ReceiverAt(m, root, x, y), inside ? child : root);
            EXPECT_EQ(PressCodeAt(m, x, y), inside ? HTCLIENT : (int)DefWindowProcA(root, WM_NCHITTEST, 0, PackPoint(p)));
            ++(inside ? inClient : inFrame);
        }
    EXPECT_GT(inFrame, 0);
    EXPECT_EQ(inClient, (client.right / 2) * (client.bottom / 2));
    DestroyWindow(root);
}

namespace {

// How many WM_NCHITTEST a slow child has taken; it answers each one this long after it came,
// past the map's bound, while it goes on handling its messages.
std::atomic<int> g_slowAsked{0};
const DWORD kSlowAnswerMs = MAP_ASK_TIMEOUT_MS + 100;

LRESULT CALLBACK SlowChildProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_NCHITTEST)
        return DefWindowProcA(w, msg, wp, lp);
    ++g_slowAsked;
    Sleep(kSlowAnswerMs);  // the slow answer itself
    return HTCLIENT;
}

// Makes, on the thread that calls it, a child of root of its own class (proc) over the title
// bar's points (10, 0) to (70, 20).
std::function<HWND()> CoveringChild(HWND root, WNDPROC proc, const char* className)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return [root, className] {
        return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE, 10, 0, 60, 20, root, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    };
}

// A child whose next WM_NCHITTEST is answered this long after it came (a busy moment: past the
// map's bound, within two of them), the others at once.
std::atomic<DWORD> g_busyNextMs{0};

LRESULT CALLBACK BusyOnceChildProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_NCHITTEST)
        return DefWindowProcA(w, msg, wp, lp);
    if (DWORD ms = g_busyNextMs.exchange(0))
        Sleep(ms);
    return HTCLIENT;
}

}  // namespace

// A covering child of another thread that keeps handling its messages but answers each
// WM_NCHITTEST after the map's 300 ms bound: slow, not hung by the system's measure, so
// SMTO_ABORTIFHUNG does not cut the waits short. After two bounds without an answer the map
// asks it no more: its points show no answer, and the map ends having asked it a few times
// (at most three questions per asker in flight), not once at each of its 1200 points, which
// would take it minutes to answer.
TEST(PressRouting, SlowChildIsAskedNoMoreAfterTwoBounds)
{
    HWND root = MakeTitleBar();
    ASSERT_NE(root, nullptr);
    g_slowAsked = 0;
    {
        ChildOfAnotherThread owner(CoveringChild(root, SlowChildProc, "PressRoutingSlowChild"));
        HWND child = owner.window();
        EXPECT_NE(child, nullptr);
        if (child && WaitWindowAt(root, POINT{kX + kW - 2, kY + kH - 2})) {
            HitMapModel m = PressMap(root, MAP_ASKERS);
            int unanswered = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 10; x < 70; ++x)
                    unanswered += ReceiverAt(m, root, x, y) == child && !m.pressAnswered[(size_t)y * m.width + x];
            EXPECT_EQ(unanswered, 60 * 20);
            EXPECT_EQ(ReceiverAt(m, root, 40, 30), root);
            // The questions given up stay in the child's queue: it takes them all, then no more come.
            int last = -1;
            DWORD still = GetTickCount();
            PumpUntil([&] {
                if (g_slowAsked != last) {
                    last = g_slowAsked;
                    still = GetTickCount();
                }
                return GetTickCount() - still > 3 * kSlowAnswerMs;
            }, 30000);
            EXPECT_GE(g_slowAsked.load(), 1);
            EXPECT_LE(g_slowAsked.load(), 3 * MAP_ASKERS);
        }
    }
    DestroyWindow(root);
}

// A covering child of another thread that is busy when the map first asks it (its first answer
// comes after the map's bound, within two): the questions it left unanswered are asked again,
// and every point it covers shows its answer, none "no answer".
TEST(PressRouting, ChildBusyWhenFirstAskedIsAskedAgain)
{
    HWND root = MakeTitleBar();
    ASSERT_NE(root, nullptr);
    {
        ChildOfAnotherThread owner(CoveringChild(root, BusyOnceChildProc, "PressRoutingBusyOnceChild"));
        HWND child = owner.window();
        EXPECT_NE(child, nullptr);
        if (child && WaitWindowAt(root, POINT{kX + kW - 2, kY + kH - 2})) {
            g_busyNextMs = (MAP_ASK_TIMEOUT_MS + 2 * MAP_ASK_TIMEOUT_MS) / 2;
            HitMapModel m = PressMap(root, MAP_ASKERS);
            int answered = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 10; x < 70; ++x)
                    answered += ReceiverAt(m, root, x, y) == child && m.pressAnswered[(size_t)y * m.width + x] &&
                                PressCodeAt(m, x, y) == HTCLIENT;
            EXPECT_EQ(answered, 60 * 20);
            EXPECT_EQ(g_busyNextMs.load(), 0u) << "the child was busy once";
        }
    }
    DestroyWindow(root);
}
