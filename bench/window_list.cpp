// The window list over a crowded desktop: a rebuild into the inspector's own store combo
// against a bare EnumChildWindows walk that formats the same entries without a combo, and
// where the rebuild's time goes.
//
// The benchmark adds 5,000 windows of its own: hidden top-level windows with children and
// grandchildren in the desktop tree, and message-only windows with children in the other.
#include "app/startup.h"
#include "model/state.h"
#include "winlist/window_list.h"
#include "bench_timing.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char* const kBenchClass = "HitScopeBenchWindow";

// Desktop tree: TOPS hidden popups, each with CHILDREN children of GRANDCHILDREN each.
enum { TOPS = 25, CHILDREN = 9, GRANDCHILDREN = 10 };
// Message-only tree: MESSAGE_TOPS windows with MESSAGE_CHILDREN children each.
enum { MESSAGE_TOPS = 50, MESSAGE_CHILDREN = 49 };
enum { ROUNDS = 7 };

struct Entry {
    char text[LIST_ENTRY_SIZE];
    WORD id;
};

// Best of ROUNDS runs, in milliseconds (the least disturbed by a shared machine); prepare runs
// untimed before each.
double BestMs(const std::function<void()>& run, const std::function<void()>& prepare = nullptr)
{
    double best = 1e300;
    for (int i = 0; i < ROUNDS; ++i) {
        if (prepare)
            prepare();
        double start = NowMs();
        run();
        best = std::min(best, NowMs() - start);
    }
    return best;
}

HWND Make(DWORD style, HWND parent, int id)
{
    return CreateWindowExA(0, kBenchClass, nullptr, style, 0, 0, 20, 20, parent, (HMENU)(INT_PTR)id,
                           AppInstance, nullptr);
}

int CreateCrowd()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = AppInstance;
    wc.lpszClassName = kBenchClass;
    RegisterClassA(&wc);
    int made = 0;
    for (int t = 0; t < TOPS; ++t) {
        HWND top = Make(WS_POPUP, nullptr, 0);
        made += top != nullptr;
        for (int c = 0; c < CHILDREN; ++c) {
            HWND child = Make(WS_CHILD, top, 0x10000 + c);
            made += child != nullptr;
            for (int g = 0; g < GRANDCHILDREN; ++g)
                made += Make(WS_CHILD, child, g) != nullptr;
        }
    }
    for (int t = 0; t < MESSAGE_TOPS; ++t) {
        HWND top = Make(0, HWND_MESSAGE, 0);
        made += top != nullptr;
        for (int c = 0; c < MESSAGE_CHILDREN; ++c)
            made += Make(WS_CHILD, top, c) != nullptr;
    }
    return made;
}

HWND MessageRoot()
{
    HWND first = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr);
    return first ? GetAncestor(first, GA_PARENT) : nullptr;
}

// The bare walk: the same enumeration and entries as a rebuild, kept in memory.
BOOL CALLBACK FormatOnly(HWND w, LPARAM list)
{
    std::vector<Entry>& entries = *(std::vector<Entry>*)list;
    entries.emplace_back();
    FormatListEntry(w, entries.back().text, sizeof entries.back().text);
    entries.back().id = LOWORD(GetWindowLongA(w, GWL_ID));
    return TRUE;
}

// Every window of the desktop and the message-only trees, each root before its windows.
void WalkBothTrees(WNDENUMPROC visit, LPARAM lp)
{
    HWND roots[] = {GetDesktopWindow(), MessageRoot()};
    for (HWND root : roots) {
        if (!root)
            continue;
        visit(root, lp);
        EnumChildWindows(root, visit, lp);
    }
}

void BareWalk(std::vector<Entry>& entries)
{
    entries.clear();
    WalkBothTrees(FormatOnly, (LPARAM)&entries);
}

BOOL CALLBACK CollectOnly(HWND w, LPARAM list)
{
    ((std::vector<HWND>*)list)->push_back(w);
    return TRUE;
}

void CollectWindows(std::vector<HWND>& windows)
{
    windows.clear();
    WalkBothTrees(CollectOnly, (LPARAM)&windows);
}

// The walk with the rebuild's own combo calls made back to back beside it, without the
// inspector's logic: drawing off, the list emptied, per window its entry added with its id as
// item data, the closing empty entry, drawing on, the counts as text, one invalidation. What a
// rebuild cannot go below while the combo's own calls are what they are.
struct WalkIntoCombo {
    HWND combo;
    int count;
};
BOOL CALLBACK AddOnly(HWND w, LPARAM lp)
{
    WalkIntoCombo& walk = *(WalkIntoCombo*)lp;
    char text[LIST_ENTRY_SIZE];
    FormatListEntry(w, text, sizeof text);
    LRESULT index = SendMessageA(walk.combo, CB_ADDSTRING, 0, (LPARAM)text);
    SendMessageA(walk.combo, CB_SETITEMDATA, index, LOWORD(GetWindowLongA(w, GWL_ID)));
    ++walk.count;
    return TRUE;
}

