// The hit-test map of a whole window: the order in which its points are asked (coarse grid
// first, then finer), the colour of every answer, the per-point model with its legend, and
// the worker thread that asks the window and hands the answers to the map window's thread.
#pragma once
#include <windows.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The grid steps, coarse to fine. A point is asked once, at the coarsest step whose grid it
// lies on; its answer paints the step-by-step block below and right of it until finer steps
// refine that block.
extern const int kMapSteps[5];
enum { MAP_COARSEST_STEP = 16 };

// The step at which the point (x, y) of the window is asked.
int MapStepOf(int x, int y);
// How many points a map of width x height asks at one step, and at that step and all coarser.
int MapProbeCount(int width, int height, int step);
int MapProbesThrough(int width, int height, int step);

// Calls visit(x, y, step) for every point of a width x height rectangle in probing order: step
// by step, each step's points row by row. visit returns false to stop.
template <class Visit>
void ForEachMapPoint(int width, int height, Visit visit)
{
    for (int step : kMapSteps)
        for (int y = 0; y < height; y += step)
            for (int x = 0; x < width; x += step)
                if (MapStepOf(x, y) == step && !visit(x, y, step))
                    return;
}

// What the map shows: the window's own answer, DefWindowProcA's, or where the two differ.
enum MapView { MAP_VIEW_OWN, MAP_VIEW_DEFAULT, MAP_VIEW_DIFFER, MAP_VIEW_COUNT };
extern const char* const kMapViewNames[MAP_VIEW_COUNT];

// Every colour a map point can take. Slots 0..23 are the named codes -2..21 in code order.
enum MapSlot {
    MAP_SLOT_OTHER = 24,      // a code without a name
    MAP_SLOT_NO_ANSWER = 25,  // the window did not answer in time
    MAP_SLOT_DIFFER = 26,     // differ view: the two answers differ
    MAP_SLOT_SAME = 27,       // differ view: they agree
    MAP_SLOT_COUNT = 28,
};
struct MapSlotStyle {
    COLORREF colour;
    const char* name;
};
extern const MapSlotStyle kMapSlots[MAP_SLOT_COUNT];
// The slot of an answered code in the own and default views.
int MapCodeSlot(int code);

// One asked point: its answers, for the block of step x step points it paints.
struct MapProbe {
    int x, y, step;
    int own;        // the window's own answer (meaningful when answered)
    int dwp;        // DefWindowProcA's answer
    bool answered;  // the window answered within the time-out
};

// Per point of the window's rectangle, the answers of the probe whose block covers it.
struct HitMapModel {
    int width = 0, height = 0;
    int probed = 0;  // probes applied
    std::vector<int> own, dwp;
    std::vector<unsigned char> answered, covered;

    void Reset(int w, int h);
    int Total() const { return width * height; }
    // Fills the probe's block (clipped to the rectangle).
    void Apply(const MapProbe& p);
    // The slot a point shows in a view; -1 while no probe covers it.
    int SlotAt(MapView view, int x, int y) const;
    // The finest step whose points have all been applied (0 before the coarse grid is done).
    int FinishedStep() const;
};
int SlotOfProbe(MapView view, const MapProbe& p);

// One legend row: a slot present in the view, how many points show it, and their bounding
// rectangle (window coordinates, right and bottom exclusive).
struct LegendRow {
    int slot;
    int count;
    RECT bounds;
};
std::vector<LegendRow> BuildLegend(const HitMapModel& model, MapView view);
// The legend as text, one line per row after a heading line.
std::string LegendText(HWND target, const HitMapModel& model, MapView view);
// One row as the legend shows it and the copy writes it.
std::string LegendLine(const LegendRow& row);

// Why the prober ended.
enum MapEnd { MAP_RUNNING, MAP_FINISHED, MAP_STOPPED, MAP_TARGET_GONE };

// Shared by the worker and the map window's thread; whichever lets go last frees it.
struct ProbeChannel {
    std::mutex lock;
    std::vector<MapProbe> ready;  // asked, not yet taken by the map window
    MapEnd end = MAP_RUNNING;
    std::atomic<bool> stop{false};
    HWND listener = nullptr;      // gets endMessage when the worker ends
    UINT endMessage = 0;
};

// Asks one point (screen coordinates of the window's top-left corner given): the own answer
// by SendMessageTimeoutA with the time-out, the default one by DefWindowProcA.
MapProbe AskMapPoint(HWND target, POINT origin, int x, int y, int step);

// Starts the worker that asks every point of the rectangle of target in probing order and
// hands the answers over through channel. The thread runs detached: it ends when all is asked,
// when channel->stop is set (after at most one time-out), or when the target is gone.
void StartMapProber(const std::shared_ptr<ProbeChannel>& channel, HWND target, const RECT& rect);
