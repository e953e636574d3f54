// One refresh cycle with the cursor at rest, over a window of this process and over one of
// another process (ht_target.exe, started from beside this program):
//   - against the same Win32 calls that such a cycle makes, issued back to back without the
//     inspector's logic (lab broadcast and style-box reads included, process snapshot not);
//   - against the two SendMessageTimeoutA questions alone;
//   - the time the cached executable name saves per cycle (one process snapshot);
//   - the inspector's CPU share at rest with its own 20 ms timer running.
//
//   bench_refresh.exe [rest seconds]      (default 5; the figures in the notes are for 30)
#include "bench_timing.h"
#include "app/startup.h"
#include "model/state.h"
#include "app/refresh.h"
#include "inspect/report.h"
#include "inspect/window_tree.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kBenchClass = "HitScopeBenchRefresh";
const char* const kForeignTitle = "bench_refresh_target";
// With an odd ROUNDS, Median returns the true middle, index 4 of 9 sorted times. Each of those
// times is itself a mean over CYCLES_PER_ROUND calls, so one InterleavedUs comparison makes 9 x 50
// calls of each side, 900 in all.
enum { CYCLES_PER_ROUND = 50, ROUNDS = 9, DEFAULT_REST_SECONDS = 5 };
const UINT kTimeoutMs = 300;

double Median(std::vector<double> v)
{
    // The vector came by value, so sorting leaves the caller's order alone. It must not be empty;
    // with an even count the upper of the two middle values is returned.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per call of each, median over ROUNDS rounds of CYCLES_PER_ROUND calls; the
// two are timed in alternation so that a busy machine slows both alike.
void InterleavedUs(const std::function<void()>& a, const std::function<void()>& b, double* aUs, double* bUs)
{
    std::vector<double> as, bs;
    for (int r = 0; r < ROUNDS; ++r) {
        for (int which = 0; which < 2; ++which) {
            const std::function<void()>& run = which ? b : a;
            // Pump runs before the clock is read, so its work is charged to neither side.
            Pump();
            double start = NowMs();
            for (int i = 0; i < CYCLES_PER_ROUND; ++i)
                run();
            (which ? bs : as).push_back((NowMs() - start) * 1000.0 / CYCLES_PER_ROUND);
        }
    }
    *aUs = Median(as);
    *bUs = Median(bs);
}

// Microseconds per call, median over ROUNDS rounds of CYCLES_PER_ROUND calls.
double MedianUs(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int r = 0; r < ROUNDS; ++r) {
        // As in InterleavedUs, pumping stays outside the timed span. A round of 10 ms gives 10 x
        // 1000 / 50 = 200 us per call.
        Pump();
        double start = NowMs();
        for (int i = 0; i < CYCLES_PER_ROUND; ++i)
            run();
        times.push_back((NowMs() - start) * 1000.0 / CYCLES_PER_ROUND);
    }
    return Median(times);
}

// The former ways of the two bookkeeping steps, printed beside the current ones: a class
// query per top-level window, and a GetKeyState per key.
BOOL CALLBACK MatchLabClass(HWND w, LPARAM lp)
{
    char cls[64];
    // GetClassNameA returns 0 on failure, for instance when the window is destroyed during the
    // enumeration; the test then stops before cls, still unset, is compared.
    if (GetClassNameA(w, cls, sizeof cls) && lstrcmpA(cls, kLabClass) == 0)
        ++*(int*)lp;
    // TRUE keeps EnumWindows going to the last top-level window; FALSE would end the walk at the
    // first one and shorten the timing.
    return TRUE;
}

void LabsByClassQueries()
{
    int labs = 0;
    EnumWindows(MatchLabClass, (LPARAM)&labs);
}

void KeysOneByOne()
{
    static const int kKeys[] = {VK_LEFT, VK_DOWN, VK_MENU, VK_SHIFT, VK_CONTROL,
                                VK_F9, VK_F8, VK_MBUTTON, VK_RBUTTON, VK_LBUTTON};
    for (int k : kKeys)
        GetKeyState(k);
}

