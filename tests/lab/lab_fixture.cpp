/*
 * Gives tests lab windows to work on, sends them mouse messages and reads their pixels back.
 * OpenLab records each window it obtains, SetUp opens the first one, and TearDown destroys those
 * that still exist before the base fixture is torn down. For the magnified view,
 * CreatePatternWindow shows a grid whose colours PatternColour can compute for any point, and
 * CheckViewShowsPattern uses ViewOf and PieceOf to work out which grid pixel a sampled view pixel
 * should show.
 */
#include "lab_fixture.h"
#include "app/main_window.h"
#include "model/state.h"
#include "win/geometry.h"
#include <cstring>

void LabTest::SetUp()
{
    InspectorTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check a
    // lab would be opened on a half-built fixture.
    if (HasFatalFailure())
        return;
    lab_ = OpenLab();
    ASSERT_NE(lab_, nullptr);
}

void LabTest::TearDown()
{
    for (HWND lab : labs_)
        if (IsWindow(lab))
            DestroyWindow(lab);
    Flush();
    InspectorTest::TearDown();
}

HWND LabTest::OpenLab()
{
    HWND lab = OpenLabWindow();
    if (lab)
        labs_.push_back(lab);
    Flush();
    return lab;
}

POINT LabToScreen(HWND lab, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(lab, &p);
    return p;
}

RECT ChildRect(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    // The rectangle is passed as two points, its corners, and comes back in the parent's client
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), (POINT*)&r, 2);
    return r;
}

std::vector<HWND> HitBoxes(HWND lab)
{
    std::vector<HWND> boxes;
    for (HWND c = GetWindow(lab, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetWindowLongPtrA(c, GWLP_ID) != 2000)
            boxes.push_back(c);
    return boxes;
}

LRESULT SetCursorMessageAt(HWND lab, POINT screen, UINT mouse)
{
    EXPECT_TRUE(PlaceCursor(screen.x, screen.y));
    // The window is asked for its own hit code first, because WM_SETCURSOR carries that code in
    // the low word of lParam and the mouse message in the high word.
    LRESULT ht = SendMessageA(lab, WM_NCHITTEST, 0, PackPoint(screen));
    return SendMessageA(lab, WM_SETCURSOR, (WPARAM)lab, MAKELPARAM((WORD)ht, mouse));
}

LRESULT RightPressAt(HWND lab, POINT screen)
{
    return SetCursorMessageAt(lab, screen, WM_RBUTTONDOWN);
}

LRESULT WheelAt(HWND lab, POINT screen, int delta)
{
    EXPECT_TRUE(PlaceCursor(screen.x, screen.y));
    // The casts keep the sign of delta within 16 bits: -120 becomes 0xFF88 in the high word.
    return SendMessageA(lab, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)delta), PackPoint(screen));
}

std::string ExpectedStripText(int zoom, int margin, const char* name)
{
    return " <1:" + std::to_string(zoom) + ">    <+" + std::to_string(margin) + ">    <" + name +
           "> \r\n MouseWheel: <zoom>/<shift>/<ht>;  Right-Click: create/del/mark; \r\n"
           " Cursor+Left/Down Arrow: move/size;  CapsLock: aim;  Shift/Ctrl/Alt: print hw ";
}

COLORREF WindowDcPixel(HWND w, int x, int y)
{
    HDC dc = GetWindowDC(w);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
}

void FillClient(HWND w, const RECT& r, COLORREF colour)
{
    HDC dc = GetDC(w);
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(w, dc);
    // GDI may hold drawing calls back in a batch; flushing sends the fill out before the caller
    // goes on to look at the window.
    GdiFlush();
}

// ---- the pattern window ----

COLORREF PatternColour(int x, int y)
{
    // All pixels of a cell share one colour. For cell column 1, row 0 it is RGB(60, 7, 131).
    int cx = x / CELL, cy = y / CELL;
    return RGB((cx * 47 + 13) % 256, (cy * 89 + 7) % 256, ((cx + cy) * 31 + 100) % 256);
}

