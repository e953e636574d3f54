// The hit-test map's order, palette, model and legend rows.
#include "map/ask/hit_map.h"
#include "inspect/hit_codes.h"
#include "win/geometry.h"
#include "win/wide_text.h"

// Coarsest first, each half the one before: MapStepOf takes the first step that fits, FinishedStep
// stops at the first one incomplete, and MapProbeCount relies on the doubling.
const int kMapSteps[5] = {16, 8, 4, 2, 1};

const char* const kMapViewNames[MAP_VIEW_COUNT] = {
    "own answer (WM_NCHITTEST sent)",
    "default answer (DefWindowProcA)",
    "own answer differs from default",
    "where a press goes (answer of the window that takes it)",
};

const char* const kMapViewKeys[MAP_VIEW_COUNT] = {"own", "default", "differ", "press"};

// Taken from Paul Tol's colour sets made for the common colour-vision deficiencies (bright,
// vibrant, muted, light), plus black and white and one mid grey. Codes that sit side by side
// in a window (the eight borders, the caption and its buttons) get colours that differ in
// lightness as well as hue, so that neighbours stay apart also where hues merge.
const MapSlotStyle kMapSlots[MAP_SLOT_COUNT] = {
    {RGB(0xCC, 0x33, 0x11), "HTERROR"},
    {RGB(0xBB, 0xBB, 0xBB), "HTTRANSPARENT"},
    {RGB(0xDD, 0xDD, 0xDD), "HTNOWHERE"},
    {RGB(0xFF, 0xFF, 0xFF), "HTCLIENT"},
    {RGB(0x44, 0x77, 0xAA), "HTCAPTION"},
    {RGB(0x66, 0xCC, 0xEE), "HTSYSMENU"},
    {RGB(0x99, 0x99, 0x33), "HTGROWBOX"},
    {RGB(0xDD, 0xCC, 0x77), "HTMENU"},
    {RGB(0xAA, 0xAA, 0x00), "HTHSCROLL"},
    {RGB(0xBB, 0xCC, 0x33), "HTVSCROLL"},
    {RGB(0x22, 0x88, 0x33), "HTMINBUTTON"},
    {RGB(0xCC, 0xBB, 0x44), "HTMAXBUTTON"},
    {RGB(0xEE, 0x77, 0x33), "HTLEFT"},
    {RGB(0xEE, 0x88, 0x66), "HTRIGHT"},
    {RGB(0x88, 0x22, 0x55), "HTTOP"},
    {RGB(0xCC, 0x66, 0x77), "HTTOPLEFT"},
    {RGB(0xEE, 0x66, 0x77), "HTTOPRIGHT"},
    {RGB(0x33, 0x22, 0x88), "HTBOTTOM"},
    {RGB(0x77, 0xAA, 0xDD), "HTBOTTOMLEFT"},
    {RGB(0x99, 0xDD, 0xFF), "HTBOTTOMRIGHT"},
    {RGB(0xEE, 0xDD, 0x88), "HTBORDER"},
    {RGB(0x00, 0x99, 0x88), "HTOBJECT"},
    {RGB(0xFF, 0xAA, 0xBB), "HTCLOSE"},
    {RGB(0x77, 0x77, 0x77), "HTHELP"},
    {RGB(0xAA, 0x44, 0x99), "other code"},
    {RGB(0x00, 0x00, 0x00), "(no answer)"},
    {RGB(0xEE, 0x33, 0x77), "differ"},
    {RGB(0xFF, 0xFF, 0xFF), "same"},
};

// The coarsest step whose grid holds the point, so a point belongs to exactly one pass: (32, 16)
// to 16, (8, 0) to 8, (12, 4) to 4, (5, 8) to 1.
int MapStepOf(int x, int y)
{
    for (int step : kMapSteps)
        if (x % step == 0 && y % step == 0)
            return step;
    return 1;
}

