// The overlays that region scans leave, as a user meets them: shaped and checkered over the
// scanned area, a border toggled by double clicks, the help cursor, closed by a right click,
// dragged by a left press.
#include "support/support.h"
#include "model/state.h"
#include "table/region_scan.h"

namespace {

const COLORREF kTargetFill = RGB(0, 160, 0);

class ShapeWindowTest : public TargetTest {
protected:
    void SetUp() override
    {
        TargetTest::SetUp();
        PlaceCursor(1200, 1000);
    }
    // Scans code 7 of a green 40 x 30 popup at (700, 100) answering 7 in areas; returns the
    // overlay.
    HWND ScanShape(const std::vector<HitArea>& areas)
    {
        ScriptedWindowDef def;
        def.x = 700;
        def.y = 100;
        def.width = 40;
        def.height = 30;
        def.areas = areas;
        def.fill = kTargetFill;
        target_ = Made(CreateScripted(def));
        Flush();
        ScanRegion(target_, 7, 1, 0, 0);
        std::vector<HWND> shapes = ThreadWindowsOfClass("HTShape");
        EXPECT_EQ(shapes.size(), 1u);
        HWND shape = shapes.empty() ? nullptr : shapes[0];
        Flush();
        return shape;
    }
    HWND ScanWholeTarget() { return ScanShape({{{0, 0, 40, 30}, 7}}); }
    // A fresh overlay over the whole target with the cursor on it at p.
    HWND ShapeUnderCursor(POINT p)
    {
        HWND shape = ScanWholeTarget();
        EXPECT_TRUE(PlaceCursor(p.x, p.y));
        Flush();
        return shape;
    }
    void EndCase()
    {
        DestroyWindow(target_);
        PlaceCursor(1200, 1000);
        Flush();
    }
    HWND target_ = nullptr;
};

RECT WindowRect(HWND w)
{
    RECT r = {};
    GetWindowRect(w, &r);
    return r;
}

SIZE ClientSize(HWND w)
{
    RECT r = {};
    GetClientRect(w, &r);
    return SIZE{r.right, r.bottom};
}

bool IsBlackOrWhite(COLORREF c) { return c == RGB(0, 0, 0) || c == RGB(255, 255, 255); }

}  // namespace

TEST_F(ShapeWindowTest, ShowsCheckerOnlyInsideItsRegion)
{
    // An L: the top-left 20 x 15 of the target is left out.
    HWND shape = ScanShape({{{20, 0, 40, 15}, 7}, {{0, 15, 40, 30}, 7}});
    ASSERT_NE(shape, nullptr);
    Capture screen = GrabScreen(RECT{700, 100, 740, 130});
    EXPECT_EQ(screen.at(5, 5), kTargetFill) << "the cut-out corner shows the target";
    // Inside the border: the checker's two colours side by side.
    COLORREF a = screen.at(25, 5), b = screen.at(26, 5);
    EXPECT_TRUE(IsBlackOrWhite(a)) << std::hex << a;
    EXPECT_TRUE(IsBlackOrWhite(b)) << std::hex << b;
    EXPECT_NE(a, b);
    EXPECT_EQ(screen.at(5, 25), screen.at(6, 26));
}

TEST_F(ShapeWindowTest, DoubleClickTogglesTheBorder)
{
    for (UINT msg : {WM_LBUTTONDBLCLK, WM_NCLBUTTONDBLCLK}) {
        SCOPED_TRACE(msg);
        HWND shape = ScanWholeTarget();
        ASSERT_NE(shape, nullptr);
        RECT before = WindowRect(shape);
        ASSERT_TRUE(GetWindowLongA(shape, GWL_STYLE) & WS_BORDER);
        EXPECT_EQ(ClientSize(shape).cx, 38);

        EXPECT_EQ(SendMessageA(shape, msg, 0, 0), 0);
        EXPECT_FALSE(GetWindowLongA(shape, GWL_STYLE) & WS_BORDER);
        // The frame was recomputed: the client area now fills the window.
        EXPECT_EQ(ClientSize(shape).cx, 40);
        EXPECT_EQ(ClientSize(shape).cy, 30);

        SendMessageA(shape, msg, 0, 0);
        EXPECT_TRUE(GetWindowLongA(shape, GWL_STYLE) & WS_BORDER);
        EXPECT_EQ(ClientSize(shape).cx, 38);
        EXPECT_EQ(ClientSize(shape).cy, 28);
        RECT after = WindowRect(shape);
        EXPECT_TRUE(EqualRect(&before, &after));
        DestroyWindow(target_);
    }
}

