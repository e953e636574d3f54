// Soak: the inspector run long, nothing may grow. Two views of the same load:
//  - hitscope.exe from outside: refreshes with the cursor crossing many windows, region scans
//    and rare code searches of small targets, lab windows opened and closed. USER objects are
//    the inspector's windows counted by process id; GDI objects are the process's live GDI
//    handles (GdiObjectCount: GetGuiResources, or under Wine the process's handle table).
//  - the same procedures in this process, with this process's GDI handles and this thread's
//    windows counted, and the RAII holders' own count (GdiLiveCount) besides.
// scripts/test runs a short version; scripts/soak sets HITSCOPE_SOAK=full for the long one.
#include "e2e/inspector_process.h"
#include "app/main_window.h"
#include "model/state.h"
#include "app/refresh.h"
#include "inspect/report_lines.h"
#include "table/rare_search.h"
#include "table/region_scan.h"
#include "table/table_input.h"
#include "win/gdi.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

struct SoakLoad {
    int refreshes, scans, searches, labs;
};
const SoakLoad kFullLoad = {10000, 200, 200, 50};
const SoakLoad kShortLoad = {50, 2, 2, 2};

SoakLoad Load()
{
    const char* mode = getenv("HITSCOPE_SOAK");
    return mode && !strcmp(mode, "full") ? kFullLoad : kShortLoad;
}

const int kTableTop = 34, kRowHeight = 16;

// A grid of windows of this driver right of the inspector for the cursor to cross, with
// scripted answers that differ from window to window.
std::vector<HWND> CrossingGrid()
{
    std::vector<HWND> grid;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            int code = (row * 4 + col) % 5 == 4 ? 100 + row : (row * 4 + col) % 5;
            grid.push_back(ScriptedAt(660 + col * 150, 420 + row * 140, 140, 130, {{{10, 10, 70, 60}, code}}));
        }
    return grid;
}

// The cursor's stops: each window's scripted area and its plain part, and the desktop.
std::vector<POINT> CrossingStops(const std::vector<HWND>& grid)
{
    std::vector<POINT> stops;
    for (HWND w : grid) {
        RECT r;
        GetWindowRect(w, &r);
        stops.push_back(POINT{r.left + 30, r.top + 30});
        stops.push_back(POINT{r.left + 100, r.top + 100});
    }
    stops.push_back(POINT{1270, 10});
    return stops;
}

// A small target: 20 x 10, with two rare codes for the searches to find in turn.
HWND SmallTarget()
{
    return ScriptedAt(700, 250, 20, 10, {{{15, 5, 16, 6}, 100}, {{16, 5, 17, 6}, 101}}, WS_POPUP | WS_VISIBLE);
}

struct Figures {
    int windows;
    long gdi;
    DWORD user;
};

Figures Measure(const InspectorProcess& inspector)
{
    Figures f = {inspector.WindowCount(), -1, 0};
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, inspector.pid());
    if (process) {
        f.gdi = GdiObjectCount(process);
        f.user = GetGuiResources(process, GR_USEROBJECTS);
        CloseHandle(process);
    }
    return f;
}

// The longest time a refresh took to show the cursor's new point (the watchdog's lag).
DWORD g_longestLag;

// One refresh seen: the cursor moved to p and line 5 shows it.
bool RefreshAt(const InspectorProcess& inspector, POINT p)
{
    std::string pt = "pt: (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    DWORD start = GetTickCount();
    bool seen = false;
    // Wine now and then puts the cursor back just after a move: it is placed again then.
    for (int place = 0; place < 3 && !seen; ++place) {
        if (!PlaceCursor(p.x, p.y))
            continue;
        // Asked after every message this thread gets: one question to the inspector is cheap.
        seen = PumpUntil([&] { return inspector.Report().find(pt) != std::string::npos; }, 1000);
    }
    DWORD lag = GetTickCount() - start;
    if (lag > g_longestLag)
        g_longestLag = lag;
    return seen;
}

bool ScanOnce(InspectorProcess& inspector)
{
    POINT row = inspector.Screen(90, kTableTop + kRowHeight * (HTCLIENT + 3) + kRowHeight / 2);
    if (!PlaceCursor(row.x, row.y))
        return false;
    // Pressed once more when Wine lost the key (PressKey); every shape is closed below.
    std::vector<HWND> shapes;
    for (int press = 0; press < 2 && shapes.empty(); ++press) {
        inspector.PressKey(VK_F8);
        Await([&] { return !(shapes = inspector.TopLevelOfClass("HTShape")).empty(); });
    }
    if (shapes.empty())
        return false;
    // Closed as the window manager closes any window; a scan that one press under Wine ran
    // twice leaves a second one a moment later, closed the same way.
    return Await([&] {
        shapes = inspector.TopLevelOfClass("HTShape");
        for (HWND s : shapes)
            PostMessageA(s, WM_CLOSE, 0, 0);
        return shapes.empty();
    });
}

