// The map window's zoom and pan. The map of a 1000 x 700 framed window of this process (the
// coarse grid asked, then stopped: what the picture holds costs nothing to draw) is redrawn
// at each zoom from 1x to 16x: a redraw of the picture area at any zoom against one at 1x
// (goal: within 1.3), and for comparison a pan by an arrow key with its redraw (the key's
// handling included) against the same. Last, the
// inspector's refresh while the map pans without a pause (as under a drag): the refreshes
// counted in two seconds against two seconds at rest (goal: at least 0.9).
//
//   bench_map_view.exe [redraws per zoom]      (default 100)
#include "bench_timing.h"
#include "bench_windows.h"
#include "map/window/map_viewport.h"
#include "map/window/map_window.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kTargetClass = "HitScopeBenchViewTarget";
enum { ROUNDS = 9, DEFAULT_REDRAWS = 100, COUNT_MS = 2000 };
int redraws = DEFAULT_REDRAWS;

HitMapStatus StatusOf(HWND map)
{
    HitMapStatus status = {};
    ReadHitMapStatus(map, &status);
    return status;
}

void PumpUntilDone(HWND map)
{
    while (StatusOf(map).end == MAP_RUNNING) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Pump();
    }
}

void Key(HWND map, WPARAM vk)
{
    SendMessageA(map, WM_KEYDOWN, vk, 0);
}

// Milliseconds per redraw of the picture area, one round.
double RedrawMs(HWND map)
{
    RECT area = MapAreaOf(map);
    double start = NowMs();
    for (int i = 0; i < redraws; ++i) {
        InvalidateRect(map, &area, FALSE);
        UpdateWindow(map);
    }
    GdiFlush();
    return (NowMs() - start) / redraws;
}

// Milliseconds per pan by an arrow key, its redraw included: right and left in turn.
double PanMs(HWND map)
{
    double start = NowMs();
    for (int i = 0; i < redraws; ++i) {
        Key(map, i % 2 ? VK_LEFT : VK_RIGHT);
        UpdateWindow(map);
    }
    GdiFlush();
    return (NowMs() - start) / redraws;
}

// The map at 1x, or zoomed in by steps from there (the keys zoom about the centre).
void SetZoomSteps(HWND map, int steps)
{
    for (int i = 0; i < 4; ++i)
        Key(map, VK_SUBTRACT);
    for (int i = 0; i < steps; ++i)
        Key(map, VK_ADD);
    Pump();
}

// At 1x and zoomed by steps in turns, so that a change in the machine's load falls on both:
// the best redraw at each, and the best pan with its redraw zoomed.
struct ZoomTimes {
    double one, zoomed, pan;
};
ZoomTimes TimeZoom(HWND map, int steps)
{
    ZoomTimes best = {1e300, 1e300, 1e300};
    for (int round = 0; round < ROUNDS; ++round) {
        SetZoomSteps(map, 0);
        double ms = RedrawMs(map);
        best.one = ms < best.one ? ms : best.one;
        SetZoomSteps(map, steps);
        ms = RedrawMs(map);
        best.zoomed = ms < best.zoomed ? ms : best.zoomed;
        ms = PanMs(map);
        best.pan = ms < best.pan ? ms : best.pan;
    }
    return best;
}

int refreshTicks = 0;
HWND benchMain = nullptr;

LRESULT CALLBACK CountRefreshes(int code, WPARAM wp, LPARAM lp)
{
    const MSG* msg = (const MSG*)lp;
    if (code == HC_ACTION && wp == PM_REMOVE && msg->hwnd == benchMain && msg->message == WM_TIMER &&
        msg->wParam == REFRESH_TIMER)
        ++refreshTicks;
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Refreshes in COUNT_MS, the thread taking its messages as a run does; pan() between them.
int RefreshesWhile(void (*pan)(HWND), HWND map)
{
    refreshTicks = 0;
    double start = NowMs();
    while (NowMs() - start < COUNT_MS) {
        if (pan)
            pan(map);
        MSG msg;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, pan ? 0 : 5, QS_ALLINPUT) == WAIT_OBJECT_0)
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
    }
    return refreshTicks;
}

// A drag's moves, as fast as the thread takes them: one pan a message loop's turn.
void PanOnce(HWND map)
{
    static int turn = 0;
    PostMessageA(map, WM_KEYDOWN, (turn++ / 8) % 2 ? VK_LEFT : VK_RIGHT, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2)
        redraws = atoi(argv[1]) > 0 ? atoi(argv[1]) : DEFAULT_REDRAWS;
    HWND main = StartBenchMainWindow();
    HWND target = main ? CreateFramedBenchWindow(kTargetClass, "view target", 10, 10, 1000, 700) : nullptr;
    if (!target) {
        printf("cannot create the windows\n");
        return 1;
    }
    SetCursorPos(1270, 1010);
    HWND map = OpenHitMap(main, target);
    while (StatusOf(map).finishedStep == 0 && StatusOf(map).end == MAP_RUNNING) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Pump();
    }
    StopHitMap(map);
    PumpUntilDone(map);
    Pump();
    RECT area = MapAreaOf(map);
    printf("map of a 1000 x 700 framed window, picture area %ld x %ld, %d redraws a round, best of %d taking turns\n",
           area.right - area.left, area.bottom - area.top, redraws, (int)ROUNDS);
    double worst = 0;
    for (int steps = 1, zoom = 2; zoom <= MAP_ZOOM_MAX; ++steps, zoom *= 2) {
        const ZoomTimes t = TimeZoom(map, steps);
        printf("  %2dx: redraw %6.3f ms, at 1x %6.3f ms, ratio %.3f; a pan and its redraw %6.3f ms, ratio %.3f\n", zoom,
               t.zoomed, t.one, t.zoomed / t.one, t.pan, t.pan / t.one);
        worst = t.zoomed / t.one > worst ? t.zoomed / t.one : worst;
    }
    printf("  ratio redraw zoomed / 1x, worst %9.3f   (goal <= 1.3)\n", worst);

    // The refresh with its own timer, at rest and while the map pans at 16x.
    benchMain = main;
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, CountRefreshes, nullptr, GetCurrentThreadId());
    SetTimer(main, REFRESH_TIMER, REFRESH_MS, nullptr);
    const int rest = RefreshesWhile(nullptr, map);
    const int panning = RefreshesWhile(PanOnce, map);
    KillTimer(main, REFRESH_TIMER);
    UnhookWindowsHookEx(hook);
    printf("inspector refreshes in %d ms (%d ms timer)\n", (int)COUNT_MS, (int)REFRESH_MS);
    printf("  at rest                  %9d\n", rest);
    printf("  while the map pans       %9d\n", panning);
    printf("  ratio panning / rest     %9.3f   (goal >= 0.9)\n", rest ? (double)panning / rest : 0.0);
    DestroyWindow(map);
    DestroyWindow(target);
    DestroyWindow(main);
    return 0;
}
