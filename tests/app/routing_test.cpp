// Message routing of the main window: timer box, lock box, drag strip, default processing.
#include "support/support.h"
#include "model/state.h"
#include <atomic>
#include <thread>
#include <vector>

namespace {
// The periods the inspector is built around, written here rather than taken from its
// constants, so that a build with other values fails.
const DWORD REFRESH_PERIOD_MS = 20, SLOW_PERIOD_MS = 100;

// Records the arrival time of every REFRESH_TIMER tick of the main window.
std::vector<DWORD> g_ticks;
WNDPROC g_mainProc;
LRESULT CALLBACK CountTicks(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_TIMER && wp == REFRESH_TIMER)
        g_ticks.push_back(GetTickCount());
    return CallWindowProcA(g_mainProc, w, msg, wp, lp);
}

int g_sizeMoveLoops;
WNDPROC g_loopProc;
LRESULT CALLBACK CountMoveLoops(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_ENTERSIZEMOVE)
        ++g_sizeMoveLoops;
    return CallWindowProcA(g_loopProc, w, msg, wp, lp);
}
}  // namespace

class RoutingTest : public InspectorTest {
protected:
    void WatchTicks()
    {
        g_ticks.clear();
        g_mainProc = (WNDPROC)SetWindowLongPtrA(main_, GWLP_WNDPROC, (LONG_PTR)CountTicks);
    }
};

// The refresh timer as the main window starts it, counted against the clock: every 20 ms;
// the timer box stops it, and checks it back at 100 ms.
class RefreshPeriod : public RoutingTest {
protected:
    RefreshPeriod() { startTimer_ = true; }
};

TEST_F(RefreshPeriod, TwentyMsFromTheStartStoppedByTheTimerBoxThenAHundred)
{
    WatchTicks();
    auto ticks = [] { return (int)g_ticks.size(); };
    EXPECT_TRUE(RunsEvery(REFRESH_PERIOD_MS, ticks)) << "started with the main window";

    SendMessageA(Item(ID_TIMERBOX), BM_CLICK, 0, 0);
    EXPECT_EQ(Check(ID_TIMERBOX), 0);
    EXPECT_TRUE(StaysStill(5 * SLOW_PERIOD_MS, ticks)) << "unchecked: no refresh";

    SendMessageA(Item(ID_TIMERBOX), BM_CLICK, 0, 0);
    EXPECT_EQ(Check(ID_TIMERBOX), 1);
    EXPECT_TRUE(RunsEvery(SLOW_PERIOD_MS, ticks)) << "checked again: 100 ms, not 20 ms";

    SendMessageA(Item(ID_TIMERBOX), BM_CLICK, 0, 0);
    EXPECT_TRUE(StaysStill(5 * SLOW_PERIOD_MS, ticks)) << "and stopped again";
}

TEST_F(RoutingTest, OnlyTheRefreshTimerRunsARefresh)
{
    ASSERT_TRUE(PlaceCursor(900, 700));
    SendMessageA(main_, WM_TIMER, 1234, 0);
    EXPECT_EQ(Report(), "") << "another timer id gets default processing";
    SendMessageA(main_, WM_TIMER, REFRESH_TIMER, 0);
    EXPECT_NE(Report(), "") << "the refresh timer writes the report";
}

TEST_F(RoutingTest, EveryLockBoxCheckRepaintsTheWholeMainWindow)
{
    RECT client;
    GetClientRect(main_, &client);
    for (int state : {0, 0, 1, 1, 0}) {
        UpdateWindow(main_);
        RedrawWindow(main_, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
        ASSERT_FALSE(GetUpdateRect(main_, nullptr, FALSE));
        SendMessageA(Item(ID_LOCK), BM_SETCHECK, state, 0);
        RECT upd;
        ASSERT_TRUE(GetUpdateRect(main_, &upd, FALSE)) << "state " << state;
        EXPECT_TRUE(EqualRect(&upd, &client)) << "state " << state;
        EXPECT_TRUE(GetUpdateRect(Item(ID_REPORT), nullptr, FALSE)) << "children too";
        EXPECT_EQ(Check(ID_LOCK), state);
    }
}

TEST_F(RoutingTest, UncheckingTheLockBoxEmptiesTheRegionTextCheckingKeepsIt)
{
    lstrcpyA(RegionText, "dwp  HT 1 :  [0, 0, 10 * 10]    [simple region]");
    SendMessageA(Item(ID_LOCK), BM_CLICK, 0, 0);
    ASSERT_EQ(Check(ID_LOCK), 1);
    EXPECT_STRNE(RegionText, "");
    SendMessageA(Item(ID_LOCK), BM_CLICK, 0, 0);
    ASSERT_EQ(Check(ID_LOCK), 0);
    EXPECT_STREQ(RegionText, "");
}

TEST_F(RoutingTest, SizeChangeInvalidatesTheWholeClientArea)
{
    UpdateWindow(main_);
    RedrawWindow(main_, nullptr, nullptr, RDW_VALIDATE);
    SendMessageA(main_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 580));
    RECT upd, client;
    GetClientRect(main_, &client);
    ASSERT_TRUE(GetUpdateRect(main_, &upd, FALSE));
    EXPECT_TRUE(EqualRect(&upd, &client));
}