static int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Counts the points whose x and y are both multiples of step. Rounding up includes column and row
// 0: 100 x 50 at step 16 gives 7 * 4 = 28.
int MapProbesThrough(int width, int height, int step)
{
    if (width <= 0 || height <= 0)
        return 0;
    return CeilDiv(width, step) * CeilDiv(height, step);
}

// The points new at this step: those of its grid less those of the grid twice as coarse. For 100 x
// 50 at step 8 that is 13 * 7 - 28 = 63.
int MapProbeCount(int width, int height, int step)
{
    int all = MapProbesThrough(width, height, step);
    return step >= MAP_COARSEST_STEP ? all : all - MapProbesThrough(width, height, step * 2);
}

// Relies on the named codes filling the first slots of kMapSlots in numeric order, from HTERROR
// (-2) at slot 0; HTCAPTION (2) thus lands on slot 4.
int MapCodeSlot(int code)
{
    return IsNamedHitCode(code) ? code - HIT_CODE_FIRST : MAP_SLOT_OTHER;
}

// A COLORREF keeps red in its low byte, the pixel keeps blue there, so the two are swapped:
// HTCAPTION's 0x00AA7744 becomes 0x004477AA.
DWORD MapSlotPixel(int slot)
{
    COLORREF c = kMapSlots[slot].colour;
    return ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
}

// Without an own answer there is nothing to compare, so the differ view shows "(no answer)"
// instead of a difference. In the press view a null receiver means that the window's own answer
// applies.
int SlotOfProbe(MapView view, const MapProbe& p)
{
    switch (view) {
    case MAP_VIEW_DEFAULT:
        return MapCodeSlot(p.dwp);
    case MAP_VIEW_DIFFER:
        if (!p.answered)
            return MAP_SLOT_NO_ANSWER;
        return p.own != p.dwp ? MAP_SLOT_DIFFER : MAP_SLOT_SAME;
    case MAP_VIEW_PRESS:
        if (p.receiver)
            return p.pressAnswered ? MapCodeSlot(p.press) : MAP_SLOT_NO_ANSWER;
        return p.answered ? MapCodeSlot(p.own) : MAP_SLOT_NO_ANSWER;
    default:
        return p.answered ? MapCodeSlot(p.own) : MAP_SLOT_NO_ANSWER;
    }
}

// ---- the model ----

void HitMapModel::Reset(int w, int h)
{
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    probed = 0;
    size_t n = (size_t)width * height;
    own.assign(n, 0);
    dwp.assign(n, 0);
    answered.assign(n, 0);
    covered.assign(n, 0);
    // Index 0 is reserved for null, so a taker of 0 means no other window takes the press.
    receivers.assign(1, nullptr);
    taker.assign(n, 0);
    press.assign(n, 0);
    pressAnswered.assign(n, 0);
    pending.assign(n, 0);
    stepOf.assign(n, 0);
    pendingPresses = 0;
    inferredAt.assign(n, 0);
    inferred = 0;
    checked = 0;
    mismatches.clear();
}

// Compares a real answer with the inferred one and corrects the model where they differ. True
// means that the point was changed; points outside the map or not inferred return false and are
// not counted as checked.
bool HitMapModel::CheckInferred(const MapProbe& p)
{
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
        return false;
    const size_t i = (size_t)p.y * width + p.x;
    if (!inferredAt[i])
        return false;
    ++checked;
    // The own codes are compared only when there is an answer, since without one the stored code
    // means nothing.
    const bool differ = (answered[i] != 0) != p.answered || (p.answered && own[i] != p.own) || dwp[i] != p.dwp;
    if (!differ)
        return false;
    own[i] = p.own;
    dwp[i] = p.dwp;
    answered[i] = p.answered;
    mismatches.push_back(POINT{p.x, p.y});
    return true;
}

std::vector<POINT> HitMapModel::InferredPoints() const
{
    std::vector<POINT> points;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inferredAt[(size_t)y * width + x])
                points.push_back(POINT{x, y});
    return points;
}

