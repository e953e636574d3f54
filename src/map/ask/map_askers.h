// The askers that fill a hit-test map: questions in flight to the mapped window, each bounded
// by a time-out, the answers handed to the map window's thread in probing order through a
// channel; with each answer, where a press at the point goes (press_routing), or later, in a
// pass of its own over the points already asked. The worker thread that reads the caption
// buttons first, then asks.
#pragma once
#include <windows.h>
#include "map/ask/caption_rects.h"
#include "map/ask/hit_map.h"
#include "map/ask/press_routing.h"
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// Why the prober ended. MAP_TARGET_SILENT: the window never answered for MAP_STALL_MS, or,
// having answered, then answered nothing for MAP_HUNG_MS or was hung by the system's own test
// (IsHungAppWindow). A window that answered and then stalls for MAP_STALL_MS is only busy: the
// points it left unanswered are asked again after the rest.
enum MapEnd { MAP_RUNNING, MAP_FINISHED, MAP_STOPPED, MAP_TARGET_GONE, MAP_TARGET_SILENT };
// Two time-outs; and how long the system waits before it calls a window hung.
enum { MAP_STALL_MS = 600, MAP_HUNG_MS = 5000 };

// Questions a map keeps in flight at once. The window's thread still answers them one at a
// time; what overlaps is each question's way there and back (under Wine about 430 us to
// another process, of which four threads together get 2.2 times the throughput of one).
enum { MAP_ASKERS = 4 };
// A foreign window's own answer waits at most this long, as everywhere in the inspector.
enum { MAP_ASK_TIMEOUT_MS = 300 };

// Shared by the worker and the map window's thread; whichever lets go last frees it.
struct ProbeChannel {
    std::mutex lock;
    std::vector<MapProbe> ready;  // asked, not yet taken by the map window; in probing order
    MapEnd end = MAP_RUNNING;
    std::atomic<bool> stop{false};
    HWND listener = nullptr;      // gets endMessage when the worker ends (none: nobody is told)
    UINT endMessage = 0;
    bool buttonsRead = false;     // buttons holds the window's caption buttons
    CaptionButtons buttons;
    // Each point also finds where a press goes (the press view); off, a point costs the
    // mapped window's answers alone and comes with pressPending. It may be turned on while the
    // askers run (the map window's press view, first shown).
    std::atomic<bool> routePresses{true};
    // The press routing of the map, shared by its passes, so that a receiver that stopped
    // answering in one is asked no more in the next; made by the first pass when none is given.
    std::shared_ptr<PressRouter> router;
    // A window of the mapped window's own thread that answers the questions there in batches
    // (MAP_ASK_BATCH_MESSAGE, AnswerAskBatch): for a window of the inspector's UI thread, whose
    // answers then cost a direct call each instead of a trip between threads. The askers leave
    // that thread free for half as long as each batch took, so that its timers, input and
    // paint go on between batches (questions sent one by one would come before all of them).
    HWND relay = nullptr;
    // DefWindowProcA's answer is asked too (under Wine it costs up to 300 us on a caption
    // point); the states check compares the window's own answers only.
    bool askDefault = true;
};

// The message a relay window answers with AnswerAskBatch (lParam: what the askers sent).
enum { MAP_ASK_BATCH_MESSAGE = WM_APP + 40 };
// On the relay window's thread: answers the batch's questions (as AskMapPoint does) for a few
// milliseconds at most; the askers take what was answered and send the rest again.
LRESULT AnswerAskBatch(LPARAM batch);

// Asks one point (screen coordinates of the window's top-left corner given): the own answer
// by SendMessageTimeoutA with the time-out, the default one by DefWindowProcA (unless
// withDefault is false: dwp is then 0). A longer time-out than the usual 300 ms may be given
// (a question asked again).
MapProbe AskMapPoint(HWND target, POINT origin, int x, int y, int step, UINT timeoutMs = MAP_ASK_TIMEOUT_MS,
                     bool withDefault = true);

// Asks every point of rect (the target's window rectangle) with `askers` questions in flight,
// taken in probing order, and hands the answers over through channel in that same order, so
// that the map still paints coarse to fine. Returns when all is asked, when channel.stop is set,
// when the target is gone (the answers end at the last one it gave; questions before it that
// went unanswered show as such) or when it stops answering; each question waits at most one
// time-out, so the return follows the end by at most that. While it waits, the calling thread
// takes the messages other threads send to it (the target may be one of its windows).
MapEnd RunMapProbes(ProbeChannel& channel, HWND target, const RECT& rect, int askers = MAP_ASKERS);

// The fast map (fast_map) of rect, asked in batches as RunMapProbes asks a whole map, the
// answers handed over as they come (each its own point, step 1); once nothing is left to ask,
// the inferred points (MapProbe::inferred) follow in one go. Ends as RunMapProbes does.
MapEnd RunFastMapProbes(ProbeChannel& channel, HWND target, const RECT& rect, int askers = MAP_ASKERS);

// A relay answers this long per batch at most.
enum { MAP_RELAY_BUDGET_MS = 8 };

// Starts the worker that reads the target's caption buttons into the channel, then runs
// RunMapProbes (RunFastMapProbes when fast). The thread runs detached: it ends when the asking
// returns.
void StartMapProber(const std::shared_ptr<ProbeChannel>& channel, HWND target, const RECT& rect,
                    int askers = MAP_ASKERS, bool fast = false);

// Asks the given points (window coordinates) as RunMapProbes asks, each its own probe (step 1),
// handed over in their order: the map window checks the points a fast map inferred.
MapEnd RunMapChecks(ProbeChannel& channel, HWND target, const RECT& rect, const std::vector<POINT>& points,
                    int askers = MAP_ASKERS);
// RunMapChecks on a detached worker thread.
void StartMapChecker(const std::shared_ptr<ProbeChannel>& channel, HWND target, const RECT& rect,
                     std::vector<POINT> points, int askers = MAP_ASKERS);

// Where a press goes at each of probes, asked before without it (their own answers given;
// origin: the target's top-left corner on the screen): the receivers are asked with `askers`
// questions in flight, only at points another window may take. Each probe is handed over
// through channel as soon as it is routed, in no particular order (HitMapModel::ApplyPress
// takes them in any); ends with MAP_FINISHED, or MAP_STOPPED once channel.stop is set.
MapEnd RunPressRoutes(ProbeChannel& channel, HWND target, POINT origin, const std::vector<MapProbe>& probes,
                      int askers = MAP_ASKERS);
// RunPressRoutes on a detached worker thread.
void StartPressRouter(const std::shared_ptr<ProbeChannel>& channel, HWND target, POINT origin,
                      std::vector<MapProbe> probes, int askers = MAP_ASKERS);