// The drag strip: a real press and move with the button held; the window follows the mouse.
class DragStripTest : public RoutingTest {
protected:
    // Presses at client point (cx, cy) with the given extra key held, moves by (40, 30) from
    // another thread, releases. Returns how far the main window moved.
    POINT Drag(int cx, int cy, WORD heldKey, UINT viaMessage)
    {
        RECT before;
        GetWindowRect(main_, &before);
        POINT p = {cx, cy};
        ClientToScreen(main_, &p);
        EXPECT_TRUE(PlaceCursor(p.x, p.y));
        Flush();
        if (heldKey)
            KeyDown(heldKey);
        std::atomic<bool> done{false};
        const DWORD loopThread = GetCurrentThreadId();
        std::thread mover([&] {
            EXPECT_TRUE(WaitForMoveLoop(loopThread)) << "no move loop";
            for (int i = 1; i <= 10; ++i) {
                SetCursorPos(p.x + 4 * i, p.y + 3 * i);
                Sleep(20);
            }
            MouseButton(MOUSEEVENTF_LEFTUP);
            done = true;
        });
        if (viaMessage == WM_LBUTTONDOWN) {
            MouseButton(MOUSEEVENTF_LEFTDOWN);
        } else {
            // A move with only the left button down, sent as the window would get it.
            MouseButton(MOUSEEVENTF_LEFTDOWN);
            Flush();
            SendMessageA(main_, WM_MOUSEMOVE, heldKey ? (MK_LBUTTON | MK_SHIFT) : MK_LBUTTON, MAKELPARAM(cx, cy));
        }
        PumpUntil([&] { return done.load(); }, 3000);
        mover.join();
        Flush();
        if (heldKey)
            KeyUp(heldKey);
        RECT after;
        GetWindowRect(main_, &after);
        POINT moved = {after.left - before.left, after.top - before.top};
        SetWindowPos(main_, nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return moved;
    }
};

TEST_F(DragStripTest, PressesAndMovesInsideTheStripDragTheMainWindow)
{
    struct Case { int x, y; UINT via; const char* what; } cases[] = {
        {8, 510, WM_LBUTTONDOWN, "press on the shared line y = 510"},
        {155, 530, WM_LBUTTONDOWN, "press at the last pixel of the press strip"},
        {20, 495, WM_MOUSEMOVE, "left-button move in the move strip"},
    };
    for (const Case& c : cases) {
        POINT moved = Drag(c.x, c.y, 0, c.via);
        EXPECT_EQ(moved.x, 40) << c.what;
        EXPECT_EQ(moved.y, 30) << c.what;
    }
}

TEST_F(DragStripTest, OtherButtonsKeysAndPointsStartNoMoveLoop)
{
    g_loopProc = (WNDPROC)SetWindowLongPtrA(main_, GWLP_WNDPROC, (LONG_PTR)CountMoveLoops);
    struct Case { UINT msg; WPARAM wp; int x, y; const char* what; } cases[] = {
        {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 20, 495, "move with Shift (wParam 5)"},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 20, 520, "press with Ctrl (wParam 9)"},
        {WM_LBUTTONDOWN, MK_LBUTTON, 156, 520, "press just right of the strip"},
        {WM_MOUSEMOVE, MK_LBUTTON, 20, 511, "move just below the move strip"},
        {WM_LBUTTONDOWN, MK_LBUTTON, 20, 509, "press just above the press strip"},
    };
    for (const Case& c : cases) {
        g_sizeMoveLoops = 0;
        // Should a loop start anyway, Esc ends it so that the test cannot hang.
        std::atomic<bool> sent{false};
        std::thread guard([&] {
            for (int i = 0; i < 50 && !sent; ++i)
                Sleep(10);
            if (!sent)
                TapKey(VK_ESCAPE);
        });
        SendMessageA(main_, c.msg, c.wp, MAKELPARAM(c.x, c.y));
        sent = true;
        guard.join();
        Flush();
        EXPECT_EQ(g_sizeMoveLoops, 0) << c.what;
    }
}
