// Never frozen by the window it inspects, seen from outside: hitscope.exe locked on a helper
// process that hangs (for a few seconds, or for good inside one message) or answers slowly.
// What is measured is what the user sees, the refresh lagging behind the cursor
// (InspectorProcess::RefreshLag); a sent WM_NULL would be answered even by a thread blocked
// inside SendMessage.
#include "e2e/inspector_process.h"
#include "inspect/report_lines.h"
#include "win/geometry.h"
#include <ctype.h>
#include <stdio.h>

namespace {

// How long the target's thread stops, as in the figures measured before these waits were
// bounded; the watch lasts a little longer.
const DWORD kHangMs = 5000;
const DWORD kWatchMs = kHangMs + 1500;
// The longest lag allowed while the target hangs, and once it has woken.
const DWORD kLagBoundMs = BOUNDED_LAG_MS;
const DWORD kNormalLagMs = NORMAL_LAG_MS;

const int kTableTop = 34, kRowHeight = 16;

enum { DISABLED_BOX = 2001, THICKFRAME_BOX = 2009, VISIBLE_BOX = 2016, MAXIMIZE_BOX = 2017,
       MINIMIZE_BOX = 2018, TOPMOST_BOX = 2021, TOOLWINDOW_BOX = 2022, STATICEDGE_BOX = 2025,
       LAYERED_BOX = 2035, DROPSHADOW_BOX = 2053, STORE_COMBO = 1996, LAB_STATIC = 1995 };

void HangFor(HWND target, DWORD ms)
{
    PostMessageA(target, RegisterWindowMessageA("HtTargetHangFor"), ms, 0);
}

struct FreezeCase {
    const char* what;
    const char* targetArgs;  // added to the target's command line
    bool hangFirst;          // the target's thread stops for kHangMs before the action
    WORD held;               // a key held during the watch (0: none)
    void (*act)(InspectorProcess&, HWND target);
};

void ClickBox(InspectorProcess& i, int id) { ClickAt(i.CentreOf(id)); }

const FreezeCase kFreezeCases[] = {
    {"style box ws_ex_staticedge", "", true, 0, [](InspectorProcess& i, HWND) { ClickBox(i, STATICEDGE_BOX); }},
    {"style box ws_thickframe", "", true, 0, [](InspectorProcess& i, HWND) { ClickBox(i, THICKFRAME_BOX); }},
    {"style box ws_ex_topmost", "", true, 0, [](InspectorProcess& i, HWND) { ClickBox(i, TOPMOST_BOX); }},
    {"right press ws_visible", "", true, 0, [](InspectorProcess& i, HWND) { RightClickAt(i.CentreOf(VISIBLE_BOX)); }},
    {"right press ws_disabled", "", true, 0, [](InspectorProcess& i, HWND) { RightClickAt(i.CentreOf(DISABLED_BOX)); }},
    {"right press ws_maximize", "", true, 0, [](InspectorProcess& i, HWND) { RightClickAt(i.CentreOf(MAXIMIZE_BOX)); }},
    {"right press ws_minimize", "", true, 0, [](InspectorProcess& i, HWND) { RightClickAt(i.CentreOf(MINIMIZE_BOX)); }},
    {"right press ws_ex_toolwindow", "", true, 0,
     [](InspectorProcess& i, HWND) { RightClickAt(i.CentreOf(TOOLWINDOW_BOX)); }},
    {"right press cs_dropshadow", "", true, 0, [](InspectorProcess& i, HWND) { RightClickAt(i.CentreOf(DROPSHADOW_BOX)); }},
    {"right press ws_ex_layered", "", true, 0, [](InspectorProcess& i, HWND) { RightClickAt(i.CentreOf(LAYERED_BOX)); }},
    {"middle press ws_ex_layered", "", true, 0, [](InspectorProcess& i, HWND) { MiddleClickAt(i.CentreOf(LAYERED_BOX)); }},
    // On the drop button: the edit field in the middle has a context menu of its own.
    {"right press store combo (control id)", "", true, 0,
     [](InspectorProcess& i, HWND) {
         RECT r;
         GetWindowRect(i.Item(STORE_COMBO), &r);
         RECT edit;
         GetWindowRect(i.ComboEdit(), &edit);
         RightClickAt(POINT{r.right - 4, (edit.top + edit.bottom) / 2});
     }},
    // The menu comes from a window of this driver under the cursor.
    {"locked F9", "", true, 0,
     [](InspectorProcess& i, HWND) {
         POINT p = {1150, 900};
         MoveCursor(p);
         i.PressKey(VK_F9);
     }},
    // The magnifier prints the locked window while Shift is held; the target stops inside
    // WM_PRINT for good.
    {"magnifier, Shift held, hung inside WM_PRINT", "--hang-in 0x317", false, VK_SHIFT,
     [](InspectorProcess& i, HWND) {
         ClickAt(i.CentreOf(LAB_STATIC));
         Await([&] { return !i.TopLevelOfClass("HTLab").empty(); });
         MoveCursor(POINT{1200, 950});
     }},
};

// A failing case names its action, not the bytes of its record.
void PrintTo(const FreezeCase& c, std::ostream* os)
{
    *os << c.what;
}

class E2eFreeze : public ::testing::TestWithParam<FreezeCase> {};

// One body for every case: locked on the target, the target stops, the action is given as
// the user gives it, and the refresh never lags more than kLagBoundMs behind the cursor; once
// the target runs again the inspector refreshes as usual.
TEST_P(E2eFreeze, RefreshNeverLagsOnAHungTarget)
{
    const FreezeCase& c = GetParam();
    HWND menuSource = ScriptedAt(1100, 860, 120, 80);
    SetMenu(menuSource, CreateMenu());
    AppendMenuA(GetMenu(menuSource), MF_STRING, 1, "grabbed");
    ForeignTarget target(std::string("--rect 680 200 200 150 --life 60000 ") + c.targetArgs);
    ASSERT_NE(target.window(), nullptr);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(target.window()))
        << "cursor " << CursorPos().x << ", " << CursorPos().y << "; lock " << inspector.Check(2000) << "\n"
        << inspector.Report();
    if (c.hangFirst)
        HangFor(target.window(), kHangMs);
    c.act(inspector, target.window());
    DWORD longest = inspector.LongestLag(kWatchMs, c.held);
    if (c.held)
        KeyUp(c.held);
    printf("[freeze] %-46s longest lag %lu ms\n", c.what, (unsigned long)longest);
    EXPECT_LT(longest, kLagBoundMs) << c.what << "; the cursor at " << CursorPos().x << ", " << CursorPos().y
                                    << "\n" << inspector.Report();
    EXPECT_TRUE(inspector.Running());
    ReleaseAllInput();
    EXPECT_LT(inspector.RefreshLag(), kNormalLagMs) << "refreshes normally afterwards";
    DestroyWindow(menuSource);
}

