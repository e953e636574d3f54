// One magnifier redraw of a new lab window (450 x 400, zoom 2), against the same platform
// calls made back to back without the inspector's logic: the lab's client DC, DeepestWindowAt,
// the source's window DC, a memory DC and bitmap, BitBlt, FrameRect, StretchBlt.
// Prints microseconds per redraw and the ratio; the goal is a ratio under 1.3.
#include "bench_timing.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "model/state.h"
#include "inspect/window_tree.h"
#include "lab/lab_window.h"
#include "lab/magnifier.h"
#include <algorithm>
#include <stdio.h>
#include <vector>

namespace {

const int ROUNDS = 9;
const int PER_ROUND = 200;
const double GOAL = 1.3;

struct Layout {
    int top, width, height, sw, sh;
};

Layout LayoutOf(HWND lab, int zoom)
{
    RECT s, c;
    GetWindowRect(GetDlgItem(lab, ID_STRIP), &s);
    MapWindowPoints(HWND_DESKTOP, lab, (POINT*)&s, 2);
    GetClientRect(lab, &c);
    Layout l = {s.bottom, c.right, c.bottom - s.bottom, 0, 0};
    l.sw = l.width / zoom;
    l.sh = l.height / zoom;
    return l;
}

void InspectorRedraw(HWND lab, POINT cursor)
{
    HDC dc = GetDC(lab);
    DrawMagnifier(lab, dc, cursor.x, cursor.y, 0);
    ReleaseDC(lab, dc);
}

void BareRedraw(HWND lab, POINT cursor, const Layout& l)
{
    HDC dc = GetDC(lab);
    HWND source = DeepestWindowAt(cursor);
    RECT r;
    GetWindowRect(source, &r);
    HDC wdc = GetWindowDC(source);
    HDC mem = CreateCompatibleDC(wdc);
    HBITMAP bmp = CreateCompatibleBitmap(wdc, l.sw, l.sh);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, l.sw, l.sh, wdc, cursor.x - r.left - l.sw / 2, cursor.y - r.top - l.sh / 2, 0x40CC0020);
    RECT frame = {0, 0, l.sw, l.sh};
    FrameRect(mem, &frame, CheckerBrush);
    StretchBlt(dc, 0, l.top + 1, l.width, l.height, mem, 0, 0, l.sw, l.sh, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(source, wdc);
    ReleaseDC(lab, dc);
}

template <class F>
double MicrosPerCall(F f)
{
    double start = NowMs();
    for (int i = 0; i < PER_ROUND; ++i)
        f();
    GdiFlush();
    return (NowMs() - start) * 1000.0 / PER_ROUND;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main()
{
    AppInstance = GetModuleHandleA(nullptr);
    CreateSharedFont();
    RegisterInspectorClasses(AppInstance);
    HWND lab = OpenLabWindow();
    // Something to magnify: a plain window away from the lab, the cursor at its centre.
    HWND source = CreateWindowExA(WS_EX_TOPMOST, "Static", "magnify me", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                  700, 100, 300, 300, nullptr, nullptr, AppInstance, nullptr);
    if (!lab || !source) {
        printf("magnifier: cannot create the windows\n");
        return 1;
    }
    Pump();
    POINT cursor = {850, 250};
    SetCursorPos(cursor.x, cursor.y);
    Pump();
    Layout l = LayoutOf(lab, 2);

    // Warm-up, then rounds that alternate the two, so that drift hits both alike.
    MicrosPerCall([&] { BareRedraw(lab, cursor, l); });
    MicrosPerCall([&] { InspectorRedraw(lab, cursor); });
    std::vector<double> bare, inspector;
    for (int r = 0; r < ROUNDS; ++r) {
        bare.push_back(MicrosPerCall([&] { BareRedraw(lab, cursor, l); }));
        inspector.push_back(MicrosPerCall([&] { InspectorRedraw(lab, cursor); }));
        Pump();
    }
    double b = Median(bare), m = Median(inspector);
    double ratio = m / b;
    printf("magnifier redraw, lab 450 x 400 at zoom 2 (piece %d x %d -> %d x %d), %d rounds of %d:\n",
           l.sw, l.sh, l.width, l.height, ROUNDS, PER_ROUND);
    printf("  calls back to back : %8.1f us per redraw (median)\n", b);
    printf("  DrawMagnifier      : %8.1f us per redraw (median)\n", m);
    printf("  ratio              : %8.2f  (goal < %.1f: %s)\n", ratio, GOAL, ratio < GOAL ? "met" : "NOT met");

    DestroyWindow(source);
    DestroyWindow(lab);
    UnregisterInspectorClasses(AppInstance);
    DeleteSharedObjects();
    return 0;
}