void WalkAndComboCalls(HWND combo)
{
    SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    WalkIntoCombo walk = {combo, 0};
    WalkBothTrees(AddOnly, (LPARAM)&walk);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"");
    SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
    char stats[64];
    wsprintfA(stats, "%d", walk.count);
    SetWindowTextA(combo, stats);
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void FillCombo(HWND combo, const std::vector<Entry>& entries, bool setData)
{
    for (const Entry& e : entries) {
        LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)e.text);
        if (setData)
            SendMessageA(combo, CB_SETITEMDATA, index, e.id);
    }
}

void Row(const char* what, double ms, double count, double whole)
{
    std::printf("  %-44s %9.2f ms %8.2f us/window %6.1f%%\n", what, ms, ms * 1000.0 / count,
                100.0 * ms / whole);
}

}  // namespace

int main()
{
    HWND main = StartBenchMainWindow();
    if (!main) {
        std::printf("cannot create the main window\n");
        return 1;
    }
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);
    Pump();
    HWND combo = GetDlgItem(main, ID_STORE);

    double start = NowMs();
    int made = CreateCrowd();
    double createMs = NowMs() - start;
    Pump();

    std::vector<Entry> entries;
    std::vector<HWND> windows;
    BareWalk(entries);
    CollectWindows(windows);
    double n = (double)entries.size();
    std::printf("window list: %d windows made in %.0f ms; %zu windows listed (both trees)\n", made,
                createMs, entries.size());
    std::printf("best of %d runs each (rebuild and walk in turns)\n\n", ROUNDS);

    // The two in turns, so that the load of a shared machine falls on both alike.
    TurnTimes turns = BestOfTurns(ROUNDS, [&] { RebuildWindowList(combo); }, [&] { BareWalk(entries); });
    double rebuild = turns.a, walk = turns.b;
    TurnTimes floor = BestOfTurns(ROUNDS, [&] { RebuildWindowList(combo); }, [&] { WalkAndComboCalls(combo); });
    double repaint = BestMs([&] { UpdateWindow(combo); },
                              [&] { RebuildWindowList(combo); });

    // Where the time goes: each step of the rebuild on its own.
    double enumerate = BestMs([&] { CollectWindows(windows); });
    double format = BestMs([&] {
        char text[LIST_ENTRY_SIZE];
        for (HWND w : windows)
            FormatListEntry(w, text, sizeof text);
    });
    double ids = BestMs([&] {
        volatile LONG sink = 0;
        for (HWND w : windows)
            sink = sink + GetWindowLongA(w, GWL_ID);
    });
    auto empty = [&] {
        SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    };
    auto full = [&] {
        empty();
        FillCombo(combo, entries, true);
    };
    double reset = BestMs([&] { SendMessageA(combo, CB_RESETCONTENT, 0, 0); }, full);
    double add = BestMs([&] { FillCombo(combo, entries, false); }, empty);
    double addData = BestMs([&] { FillCombo(combo, entries, true); }, empty);
    SendMessageA(combo, WM_SETREDRAW, TRUE, 0);

    // For comparison: the same fill with drawing left on (one repaint per entry).
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    double t0 = NowMs();
    FillCombo(combo, entries, true);
    double drawingOn = NowMs() - t0;
    Pump();

    std::printf("  %-44s %9.2f ms %8.2f us/window\n", "RebuildWindowList (store combo)", rebuild,
                rebuild * 1000.0 / n);
    std::printf("  %-44s %9.2f ms %8.2f us/window\n", "bare walk: EnumChildWindows + format + id", walk,
                walk * 1000.0 / n);
    std::printf("  ratio rebuild / bare walk: %.2fx (goal under 3x)\n", rebuild / walk);
    std::printf("  %-44s %9.2f ms %8.2f us/window\n", "walk + the same combo calls back to back", floor.b,
                floor.b * 1000.0 / n);
    std::printf("  ratio rebuild / walk + combo calls: %.2fx (goal at most 1.2x; rebuild %.2f ms in these turns)\n\n",
                floor.a / floor.b, floor.a);
    std::printf("where a rebuild's time goes (share of the rebuild):\n");
    Row("EnumChildWindows, both trees", enumerate, n, rebuild);
    Row("FormatListEntry (GetAncestor, wsprintfA)", format, n, rebuild);
    Row("GetWindowLongA GWL_ID", ids, n, rebuild);
    Row("CB_RESETCONTENT of the full list", reset, n, rebuild);
    Row("CB_ADDSTRING, drawing off", add, n, rebuild);
    Row("CB_SETITEMDATA (adds with data - adds alone)", addData - add, n, rebuild);
    Row("one repaint of the combo afterwards", repaint, n, rebuild);
    std::printf("\nfor comparison, the fill with drawing left on: %.2f ms (%.2fx the fill with it off)\n",
                drawingOn, drawingOn / addData);

    DestroyWindow(main);
    Pump();
    UnregisterInspectorClasses(AppInstance);
    DeleteSharedObjects();
    return 0;
}