// The index of a receiver in the model's list, added when new.
static int ReceiverIndex(std::vector<HWND>& receivers, HWND w)
{
    if (!w)
        return 0;
    int who = 0;
    while (who < (int)receivers.size() && receivers[who] != w)
        ++who;
    // The list only grows until the next Reset, so indices already stored in taker stay valid.
    if (who == (int)receivers.size())
        receivers.push_back(w);
    return who;
}

// The probe's block, clipped to the rectangle: its right and bottom ends.
static POINT BlockEnd(const MapProbe& p, int width, int height)
{
    return POINT{p.x + p.step < width ? p.x + p.step : width, p.y + p.step < height ? p.y + p.step : height};
}

// Paints the probe's whole block, so a coarse pass already fills the map and finer ones refine it.
// Blocks must come coarsest first, or a coarse one would overwrite finer answers. A finer block
// never covers the corner of a coarser one, because its only point aligned to its own step is its
// own corner. The probe's point must lie inside the map.
void HitMapModel::Apply(const MapProbe& p)
{
    const POINT end = BlockEnd(p, width, height);
    const int who = ReceiverIndex(receivers, p.receiver);
    for (int y = p.y; y < end.y; ++y) {
        size_t row = (size_t)y * width;
        for (int x = p.x; x < end.x; ++x) {
            own[row + x] = p.own;
            dwp[row + x] = p.dwp;
            answered[row + x] = p.answered;
            covered[row + x] = 1;
            taker[row + x] = who;
            press[row + x] = p.press;
            pressAnswered[row + x] = p.pressAnswered;
            pending[row + x] = p.pressPending;
            stepOf[row + x] = (unsigned char)p.step;
            inferredAt[row + x] = p.inferred;
        }
    }
    // Counts one per probe, whatever the size of its block; FinishedStep depends on that.
    ++probed;
    inferred += p.inferred;
    pendingPresses += p.pressPending;
}

// Adds a press answer that arrives after Apply. The probe's corner must still be pending and have
// the same step, so a repeated or outdated answer is dropped and pendingPresses falls once per
// probe. The coordinates must not be negative.
void HitMapModel::ApplyPress(const MapProbe& p)
{
    if (p.x >= width || p.y >= height || !pending[(size_t)p.y * width + p.x] ||
        stepOf[(size_t)p.y * width + p.x] != p.step)
        return;
    const POINT end = BlockEnd(p, width, height);
    const int who = ReceiverIndex(receivers, p.receiver);
    for (int y = p.y; y < end.y; ++y) {
        size_t row = (size_t)y * width;
        for (int x = p.x; x < end.x; ++x) {
            // A finer probe has since taken this point and brings its own press answer. After a
            // step 16 probe at (0, 0) and a step 8 probe at (8, 0), the columns 8 to 15 of the
            // first eight rows are left alone here.
            if (stepOf[row + x] != p.step)
                continue;
            taker[row + x] = who;
            press[row + x] = p.press;
            pressAnswered[row + x] = p.pressAnswered;
            pending[row + x] = 0;
        }
    }
    --pendingPresses;
}

std::vector<MapProbe> HitMapModel::PendingPressProbes() const
{
    std::vector<MapProbe> probes;
    // A probe's own point is the top-left one of its block: aligned to its step (a fast map's
    // probes are all single points).
    ForEachMapPoint(width, height, [&](int x, int y, int) {
        size_t i = (size_t)y * width + x;
        const int step = stepOf[i];
        // The test for a nonzero step comes before the remainders, which would otherwise divide by
        // zero.
        if (covered[i] && pending[i] && step && x % step == 0 && y % step == 0)
            probes.push_back(MapProbe{x, y, step, own[i], dwp[i], answered[i] != 0});
        return true;
    });
    return probes;
}

