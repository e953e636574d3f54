// The hit-test map against its probes alone. The map of a 400 x 300 framed window of this
// process (its thread is the one that pumps, as for a lab window) against a bare loop of the
// same questions (the window's own answer by SendMessageTimeoutA, DefWindowProcA's) asked by
// a plain thread in row order, nothing kept: the goal is a ratio within 1.2. Then the time
// until the coarse grid of a 400 x 300 window of another process (ht_target.exe, beside this
// program) is painted: the goal is under 1 s.
#include "bench_timing.h"
#include "map/hit_map.h"
#include "map/map_window.h"
#include "bench_windows.h"
#include "win/geometry.h"
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// A 400 x 300 map asks 120,000 points across threads: one turn each is already long.
enum { ROUNDS = 1, FOREIGN_ROUNDS = 3 };
// The size of the window of this process; another size may be given: bench_hit_map.exe W H.
int kWidth = 400, kHeight = 300;
const int kForeignWidth = 400, kForeignHeight = 300;
const char* const kTargetClass = "HitScopeBenchMapTarget";
const char* const kForeignTitle = "bench_hit_map_target";

// Takes every message of this thread until done() holds; sent messages are answered meanwhile.
void PumpUntilDone(const std::function<bool()>& done)
{
    while (!done()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Pump();
    }
}

// The map's questions without the map: the same points, asked from another thread.
void BareProbeLoop(HWND target)
{
    RECT r;
    GetWindowRect(target, &r);
    std::atomic<bool> finished{false};
    std::thread asker([&] {
        long sum = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                DWORD_PTR answer = 0;
                SendMessageTimeoutA(target, WM_NCHITTEST, 0, PackPoint(x, y), SMTO_ABORTIFHUNG, 300, &answer);
                sum += (long)answer + (long)DefWindowProcA(target, WM_NCHITTEST, 0, PackPoint(x, y));
            }
        finished = sum != -1;  // the sum only keeps the calls from being dropped
    });
    PumpUntilDone([&] { return finished.load(); });
    asker.join();
}

HitMapStatus StatusOf(HWND map)
{
    HitMapStatus status = {};
    ReadHitMapStatus(map, &status);
    return status;
}

// A whole map, opened and filled; closed after.
void WholeMap(HWND main, HWND target)
{
    HWND map = OpenHitMap(main, target);
    PumpUntilDone([&] { return StatusOf(map).end != MAP_RUNNING; });
    UpdateWindow(map);
    DestroyWindow(map);
}

// Milliseconds from the opening until the coarse grid is on the screen.
double CoarseGridMs(HWND main, HWND target)
{
    double start = NowMs();
    HWND map = OpenHitMap(main, target);
    PumpUntilDone([&] { return StatusOf(map).finishedStep != 0 || StatusOf(map).end != MAP_RUNNING; });
    UpdateWindow(map);
    double ms = NowMs() - start;
    DestroyWindow(map);
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3) {
        kWidth = atoi(argv[1]);
        kHeight = atoi(argv[2]);
    }
    HWND main = StartBenchMainWindow();
    HWND target = CreateFramedBenchWindow(kTargetClass, "map target", 100, 100, kWidth, kHeight);
    if (!main || !target) {
        printf("cannot create the windows\n");
        return 1;
    }
    SetCursorPos(1270, 1010);
    PumpUntilDone([] { return true; });

    TurnTimes t = BestOfTurns(ROUNDS, [&] { BareProbeLoop(target); }, [&] { WholeMap(main, target); });
    printf("hit-test map of a %d x %d framed window of this process (%d points)\n", kWidth, kHeight,
           kWidth * kHeight);
    printf("  bare probe loop          %9.2f ms   (best of %d, taking turns; %.1f us a point)\n", t.a,
           (int)ROUNDS, t.a * 1000.0 / (kWidth * kHeight));
    printf("  whole map                %9.2f ms\n", t.b);
    printf("  ratio map / bare         %9.3f   (goal <= 1.2)\n", t.b / t.a);
    DestroyWindow(target);

    ForeignBenchTarget foreignTarget(kForeignTitle, "--life 3600000 --rect 100 100 400 300 --area 20 40 120 90 7");
    HWND foreign = foreignTarget.window();
    if (!foreign) {
        printf("cannot start ht_target.exe beside this program\n");
        return 1;
    }
    double best = 1e300;
    for (int i = 0; i < FOREIGN_ROUNDS; ++i) {
        double ms = CoarseGridMs(main, foreign);
        best = ms < best ? ms : best;
    }
    printf("coarse grid (%d points, step %d) of a %d x %d window of another process\n",
           MapProbeCount(kForeignWidth, kForeignHeight, MAP_COARSEST_STEP), (int)MAP_COARSEST_STEP, kForeignWidth,
           kForeignHeight);
    printf("  until painted            %9.2f ms   (best of %d; goal < 1000 ms)\n", best, (int)FOREIGN_ROUNDS);
    printf("  ratio to the goal        %9.3f\n", best / 1000.0);
    DestroyWindow(main);
    return 0;
}