// The current ways.
void LabsByClassFilter()
{
    // A null parent searches the top-level windows, and passing the last match as the starting
    // child resumes just behind it. Even with no lab open one search is made, and with n labs n +
    // 1, the final one returning null to end the loop.
    for (HWND lab = FindWindowExA(nullptr, nullptr, kLabClass, nullptr); lab;
         lab = FindWindowExA(nullptr, lab, kLabClass, nullptr)) {
    }
}

void KeysAtOnce()
{
    // One call fills the state of all 256 virtual keys, against ten GetKeyState calls in
    // KeysOneByOne.
    BYTE state[256];
    GetKeyboardState(state);
}

// What the raw cycle's steps share.
struct RawContext {
    // Measure supplies main; the cursor step rewrites w, P, lp and pid in every cycle. W is
    // written by the region step and read by the window DC step, so those steps depend on the
    // order of kRawSteps.
    HWND main, w;
    POINT P;
    LPARAM lp;
    DWORD pid;
    RECT W;
};

// Only lambdas without captures convert to this plain pointer, so a step can pass data to a later
// one only through RawContext.
typedef void (*RawStep)(RawContext&);

// The calls of one cycle at rest, unlocked, no key held, no drag box checked, report and
// style boxes unchanged, in the cycle's order, grouped so that each group can be timed.
const struct {
    const char* name;
    RawStep run;
} kRawSteps[] = {
    {"key mask", [](RawContext&) { KeysAtOnce(); }},
    {"lab broadcast", [](RawContext&) { LabsByClassFilter(); }},
    {"cursor, deepest window, ids", [](RawContext& c) {
         GetCursorPos(&c.P);
         // The mask keeps a negative x, on a monitor left of the primary one, from spilling into
         // the y half: x = -1, y = 5 packs to 0x0005FFFF.
         c.lp = (LPARAM)(((DWORD)c.P.x & 0xFFFF) | ((DWORD)c.P.y << 16));
         HWND desktop = GetDesktopWindow();
         POINT p = c.P;
         MapWindowPoints(HWND_DESKTOP, desktop, &p, 1);
         // RealChildWindowFromPoint wants client coordinates of the parent it searches, hence the
         // mapping before each call. Only one level is followed: the second call's result is
         // dropped, and c.w stays the desktop's direct child, which suits top-level targets.
         c.w = RealChildWindowFromPoint(desktop, p);
         MapWindowPoints(desktop, c.w, &p, 1);
         RealChildWindowFromPoint(c.w, p);
         SendDlgItemMessageA(c.main, ID_LOCK, BM_GETCHECK, 0, 0);
         IsWindow(TargetWindow);
         // The process id stored here is what the object count step opens.
         GetWindowThreadProcessId(c.w, &c.pid);
     }},
    {"key drag checks", [](RawContext& c) {
         GetAncestor(c.w, GA_ROOT);
         GetDlgItem(c.main, ID_REPORT);
         DefWindowProcA(c.w, WM_NCHITTEST, 0, c.lp);
         SendDlgItemMessageA(c.main, ID_HTDRAG, BM_GETCHECK, 0, 0);
         SendDlgItemMessageA(c.main, ID_SCDRAG, BM_GETCHECK, 0, 0);
     }},
    {"region and rectangle", [](RawContext& c) {
         // GetWindowRgn copies into a region that must already exist, so an empty one is made
         // first; it stays the caller's and has to be deleted, or every cycle would leak a GDI
         // object.
         HRGN region = CreateRectRgn(0, 0, 0, 0);
         GetWindowRgn(c.w, region);
         GetWindowRect(c.w, &c.W);
         PtInRegion(region, 0, 0);
         DeleteObject(region);
     }},
    {"client DC origin", [](RawContext& c) {
         POINT origin;
         HDC dc = GetDC(c.w);
         GetDCOrgEx(dc, &origin);
         ReleaseDC(c.w, dc);
     }},
    {"window DC visibility", [](RawContext& c) {
         HDC dc = GetWindowDC(c.w);
         // A window DC has its origin at the window's top left corner, so the screen position is
         // reduced by W: cursor x 800 over a window starting at 700 gives 100.
         PtVisible(dc, c.P.x - c.W.left, c.P.y - c.W.top);
         RECT whole = {0, 0, c.W.right - c.W.left, c.W.bottom - c.W.top};
         RectVisible(dc, &whole);
         ReleaseDC(c.w, dc);
     }},
    {"insets, disabled chain", [](RawContext& c) {
         RECT CL;
         GetClientRect(c.w, &CL);
         // The rectangle is passed as two points, its top left and bottom right corners, hence the
         // count of 2.
         MapWindowPoints(c.w, HWND_DESKTOP, (POINT*)&CL, 2);
         // The walk ends after the desktop window, whose GA_PARENT is null, so a top-level window
         // costs two style reads and each nesting level one more.
         for (HWND a = c.w; a; a = GetAncestor(a, GA_PARENT))
             GetWindowLongA(a, GWL_STYLE);
     }},
    {"classes and texts", [](RawContext& c) {
         char cls[FOREIGN_TEXT_BYTES], real[FOREIGN_TEXT_BYTES], t1[FOREIGN_TEXT_BYTES] = "",
             t2[FOREIGN_TEXT_BYTES];
         GetClassNameA(c.w, cls, sizeof cls);
         RealGetWindowClassA(c.w, real, sizeof real);
         // The two text reads differ: this one asks the window's own procedure, across processes
         // too, while GetWindowTextA takes the stored caption of another process's window without
         // sending it a message.
         SendMessageTimeoutA(c.w, WM_GETTEXT, sizeof t1, (LPARAM)t1, SMTO_ABORTIFHUNG, kTimeoutMs, nullptr);
         GetWindowTextA(c.w, t2, sizeof t2);
         GetWindowLongA(c.w, GWL_ID);
     }},
    {"object counts", [](RawContext& c) {
         typedef DWORD(WINAPI * GetGuiResourcesFn)(HANDLE, DWORD);
         GetGuiResourcesFn guiResources =
             (GetGuiResourcesFn)(void*)GetProcAddress(GetModuleHandleA("user32"), "GetGuiResources");
         HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, c.pid);
         // OpenProcess can be refused and return null; the counts are then skipped, which makes
         // this step cheaper than one with access.
         if (process && guiResources) {
             guiResources(process, GR_USEROBJECTS);
             guiResources(process, GR_GDIOBJECTS);
         }
         if (process)
             CloseHandle(process);
     }},
    {"hit-test answers", [](RawContext& c) {
         DefWindowProcA(c.w, WM_NCHITTEST, 0, c.lp);
         DWORD_PTR answer;
         SendMessageTimeoutA(c.w, WM_NCHITTEST, 0, c.lp, SMTO_ABORTIFHUNG, kTimeoutMs, &answer);
     }},
    {"report read", [](RawContext& c) {
         char shown[REPORT_BYTES];
         SendMessageA(GetDlgItem(c.main, ID_REPORT), WM_GETTEXT, sizeof shown, (LPARAM)shown);
     }},
    {"style boxes read", [](RawContext& c) {
         GetWindowLongA(c.w, GWL_STYLE);
         GetWindowLongA(c.w, GWL_EXSTYLE);
         GetClassLongPtrA(c.w, GCL_STYLE);
         // Both ends of the id range are included, so the cost of this step grows by one sent
         // message for each style box.
         for (int id = ID_FIRSTSTYLE; id <= ID_LASTSTYLE; ++id)
             SendDlgItemMessageA(c.main, id, BM_GETCHECK, 0, 0);
     }},
};

