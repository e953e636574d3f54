// A whole run of the inspector in process: the message loop, a restart and the end.
#include "support/support.h"
#include "app/startup.h"
#include "model/state.h"
#include <functional>
#include <vector>

namespace {
// Steps run one by one from a thread timer inside the inspector's own message loop.
std::vector<std::function<void()>> g_steps;
// Advanced before the step is called, so a timer message handled while a step is still running
// starts the next step, not the same one again.
size_t g_next;
std::vector<DWORD> g_ticks;
// The procedure CountTicks replaced; it has to be set before a message reaches CountTicks.
WNDPROC g_mainProc;

LRESULT CALLBACK CountTicks(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_TIMER && wp == REFRESH_TIMER)
        g_ticks.push_back(GetTickCount());
    return CallWindowProcA(g_mainProc, w, msg, wp, lp);
}

// Called when the inspector's loop dispatches the timer message. Once the steps are used up,
// further ticks do nothing.
void CALLBACK RunNextStep(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_next < g_steps.size())
        g_steps[g_next++]();
}

// Looked up afresh in the steps after the restart, because the restart gives the main window a new
// handle.
HWND FindMain() { return FindWindowA("HitTester", nullptr); }

// Mapping the rectangle as two points makes it relative to the main window's client area, so it
// can be compared between two main windows.
RECT ClientRectOf(HWND main, HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, main, (POINT*)&r, 2);
    return r;
}
}  // namespace

// RunInspector does not return until the run ends, so the checks sit in timed steps. A failed
// ASSERT leaves only its own step; the flags checked at the end show whether the later ones got
// through.
TEST(RestartTest, ARestartRebuildsTheMainWindowFromWhatTheUserLeft)
{
    ReleaseAllInput();
    ResetInspectorState();
    HWND firstMain = nullptr, lab = nullptr;
    RECT firstRect = {}, reportRect = {};
    DWORD classStyle = 0;
    bool restarted = false, checked = false;
    int runsSeen = 0;

    g_steps = {
        [&] {
            firstMain = FindMain();
            ASSERT_NE(firstMain, nullptr);
            ++runsSeen;
            // What the user changes before the restart: place, report size, timer, a lab.
            SetWindowPos(firstMain, nullptr, 60, 70, 600, 610, SWP_NOZORDER);
            SetWindowPos(GetDlgItem(firstMain, ID_REPORT), nullptr, 0, 0, 300, 120, SWP_NOMOVE | SWP_NOZORDER);
            // One click unchecks the box and stops the refresh; the next run is expected to start
            // with it checked and ticking.
            SendDlgItemMessageA(firstMain, ID_TIMERBOX, BM_CLICK, 0, 0);
            SendDlgItemMessageA(firstMain, ID_LABSTATIC, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            SendDlgItemMessageA(firstMain, ID_LABSTATIC, WM_LBUTTONUP, 0, 0);
            ErrorHitToggle = 1;
            // Read back after the changes, so the comparison uses the rectangles the windows
            // really took.
            GetWindowRect(firstMain, &firstRect);
            reportRect = ClientRectOf(firstMain, GetDlgItem(firstMain, ID_REPORT));
            classStyle = GetClassLongA(firstMain, GCL_STYLE);
        },
        [&] {
            lab = FindWindowA("HTLab", nullptr);
            EXPECT_NE(lab, nullptr) << "a lab window opened before the restart";
            // The right press on "cs_ime *    <<", as the window manager reports it.
            HWND ime = GetDlgItem(firstMain, 2054);
            RECT r;
            GetWindowRect(ime, &r);
            SetCursorPos(r.left + 5, r.top + 5);
            LRESULT result = SendMessageA(firstMain, WM_SETCURSOR, (WPARAM)ime, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
            EXPECT_EQ(result, 1);
            // The window is destroyed within the SendMessage call, so this can be asked at once.
            // Its successor is looked for in the next step, after the loop has gone on.
            restarted = !IsWindow(firstMain);
        },
        [&] {
            HWND main = FindMain();
            ASSERT_NE(main, nullptr);
            EXPECT_NE(main, firstMain);
            ++runsSeen;
            RECT r;
            GetWindowRect(main, &r);
            EXPECT_TRUE(EqualRect(&r, &firstRect)) << "same place and size";
            RECT rep = ClientRectOf(main, GetDlgItem(main, ID_REPORT));
            EXPECT_TRUE(EqualRect(&rep, &reportRect)) << "report static keeps its last rectangle";
            // The press flips the bit whichever way it stood: a style of 0x3 becomes 0x10003, and
            // 0x10003 becomes 0x3.
            EXPECT_EQ(GetClassLongA(main, GCL_STYLE), classStyle ^ CS_IME);
            EXPECT_EQ(SendDlgItemMessageA(main, ID_TIMERBOX, BM_GETCHECK, 0, 0), BST_CHECKED);
            EXPECT_EQ(ErrorHitToggle, 1) << "toggles survive";
            EXPECT_TRUE(IsWindow(lab)) << "the lab window stays open";
            // The request must be used up by now, or closing the window would lead to yet another
            // run.
            EXPECT_EQ(RestartCount, 0u);
            g_ticks.clear();
            g_mainProc = (WNDPROC)SetWindowLongPtrA(main, GWLP_WNDPROC, (LONG_PTR)CountTicks);
        },
        [&] {
            // Tab and Space through the loop's dialog filter, which must know the new window.
            HWND main = FindMain();
            SetForegroundWindow(main);
            // The key goes to the focused window through the message queue, so its effect is
            // checked one step later.
            SetFocus(GetDlgItem(main, ID_LOCK));
            TapKey(VK_TAB);
        },
        [&] {
            HWND main = FindMain();
            EXPECT_EQ(GetFocus(), GetDlgItem(main, ID_FIRSTSTYLE)) << "Tab after the restart";
            EXPECT_EQ(SendDlgItemMessageA(main, ID_LOCK, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            SetFocus(GetDlgItem(main, ID_LOCK));
            TapKey(VK_SPACE);
        },
        [&] {
            HWND main = FindMain();
            EXPECT_EQ(SendDlgItemMessageA(main, ID_LOCK, BM_GETCHECK, 0, 0), BST_CHECKED) << "Space after the restart";
            SendDlgItemMessageA(main, ID_LOCK, BM_SETCHECK, BST_UNCHECKED, 0);
        },
        [&] {
            HWND main = FindMain();
            // Four steps of 150 ms have passed since the count was cleared: about 30 ticks at 20
            // ms, but only about 6 at 100 ms, so 8 tells the two periods apart.
            EXPECT_GE(g_ticks.size(), 8u) << "refresh at 20 ms again";
            // The lab window still answers through its class from the first run.
            EXPECT_NE(SendMessageA(lab, WM_NCHITTEST, 0, MAKELPARAM(20, 20)), 0);
            checked = true;
            // The lab window outlives a main window, as the restart showed, so the test removes it
            // itself.
            DestroyWindow(lab);
            SendMessageA(main, WM_CLOSE, 0, 0);
        },
    };
    g_next = 0;
    // A timer without a window belongs to the thread, so it survives the change of main windows.
    // It is set before the run because nothing after RunInspector executes until the loop ends.
    UINT_PTR timer = SetTimer(nullptr, 0, 150, RunNextStep);
    int code = RunInspector();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(restarted) << "the right press destroyed the main window";
    EXPECT_TRUE(checked);
    EXPECT_EQ(runsSeen, 2);
    EXPECT_EQ(code, 0) << "closing ends the run with exit code 0";
}
