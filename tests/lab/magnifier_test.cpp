#include "lab_fixture.h"
#include "model/state.h"
#include "inspect/keys.h"
#include "lab/lab_window.h"
#include "lab/magnifier.h"
#include "win/feedback.h"
#include "win/geometry.h"
#include <functional>

namespace {

const int PX = 760, PY = 120, PW = 300, PH = 300;   // the pattern window
const COLORREF MARKER = RGB(10, 200, 30);

// Cursor at the pattern's centre; the piece's origin in the pattern's coordinates.
POINT CentreOrigin(const MagnifierView& v) { return POINT{PW / 2 - v.sw / 2, PH / 2 - v.sh / 2}; }

void Refresh(HWND lab, DWORD mask)
{
    SendMessageA(lab, RefreshMessage, 0, (LPARAM)mask);
    GdiFlush();
}

}  // namespace

class Magnifier : public LabTest {
protected:
    void SetUp() override
    {
        LabTest::SetUp();
        if (HasFatalFailure())
            return;
        pattern_ = CreatePatternWindow(PX, PY, PW, PH);
        ASSERT_NE(pattern_, nullptr);
        ASSERT_TRUE(PlaceCursor(PX + PW / 2, PY + PH / 2));
        Flush();
    }
    void TearDown() override
    {
        if (IsWindow(pattern_))
            DestroyWindow(pattern_);
        LabTest::TearDown();
    }
    // Paints the whole magnifier area, and the row above it, with MARKER.
    void MarkView(HWND lab)
    {
        MagnifierView v = ViewOf(lab, 2);
        RECT r = {0, v.top - 1, v.width, v.top + v.height};
        FillClient(lab, r, MARKER);
    }
    bool ViewUntouched(HWND lab)
    {
        MagnifierView v = ViewOf(lab, 2);
        Capture shot = GrabClientDc(lab);
        for (int y = v.top - 1; y < shot.height; y += 7)
            for (int x = 0; x < v.width; x += 7)
                if (shot.at(x, y) != MARKER)
                    return false;
        return true;
    }
    HWND pattern_ = nullptr;
};

TEST_F(Magnifier, ShowsThePatternUnderTheCursorEnlargedByTheZoom)
{
    for (int zoom : {2, 1, 3}) {
        SCOPED_TRACE(zoom);
        SetWindowLongPtrA(lab_, GWLP_USERDATA, (LONG_PTR)MAKELONG(zoom, LabMargin(lab_)));
        MarkView(lab_);
        Refresh(lab_, 0);
        MagnifierView v = ViewOf(lab_, zoom);
        EXPECT_GT(CheckViewShowsPattern(lab_, zoom, CentreOrigin(v), PW, PH), 500);
    }
}

TEST_F(Magnifier, LeavesTheRowUnderTheStripAndFramesThePiece)
{
    MarkView(lab_);
    Refresh(lab_, 0);
    MagnifierView v = ViewOf(lab_, 2);
    Capture shot = GrabClientDc(lab_);
    for (int x = 0; x < v.width; x += 5)
        EXPECT_EQ(shot.at(x, v.top - 1), MARKER) << x;
    // The piece's checker border, two pixels wide at zoom 2, is black and white.
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    int border = 0;
    for (int x = 4; x < v.width - 4; ++x) {
        COLORREF c = shot.at(x, v.top);
        EXPECT_TRUE(c == white || c == black) << x;
        border += c == black;
    }
    EXPECT_GT(border, v.width / 4);
    EXPECT_LT(border, v.width * 3 / 4);
}

