// The states check against what it cannot do without: the questions it asks (its maps'
// points, asked by the same askers where the window stands) plus the moves' waits (the same
// moves, maximize and way back through the placement holder, nothing asked). The goal is a
// ratio within 1.2. The window is ht_target.exe beside this program: a 200 x 120 custom title
// bar whose whole window is its client area.
#include "bench_timing.h"
#include "bench_windows.h"
#include "map/ask/map_askers.h"
#include "map/checks/states_check.h"
#include "win/placement.h"
#include <windows.h>
#include <cstdio>

namespace {

enum { ROUNDS = 3 };

// Asks `points` points of the window where it stands: whole maps of it, then its top rows.
void AskPoints(HWND target, int points)
{
    RECT r;
    GetWindowRect(target, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    while (points > 0) {
        RECT part = r;
        if (points < w * h)
            part.bottom = part.top + (points + w - 1) / w;
        ProbeChannel channel;
        channel.routePresses = false;
        RunMapProbes(channel, target, part);
        points -= w * (part.bottom - part.top);
    }
}

// The check's moves and waits, nothing asked.
void MovesAlone(HWND target)
{
    PlacementHolder holder(target);
    RECT r = holder.before().rect;
    holder.MoveTo(POINT{-(r.right - r.left) - STATES_NEGATIVE_MARGIN, -(r.bottom - r.top) - STATES_NEGATIVE_MARGIN});
    holder.MoveTo(POINT{r.left, r.top});
    holder.Maximize();
    holder.Restore();
}

}  // namespace

int main()
{
    HWND main = StartBenchMainWindow();
    ForeignBenchTarget target("bench_states_target", "--life 3600000 --rect 200 200 200 120 --custom-frame --titlebar 8");
    if (!main || !target.window()) {
        printf("cannot start ht_target.exe beside this program\n");
        return 1;
    }
    HWND w = target.window();
    HitMapModel stood;
    {
        RECT r;
        GetWindowRect(w, &r);
        ProbeChannel channel;
        channel.routePresses = false;
        RunMapProbes(channel, w, r);
        stood.Reset(r.right - r.left, r.bottom - r.top);
        for (const MapProbe& p : channel.ready)
            stood.Apply(p);
    }
    double check = 1e300, moves = 1e300, asks = 1e300;
    int asked = 0;
    for (int i = 0; i < ROUNDS; ++i) {
        double start = NowMs();
        ProbeChannel asking;
        StatesFindings f = RunStatesCheck(w, &stood, asking);
        double ms = NowMs() - start;
        check = ms < check ? ms : check;
        asked = f.asked;
        if (!f.restored || f.maximized.outcome != STATE_ANSWERED)
            printf("  (the check found no answer or did not restore)\n");
        start = NowMs();
        MovesAlone(w);
        ms = NowMs() - start;
        moves = ms < moves ? ms : moves;
        start = NowMs();
        AskPoints(w, asked);
        ms = NowMs() - start;
        asks = ms < asks ? ms : asks;
    }
    printf("states check of a 200 x 120 custom title bar of another process (%d points asked)\n", asked);
    printf("  the check                %9.2f ms   (best of %d)\n", check, (int)ROUNDS);
    printf("  its points, asked alone  %9.2f ms   (%.1f us a point)\n", asks, asks * 1000.0 / (asked ? asked : 1));
    printf("  its moves' waits alone   %9.2f ms\n", moves);
    printf("  ratio check / (points + waits) %7.3f   (goal <= 1.2)\n", check / (asks + moves));
    DestroyWindow(main);
    return 0;
}