static void PaintPattern(HWND w, HDC dc)
{
    RECT rc;
    GetClientRect(w, &rc);
    for (int y = 0; y < rc.bottom; y += CELL)
        for (int x = 0; x < rc.right; x += CELL) {
            RECT cell = {x, y, x + CELL, y + CELL};
            HBRUSH b = CreateSolidBrush(PatternColour(x, y));
            FillRect(dc, &cell, b);
            DeleteObject(b);
        }
}

static LRESULT CALLBACK PatternProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        PaintPattern(w, dc);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintPattern(w, (HDC)wp);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

HWND CreatePatternWindow(int x, int y, int width, int height)
{
    static HBRUSH background;
    // The class is registered once per process, and its background brush is kept because later
    // windows of the class still use it.
    static bool registered;
    if (!registered) {
        background = CreateSolidBrush(PATTERN_BACKGROUND);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PatternProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = background;
        wc.lpszClassName = "LabTestPattern";
        registered = RegisterClassA(&wc) != 0;
    }
    HWND w = CreateWindowExA(WS_EX_TOPMOST, "LabTestPattern", "", WS_POPUP | WS_VISIBLE, x, y, width,
                             height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(w, nullptr);
    UpdateWindow(w);
    Flush();
    return w;
}

MagnifierView ViewOf(HWND lab, int zoom)
{
    RECT s;
    GetWindowRect(GetDlgItem(lab, 2000), &s);
    MapWindowPoints(HWND_DESKTOP, lab, (POINT*)&s, 2);
    RECT c;
    GetClientRect(lab, &c);
    MagnifierView v;
    v.top = s.bottom + 1;
    v.width = c.right;
    v.height = c.bottom - s.bottom;
    v.sw = v.width / zoom;
    v.sh = v.height / zoom;
    return v;
}

// The piece pixel a view pixel shows, up to one pixel of rounding in the stretch.
static int PieceOf(int d, int piece, int view)
{
    // Scales the centre of pixel d in whole numbers. With a piece of 50 and a view of 200, d = 5
    // gives 550 / 400, so piece pixel 1.
    return (int)(((2LL * d + 1) * piece) / (2LL * view));
}

static bool InsideCell(int p)
{
    // The second remainder makes negative positions count correctly. Offsets 1 and 2 leave a pixel
    // of room on both sides when a cell has at least four, so a rounding error of one stays within
    // the same colour.
    int r = ((p % CELL) + CELL) % CELL;
    return r == 1 || r == 2;
}

// Samples every third pixel and returns how many were compared, so that a caller can tell a match
// from a run that compared nothing. Piece pixels at the edge, points outside the pattern and
// points near a cell border are skipped.
int CheckViewShowsPattern(HWND lab, int zoom, POINT origin, int patternW, int patternH)
{
    MagnifierView v = ViewOf(lab, zoom);
    Capture shot = GrabClientDc(lab);
    int compared = 0, failures = 0;
    for (int vy = v.top; vy < shot.height; vy += 3) {
        int j = PieceOf(vy - v.top, v.sh, v.height);
        int py = origin.y + j;
        if (j < 1 || j > v.sh - 2 || py < 0 || py >= patternH || !InsideCell(py))
            continue;
        for (int vx = 0; vx < v.width; vx += 3) {
            int i = PieceOf(vx, v.sw, v.width);
            int px = origin.x + i;
            if (i < 1 || i > v.sw - 2 || px < 0 || px >= patternW || !InsideCell(px))
                continue;
            ++compared;
            COLORREF want = PatternColour(px, py), got = shot.at(vx, vy);
            if (got != want && ++failures <= 5)
                ADD_FAILURE() << "view (" << vx << "," << vy << ") shows " << std::hex << got
                              << ", pattern (" << std::dec << px << "," << py << ") is " << std::hex << want;
        }
    }
    return compared;
}