TEST_F(Magnifier, CapsLockAddsFourRedAimPixels)
{
    Flush();
    bool wasOn = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (!wasOn) {
        TapKey(VK_CAPITAL);
        PumpUntil([] { return (GetKeyState(VK_CAPITAL) & 1) != 0; }, 1000);
    }
    bool on = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (on) {
        MarkView(lab_);
        Refresh(lab_, 0);
    }
    if (!wasOn) {
        TapKey(VK_CAPITAL);
        PumpUntil([] { return (GetKeyState(VK_CAPITAL) & 1) == 0; }, 1000);
    }
    ASSERT_TRUE(on) << "an injected CapsLock toggles it";

    MagnifierView v = ViewOf(lab_, 2);
    Capture shot = GrabClientDc(lab_);
    const COLORREF red = RGB(255, 0, 0);
    auto viewOf = [&](int i, int j) {
        return shot.at((2 * i + 1) * v.width / (2 * v.sw), v.top + (2 * j + 1) * v.height / (2 * v.sh));
    };
    int cx = v.sw / 2, cy = v.sh / 2;
    EXPECT_EQ(viewOf(cx - 1, cy - 1), red);
    EXPECT_EQ(viewOf(cx + 1, cy - 1), red);
    EXPECT_EQ(viewOf(cx + 1, cy + 1), red);
    EXPECT_EQ(viewOf(cx - 1, cy + 1), red);
    // The centre and its direct neighbours stay as captured.
    POINT o = CentreOrigin(v);
    EXPECT_EQ(viewOf(cx, cy), PatternColour(o.x + cx, o.y + cy));
    EXPECT_NE(viewOf(cx, cy - 1), red);
    EXPECT_NE(viewOf(cx - 1, cy), red);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, wasOn ? 1 : 0) << "CapsLock restored";
}

// With Shift, Ctrl or Alt the view shows TargetWindow from its top-left corner, wherever the
// cursor is. Wine's WM_PRINT (and PrintWindow, which is WM_PRINT there) draws no frame or
// children, which this frameless, childless popup does not need.
TEST_F(Magnifier, PrintKeysShowTheTargetWindowsTopLeft)
{
    TargetWindow = pattern_;
    ASSERT_TRUE(PlaceCursor(1200, 1000));
    const DWORD masks[] = {KM_CONTROL, KM_SHIFT, KM_ALT, KM_ALT | KM_LBUTTON, KM_CONTROL | KM_ALT};
    for (DWORD mask : masks) {
        SCOPED_TRACE(testing::Message() << "mask " << std::hex << mask);
        MarkView(lab_);
        Refresh(lab_, mask);
        EXPECT_GT(CheckViewShowsPattern(lab_, 2, POINT{0, 0}, PW, PH), 500);
    }
}

TEST_F(Magnifier, ShiftWithCtrlAsksOnlyForFrameAndBackground)
{
    TargetWindow = pattern_;
    MarkView(lab_);
    Refresh(lab_, KM_SHIFT | KM_CONTROL);
    MagnifierView v = ViewOf(lab_, 2);
    Capture shot = GrabClientDc(lab_);
    int background = 0;
    for (int y = v.top + 8; y < v.top + v.height - 8; y += 9)
        for (int x = 8; x < v.width - 8; x += 9)
            background += shot.at(x, y) == PATTERN_BACKGROUND;
    EXPECT_GT(background, 400);
    EXPECT_EQ(shot.at(v.width / 2, v.top + v.height / 2), PATTERN_BACKGROUND);
}

TEST_F(Magnifier, MissingOrVanishedTargetPaintsNothingQuietly)
{
    HWND gone = CreatePatternWindow(PX, PY + 350, 40, 40);
    DestroyWindow(gone);
    const HWND targets[] = {nullptr, gone};
    const DWORD masks[] = {KM_CONTROL, KM_SHIFT, KM_ALT};
    long beeps = BeepCount();
    for (HWND t : targets)
        for (DWORD mask : masks) {
            TargetWindow = t;
            MarkView(lab_);
            Refresh(lab_, mask);
            EXPECT_TRUE(ViewUntouched(lab_)) << "mask " << mask;
        }
    EXPECT_EQ(BeepCount(), beeps);
}

TEST_F(Magnifier, HungTargetIsNotPrinted)
{
    ForeignTarget target("--rect 700 560 200 200");
    ASSERT_NE(target.window(), nullptr);
    target.Hang();
    TargetWindow = target.window();
    for (DWORD mask : {(DWORD)KM_SHIFT, (DWORD)KM_ALT, (DWORD)(KM_SHIFT | KM_CONTROL)}) {
        MarkView(lab_);
        Refresh(lab_, mask);   // returns: the redraw does not wait for the hung window
        EXPECT_TRUE(ViewUntouched(lab_)) << "mask " << mask;
    }
    // A copy from the screen needs nothing from the target's thread.
    MarkView(lab_);
    Refresh(lab_, KM_CONTROL);
    EXPECT_FALSE(ViewUntouched(lab_));
}

