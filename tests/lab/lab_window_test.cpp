#include "lab_fixture.h"
#include "model/state.h"
#include "lab/lab_window.h"
#include "win/geometry.h"
#include <thread>

namespace {

int Caption() { return GetSystemMetrics(SM_CYCAPTION); }

DWORD UserData(HWND w) { return (DWORD)GetWindowLongPtrA(w, GWLP_USERDATA); }
int Code(HWND child) { return (int)GetWindowLongPtrA(child, GWLP_USERDATA); }

// The client rectangle DefWindowProcA gives for the lab's window rectangle (screen).
RECT StandardClient(HWND lab)
{
    RECT r;
    GetWindowRect(lab, &r);
    DefWindowProcA(lab, WM_NCCALCSIZE, 0, (LPARAM)&r);
    return r;
}

RECT ClientOnScreen(HWND lab)
{
    RECT r;
    GetClientRect(lab, &r);
    MapWindowPoints(lab, HWND_DESKTOP, (POINT*)&r, 2);
    return r;
}

}  // namespace

class LabWindow : public LabTest {};

TEST_F(LabWindow, NewWindowStandsAsDesigned)
{
    RECT wr;
    GetWindowRect(lab_, &wr);
    EXPECT_EQ(wr.left, 10);
    EXPECT_EQ(wr.top, 10);
    EXPECT_EQ(wr.right - wr.left, 450);
    EXPECT_EQ(wr.bottom - wr.top, 400);
    EXPECT_EQ(ClassOf(lab_), "HTLab");
    EXPECT_TRUE(GetWindowLongA(lab_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongA(lab_, GWL_STYLE) & WS_SYSMENU);

    HMENU menu = GetMenu(lab_);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    char item[16] = {};
    GetMenuStringA(menu, 0, item, sizeof item, MF_BYPOSITION);
    EXPECT_STREQ(item, "menu");
    EXPECT_EQ(GetMenuItemID(menu, 0), 0u);

    // Zoom 2, margin the caption height, and the margin is really taken from the client area.
    EXPECT_EQ(UserData(lab_), ((DWORD)Caption() << 16) | 2);
    RECT std = StandardClient(lab_), client = ClientOnScreen(lab_);
    EXPECT_EQ(client.left - std.left, Caption());
    EXPECT_EQ(client.top - std.top, Caption());
    EXPECT_EQ(std.right - client.right, Caption());
    EXPECT_EQ(std.bottom - client.bottom, Caption());

    HWND strip = Strip(lab_);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(ClassOf(strip), "Static");
    EXPECT_EQ((DWORD)GetWindowLongA(strip, GWL_STYLE), 0x54800001u);
    EXPECT_TRUE(GetWindowLongA(strip, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ((HFONT)SendMessageA(strip, WM_GETFONT, 0, 0), TahomaFont);
    RECT sr = ChildRect(strip);
    RECT cr;
    GetClientRect(lab_, &cr);
    EXPECT_EQ(sr.left, 0);
    EXPECT_EQ(sr.top, 66);
    EXPECT_EQ(sr.bottom - sr.top, 48);
    EXPECT_EQ(sr.right, cr.right);
    EXPECT_EQ(Code(strip), HTCAPTION);
    EXPECT_TRUE(HitBoxes(lab_).empty());

    POINT onStrip = LabToScreen(lab_, 200, 90);
    EXPECT_EQ(SetCursorMessageAt(lab_, onStrip, WM_MOUSEMOVE),
              DefWindowProcA(lab_, WM_SETCURSOR, (WPARAM)lab_, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)));
    EXPECT_EQ(SendMessageA(lab_, WM_NCHITTEST, 0, PackPoint(onStrip)), HTCAPTION);
    EXPECT_EQ(WindowText(strip), ExpectedStripText(2, Caption(), "HTCAPTION"));
}

TEST_F(LabWindow, StripTextFollowsTheAnswerUnderTheCursor)
{
    // Over the magnifier area the default answer is the client area's.
    POINT inClient = LabToScreen(lab_, 200, 250);
    ASSERT_TRUE(PlaceCursor(inClient.x, inClient.y));
    UpdateStripText(lab_, inClient.x, inClient.y);
    EXPECT_EQ(WindowText(Strip(lab_)), ExpectedStripText(2, Caption(), "HTCLIENT"));
}

// Counts WM_SETTEXT reaching the strip.
static WNDPROC g_stripProc;
static int g_stripSetText;
static LRESULT CALLBACK CountingStripProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_SETTEXT)
        ++g_stripSetText;
    return CallWindowProcA(g_stripProc, w, msg, wp, lp);
}