INSTANTIATE_TEST_SUITE_P(Actions, E2eFreeze, ::testing::ValuesIn(kFreezeCases),
                         [](const ::testing::TestParamInfo<FreezeCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (isalnum((unsigned char)*p))
                                     name += *p;
                             return name;
                         });

// A target that answers each question after 120 ms (never judged hung): Esc held during a
// scan of it ends the scan within 2 s, and during a rare code search ends the search within
// 2 s; the inspector then refreshes as usual.
TEST(E2eSlowTarget, EscEndsAScanAndASearchWithinTwoSeconds)
{
    ForeignTarget target("--rect 680 200 200 150 --slow 120");
    ASSERT_NE(target.window(), nullptr);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(target.window()));

    // The scan: F8 over the HTCLIENT row's third quarter (the window's own answers).
    POINT row = inspector.Screen(90, kTableTop + kRowHeight * (HTCLIENT + 3) + kRowHeight / 2);
    ASSERT_TRUE(MoveCursor(row));
    inspector.PressKey(VK_F8);
    ASSERT_TRUE(Await([&] { return WindowText(inspector.main()) == "WAIT ..."; }, 3000)) << "the scan runs";
    PumpFor(1500);
    DWORD start = GetTickCount();
    bool ended = inspector.HoldKeyUntil(VK_ESCAPE, [&] { return WindowText(inspector.main()) != "WAIT ..."; }, 30000);
    DWORD scanStop = GetTickCount() - start;
    printf("[slow target] Esc ended the scan after %lu ms\n", (unsigned long)scanStop);
    EXPECT_TRUE(ended);
    EXPECT_LT(scanStop, 2000u);
    EXPECT_LT(inspector.RefreshLag(), kNormalLagMs);

    // The search: F8 on the target walks the cursor over it, point by point.
    POINT inside = {690, 240};
    ASSERT_TRUE(MoveCursor(inside));
    inspector.Settle();
    inspector.PressKey(VK_F8);
    ASSERT_TRUE(Await([&] { POINT c = CursorPos(); return c.x != inside.x || c.y != inside.y; }, 3000))
        << "the search walks";
    PumpFor(1500);
    start = GetTickCount();
    POINT last = CursorPos();
    DWORD stillSince = GetTickCount();
    // Ended once the cursor has stopped walking (a point costs 120 ms) and the inspector
    // refreshes again.
    ended = inspector.HoldKeyUntil(VK_ESCAPE, [&] {
        POINT now = CursorPos();
        if (now.x != last.x || now.y != last.y) {
            last = now;
            stillSince = GetTickCount();
        }
        return GetTickCount() - stillSince > 600;
    }, 30000);
    DWORD searchStop = stillSince - start;
    printf("[slow target] Esc ended the search after %lu ms\n", (unsigned long)searchStop);
    EXPECT_TRUE(ended);
    EXPECT_LT(searchStop, 2000u);
    EXPECT_LT(inspector.RefreshLag(), kNormalLagMs);
}

