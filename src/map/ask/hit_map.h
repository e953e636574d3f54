// The hit-test map of a whole window: the order in which its points are asked (coarse grid
// first, then finer), the colour of every answer, the per-point model with its legend. The
// askers that fill it live in map_askers.
#pragma once
#include <windows.h>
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

// What the map shows: the window's own answer, DefWindowProcA's, where the two differ, or
// where a press goes (the answer of the window that receives it, a child covering the
// mapped window included).
enum MapView { MAP_VIEW_OWN, MAP_VIEW_DEFAULT, MAP_VIEW_DIFFER, MAP_VIEW_PRESS, MAP_VIEW_COUNT };
extern const char* const kMapViewNames[MAP_VIEW_COUNT];
// The views' short names, as the command line takes them: own, default, differ, press.
extern const char* const kMapViewKeys[MAP_VIEW_COUNT];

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
// A slot's colour as a 32-bit DIB pixel (0x00RRGGBB).
DWORD MapSlotPixel(int slot);

// One asked point: its answers, for the block of step x step points it paints.
struct MapProbe {
    int x, y, step;
    int own;        // the window's own answer (meaningful when answered)
    int dwp;        // DefWindowProcA's answer
    bool answered;  // the window answered within the time-out
    // Where a press goes: a window of the mapped one's tree that takes it instead, with its
    // answer; nullptr where the mapped window takes it itself (its own answer is the press's).
    HWND receiver = nullptr;
    int press = 0;
    bool pressAnswered = false;
    // The three above are not known yet: the map window routes the presses only once its press
    // view is shown, so that the other views cost the mapped window's answers alone.
    bool pressPending = false;
    // Not asked: the fast map gave it the answers of its asked neighbours, all alike.
    bool inferred = false;
};

// What OwnAt gives where the window gave no answer (or none was asked): INT_MIN, a code no
// hit-test means.
constexpr int NO_OWN_ANSWER = (int)0x80000000;

// Per point of the window's rectangle, the answers of the probe whose block covers it.
struct HitMapModel {
    int width = 0, height = 0;
    int probed = 0;  // probes applied
    std::vector<int> own, dwp;
    std::vector<unsigned char> answered, covered;
    // Where a press goes: per point an index into receivers (0, nullptr: the mapped window),
    // and that window's answer where it is another one.
    std::vector<HWND> receivers;
    std::vector<int> taker, press;
    std::vector<unsigned char> pressAnswered;
    // Per point: its press is not routed yet; the step of the probe whose answers it holds.
    std::vector<unsigned char> pending, stepOf;
    int pendingPresses = 0;  // probes applied whose press is not routed yet
    // The fast map: the map asks where answers can change and infers the rest (fast_map).
    // Per point: its answers were inferred, not asked; and how many such points.
    bool fast = false;
    std::vector<unsigned char> inferredAt;
    int inferred = 0;
    int Asked() const { return probed - inferred; }
    // The inferred points asked since (the map window checks them): how many, and those whose
    // answers differed from what was inferred, in the order they were met.
    int checked = 0;
    std::vector<POINT> mismatches;
    // An inferred point asked: its answers replace the inferred ones (the press stays as
    // routed); true when they differed. A point not inferred is left as it is.
    bool CheckInferred(const MapProbe& p);
    // The points inferred, row by row.
    std::vector<POINT> InferredPoints() const;