TEST_F(LabWindow, StripTextIsWrittenOnlyWhenItChanges)
{
    HWND strip = Strip(lab_);
    // The strip starts from the client area's text, wherever an earlier test left the cursor
    // (left on the strip, the first move below would change nothing).
    SetCursorMessageAt(lab_, LabToScreen(lab_, 200, 250), WM_MOUSEMOVE);
    ASSERT_EQ(WindowText(strip), ExpectedStripText(2, Caption(), "HTCLIENT"));
    g_stripSetText = 0;
    g_stripProc = (WNDPROC)SetWindowLongPtrA(strip, GWLP_WNDPROC, (LONG_PTR)CountingStripProc);
    SetCursorMessageAt(lab_, LabToScreen(lab_, 100, 80), WM_MOUSEMOVE);
    EXPECT_EQ(g_stripSetText, 1);
    // Same code, zoom and margin elsewhere on the strip: no write.
    SetCursorMessageAt(lab_, LabToScreen(lab_, 300, 100), WM_MOUSEMOVE);
    EXPECT_EQ(g_stripSetText, 1);
    // A zoom step changes the text once.
    WheelAt(lab_, LabToScreen(lab_, 200, 250), -120);
    EXPECT_EQ(g_stripSetText, 2);
    EXPECT_EQ(WindowText(strip), ExpectedStripText(3, Caption(), "HTCLIENT"));
    SetWindowLongPtrA(strip, GWLP_WNDPROC, (LONG_PTR)g_stripProc);
}

TEST_F(LabWindow, RightPressOnStripCreatesBoxAndOnItsOverlapDeletesIt)
{
    HWND strip = Strip(lab_);
    EXPECT_EQ(RightPressAt(lab_, LabToScreen(lab_, 100, 80)), 0);
    std::vector<HWND> boxes = HitBoxes(lab_);
    ASSERT_EQ(boxes.size(), 1u);
    HWND box = boxes[0];
    RECT br = ChildRect(box);
    // Left edge at the cursor, top 26 above the strip's top (66), 40 x 40.
    EXPECT_EQ(br.left, 100);
    EXPECT_EQ(br.top, 40);
    EXPECT_EQ(br.right - br.left, 40);
    EXPECT_EQ(br.bottom - br.top, 40);
    EXPECT_EQ(Code(box), HTCAPTION);
    EXPECT_EQ(GetWindow(lab_, GW_CHILD), box) << "a new box goes on top";
    EXPECT_EQ(GetWindow(strip, GW_HWNDNEXT), nullptr) << "the strip stays at the bottom";
    EXPECT_EQ(ClassOf(box), "Static");
    EXPECT_EQ((DWORD)GetWindowLongA(box, GWL_STYLE), 0x54800001u);
    EXPECT_EQ((HFONT)SendMessageA(box, WM_GETFONT, 0, 0), TahomaFont);

    // Its lowest rows overlap the strip: the cross cursor shows there.
    EXPECT_EQ(SetCursorMessageAt(lab_, LabToScreen(lab_, 110, 75), WM_MOUSEMOVE), 0);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, (LPCSTR)IDC_CROSS));

    RightPressAt(lab_, LabToScreen(lab_, 110, 75));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(HitBoxes(lab_).empty());
    EXPECT_TRUE(IsWindow(strip));
}

TEST_F(LabWindow, RightPressElsewhereDrawsOnlyAYellowPixel)
{
    RECT wr;
    GetWindowRect(lab_, &wr);
    const COLORREF yellow = RGB(255, 255, 0);
    // The magnifier area, the caption, and the white band at the left.
    RECT std = StandardClient(lab_);
    const POINT places[] = {LabToScreen(lab_, 201, 251), {wr.left + 120, wr.top + 8}, {std.left + 2, wr.top + 200}};
    for (POINT p : places) {
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
        Flush();
        ASSERT_NE(WindowDcPixel(lab_, p.x - wr.left, p.y - wr.top), yellow);
        RightPressAt(lab_, p);
        EXPECT_EQ(WindowDcPixel(lab_, p.x - wr.left, p.y - wr.top), yellow);
        EXPECT_NE(WindowDcPixel(lab_, p.x - wr.left + 1, p.y - wr.top), yellow);
        EXPECT_NE(WindowDcPixel(lab_, p.x - wr.left, p.y - wr.top + 1), yellow);
        EXPECT_TRUE(HitBoxes(lab_).empty());
    }
}