TEST_F(ShapeWindowTest, RealDoubleClickRemovesTheBorder)
{
    HWND shape = ScanWholeTarget();
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(PlaceCursor(720, 115));
    Flush();
    for (int i = 0; i < 2; ++i) {
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MouseButton(MOUSEEVENTF_LEFTUP);
    }
    // The first press starts a drag, which the release ends; the second press, a double
    // click, toggles.
    EXPECT_TRUE(PumpUntil([&] { return !(GetWindowLongA(shape, GWL_STYLE) & WS_BORDER); }));
}

TEST_F(ShapeWindowTest, CursorIsTheHelpCursor)
{
    HWND shape = ScanWholeTarget();
    ASSERT_NE(shape, nullptr);
    HCURSOR help = LoadCursorA(nullptr, (LPCSTR)IDC_HELP);
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    EXPECT_NE(SendMessageA(shape, WM_SETCURSOR, (WPARAM)shape, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 0);
    EXPECT_EQ(GetCursor(), help);

    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    ASSERT_TRUE(PlaceCursor(720, 115));
    EXPECT_TRUE(PumpUntil([&] { return GetCursor() == help; }));
}

TEST_F(ShapeWindowTest, RightClickCloses)
{
    // Inside, and on the border (a non-client point).
    const POINT points[] = {{720, 115}, {700, 115}};
    for (POINT p : points) {
        SCOPED_TRACE(p.x);
        HWND shape = ShapeUnderCursor(p);
        ASSERT_NE(shape, nullptr);
        MouseButton(MOUSEEVENTF_RIGHTDOWN);
        Flush();
        EXPECT_TRUE(IsWindow(shape)) << "a press alone does not close";
        MouseButton(MOUSEEVENTF_RIGHTUP);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(shape); }));
        EXPECT_TRUE(IsWindow(target_));
        EndCase();
    }
}

namespace {
struct DragPlan {
    POINT to;
    DWORD loopThread;
};
// Moves the cursor once the main thread sits in the move loop, then releases the button.
DWORD WINAPI MoveThenRelease(void* param)
{
    DragPlan* plan = (DragPlan*)param;
    bool inLoop = WaitForMoveLoop(plan->loopThread);
    SetCursorPos(plan->to.x - 10, plan->to.y - 10);
    Sleep(100);
    SetCursorPos(plan->to.x, plan->to.y);
    Sleep(300);
    MouseButton(MOUSEEVENTF_LEFTUP);
    return inLoop ? 0 : 1;
}
}  // namespace

TEST_F(ShapeWindowTest, LeftPressDragsTheWindow)
{
    // Inside, and on the border.
    const POINT points[] = {{720, 115}, {700, 115}};
    for (POINT p : points) {
        SCOPED_TRACE(p.x);
        HWND shape = ShapeUnderCursor(p);
        ASSERT_NE(shape, nullptr);
        DragPlan plan = {{p.x + 60, p.y + 40}, GetCurrentThreadId()};
        HANDLE mover = CreateThread(nullptr, 0, MoveThenRelease, &plan, 0, nullptr);
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        PumpUntil([&] { return WaitForSingleObject(mover, 0) == WAIT_OBJECT_0; }, 8000);
        DWORD moverResult = 1;
        GetExitCodeThread(mover, &moverResult);
        EXPECT_EQ(moverResult, 0u) << "the press started no move loop";
        CloseHandle(mover);
        Flush();
        RECT r = WindowRect(shape);
        EXPECT_EQ(r.left, 760);
        EXPECT_EQ(r.top, 140);
        EXPECT_EQ(r.right - r.left, 40);
        EndCase();
    }
}