// Gives -1 where there is nothing to show yet: no block covers the point, or the press view still
// waits for its answer. Otherwise it rebuilds a probe from the stored fields, so SlotOfProbe
// remains the one place that chooses a slot.
int HitMapModel::SlotAt(MapView view, int x, int y) const
{
    size_t i = (size_t)y * width + x;
    if (!covered[i] || (view == MAP_VIEW_PRESS && pending[i]))
        return -1;
    MapProbe p = {x, y, 1, own[i], dwp[i], answered[i] != 0};
    p.receiver = receivers[taker[i]];
    p.press = press[i];
    p.pressAnswered = pressAnswered[i] != 0;
    return SlotOfProbe(view, p);
}

int HitMapModel::OwnAt(int x, int y) const
{
    size_t i = (size_t)y * width + x;
    return covered[i] && answered[i] ? own[i] : NO_OWN_ANSWER;
}

// The own answer counts for a press only where no other window takes it and its routing is
// settled.
int HitMapModel::OwnPressAt(int x, int y) const
{
    return TakerAt(x, y) || PressPendingAt(x, y) ? NO_OWN_ANSWER : OwnAt(x, y);
}

int HitMapModel::CheckedAt(MapView view, int x, int y) const
{
    return view == MAP_VIEW_PRESS ? OwnPressAt(x, y) : OwnAt(x, y);
}

// The class name is appended as a string, not formatted into the buffer, so its length cannot
// overrun it. An empty name is shown as "(gone)".
std::string CoveredByText(HWND w)
{
    const std::string cls = ClassNameUtf8(w);
    char handle[48];
    wsprintfA(handle, " (covered by 0x%08lX ", (DWORD)(UINT_PTR)w);
    return handle + (cls.empty() ? std::string("(gone)") : cls) + ")";
}

DWORD HitMapModel::PixelAt(MapView view, int x, int y) const
{
    int slot = SlotAt(view, x, y);
    // Points without a slot form a one-pixel checkerboard, which no plain slot colour can be
    // mistaken for.
    if (slot < 0)
        return ((x ^ y) & 1) ? 0xFFFFFF : 0x000000;
    const int who = view == MAP_VIEW_PRESS ? TakerAt(x, y) : 0;
    return who ? PressMarkedPixel(MapSlotPixel(slot), PressMarkOf(who), x, y) : MapSlotPixel(slot);
}

// ---- the press view's marks ----

// Lines every fourth pixel: three of four points keep the code's colour.
const PressMark kPressMarks[PRESS_MARK_COUNT] = {
    {"/", true, false, false, false},
    {"\\", false, true, false, false},
    {"-", false, false, true, false},
    {"|", false, false, false, true},
    {"x", true, true, false, false},
    {"+", false, false, true, true},
};

// Takers 1 to 6 get marks 0 to 5, and taker 7 shares mark 0 again. Taker 0 also gives 0, so
// callers must first test for it, as PixelAt does.
int PressMarkOf(int taker)
{
    return taker > 0 ? (taker - 1) % PRESS_MARK_COUNT : 0;
}

// Since y grows downward, points with an equal x + y form a rising line and those with an equal x
// - y a falling one. The mask also works for negative differences: 1 - 5 = -4 gives 0.
bool PressMarkCovers(int mark, int x, int y)
{
    const PressMark& m = kPressMarks[mark];
    return (m.rising && ((x + y) & 3) == 0) || (m.falling && ((x - y) & 3) == 0) || (m.rows && (y & 3) == 0) ||
           (m.columns && (x & 3) == 0);
}

DWORD PressMarkedPixel(DWORD pixel, int mark, int x, int y)
{
    if (!PressMarkCovers(mark, x, y))
        return pixel;
    // Perceived lightness (ITU-R BT.601 weights): black lines on light colours, white on dark.
    const DWORD r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    // The weights add up to 1000, so the threshold is scaled instead of dividing the sum.
    // HTCAPTION's 0x4477AA gives 109565, below 128000, and gets white lines.
    return r * 299 + g * 587 + b * 114 >= 128 * 1000 ? 0x000000 : 0xFFFFFF;
}