TEST_F(LabWindow, WheelStepsABoxCodeWithoutBound)
{
    RightPressAt(lab_, LabToScreen(lab_, 100, 80));
    ASSERT_EQ(HitBoxes(lab_).size(), 1u);
    HWND box = HitBoxes(lab_)[0];
    // Over the box, clear of the strip.
    POINT over = LabToScreen(lab_, 110, 50);
    struct Step {
        int delta, times, code;
        const char* name;
    } steps[] = {
        {-120, 19, 21, "HTHELP"},   // toward the user: up
        {-120, 1, 22, "22"},
        {-120, 3, 25, "25"},
        {120, 23, 2, "HTCAPTION"},  // away: down
        {120, 4, -2, "HTERROR"},
        {120, 1, -3, "-3"},
        {120, 10, -13, "-13"},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.times; ++i)
            EXPECT_EQ(WheelAt(lab_, over, s.delta), 0);
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Code(box), s.code);
        EXPECT_EQ(SendMessageA(lab_, WM_NCHITTEST, 0, PackPoint(over)), s.code);
        EXPECT_EQ(WindowText(Strip(lab_)), ExpectedStripText(2, Caption(), s.name));
    }
    EXPECT_EQ(Code(Strip(lab_)), HTCAPTION) << "only the box under the cursor steps";
    EXPECT_EQ(UserData(lab_), ((DWORD)Caption() << 16) | 2) << "zoom and margin stay";
}

TEST_F(LabWindow, HitTestAnswersTheBoxUnderTheCursorWhateverTheLParam)
{
    RightPressAt(lab_, LabToScreen(lab_, 100, 80));
    HWND box = HitBoxes(lab_)[0];
    SetWindowLongPtrA(box, GWLP_USERDATA, 17);
    POINT over = LabToScreen(lab_, 110, 50);
    ASSERT_TRUE(PlaceCursor(over.x, over.y));
    EXPECT_EQ(SendMessageA(lab_, WM_NCHITTEST, 0, PackPoint(1200, 1000)), 17);
    EXPECT_EQ(SendMessageA(lab_, WM_NCHITTEST, 0, PackPoint(-5, -5)), 17);
    // With the cursor away from every child, only the point in lParam counts.
    POINT away = LabToScreen(lab_, 300, 250);
    ASSERT_TRUE(PlaceCursor(away.x, away.y));
    LPARAM atBox = PackPoint(over);
    EXPECT_EQ(SendMessageA(lab_, WM_NCHITTEST, 0, atBox), DefWindowProcA(lab_, WM_NCHITTEST, 0, atBox));
    EXPECT_EQ(SendMessageA(lab_, WM_NCHITTEST, 0, atBox), HTCLIENT);
}

TEST_F(LabWindow, OverlappingBoxesSplitTopmostAndLowest)
{
    RightPressAt(lab_, LabToScreen(lab_, 100, 90));
    RightPressAt(lab_, LabToScreen(lab_, 120, 90));
    std::vector<HWND> boxes = HitBoxes(lab_);
    ASSERT_EQ(boxes.size(), 2u);
    HWND top = boxes[0], low = boxes[1];
    EXPECT_EQ(ChildRect(top).left, 120);
    EXPECT_EQ(ChildRect(low).left, 100);
    SetWindowLongPtrA(low, GWLP_USERDATA, 10);
    SetWindowLongPtrA(top, GWLP_USERDATA, 12);

    // Hit-test and wheel: the topmost box.
    POINT both = LabToScreen(lab_, 130, 50);
    ASSERT_TRUE(PlaceCursor(both.x, both.y));
    EXPECT_EQ(SendMessageA(lab_, WM_NCHITTEST, 0, PackPoint(both)), 12);
    WheelAt(lab_, both, -120);
    EXPECT_EQ(Code(top), 13);
    EXPECT_EQ(Code(low), 10);

    // Cross cursor and deletion over the strip: the lowest box.
    POINT bothOnStrip = LabToScreen(lab_, 130, 72);
    EXPECT_EQ(SetCursorMessageAt(lab_, bothOnStrip, WM_MOUSEMOVE), 0);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, (LPCSTR)IDC_CROSS));
    RightPressAt(lab_, bothOnStrip);
    EXPECT_FALSE(IsWindow(low));
    EXPECT_TRUE(IsWindow(top));
}

