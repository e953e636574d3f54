// The hit-test map's probing and model. The worker asks the points; the map window's thread
// owns the model and applies the answers as they come, so the model needs no lock.
#include "map/hit_map.h"
#include "inspect/hit_codes.h"
#include "win/geometry.h"
#include <thread>

const int kMapSteps[5] = {16, 8, 4, 2, 1};

const char* const kMapViewNames[MAP_VIEW_COUNT] = {
    "own answer (WM_NCHITTEST sent)",
    "default answer (DefWindowProcA)",
    "own answer differs from default",
};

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

// A foreign window's own answer waits at most this long, as everywhere in the inspector.
static const UINT kAskTimeoutMs = 300;

int MapStepOf(int x, int y)
{
    for (int step : kMapSteps)
        if (x % step == 0 && y % step == 0)
            return step;
    return 1;
}

static int CeilDiv(int a, int b) { return (a + b - 1) / b; }

int MapProbesThrough(int width, int height, int step)
{
    if (width <= 0 || height <= 0)
        return 0;
    return CeilDiv(width, step) * CeilDiv(height, step);
}

int MapProbeCount(int width, int height, int step)
{
    int all = MapProbesThrough(width, height, step);
    return step >= MAP_COARSEST_STEP ? all : all - MapProbesThrough(width, height, step * 2);
}

int MapCodeSlot(int code)
{
    return IsNamedHitCode(code) ? code - HIT_CODE_FIRST : MAP_SLOT_OTHER;
}

int SlotOfProbe(MapView view, const MapProbe& p)
{
    switch (view) {
    case MAP_VIEW_DEFAULT:
        return MapCodeSlot(p.dwp);
    case MAP_VIEW_DIFFER:
        if (!p.answered)
            return MAP_SLOT_NO_ANSWER;
        return p.own != p.dwp ? MAP_SLOT_DIFFER : MAP_SLOT_SAME;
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
}

void HitMapModel::Apply(const MapProbe& p)
{
    const int right = p.x + p.step < width ? p.x + p.step : width;
    const int bottom = p.y + p.step < height ? p.y + p.step : height;
    for (int y = p.y; y < bottom; ++y) {
        size_t row = (size_t)y * width;
        for (int x = p.x; x < right; ++x) {
            own[row + x] = p.own;
            dwp[row + x] = p.dwp;
            answered[row + x] = p.answered;
            covered[row + x] = 1;
        }
    }
    ++probed;
}

int HitMapModel::SlotAt(MapView view, int x, int y) const
{
    size_t i = (size_t)y * width + x;
    if (!covered[i])
        return -1;
    MapProbe p = {x, y, 1, own[i], dwp[i], answered[i] != 0};
    return SlotOfProbe(view, p);
}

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
            if (row.count++ == 0) {
                row.bounds = RECT{x, y, x + 1, y + 1};
                continue;
            }
            if (x < row.bounds.left) row.bounds.left = x;
            if (x >= row.bounds.right) row.bounds.right = x + 1;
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
    char line[96];
    wsprintfA(line, "%-14s %8d  [%d, %d, %d, %d]", kMapSlots[row.slot].name, row.count, row.bounds.left,
              row.bounds.top, row.bounds.right, row.bounds.bottom);
    return line;
}

std::string LegendText(HWND target, const HitMapModel& model, MapView view)
{
    int total = model.Total();
    int percent = total ? (int)((long long)model.probed * 100 / total) : 100;
    char heading[160];
    wsprintfA(heading, "%8.8lX  %d x %d  %d%% asked  %s", (DWORD)(UINT_PTR)target, model.width, model.height,
              percent, kMapViewNames[view]);
    std::string text = heading;
    for (const LegendRow& row : BuildLegend(model, view))
        text += "\r\n" + LegendLine(row);
    return text;
}

// ---- the worker ----

MapProbe AskMapPoint(HWND target, POINT origin, int x, int y, int step)
{
    LPARAM at = PackPoint(origin.x + x, origin.y + y);
    MapProbe p = {x, y, step, 0, 0, false};
    p.answered = AskOwnHitTest(target, at, kAskTimeoutMs, &p.own);
    p.dwp = (int)DefWindowProcA(target, WM_NCHITTEST, 0, at);
    return p;
}

// Queues one answer. The map window takes the queue on a timer of its own: a message per
// answer would cost the window's thread a wake-up per point.
static void HandOver(ProbeChannel& channel, const MapProbe& p)
{
    std::lock_guard<std::mutex> hold(channel.lock);
    channel.ready.push_back(p);
}

// The end is told at once, so that the map shows its last answers without waiting a tick.
static void Finish(ProbeChannel& channel, MapEnd end)
{
    {
        std::lock_guard<std::mutex> hold(channel.lock);
        channel.end = end;
    }
    PostMessageA(channel.listener, channel.endMessage, 0, 0);
}

static void RunProber(ProbeChannel& channel, HWND target, RECT rect)
{
    POINT origin = {rect.left, rect.top};
    MapEnd end = MAP_FINISHED;
    ForEachMapPoint(rect.right - rect.left, rect.bottom - rect.top, [&](int x, int y, int step) {
        if (channel.stop) {
            end = MAP_STOPPED;
            return false;
        }
        MapProbe p = AskMapPoint(target, origin, x, y, step);
        // A window that has gone answers nothing more: the map ends where it stands.
        if (!p.answered && !IsWindow(target)) {
            end = MAP_TARGET_GONE;
            return false;
        }
        HandOver(channel, p);
        return true;
    });
    Finish(channel, end);
}

void StartMapProber(const std::shared_ptr<ProbeChannel>& channel, HWND target, const RECT& rect)
{
    std::thread([channel, target, rect] { RunProber(*channel, target, rect); }).detach();
}