bool SearchOnce(InspectorProcess& inspector, HWND target)
{
    RECT r;
    GetWindowRect(target, &r);
    // Pressed once more when Wine lost the key: a search that ran moves the cursor.
    for (int press = 0; press < 2; ++press) {
        if (!PlaceCursor(r.left, r.top))
            return false;
        inspector.PressKey(VK_F8);
        // The search pumps nothing: the inspector answers again once it has ended, with the
        // cursor moved on to a find (or to the end).
        if (inspector.Answers(10000) && Await([&] { POINT c = CursorPos(); return c.x != r.left || c.y != r.top; }))
            return true;
    }
    return false;
}

bool LabOnce(InspectorProcess& inspector)
{
    std::vector<HWND> labs;
    inspector.Settle();
    // Alternately left and right of the static's centre: two clicks on one spot in quick
    // succession make a double click, which opens nothing.
    static int side = 1;
    side = -side;
    POINT at = inspector.CentreOf(1995);
    at.x += side * 20;
    ClickAt(at);
    if (!Await([&] { return !(labs = inspector.TopLevelOfClass("HTLab")).empty(); }))
        return false;
    for (HWND lab : labs)
        PostMessageA(lab, WM_CLOSE, 0, 0);
    return Await([&] { return inspector.TopLevelOfClass("HTLab").empty(); });
}

TEST(E2eSoak, HitScopeFromOutsideGrowsNothing)
{
    SoakLoad load = Load();
    std::vector<HWND> grid = CrossingGrid();
    std::vector<POINT> stops = CrossingStops(grid);
    HWND target = SmallTarget();
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    // Lab windows and refreshes first, the commands started by F8 last: under Wine an injected
    // F8 is now and then seen again a moment later, and a late rare code search moves the
    // cursor away from where the next click would go.
    ASSERT_TRUE(LabOnce(inspector));
    ASSERT_TRUE(RefreshAt(inspector, stops[0]));
    // A refresh holds a few GDI objects while it runs: the count between refreshes is the
    // lowest of a few readings.
    Figures start = Measure(inspector);
    for (int i = 0; i < 5; ++i) {
        PumpFor(7);
        Figures again = Measure(inspector);
        if (again.gdi < start.gdi)
            start.gdi = again.gdi;
    }
    DWORD started = GetTickCount();

    int labs = 0;
    for (int i = 0; i < load.labs; ++i)
        labs += LabOnce(inspector);
    int refreshes = 0;
    for (int i = 0; i < load.refreshes; ++i)
        refreshes += RefreshAt(inspector, stops[i % stops.size()]);
    ASSERT_TRUE(inspector.LockOn(target));
    int scans = 0, searches = 0;
    for (int i = 0; i < load.scans || i < load.searches; ++i) {
        if (i < load.scans)
            scans += ScanOnce(inspector);
        inspector.Settle();
        if (i < load.searches)
            searches += SearchOnce(inspector, target);
        inspector.Settle();
    }
    // Counted once the figures are back: whatever a late press left (a press Wine took twice
    // may still be scanning) is closed, and a reading taken during a refresh, which holds a few
    // GDI objects meanwhile, is taken again. Something that leaks never gets back.
    inspector.Settle();
    Figures end = {};
    Await([&] {
        for (HWND s : inspector.TopLevelOfClass("HTShape"))
            PostMessageA(s, WM_CLOSE, 0, 0);
        end = Measure(inspector);
        return end.windows == start.windows && end.gdi <= start.gdi;
    }, 5000);

    printf("[soak hitscope.exe] %d refreshes, %d scans, %d searches, %d lab windows in %lu ms\n", refreshes, scans,
           searches, labs, (unsigned long)(GetTickCount() - started));
    printf("[soak hitscope.exe] windows %d -> %d; GDI objects %ld -> %ld, GetGuiResources user %lu -> %lu\n",
           start.windows, end.windows, start.gdi, end.gdi, (unsigned long)start.user, (unsigned long)end.user);
    printf("[soak hitscope.exe] longest refresh lag behind the cursor %lu ms\n", (unsigned long)g_longestLag);
    // Every refresh is seen, and every scan and search takes effect (a key Wine lost is
    // pressed once more).
    EXPECT_EQ(refreshes, load.refreshes);
    EXPECT_EQ(scans, load.scans);
    EXPECT_EQ(searches, load.searches);
    EXPECT_EQ(labs, load.labs);
    EXPECT_EQ(end.windows, start.windows);
    ASSERT_GE(start.gdi, 0) << "the inspector's GDI objects cannot be counted";
    EXPECT_LE(end.gdi, start.gdi);
    EXPECT_LE(end.user, start.user);
    for (HWND w : grid)
        DestroyWindow(w);
    DestroyWindow(target);
}