TEST_F(LabWindow, MarginStepsDownToOneAndRecalculatesTheFrame)
{
    RECT wr;
    GetWindowRect(lab_, &wr);
    RECT std = StandardClient(lab_);
    // The first column of the white band at the left, well below the top band.
    POINT band = {std.left, wr.top + 200};
    ASSERT_TRUE(PlaceCursor(band.x, band.y));
    ASSERT_EQ(DefWindowProcA(lab_, WM_NCHITTEST, 0, PackPoint(band)), HTNOWHERE) << "the margin is no part of the frame";
    int margin = Caption();
    for (int i = 0; i < Caption() + 3; ++i) {
        EXPECT_EQ(WheelAt(lab_, band, 120), 0);
        margin = margin > 1 ? margin - 1 : 1;
        ASSERT_EQ(UserData(lab_), ((DWORD)margin << 16) | 2) << "step " << i;
        RECT client = ClientOnScreen(lab_);
        EXPECT_EQ(client.left - std.left, margin);
        EXPECT_EQ(std.right - client.right, margin);
    }
    EXPECT_EQ(WindowText(Strip(lab_)), ExpectedStripText(2, 1, "HTNOWHERE"));
    Flush();
    // The one-pixel band is white; the client area next to it shows the checker background.
    EXPECT_EQ(WindowDcPixel(lab_, std.left - wr.left, 200), RGB(255, 255, 255));
    EXPECT_EQ(WindowDcPixel(lab_, std.left - wr.left, 260), RGB(255, 255, 255));
    COLORREF a = WindowDcPixel(lab_, std.left - wr.left + 1, 200);
    COLORREF b = WindowDcPixel(lab_, std.left - wr.left + 1, 201);
    EXPECT_NE(a, b) << "checker background right of the band";

    // And up again, one pixel per step.
    WheelAt(lab_, band, -120);
    EXPECT_EQ(LabMargin(lab_), 2);
    EXPECT_EQ(ClientOnScreen(lab_).left - std.left, 2);
}

TEST_F(LabWindow, NcPaintDrawsWhiteBandLineAndCheckerRing)
{
    Flush();
    RECT wr;
    GetWindowRect(lab_, &wr);
    RECT std = StandardClient(lab_), client = ClientOnScreen(lab_);
    int m = Caption();
    ASSERT_GE(m, 4);
    const COLORREF white = RGB(255, 255, 255);
    int sl = std.left - wr.left, ct = client.top - wr.top, cl = client.left - wr.left;
    int cb = client.bottom - wr.top, cr = client.right - wr.left;
    // Left, right and bottom bands, and the band above the client area.
    EXPECT_EQ(WindowDcPixel(lab_, sl + 1, ct + 50), white);
    EXPECT_EQ(WindowDcPixel(lab_, cl - 1, ct + 50), white);
    EXPECT_EQ(WindowDcPixel(lab_, cr + 1, ct + 50), white);
    EXPECT_EQ(WindowDcPixel(lab_, cl + 50, cb + 1), white);
    EXPECT_EQ(WindowDcPixel(lab_, cl + 50, ct - 3), white);
    // The line on the row just above the client area, where the default answer at the
    // standard client corner is not HTNOWHERE.
    if (DefWindowProcA(lab_, WM_NCHITTEST, 0, PackPoint(std.left, std.top)) != HTNOWHERE) {
        EXPECT_EQ(WindowDcPixel(lab_, cl + 50, ct - 1), RGB(0, 0, 0));
    }
    // The checker ring along the outer edge: black and white alternating.
    for (int y = 100; y < 110; ++y) {
        COLORREF p = WindowDcPixel(lab_, 0, y), q = WindowDcPixel(lab_, 0, y + 1);
        EXPECT_TRUE(p == white || p == RGB(0, 0, 0)) << y;
        EXPECT_NE(p, q) << y;
    }
    int h = wr.bottom - wr.top;
    EXPECT_NE(WindowDcPixel(lab_, 100, h - 1), WindowDcPixel(lab_, 101, h - 1));
}