// Judges by the count alone, so it holds only when probes are applied coarsest first. For 100 x
// 50, 28 probes finish step 16 and 91 finish step 8; with fewer than 28 the result is 0. An empty
// map counts as finished to step 1.
int HitMapModel::FinishedStep() const
{
    int finished = 0;
    for (int step : kMapSteps) {
        if (probed < MapProbesThrough(width, height, step))
            break;
        finished = step;
    }
    return finished;
}

// ---- the legend ----

std::vector<LegendRow> BuildLegend(const HitMapModel& model, MapView view)
{
    LegendRow rows[MAP_SLOT_COUNT];
    for (int s = 0; s < MAP_SLOT_COUNT; ++s)
        rows[s] = LegendRow{s, 0, RECT{0, 0, 0, 0}};
    for (int y = 0; y < model.height; ++y)
        for (int x = 0; x < model.width; ++x) {
            int slot = model.SlotAt(view, x, y);
            if (slot < 0)
                continue;
            LegendRow& row = rows[slot];
            // The first point met fixes the top for good, because the rows are walked downward.
            if (row.count++ == 0) {
                row.bounds = RECT{x, y, x + 1, y + 1};
                continue;
            }
            if (x < row.bounds.left) row.bounds.left = x;
            if (x >= row.bounds.right) row.bounds.right = x + 1;
            // For the same reason the bottom needs no comparison, while left and right do: points
            // (5, 2) and (3, 4) give [3, 2, 6, 5].
            row.bounds.bottom = y + 1;
        }
    std::vector<LegendRow> present;
    for (const LegendRow& row : rows)
        if (row.count)
            present.push_back(row);
    return present;
}

std::string LegendLine(const LegendRow& row)
{
    // wsprintfA does not know the buffer's size. The longest line, with 11 characters for each
    // number, is 80 characters and fits; longer slot names would need this checked again.
    char line[96];
    wsprintfA(line, "%-14s %8d  [%d, %d, %d, %d]", kMapSlots[row.slot].name, row.count, row.bounds.left,
              row.bounds.top, row.bounds.right, row.bounds.bottom);
    return line;
}

// 1329216 -> "1,329,216".
static std::string Thousands(int n)
{
    std::string digits = std::to_string(n), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three, but not before the first.
        // The number must not be negative, as a minus sign would count as a digit.
        if (i && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string FastMapLine(const HitMapModel& model)
{
    const int total = model.Total(), asked = model.Asked();
    // Tenths of a percent in whole numbers, as wsprintfA has no floating-point format. Adding half
    // the total rounds to the nearest: 41,000 of 1,329,216 gives 31, shown as 3.1%. The product
    // needs 64 bits from about 2.1 million points on. An empty map reads 100.0%.
    const long long tenths = total ? ((long long)asked * 1000 + total / 2) / total : 1000;
    char percent[32];
    wsprintfA(percent, " (%d.%d%%)", (int)(tenths / 10), (int)(tenths % 10));
    return "asked " + Thousands(asked) + " of " + Thousands(total) + " points" + percent +
           "; the rest agree with every neighbour asked";
}

std::string LegendText(HWND target, const HitMapModel& model, MapView view)
{
    int total = model.Total();
    // Rounded down, so 100 appears only once the count reaches the total. Apply counts inferred
    // probes too, so on a fast map this figure can exceed the one in FastMapLine.
    int percent = total ? (int)((long long)model.probed * 100 / total) : 100;
    char heading[160];
    wsprintfA(heading, "%8.8lX  %d x %d  %d%% asked  %s", (DWORD)(UINT_PTR)target, model.width, model.height,
              percent, kMapViewNames[view]);
    std::string text = model.fast ? FastMapLine(model) + "\r\n" + heading : std::string(heading);
    for (const LegendRow& row : BuildLegend(model, view))
        text += "\r\n" + LegendLine(row);
    return text;
}