// ---- in process ----

BOOL CALLBACK CountWindow(HWND w, LPARAM lp)
{
    ++*(int*)lp;
    EnumChildWindows(w, [](HWND, LPARAM n) -> BOOL { ++*(int*)n; return TRUE; }, lp);
    return TRUE;
}

int ThreadWindowCount()
{
    int n = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, (LPARAM)&n);
    return n;
}

class InProcessSoak : public InspectorTest {};

TEST_F(InProcessSoak, ProceduresReleaseEverything)
{
    SoakLoad load = Load();
    std::vector<HWND> grid = CrossingGrid();
    std::vector<POINT> stops = CrossingStops(grid);
    HWND target = SmallTarget();
    // The same work once before counting.
    RefreshCycle(main_, 0);
    ScanRegion(target, HTCLIENT, 1, 0, 0);
    for (HWND s : ThreadWindowsOfClass("HTShape"))
        DestroyWindow(s);
    FindRareCode(main_, target, TP_LABSTATIC);
    SendMessageA(OpenLabWindow(), WM_CLOSE, 0, 0);
    Flush();
    long gdiStart = GdiLiveCount();
    int windowsStart = ThreadWindowCount();
    long objectsStart = GdiObjectCount(GetCurrentProcess());
    ASSERT_GT(objectsStart, 0) << "this process's GDI objects cannot be counted";
    DWORD started = GetTickCount();

    for (int i = 0; i < load.refreshes; ++i) {
        POINT p = stops[i % stops.size()];
        SetCursorPos(p.x, p.y);
        RefreshCycle(main_, 0);
        if (i % 50 == 0)
            Flush(0);
    }
    for (int i = 0; i < load.scans; ++i) {
        ScanRegion(target, HTCLIENT, i % 2, 0, 0);
        for (HWND s : ThreadWindowsOfClass("HTShape"))
            DestroyWindow(s);
    }
    for (int i = 0; i < load.searches; ++i)
        FindRareCode(main_, target, TP_LABSTATIC);
    for (int i = 0; i < load.labs; ++i) {
        HWND lab = OpenLabWindow();
        RefreshCycle(main_, 0);
        SendMessageA(lab, WM_CLOSE, 0, 0);
    }
    Flush();
    long gdiEnd = GdiLiveCount();
    int windowsEnd = ThreadWindowCount();
    long objectsEnd = GdiObjectCount(GetCurrentProcess());
    printf("[soak in process] %d refreshes, %d scans, %d searches, %d lab windows in %lu ms\n", load.refreshes,
           load.scans, load.searches, load.labs, (unsigned long)(GetTickCount() - started));
    printf("[soak in process] GdiLiveCount %ld -> %ld; windows %d -> %d; GDI objects %ld -> %ld\n", gdiStart,
           gdiEnd, windowsStart, windowsEnd, objectsStart, objectsEnd);
    EXPECT_EQ(gdiEnd, gdiStart);
    EXPECT_EQ(windowsEnd, windowsStart);
    EXPECT_LE(objectsEnd, objectsStart);
    for (HWND w : grid)
        DestroyWindow(w);
    DestroyWindow(target);
}

}  // namespace

// The census the soaks rely on sees objects come and go (a leak would show).
TEST(GdiCensus, CountsObjectsMadeAndDeleted)
{
    HDC warmUp = CreateCompatibleDC(nullptr);
    DeleteDC(warmUp);
    long before = GdiObjectCount(GetCurrentProcess());
    ASSERT_GT(before, 0);
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 10; ++i)
        brushes.push_back(CreateSolidBrush(RGB(i, 2 * i, 3 * i)));
    EXPECT_EQ(GdiObjectCount(GetCurrentProcess()), before + 10);
    for (HBRUSH b : brushes)
        DeleteObject(b);
    EXPECT_EQ(GdiObjectCount(GetCurrentProcess()), before);
}