TEST_F(LabWindow, ZoomStepsStopAtOneAndAt65535)
{
    POINT inClient = LabToScreen(lab_, 200, 250);
    struct Case {
        DWORD start;   // zoom, margin stays the caption height
        int delta;
        WORD zoom;
    } cases[] = {
        {2, 120, 1}, {1, 120, 1}, {1, -120, 2}, {2, -120, 3},
        {65534, -120, 65535}, {65535, -120, 65535}, {65535, 120, 65534},
        {0, 120, 1}, {0, -120, 1},
    };
    for (const Case& c : cases) {
        SetWindowLongPtrA(lab_, GWLP_USERDATA, (LONG_PTR)(((DWORD)Caption() << 16) | c.start));
        EXPECT_EQ(WheelAt(lab_, inClient, c.delta), 0);
        EXPECT_EQ(UserData(lab_), ((DWORD)Caption() << 16) | c.zoom) << "from " << c.start;
    }
    // The caption and the top band also step the zoom.
    RECT wr;
    GetWindowRect(lab_, &wr);
    SetWindowLongPtrA(lab_, GWLP_USERDATA, (LONG_PTR)(((DWORD)Caption() << 16) | 2));
    WheelAt(lab_, POINT{wr.left + 100, wr.top + 8}, -120);
    EXPECT_EQ(LabZoom(lab_), 3);
    EXPECT_EQ(LabMargin(lab_), Caption());
}

TEST(LabWords, StepStopsAtOneAnd65535)
{
    struct {
        WORD value;
        int step;
        WORD result;
    } cases[] = {
        {0, 1, 1}, {0, -1, 1}, {1, -1, 1}, {2, -1, 1}, {2, 1, 3},
        {65534, 1, 65535}, {65535, 1, 65535}, {65535, -1, 65534},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepLabWord(c.value, c.step), c.result) << c.value << " " << c.step;
}

TEST_F(LabWindow, MarginAtTheTopStaysAt65535)
{
    SetWindowLongPtrA(lab_, GWLP_USERDATA, (LONG_PTR)((0xFFFEu << 16) | 2));
    SetWindowPos(lab_, nullptr, 0, 0, 0, 0, 0x37);
    RECT wr;
    GetWindowRect(lab_, &wr);
    // The whole inside is margin now.
    POINT mid = {wr.left + 200, wr.top + 250};
    ASSERT_TRUE(PlaceCursor(mid.x, mid.y));
    ASSERT_EQ(DefWindowProcA(lab_, WM_NCHITTEST, 0, PackPoint(mid)), HTNOWHERE) << "a huge margin is no part of the frame";
    WheelAt(lab_, mid, -120);
    EXPECT_EQ(UserData(lab_), (0xFFFFu << 16) | 2);
    WheelAt(lab_, mid, -120);
    EXPECT_EQ(UserData(lab_), (0xFFFFu << 16) | 2);
}

TEST_F(LabWindow, WalkFramesEveryBoxOnTheLabWindowDc)
{
    RightPressAt(lab_, LabToScreen(lab_, 100, 90));
    HWND box = HitBoxes(lab_)[0];
    // Hidden, the box leaves its place to the lab window; the walk still visits it and frames
    // its rectangle. Paint the place over first, so that only the walk can draw the frame.
    ShowWindow(box, SW_HIDE);
    Flush();
    RECT wr, br;
    GetWindowRect(lab_, &wr);
    RECT place = ChildRect(box);
    FillClient(lab_, place, RGB(10, 200, 30));
    GetWindowRect(box, &br);
    OffsetRect(&br, -wr.left, -wr.top);
    const COLORREF black = RGB(0, 0, 0);
    ASSERT_EQ(WindowDcPixel(lab_, br.left + 3, br.top), RGB(10, 200, 30));
    POINT away = LabToScreen(lab_, 300, 250);
    ASSERT_TRUE(PlaceCursor(away.x, away.y));
    SendMessageA(lab_, WM_MOUSEMOVE, 0, MAKELPARAM(300, 250));
    for (int x = br.left; x < br.right; ++x) {
        EXPECT_EQ(WindowDcPixel(lab_, x, br.top), black) << x;
        EXPECT_EQ(WindowDcPixel(lab_, x, br.bottom - 1), black) << x;
    }
    for (int y = br.top; y < br.bottom; ++y) {
        EXPECT_EQ(WindowDcPixel(lab_, br.left, y), black) << y;
        EXPECT_EQ(WindowDcPixel(lab_, br.right - 1, y), black) << y;
    }
    // Inside stays as it was.
    EXPECT_EQ(WindowDcPixel(lab_, br.left + 5, br.top + 5), RGB(10, 200, 30));
}

