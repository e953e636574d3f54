// The region scan against its probes alone. An HTCLIENT scan in "dwp" mode of a 400 x 300
// framed window of this process, against a bare loop of the same (W + 1) x H DefWindowProcA
// probes with the same Esc poll after each row and no region work: the scan adds one region
// operation per run, so the goal is a ratio within 1.15. Then the probe rate of an "sm" scan
// of a 100 x 60 window of another process (ht_target.exe, beside this program).
#include "bench_timing.h"
#include "app/startup.h"
#include "model/state.h"
#include "table/region_scan.h"
#include "bench_windows.h"
#include "win/geometry.h"
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

enum { ROUNDS = 5, FOREIGN_ROUNDS = 3 };
const char* const kTargetClass = "HitScopeBenchScanTarget";
const char* const kForeignTitle = "bench_region_scan_target";

void CloseShapes()
{
    HWND shape;
    while ((shape = FindWindowA(kShapeClass, nullptr)) != nullptr)
        DestroyWindow(shape);
    Pump();
}

// The scan's probes without the scan: the same grid, answers compared, Esc polled per row.
long BareProbeLoop(HWND target, int code)
{
    RECT r;
    GetWindowRect(target, &r);
    long matches = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x)
            matches += (int)DefWindowProcA(target, WM_NCHITTEST, 0, PackPoint(x, y)) == code;
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8000)
            break;
    }
    return matches;
}

long BareSentProbeLoop(HWND target, int code)
{
    RECT r;
    GetWindowRect(target, &r);
    long matches = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) {
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutA(target, WM_NCHITTEST, 0, PackPoint(x, y), SMTO_ABORTIFHUNG, 300, &answer))
                matches += (int)answer == code;
        }
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8000)
            break;
    }
    return matches;
}

}  // namespace

int main()
{
    AppInstance = GetModuleHandleA(nullptr);
    RegisterInspectorClasses(AppInstance);
    HWND target = CreateFramedBenchWindow(kTargetClass, "scan target", 700, 100, 400, 300);
    if (!target) {
        printf("cannot create the target window\n");
        return 1;
    }
    Pump();
    SetCursorPos(1270, 1010);

    RECT r;
    GetWindowRect(target, &r);
    long probes = (long)(r.right - r.left + 1) * (r.bottom - r.top);
    long matches = BareProbeLoop(target, HTCLIENT);  // warm-up
    TurnTimes t = BestOfTurns(ROUNDS, [&] { BareProbeLoop(target, HTCLIENT); },
                         [&] { ScanRegion(target, HTCLIENT, 0, 0, 0); }, CloseShapes);
    double bare = t.a, scan = t.b;
    printf("region scan, HTCLIENT of a %ld x %ld framed window of this process, dwp mode\n", r.right - r.left,
           r.bottom - r.top);
    printf("  probes per scan          %ld (%ld answer HTCLIENT)\n", probes, matches);
    printf("  bare probe loop          %9.2f ms   (best of %d, taking turns)\n", bare, (int)ROUNDS);
    printf("  ScanRegion               %9.2f ms   (%s)\n", scan, RegionText);
    printf("  ratio scan / bare        %9.3f   (goal <= 1.15)\n", scan / bare);
    DestroyWindow(target);
    Pump();

    // A 100 x 60 popup answering 7 in a 60 x 30 area.
    ForeignBenchTarget foreignTarget(kForeignTitle,
                                     "--life 3600000 --rect 700 500 100 60 --style 90000000 --area 20 15 80 45 7");
    HWND foreign = foreignTarget.window();
    if (!foreign) {
        printf("cannot start ht_target.exe beside this program\n");
        return 1;
    }
    GetWindowRect(foreign, &r);
    probes = (long)(r.right - r.left + 1) * (r.bottom - r.top);
    BareSentProbeLoop(foreign, 7);  // warm-up
    t = BestOfTurns(FOREIGN_ROUNDS, [&] { BareSentProbeLoop(foreign, 7); }, [&] { ScanRegion(foreign, 7, 1, 0, 0); },
                    CloseShapes);
    double bareSent = t.a, scanSent = t.b;
    printf("region scan, code 7 of a %ld x %ld window of another process, sm mode\n", r.right - r.left,
           r.bottom - r.top);
    printf("  probes per scan          %ld\n", probes);
    printf("  bare sent-probe loop     %9.2f ms   %9.0f probes/s\n", bareSent, probes * 1000.0 / bareSent);
    printf("  ScanRegion               %9.2f ms   %9.0f probes/s   (%s)\n", scanSent, probes * 1000.0 / scanSent,
           RegionText);
    printf("  ratio scan / bare        %9.3f\n", scanSent / bareSent);
    return 0;
}