    void Reset(int w, int h);
    int Total() const { return width * height; }
    // Fills the probe's block (clipped to the rectangle).
    void Apply(const MapProbe& p);
    // Fills only the press of a probe applied before (the points of its block that no finer
    // probe has taken over since), so that presses routed later land in any order.
    void ApplyPress(const MapProbe& p);
    // The probes applied so far whose press is not routed yet, in probing order, with their
    // answers.
    std::vector<MapProbe> PendingPressProbes() const;
    bool PressPendingAt(int x, int y) const { return pending[(size_t)y * width + x] != 0; }
    // The slot a point shows in a view; -1 while no probe covers it (in the press view, while
    // its press is not routed).
    int SlotAt(MapView view, int x, int y) const;
    // The finest step whose points have all been applied (0 before the coarse grid is done).
    int FinishedStep() const;
    // The window's own answer at a point, or NO_OWN_ANSWER where it gave none (or none was asked).
    int OwnAt(int x, int y) const;
    // The index in receivers of the window a press at the point meets (0: the mapped one).
    int TakerAt(int x, int y) const { return taker[(size_t)y * width + x]; }
    // The mapped window's own answer where it also takes the press, else NO_OWN_ANSWER (also
    // where the press is not routed yet): what the title-bar checks count in the press view (a
    // child's caption or sizing answer drags or sizes the child, not the window).
    int OwnPressAt(int x, int y) const;
    // The answer a view's checks count: OwnPressAt in the press view, OwnAt in the others.
    int CheckedAt(MapView view, int x, int y) const;
    // The pixel a point shows in a view: its slot's colour, or a one-pixel black and white
    // checker while it is not asked yet (unlike any answer's colour). In the press view a point
    // another window takes carries that window's mark (PressMarkedPixel), so that the window
    // and the files show the same picture.
    DWORD PixelAt(MapView view, int x, int y) const;
};

// The press view's mark on the points a window other than the mapped one takes: a hatch keyed
// to that window (its index among the model's receivers, 1 for the first other one; the keys
// repeat after PRESS_MARK_COUNT windows), one-pixel lines in black or white, whichever stands
// further from the point's own colour. Colour alone would say nothing to a reader who cannot
// tell the palette's hues apart, and a pattern keeps the code's colour readable between its lines.
enum { PRESS_MARK_COUNT = 6 };
// The keys, as the legend names them ("/", "\\", "-", "|", "x", "+"), and their lines.
struct PressMark {
    const char* name;
    bool rising, falling, rows, columns;
};
extern const PressMark kPressMarks[PRESS_MARK_COUNT];
int PressMarkOf(int taker);
// Whether the hatch of the mark passes through (x, y).
bool PressMarkCovers(int mark, int x, int y);
// pixel (0x00RRGGBB) with the mark's hatch over it at (x, y).
DWORD PressMarkedPixel(DWORD pixel, int mark, int x, int y);
int SlotOfProbe(MapView view, const MapProbe& p);

// " (covered by 0x00010042 Chrome_WidgetWin_1)": the window named by handle and class, as
// the press view's check lines name the window that takes a press from the mapped one; the
// class in UTF-8.
std::string CoveredByText(HWND w);
// Among the points where pick(x, y) holds and another window takes the press, the one that
// takes most of them (nullptr: none); *count gets how many points others take there.
template <class Pick>
HWND MostCovering(const HitMapModel& model, Pick pick, int* count)
{
    std::vector<int> per(model.receivers.size(), 0);
    *count = 0;
    for (int y = 0; y < model.height; ++y)
        for (int x = 0; x < model.width; ++x)
            if (model.covered[(size_t)y * model.width + x] && model.TakerAt(x, y) && pick(x, y)) {
                ++per[model.TakerAt(x, y)];
                ++*count;
            }
    size_t best = 0;
    for (size_t i = 1; i < per.size(); ++i)
        if (per[i] > (best ? per[best] : 0))
            best = i;
    return best ? model.receivers[best] : nullptr;
}

// One legend row: a slot present in the view, how many points show it, and their bounding
// rectangle (window coordinates, right and bottom exclusive).
struct LegendRow {
    int slot;
    int count;
    RECT bounds;
};
std::vector<LegendRow> BuildLegend(const HitMapModel& model, MapView view);
// How a fast map was made: "asked 61,204 of 1,329,216 points (4.6%); the rest agree with every
// neighbour asked".
std::string FastMapLine(const HitMapModel& model);
// The legend as text, one line per row after a heading line; a fast map's legend opens with
// FastMapLine.
std::string LegendText(HWND target, const HitMapModel& model, MapView view);
// One row as the legend shows it and the copy writes it.
std::string LegendLine(const LegendRow& row);