TEST_F(LabWindow, SizeWidensTheStripAndKeepsItsTop)
{
    HWND strip = Strip(lab_);
    SetWindowPos(strip, nullptr, 0, 90, 100, 48, SWP_NOZORDER);
    SetWindowPos(lab_, nullptr, 0, 0, 520, 420, SWP_NOMOVE | SWP_NOZORDER);
    Flush();
    RECT cr;
    GetClientRect(lab_, &cr);
    RECT sr = ChildRect(strip);
    EXPECT_EQ(sr.left, 0);
    EXPECT_EQ(sr.top, 90);
    EXPECT_EQ(sr.right, cr.right);
    EXPECT_EQ(sr.bottom - sr.top, 48);
}

TEST_F(LabWindow, StaticsTakeTheClassBackground)
{
    HDC dc = GetDC(lab_);
    EXPECT_EQ((HBRUSH)SendMessageA(lab_, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)Strip(lab_)), CheckerBrush);
    ReleaseDC(lab_, dc);
}

TEST_F(LabWindow, CloseEndsOnlyThatLab)
{
    HWND other = OpenLab();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(SendMessageA(lab_, WM_CLOSE, 0, 0), 0);
    Flush();
    EXPECT_FALSE(IsWindow(lab_));
    EXPECT_TRUE(IsWindow(other));
    EXPECT_TRUE(IsWindow(main_));
    RECT r;
    GetWindowRect(other, &r);
    EXPECT_EQ(r.right - r.left, 450);
}

// Arrow keys are extended keys.
static void ArrowKey(WORD vk, DWORD up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)MapVirtualKeyA(vk, 0);
    in.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | up;
    SendInput(1, &in, sizeof in);
}

namespace {
// Once the system's move or size loop runs, the keys given are released, the mouse moves by
// (30, 20) and Enter ends the loop. Where no loop is expected, the mover goes on after a short look.
std::thread MoveByThenEnter(POINT from, bool loopExpected = true, bool* loopSeen = nullptr,
                            std::vector<WORD> release = {})
{
    const DWORD loopThread = GetCurrentThreadId();
    return std::thread([from, loopThread, loopExpected, loopSeen, release] {
        bool seen = WaitForMoveLoop(loopThread, loopExpected ? 5000 : 300);
        if (loopSeen)
            *loopSeen = seen;
        for (WORD k : release)
            ArrowKey(k, KEYEVENTF_KEYUP);
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dx = (from.x + 30) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = (from.y + 20) * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &in, sizeof in);
        // Enter only once the move has reached the window manager: under Wine the pointer
        // goes by way of X, and on a busy machine Enter could otherwise overtake it.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 2000; Sleep(5)) {
            POINT at;
            if (GetCursorPos(&at) && at.x == from.x + 30 && at.y == from.y + 20)
                break;
        }
        Sleep(200);
        TapKey(VK_RETURN);
    });
}

RECT ScreenRectOf(HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    return r;
}

// Where a window stands: a child in the lab's client area (a move of the lab moves it on the
// screen, not there), the lab on the screen.
RECT PlaceOf(HWND w)
{
    return (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? ChildRect(w) : ScreenRectOf(w);
}
}  // namespace