void RawCycle(RawContext& c)
{
    // The table order is the data order: run out of turn, a step would use the window, process id
    // or rectangle of an earlier cycle.
    for (const auto& step : kRawSteps)
        step.run(c);
}

void TwoQuestions(HWND w, LPARAM lp)
{
    char t1[FOREIGN_TEXT_BYTES] = "";
    // For a window of the calling thread the procedure is called directly and the timeout has no
    // effect; for another process the call waits for its thread, at most kTimeoutMs.
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof t1, (LPARAM)t1, SMTO_ABORTIFHUNG, kTimeoutMs, nullptr);
    DWORD_PTR answer;
    SendMessageTimeoutA(w, WM_NCHITTEST, 0, lp, SMTO_ABORTIFHUNG, kTimeoutMs, &answer);
}

double CpuMs()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    // FILETIME holds two 32-bit halves counting 100 ns units. The union joins them into one 64-bit
    // number, and dividing by 10000 gives milliseconds.
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime, k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime, u.HighPart = user.dwHighDateTime;
    return (double)(k.QuadPart + u.QuadPart) / 10000.0;
}

// The inspector's own timer at REFRESH_MS for the given time, cursor at rest over the window.
void CpuShareAtRest(HWND main, const char* what, int seconds)
{
    SetTimer(main, REFRESH_TIMER, REFRESH_MS, nullptr);
    double cpu0 = CpuMs(), wall0 = NowMs();
    DWORD end = GetTickCount() + (DWORD)seconds * 1000;
    MSG msg;
    // The signed difference survives the wrap of the 32-bit tick count: with end at 0x10 and the
    // count at 0xFFFFFFF0 it is -32, so the loop goes on. This holds while the span stays below
    // 2^31 ms, about 24 days.
    while ((LONG)(GetTickCount() - end) < 0) {
        // Sleeping until a message arrives keeps the loop itself from using the CPU time being
        // measured; the 50 ms limit makes sure the end time is checked even when nothing comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        // The queue is emptied each time, because the wait wakes only for new input and would
        // sleep past messages left over from an earlier look.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    // CpuMs adds up all threads of the process, so the share is of one processor, not of the whole
    // machine.
    double cpu = CpuMs() - cpu0, wall = NowMs() - wall0;
    KillTimer(main, REFRESH_TIMER);
    printf("  CPU share at rest over %-14s %5.2f %%  (%.0f ms CPU in %.1f s, this process only)\n", what,
           100.0 * cpu / wall, cpu, wall / 1000.0);
}

LRESULT CALLBACK BenchProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, msg, wp, lp);
}

