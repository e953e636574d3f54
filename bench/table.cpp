// What the table costs the main window. Every mouse move over the inspector hit-tests it, and
// its WM_NCHITTEST classifies the point against the lab static and the table before answering:
// timed against DefWindowProcA on the same window and points, the answer a window without the
// table would give (the goal: within a few times that, so a region scan of the inspector's own
// window stays as quick as one of any window of this process). And one painting of the table, the drag strip, the command box and the help
// lines into a memory DC, against clearing the same DC.
#include "bench_timing.h"
#include "app/startup.h"
#include "model/state.h"
#include "table/table_paint.h"
#include "win/gdi.h"
#include "win/geometry.h"
#include <cstdio>
#include <vector>

namespace {

enum { ROUNDS = 9, HIT_REPEATS = 200, PAINT_REPEATS = 50 };

// A column of points down the table and past its bottom, in screen coordinates.
std::vector<LPARAM> TablePoints(HWND main)
{
    std::vector<LPARAM> points;
    for (int y = TableTop - 8; y < TableTop + 440; y += 4) {
        POINT p = {60, y};
        ClientToScreen(main, &p);
        points.push_back(PackPoint(p));
    }
    return points;
}

}  // namespace

int main()
{
    HWND main = StartBenchMainWindow();
    if (!main) {
        printf("cannot create the main window\n");
        return 1;
    }
    ShowWindow(main, SW_SHOWNOACTIVATE);
    UpdateWindow(main);
    Pump();

    std::vector<LPARAM> points = TablePoints(main);
    volatile LRESULT sink = 0;
    TurnTimes hit = BestOfTurns(
        ROUNDS,
        [&] {
            for (int i = 0; i < HIT_REPEATS; ++i)
                for (LPARAM p : points)
                    sink = sink + DefWindowProcA(main, WM_NCHITTEST, 0, p);
        },
        [&] {
            for (int i = 0; i < HIT_REPEATS; ++i)
                for (LPARAM p : points)
                    sink = sink + SendMessageA(main, WM_NCHITTEST, 0, p);
        });
    double calls = (double)HIT_REPEATS * (double)points.size();
    printf("main window hit-test over %d points down the table (best of %d runs each, taking turns)\n",
           (int)points.size(), (int)ROUNDS);
    printf("  DefWindowProcA                      %8.3f us per point\n", hit.a * 1000.0 / calls);
    printf("  WM_NCHITTEST of the main window     %8.3f us per point\n", hit.b * 1000.0 / calls);
    printf("  ratio own / default                 %8.3f\n", hit.b / hit.a);

    // The platform calls a classification needs, one by one. GetDlgItem is a server round trip
    // under Wine, which is why the lab static is looked up once per main window.
    const int parts = HIT_REPEATS * (int)points.size();
    HWND lab = GetDlgItem(main, ID_LABSTATIC);
    double start = NowMs();
    for (int i = 0; i < parts; ++i)
        sink = sink + (LRESULT)GetDlgItem(main, ID_LABSTATIC);
    double dlgItem = NowMs() - start;
    RECT labRect;
    start = NowMs();
    for (int i = 0; i < parts; ++i)
        sink = sink + GetWindowRect(lab, &labRect);
    double windowRect = NowMs() - start;
    start = NowMs();
    for (int i = 0; i < parts; ++i) {
        POINT p = {i & 255, 100};
        sink = sink + MapWindowPoints(HWND_DESKTOP, main, &p, 1);
    }
    double mapPoints = NowMs() - start;
    printf("  for comparison, one call of\n");
    printf("    GetDlgItem (not made per point)   %8.3f us\n", dlgItem * 1000.0 / parts);
    printf("    GetWindowRect                     %8.3f us\n", windowRect * 1000.0 / parts);
    printf("    MapWindowPoints                   %8.3f us\n", mapPoints * 1000.0 / parts);

    RECT client;
    GetClientRect(main, &client);
    ScopedDC screen = ScopedDC::Client(nullptr);
    ScopedMemDC mem(screen);
    ScopedBitmap bitmap(CreateCompatibleBitmap(screen, client.right, client.bottom));
    ScopedSelect selected(mem, bitmap);
    HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
    TurnTimes paint = BestOfTurns(
        ROUNDS,
        [&] {
            for (int i = 0; i < PAINT_REPEATS; ++i)
                FillRect(mem, &client, white);
            GdiFlush();
        },
        [&] {
            for (int i = 0; i < PAINT_REPEATS; ++i) {
                FillRect(mem, &client, white);
                PaintClientArea(mem, i & 1);
            }
            GdiFlush();
        });
    printf("one painting into a %ld x %ld memory DC, locked and unlocked in turn\n", client.right, client.bottom);
    printf("  clear only                          %8.1f us\n", paint.a * 1000.0 / PAINT_REPEATS);
    printf("  clear + PaintClientArea             %8.1f us\n", paint.b * 1000.0 / PAINT_REPEATS);
    printf("  ratio paint / clear                 %8.1f\n", paint.b / paint.a);

    DestroyWindow(main);
    UnregisterInspectorClasses(AppInstance);
    return 0;
}
