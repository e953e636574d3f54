// The rare code search's cost per point against a bare loop of what each point needs: a
// cursor move, the DefWindowProcA probe and the sent probe (SendMessageTimeoutA, 1000 ms),
// with the same Esc poll after each row. The target, a window of this process, answers
// nothing rare, so the search walks every point and ends with its beep.
#include "bench_timing.h"
#include "model/state.h"
#include "table/rare_search.h"
#include "win/geometry.h"
#include <windows.h>
#include <cstdio>

namespace {

enum { ROUNDS = 5, WIDTH = 100, HEIGHT = 30 };
const char* const kTargetClass = "HitScopeBenchSearchTarget";

// Each point as the search treats it, without the search.
long BarePointLoop(HWND target)
{
    RECT r;
    GetWindowRect(target, &r);
    long rare = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            SetCursorPos(x, y);
            LPARAM lp = PackPoint(x, y);
            int code = (int)DefWindowProcA(target, WM_NCHITTEST, 0, lp);
            DWORD_PTR answer = 0;
            SendMessageTimeoutA(target, WM_NCHITTEST, 0, lp, SMTO_ABORTIFHUNG, 1000, &answer);
            rare += code > HTHELP || (int)answer > HTHELP;
        }
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8000)
            break;
    }
    return rare;
}

}  // namespace

int main()
{
    AppInstance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = AppInstance;
    wc.lpszClassName = kTargetClass;
    RegisterClassA(&wc);
    HWND target = CreateWindowExA(0, kTargetClass, nullptr, WS_POPUP | WS_VISIBLE, 700, 100, WIDTH, HEIGHT, nullptr,
                                  nullptr, AppInstance, nullptr);
    if (!target) {
        printf("cannot create the target window\n");
        return 1;
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);

    const double points = (double)WIDTH * HEIGHT;
    BarePointLoop(target);  // warm-up
    // Nothing is found, so the main window is never repainted: the target stands in for it.
    TurnTimes t = BestOfTurns(ROUNDS, [&] { BarePointLoop(target); }, [&] { FindRareCode(target, target, 3); });
    double bare = t.a, search = t.b;
    printf("rare code search over a %d x %d window of this process, nothing rare, cursor moved\n", WIDTH, HEIGHT);
    printf("  (best of %d runs each, taking turns)\n", (int)ROUNDS);
    printf("  bare loop (SetCursorPos + two probes)  %8.1f us per point\n", bare * 1000.0 / points);
    printf("  FindRareCode                           %8.1f us per point\n", search * 1000.0 / points);
    printf("  ratio search / bare                    %8.3f\n", search / bare);
    DestroyWindow(target);
    return 0;
}