HWND CreateOwnWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BenchProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = kBenchClass;
    RegisterClassA(&wc);
    // This window spans x 700 to 900 and the foreign one is asked for at 950, so the two stay
    // apart and the cursor can rest over either.
    return CreateWindowExA(0, kBenchClass, "bench own window", WS_POPUP | WS_VISIBLE | WS_BORDER, 700, 300, 200,
                           150, nullptr, nullptr, wc.hInstance, nullptr);
}

bool StartForeign(PROCESS_INFORMATION* pi, HWND* window)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string exe = path;
    // The path is cut after its last separator. Without a separator, npos + 1 wraps to 0 and the
    // bare file name remains.
    exe = exe.substr(0, exe.find_last_of("\\/") + 1) + "ht_target.exe";
    std::string cmd = "\"" + exe + "\" --title " + kForeignTitle + " --rect 950 300 200 150";
    std::vector<char> line(cmd.begin(), cmd.end());
    // CreateProcessA takes a writable, zero-terminated line; copying the string's range leaves the
    // terminator out, so it is added here.
    line.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi))
        return false;
    // Up to 1000 tries with 10 ms sleeps give the new process at least 10 s to show its window;
    // after that *window is null and the function reports failure.
    for (int i = 0; i < 1000 && !(*window = FindWindowA("HtTarget", kForeignTitle)); ++i) {
        Pump();
        Sleep(10);
    }
    return *window != nullptr;
}

struct Figures {
    double cycle, raw, questions;
};