// Words any process can write: the lock box's user data, a lab window's zoom and margin and
// a lab child's code, written from here with extreme values. The inspector keeps running and
// refreshing while the cursor, the wheel and the lock box use them.
TEST(E2eHostileUserData, ExtremeWordsWrittenFromOutside)
{
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND lock = inspector.Item(2000);
    SetWindowLongPtrA(lock, GWLP_USERDATA, (LONG_PTR)0x12345678);
    ClickAt(inspector.CentreOf(2000));
    ClickAt(inspector.CentreOf(2000));
    EXPECT_TRUE(inspector.Running());
    MoveCursor(POINT{1200, 950});
    EXPECT_LT(inspector.RefreshLag(), kNormalLagMs);

    ClickAt(inspector.CentreOf(LAB_STATIC));
    std::vector<HWND> labs;
    ASSERT_TRUE(Await([&] { return !(labs = inspector.TopLevelOfClass("HTLab")).empty(); }));
    HWND lab = labs[0];
    SetWindowPos(lab, nullptr, 700, 300, 450, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND child = nullptr;
    for (HWND c = GetWindow(lab, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        child = c;
    const LONG_PTR labWords[] = {0, (LONG_PTR)0xFFFFFFFF, (LONG_PTR)0x0000FFFF, (LONG_PTR)0xFFFF0000,
                                 (LONG_PTR)0x7FFF8000, -1};
    const LONG_PTR childWords[] = {(LONG_PTR)(LONG)0x80000000, 0x7FFFFFFF, -1, 0x12345678};
    for (size_t k = 0; k < ArraySize(labWords); ++k) {
        SCOPED_TRACE(k);
        SetWindowLongPtrA(lab, GWLP_USERDATA, labWords[k]);
        if (child)
            SetWindowLongPtrA(child, GWLP_USERDATA, childWords[k % ArraySize(childWords)]);
        SetWindowPos(lab, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        for (POINT p : {POINT{720, 320}, POINT{900, 500}, CentreOfWindow(child ? child : lab)}) {
            MoveCursor(p);
            WheelNotches(1);
            WheelNotches(-1);
            KeyDown(VK_SHIFT);
            EXPECT_LT(inspector.RefreshLag(), kNormalLagMs);
            KeyUp(VK_SHIFT);
        }
        ASSERT_TRUE(inspector.Running());
    }
    MoveCursor(POINT{1200, 950});
    EXPECT_LT(inspector.RefreshLag(), kNormalLagMs);
}

}  // namespace