// Arrows held while the mouse moves: Left (also with Down) moves, Down alone sizes from the
// bottom-right corner; what moves is the box under the cursor, else the strip, else the lab
// window itself. The system's loop ends on Enter.
TEST_F(LabWindow, ArrowChordsMoveOrSizeTheBoxTheStripOrTheLab)
{
    RightPressAt(lab_, LabToScreen(lab_, 100, 90));
    HWND box = HitBoxes(lab_)[0];
    RECT cr;
    GetClientRect(lab_, &cr);
    struct Case {
        const char* what;
        std::vector<WORD> keys;
        HWND moved;
        POINT at;   // client point of the lab
        bool sizes;
    } cases[] = {
        {"Left over the strip moves the strip", {VK_LEFT}, Strip(lab_), {300, 100}, false},
        {"Left elsewhere moves the lab", {VK_LEFT}, lab_, {300, cr.bottom - 20}, false},
        {"Left over a box moves it", {VK_LEFT}, box, {110, 50}, false},
        {"Down over a box sizes it", {VK_DOWN}, box, {110, 50}, true},
        {"Left and Down over a box move it", {VK_LEFT, VK_DOWN}, box, {110, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT before = PlaceOf(c.moved);
        POINT over = LabToScreen(lab_, c.at.x, c.at.y);
        if (c.moved == box) {
            // The box may have moved in an earlier case: aim at its corner again.
            RECT onScreen = ScreenRectOf(box);
            over = POINT{onScreen.left + 10, onScreen.top + 10};
        }
        // The system's loop takes the last message's position as its anchor.
        ASSERT_TRUE(PlaceCursor(over.x, over.y));
        Flush();
        auto allHeld = [&] {
            for (WORD k : c.keys)
                if (!(GetKeyState(k) & 0x8000))
                    return false;
            return true;
        };
        // Under Wine an injected key is now and then lost: pressed again, as a user would.
        for (int press = 0; press < 3 && !allHeld(); ++press) {
            for (WORD k : c.keys)
                ArrowKey(k, KEYEVENTF_KEYUP);
            Flush();
            for (WORD k : c.keys)
                ArrowKey(k, 0);
            PumpUntil(allHeld, 1000);
        }
        ASSERT_TRUE(allHeld());
        // Held until the loop runs: Wine 10 brings the thread's key state up to date with
        // releases not yet taken, so keys released before the chord read as up. The loop
        // itself ignores their releases.
        bool loopSeen = false;
        RECT labBefore = ScreenRectOf(lab_);
        std::thread mover = MoveByThenEnter(over, true, &loopSeen, c.keys);
        SendMessageA(lab_, WM_NCMOUSEMOVE, HTCAPTION, PackPoint(over));
        mover.join();
        Flush();
        RECT after = PlaceOf(c.moved);
        if (EqualRect(&after, &before) && WineMajorVersion() >= 10) {
            // Nothing moved: the command went to this window alone, not to the lab behind it.
            if (c.moved != lab_) {
                RECT labAfter = ScreenRectOf(lab_);
                EXPECT_EQ(labAfter.left, labBefore.left);
                EXPECT_EQ(labAfter.top, labBefore.top);
            }
            GTEST_SKIP() << WineDifference::kArrowChordLoopIdle << " (" << c.what << ", loop "
                         << (loopSeen ? "seen" : "not seen") << ")";
        }
        if (c.sizes) {
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
            EXPECT_GT(after.right, before.right);
            EXPECT_GT(after.bottom, before.bottom);
        } else {
            EXPECT_EQ(after.left - before.left, 30);
            EXPECT_EQ(after.top - before.top, 20);
            EXPECT_EQ(after.right - after.left, before.right - before.left);
        }
        if (c.moved == lab_) {
            SetWindowPos(lab_, nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    }
}

// A left press drags a box only on its part over the strip; above the strip it does nothing.
TEST_F(LabWindow, LeftPressDragsABoxOnlyWhereItOverlapsTheStrip)
{
    RightPressAt(lab_, LabToScreen(lab_, 100, 90));
    HWND box = HitBoxes(lab_)[0];
    RECT strip = ScreenRectOf(Strip(lab_));
    struct Case {
        const char* what;
        int dyFromStripTop;
        bool drags;
    } cases[] = {{"above the strip", -10, false}, {"over the strip", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT before = PlaceOf(box);
        POINT at = {ScreenRectOf(box).left + 10, strip.top + c.dyFromStripTop};
        // The system's loop takes the last message's position as its anchor.
        ASSERT_TRUE(PlaceCursor(at.x, at.y));
        Flush();
        std::thread mover = MoveByThenEnter(at, c.drags);
        SetCursorMessageAt(lab_, at, WM_LBUTTONDOWN);
        mover.join();
        Flush();
        RECT after = PlaceOf(box);
        EXPECT_EQ(after.left - before.left, c.drags ? 30 : 0);
        EXPECT_EQ(after.top - before.top, c.drags ? 20 : 0);
    }
}