TEST_F(Magnifier, ZeroZoomFromOutsideShowsThePictureUnenlarged)
{
    SetWindowLongPtrA(lab_, GWLP_USERDATA, (LONG_PTR)MAKELONG(0, LabMargin(lab_)));
    MarkView(lab_);
    Refresh(lab_, 0);
    MagnifierView v = ViewOf(lab_, 1);
    EXPECT_GT(CheckViewShowsPattern(lab_, 1, CentreOrigin(v), PW, PH), 500);
}

TEST_F(Magnifier, NothingPaintedWhenTheStripEndsBelowTheClientArea)
{
    RECT cr;
    GetClientRect(lab_, &cr);
    MarkView(lab_);
    SetWindowPos(Strip(lab_), nullptr, 0, cr.bottom - 10, cr.right, 48, SWP_NOZORDER | SWP_NOREDRAW);
    Refresh(lab_, 0);
    Capture shot = GrabClientDc(lab_);
    EXPECT_EQ(shot.at(cr.right / 2, cr.bottom - 20), MARKER);
}

// The area the redraw uses is kept, not asked for: it follows the strip moved and sized (by
// anyone's SetWindowPos, as by the arrow chords' move loop), the lab sized and its margin
// stepped; after each the redraw shows the pattern where the system's layout puts the view.
TEST_F(Magnifier, KeptAreaFollowsTheStripAndTheLab)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> change;
    } cases[] = {
        {"strip moved down", [this](HWND lab) { SetWindowPos(Strip(lab), nullptr, 0, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
        {"strip made taller", [this](HWND lab) { SetWindowPos(Strip(lab), nullptr, 0, 0, 300, 70, SWP_NOMOVE | SWP_NOZORDER); }},
        {"lab made larger", [](HWND lab) { SetWindowPos(lab, nullptr, 0, 0, 520, 470, SWP_NOMOVE | SWP_NOZORDER); }},
        {"margin stepped",
         [](HWND lab) {
             SetWindowLongPtrA(lab, GWLP_USERDATA, (LONG_PTR)MAKELONG(2, LabMargin(lab) + 6));
             SetWindowPos(lab, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(lab_);
        Flush();
        MagnifierView v = ViewOf(lab_, 2);
        MagnifierArea kept = LabMagnifierArea(lab_);
        EXPECT_EQ(kept.top + 1, v.top);
        EXPECT_EQ(kept.width, v.width);
        EXPECT_EQ(kept.height, v.height);
        ASSERT_TRUE(PlaceCursor(PX + PW / 2, PY + PH / 2));
        MarkView(lab_);
        Refresh(lab_, 0);
        EXPECT_GT(CheckViewShowsPattern(lab_, 2, CentreOrigin(v), PW, PH), 500);
    }
}

TEST_F(Magnifier, TwoLabsEachPaintWithTheirOwnZoom)
{
    HWND second = OpenLab();
    ASSERT_NE(second, nullptr);
    SetWindowPos(second, nullptr, 790, 580, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowLongPtrA(second, GWLP_USERDATA, (LONG_PTR)MAKELONG(3, LabMargin(second)));
    Flush();
    ASSERT_TRUE(PlaceCursor(PX + PW / 2, PY + PH / 2));
    MarkView(lab_);
    MarkView(second);
    BroadcastRefresh(0);
    GdiFlush();
    EXPECT_GT(CheckViewShowsPattern(lab_, 2, CentreOrigin(ViewOf(lab_, 2)), PW, PH), 500);
    EXPECT_GT(CheckViewShowsPattern(second, 3, CentreOrigin(ViewOf(second, 3)), PW, PH), 500);
}

// The redraw right after a wheel step follows the keys, not the bits of the cursor's x.
TEST_F(Magnifier, WheelRedrawUsesTheKeysHeldNow)
{
    TargetWindow = pattern_;
    RECT cr;
    GetClientRect(lab_, &cr);
    POINT p = LabToScreen(lab_, 200, cr.bottom - 30);
    p.x = 0x10C;   // bits 5..7 of x clear: the position alone would ask for no print key
    ASSERT_EQ(p.x & 0xE0, 0);
    KeyDown(VK_CONTROL);
    Flush();
    ASSERT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    MarkView(lab_);
    WheelAt(lab_, p, -120);
    GdiFlush();
    KeyUp(VK_CONTROL);
    ASSERT_EQ(LabZoom(lab_), 3);
    EXPECT_GT(CheckViewShowsPattern(lab_, 3, POINT{0, 0}, PW, PH), 300);
}

// Nothing calls the lab here but the inspector itself: its refresh timer, then (with the timer
// stopped) a move of its main window.
TEST_F(Magnifier, FollowsTheCursorThroughTheRefreshAndTheMainWindowsMoves)
{
    MagnifierView v = ViewOf(lab_, 2);
    const POINT stops[] = {{PX + PW / 2, PY + PH / 2}, {PX + 90, PY + 70}};
    SetTimer(main_, REFRESH_TIMER, REFRESH_MS, nullptr);
    for (POINT at : stops) {
        ASSERT_TRUE(PlaceCursor(at.x, at.y));
        MarkView(lab_);
        POINT origin = {at.x - PX - v.sw / 2, at.y - PY - v.sh / 2};
        EXPECT_TRUE(PumpUntil([&] { return !ViewUntouched(lab_); }, 1000)) << "the refresh timer redraws";
        PumpFor(3 * REFRESH_MS);
        EXPECT_GT(CheckViewShowsPattern(lab_, 2, origin, PW, PH), 500);
    }
    StopTimer();
    Flush();
    ASSERT_TRUE(PlaceCursor(PX + 200, PY + 210));
    MarkView(lab_);
    PumpFor(5 * REFRESH_MS);
    ASSERT_TRUE(ViewUntouched(lab_)) << "nothing else redraws the magnifier";
    RECT r;
    GetWindowRect(main_, &r);
    SetWindowPos(main_, nullptr, r.left + 7, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Flush();
    EXPECT_GT(CheckViewShowsPattern(lab_, 2, POINT{200 - v.sw / 2, 210 - v.sh / 2}, PW, PH), 500);
    SetWindowPos(main_, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
const COLORREF ON_SCREEN = RGB(0, 160, 0), PRINTED = RGB(0, 0, 200);

// Paints ON_SCREEN for the screen and PRINTED when asked through WM_PRINTCLIENT; erases
// nothing, so a print of only the frame and background leaves the piece as it was.
LRESULT CALLBACK TwoFacedProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    RECT rc;
    GetClientRect(w, &rc);
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        HBRUSH b = CreateSolidBrush(ON_SCREEN);
        FillRect(dc, &rc, b);
        DeleteObject(b);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        HBRUSH b = CreateSolidBrush(PRINTED);
        FillRect((HDC)wp, &rc, b);
        DeleteObject(b);
        return 0;
    }
    }
    return DefWindowProcA(w, msg, wp, lp);
}

HWND CreateTwoFacedWindow(int x, int y, int width, int height)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TwoFacedProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HitScopeTestTwoFaced";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                             wc.hInstance, nullptr);
    UpdateWindow(w);
    return w;
}
}  // namespace

// Each print key takes its own picture of TargetWindow: Ctrl copies the screen, Shift and Alt
// have the window print itself (Alt through PrintWindow, which under Wine is plain WM_PRINT),
// and Shift with Ctrl asks for no client area at all.
TEST_F(Magnifier, EachPrintKeyTakesItsOwnPicture)
{
    HWND twoFaced = CreateTwoFacedWindow(PX, PY + 320, PW, PH);
    ASSERT_NE(twoFaced, nullptr);
    Flush();
    ASSERT_EQ(ScreenPixel(PX + 100, PY + 395), ON_SCREEN);
    TargetWindow = twoFaced;
    MagnifierView v = ViewOf(lab_, 2);
    const struct {
        const char* what;
        DWORD mask;
        COLORREF shown;   // CLR_INVALID: neither picture
    } cases[] = {
        {"Ctrl: the screen", KM_CONTROL, ON_SCREEN},
        {"Shift: the printed window", KM_SHIFT, PRINTED},
        {"Alt: the printed window", KM_ALT, PRINTED},
        {"Shift and Ctrl: frame and background only", KM_SHIFT | KM_CONTROL, CLR_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkView(lab_);
        Refresh(lab_, c.mask);
        Capture shot = GrabClientDc(lab_);
        COLORREF centre = shot.at(v.width / 2, v.top + v.height / 2);
        if (c.shown == CLR_INVALID) {
            EXPECT_NE(centre, ON_SCREEN);
            EXPECT_NE(centre, PRINTED);
        } else {
            EXPECT_EQ(centre, c.shown);
        }
    }
    DestroyWindow(twoFaced);
}
