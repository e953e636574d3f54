// The hit-test map against its probes alone. The map of a 400 x 300 framed window of this
// process (its thread is the one that pumps, as for a lab window) against a bare loop of the
// same questions (the window's own answer by SendMessageTimeoutA, DefWindowProcA's) asked by
// a plain thread in row order, nothing kept: the goal is a ratio within 1.2. Then, for windows
// of another process (ht_target.exe, beside this program): the time until the coarse grid of a
// 400 x 300 one is painted (goal under 1 s); a full map of a 200 x 150 one with several
// questions in flight against one question at a time (goal: at least 2 times faster); and the
// command line's map of a 400 x 300 one (hitscope.exe /map, process start and files included)
// against the map window's (goal: within 1.1 times), and the map window of such a window with a
// child over its client area against the command line's own view of it (goal: within 1.1
// times: the map window asks the child only once its press view is shown). Last, the press
// view against the own view
// (the same askers, presses routed or not): for a 200 x 150 window of another process without
// children (goal: within 1.2 times), and for one whose whole client area a child covers,
// against the own view plus one question to the child at every point (goal: within 1.0).
#include "bench_timing.h"
#include "map/ask/hit_map.h"
#include "map/ask/map_askers.h"
#include "map/window/map_window.h"
#include "map/ask/press_routing.h"
#include "bench_windows.h"
#include "win/geometry.h"
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
void WholeMap(HWND main, HWND target, int askers = MAP_ASKERS)
{
    HWND map = OpenHitMap(main, target, askers);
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

// hitscope.exe beside this program maps the window into a file and ends.
void CommandLineMap(HWND target)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir = path;
    dir = dir.substr(0, dir.find_last_of("\\/") + 1);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char line[3 * MAX_PATH];
    wsprintfA(line, "\"%shitscope.exe\" /map 0x%08lX /out \"%sbench_map.bmp\" /grid \"%sbench_map.txt\"", dir.c_str(),
              (DWORD)(UINT_PTR)target, temp, temp);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        printf("cannot start %s\n", line);
        return;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    if (code != 0)
        printf("  (hitscope.exe /map exited with %lu)\n", code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

// The points of a window asked by the askers, with presses routed or not, nothing painted.
// Returns how many of its questions went unanswered (the window's own, and the receivers'),
// which a run's figures must be read with: each costs a whole time-out.
int AskedMap(HWND target, bool routed)
{
    RECT r;
    GetWindowRect(target, &r);
    ProbeChannel channel;
    channel.routePresses = routed;
    RunMapProbes(channel, target, r);
    int unanswered = 0;
    for (const MapProbe& p : channel.ready)
        unanswered += !p.answered + (p.receiver && !p.pressAnswered);
    return unanswered;
}

// Where the press view's time goes besides the questions: one reading of the window tree (a
// parent and its child, another process), and the routing of a point of a window without
// children (the tree at hand, nothing asked).
void PressRoutingCosts(HWND parent, HWND alone)
{
    const int reads = 200, points = 30000;
    double start = NowMs();
    size_t windows = 0;
    for (int i = 0; i < reads; ++i)
        windows += ReadPressTree(parent).windows.size();
    const double readMs = (NowMs() - start) / reads;
    RECT r;
    GetWindowRect(alone, &r);
    PressRouter router(alone, MAP_ASK_TIMEOUT_MS);
    start = NowMs();
    for (int i = 0; i < points; ++i)
        router.Route(POINT{r.left + i % 8, r.top}, HTCAPTION, true);
    const double routeUs = (NowMs() - start) * 1000.0 / points;
    printf("  reading the tree          %9.3f ms   (%u windows)\n", readMs, (unsigned)(windows / reads));
    printf("  routing a point, no child %9.3f us   (tree read again every %d ms)\n", routeUs,
           (int)PressRouter::kPressTreeMs);
}

// The map window of a window with a child over its client area, its own view shown, against
// the command line's own view of it: the map window asks the child nothing until its press
// view is shown.
void ChildrenWindowRatio(HWND main)
{
    ForeignBenchTarget withChild("bench_hit_map_children", "--life 3600000 --rect 100 100 400 300 --child 0 0 400 300 1");
    HWND parent = withChild.window();
    if (!parent) {
        printf("cannot start ht_target.exe beside this program\n");
        return;
    }
    TurnTimes own = BestOfTurns(ROUNDS, [&] { CommandLineMap(parent); }, [&] { WholeMap(main, parent); });
    printf("full map of a %d x %d window of another process with a child over its client area\n", kForeignWidth,
           kForeignHeight);
    printf("  hitscope.exe /map        %9.2f ms   (own view)\n", own.a);
    printf("  map window               %9.2f ms   (own view shown)\n", own.b);
    printf("  ratio window / command   %9.3f   (goal <= 1.1)\n", own.b / own.a);
}

void PressViewRatios()
{
    ForeignBenchTarget bare("bench_hit_map_press", "--life 3600000 --rect 140 140 200 150 --custom-frame --area 0 0 200 30 2");
    ForeignBenchTarget covered("bench_hit_map_press_child",
                               "--life 3600000 --rect 160 160 200 150 --custom-frame --area 0 0 200 30 2 "
                               "--child 0 0 200 150 1");
    if (!bare.window() || !covered.window()) {
        printf("cannot start ht_target.exe beside this program\n");
        return;
    }
    TurnTimes none = BestOfTurns(FOREIGN_ROUNDS, [&] { AskedMap(bare.window(), false); },
                                 [&] { AskedMap(bare.window(), true); });
    printf("press view of a 200 x 150 window of another process (30000 points)\n");
    printf("  no children: own view     %9.2f ms\n", none.a);
    printf("  no children: press view   %9.2f ms\n", none.b);
    printf("  ratio press / own         %9.3f   (goal <= 1.2)\n", none.b / none.a);
    HWND child = FindWindowExA(covered.window(), nullptr, "HtTargetChild", nullptr);
    if (!child) {
        printf("  (no child window)\n");
        return;
    }
    // One question to the child at every point: the child's own map, asked the same way.
    TurnTimes own = BestOfTurns(FOREIGN_ROUNDS, [&] { AskedMap(covered.window(), false); },
                                [&] { AskedMap(child, false); });
    double press = 1e300;
    int unanswered = 0;
    for (int i = 0; i < FOREIGN_ROUNDS; ++i) {
        double start = NowMs();
        unanswered += AskedMap(covered.window(), true);
        double ms = NowMs() - start;
        press = ms < press ? ms : press;
    }
    printf("  child over all: own view  %9.2f ms\n", own.a);
    printf("  one question a point     %9.2f ms   (the child's own view)\n", own.b);
    printf("  child over all: press     %9.2f ms   (%.3f of the own view)\n", press, press / own.a);
    printf("  ratio press / (own + one) %9.3f   (goal <= 1.0)\n", press / (own.a + own.b));
    printf("  unanswered in the press   %9d      (questions, all %d rounds)\n", unanswered, (int)FOREIGN_ROUNDS);
    PressRoutingCosts(covered.window(), bare.window());
}

}  // namespace

int main(int argc, char** argv)
{
    // bench_hit_map.exe W H: another size for the window of this process; bench_hit_map.exe
    // foreign: the windows of another process only; bench_hit_map.exe press: the press view only;
    // bench_hit_map.exe children: the map window of a window with a child only.
    const bool foreignOnly = argc == 2 && !strcmp(argv[1], "foreign");
    if (argc == 2 && !strcmp(argv[1], "press")) {
        PressViewRatios();
        return 0;
    }
    if (argc == 2 && !strcmp(argv[1], "children")) {
        HWND main = StartBenchMainWindow();
        if (main)
            ChildrenWindowRatio(main);
        return main ? 0 : 1;
    }
    if (argc == 3) {
        kWidth = atoi(argv[1]);
        kHeight = atoi(argv[2]);
    }
    HWND main = StartBenchMainWindow();
    if (!main) {
        printf("cannot create the windows\n");
        return 1;
    }
    SetCursorPos(1270, 1010);
    if (!foreignOnly) {
        HWND target = CreateFramedBenchWindow(kTargetClass, "map target", 100, 100, kWidth, kHeight);
        if (!target) {
            printf("cannot create the windows\n");
            return 1;
        }
        PumpUntilDone([] { return true; });
        TurnTimes t = BestOfTurns(ROUNDS, [&] { BareProbeLoop(target); }, [&] { WholeMap(main, target); });
        printf("hit-test map of a %d x %d framed window of this process (%d points)\n", kWidth, kHeight,
               kWidth * kHeight);
        printf("  bare probe loop          %9.2f ms   (best of %d, taking turns; %.1f us a point)\n", t.a,
               (int)ROUNDS, t.a * 1000.0 / (kWidth * kHeight));
        printf("  whole map                %9.2f ms\n", t.b);
        printf("  ratio map / bare         %9.3f   (goal <= 1.2)\n", t.b / t.a);
        DestroyWindow(target);
    }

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

    // The command line against the map window, the same window, taking turns.
    TurnTimes cl = BestOfTurns(ROUNDS, [&] { WholeMap(main, foreign); }, [&] { CommandLineMap(foreign); });
    printf("full map of the %d x %d window of another process (%d points)\n", kForeignWidth, kForeignHeight,
           kForeignWidth * kForeignHeight);
    printf("  map window               %9.2f ms   (%.1f us a point)\n", cl.a, cl.a * 1000.0 / (kForeignWidth * kForeignHeight));
    printf("  hitscope.exe /map        %9.2f ms   (process start and files included)\n", cl.b);
    printf("  ratio command / window   %9.3f   (goal <= 1.1)\n", cl.b / cl.a);
    ChildrenWindowRatio(main);

    // Several questions in flight against one at a time, on a smaller window of another process.
    ForeignBenchTarget smallTarget("bench_hit_map_small", "--life 3600000 --rect 120 120 200 150 --area 20 40 120 90 7");
    if (HWND small = smallTarget.window()) {
        TurnTimes par = BestOfTurns(ROUNDS, [&] { WholeMap(main, small, 1); }, [&] { WholeMap(main, small, MAP_ASKERS); });
        printf("full map of a 200 x 150 window of another process (30000 points)\n");
        printf("  one question at a time  %9.2f ms   (%.1f us a point)\n", par.a, par.a * 1000.0 / 30000);
        printf("  %d in flight             %9.2f ms   (%.1f us a point)\n", (int)MAP_ASKERS, par.b, par.b * 1000.0 / 30000);
        printf("  speed-up                 %9.3f   (goal >= 2)\n", par.a / par.b);
        // Twice as many in flight, for comparison: what more askers would add.
        double more = NowMs();
        WholeMap(main, small, 2 * MAP_ASKERS);
        more = NowMs() - more;
        printf("  %d in flight             %9.2f ms   (speed-up %.3f, for comparison)\n", 2 * (int)MAP_ASKERS, more,
               par.a / more);
    }
    PressViewRatios();
    DestroyWindow(main);
    return 0;
}