Figures Measure(HWND main, HWND w, const char* what)
{
    RECT r;
    GetWindowRect(w, &r);
    POINT P = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SetCursorPos(P.x, P.y);
    Pump();
    // A mismatch, such as another window lying on top, only prints a warning; the figures that
    // follow then describe the wrong window.
    if (DeepestWindowAt(P) != w)
        printf("  warning: %s is not the window under the cursor\n", what);
    RefreshCycle(main, 0);  // the report written once, the executable name cached
    LPARAM lp = (LPARAM)(((DWORD)P.x & 0xFFFF) | ((DWORD)P.y << 16));
    Figures f;
    // The process id and rectangle start out zero and are filled by the first RawCycle, which is
    // why the single steps are timed only afterwards, on the same context.
    RawContext context = {main, w, P, lp, 0, {}};
    InterleavedUs([&] { RefreshCycle(main, 0); }, [&] { RawCycle(context); }, &f.cycle, &f.raw);
    if (context.w != w)
        printf("  warning: the raw cycle found another window under the cursor\n");
    f.questions = MedianUs([&] { TwoQuestions(w, lp); });
    printf("  %-16s RefreshCycle %8.1f us   same calls %8.1f us   ratio %.2fx   "
           "two questions %7.1f us   ratio %.2fx\n",
           what, f.cycle, f.raw, f.cycle / f.raw, f.questions, f.cycle / f.questions);
    // Each step is timed alone but its share is taken of the whole raw cycle measured earlier, so
    // the percentages need not add up to 100.
    for (const auto& step : kRawSteps) {
        double us = MedianUs([&] { step.run(context); });
        printf("      %-30s %8.1f us  %4.1f %%\n", step.name, us, 100.0 * us / f.raw);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    int restSeconds = argc > 1 ? atoi(argv[1]) : DEFAULT_REST_SECONDS;
    // atoi gives 0 for text that is no number, so such an argument, like a negative one, falls
    // back to the default.
    if (restSeconds <= 0)
        restSeconds = DEFAULT_REST_SECONDS;
    AppInstance = GetModuleHandleA(nullptr);
    CreateSharedFont();
    RegisterInspectorClasses(AppInstance);
    HWND main = CreateMainWindow(AppInstance);
    // With the timer stopped, refresh cycles run only where Measure calls them; CpuShareAtRest
    // starts it again for its own span.
    KillTimer(main, REFRESH_TIMER);
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);
    HWND own = CreateOwnWindow();
    PROCESS_INFORMATION pi = {};
    HWND foreign = nullptr;
    if (!own || !StartForeign(&pi, &foreign)) {
        printf("bench_refresh: cannot create the target windows\n");
        return 1;
    }
    Pump();

    printf("Refresh cycle at rest (median of %d rounds of %d cycles)\n", ROUNDS, CYCLES_PER_ROUND);
    Measure(main, own, "own window");
    Figures foreignFigures = Measure(main, foreign, "foreign window");
    printf("  goal over a foreign window: at most 1.30x the same calls -> %s\n",
           foreignFigures.cycle / foreignFigures.raw <= 1.30 ? "met" : "NOT met");

    double before, after;
    InterleavedUs(LabsByClassQueries, LabsByClassFilter, &before, &after);
    printf("Lab broadcast lookup: class query per top-level window %.1f us, class filter %.1f us (%.1fx)\n",
           before, after, before / after);
    InterleavedUs(KeysOneByOne, KeysAtOnce, &before, &after);
    printf("Key mask: GetKeyState per key %.1f us, GetKeyboardState once %.1f us (%.1fx)\n", before, after,
           before / after);

    char name[EXE_NAME_BYTES];
    // The name written by the last call is also what gets printed. A snapshot of 1000 us would be
    // 5 % of a 20 ms period.
    double snapshot = MedianUs([&] { ExecutableNameOf(pi.dwProcessId, name, sizeof name); });
    printf("Executable name: one snapshot and walk %.1f us (\"%s\"); the cache saves that per cycle, "
           "%.1f %% of the %d ms period\n",
           snapshot, name, 100.0 * snapshot / (REFRESH_MS * 1000.0), (int)REFRESH_MS);
    // This cost is the sum of two separate medians, not a measured cycle.
    printf("  a cycle that looked it up every time would cost %.1f us over the foreign window (%.2fx)\n",
           foreignFigures.cycle + snapshot, (foreignFigures.cycle + snapshot) / foreignFigures.cycle);

    printf("CPU share at rest, timer at %d ms, %d s each\n", (int)REFRESH_MS, restSeconds);
    RECT r;
    GetWindowRect(own, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    CpuShareAtRest(main, "own window", restSeconds);
    GetWindowRect(foreign, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    CpuShareAtRest(main, "foreign window", restSeconds);

    TerminateProcess(pi.hProcess, 0);
    // Termination is asynchronous, so the exit is awaited, for at most 5 s, before the handles
    // from CreateProcessA are closed.
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    DestroyWindow(own);
    DestroyWindow(main);
    return 0;
}
