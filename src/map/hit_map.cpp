// The hit-test map's probing and model. The worker asks the points; the map window's thread
// owns the model and applies the answers as they come, so the model needs no lock.
#include "map/hit_map.h"
#include "inspect/hit_codes.h"
#include "win/geometry.h"
#include <shared_mutex>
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

static const UINT kAskTimeoutMs = MAP_ASK_TIMEOUT_MS;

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

DWORD MapSlotPixel(int slot)
{
    COLORREF c = kMapSlots[slot].colour;
    return ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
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

int HitMapModel::OwnAt(int x, int y) const
{
    size_t i = (size_t)y * width + x;
    return covered[i] && answered[i] ? own[i] : NO_OWN_ANSWER;
}

DWORD HitMapModel::PixelAt(MapView view, int x, int y) const
{
    int slot = SlotAt(view, x, y);
    if (slot >= 0)
        return MapSlotPixel(slot);
    return ((x ^ y) & 1) ? 0xFFFFFF : 0x000000;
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

MapProbe AskMapPoint(HWND target, POINT origin, int x, int y, int step, UINT timeoutMs)
{
    LPARAM at = PackPoint(origin.x + x, origin.y + y);
    MapProbe p = {x, y, step, 0, 0, false};
    p.answered = AskOwnHitTest(target, at, timeoutMs, &p.own);
    p.dwp = (int)DefWindowProcA(target, WM_NCHITTEST, 0, at);
    return p;
}

// The end is told at once, so that the map shows its last answers without waiting a tick.
static void Finish(ProbeChannel& channel, MapEnd end)
{
    {
        std::lock_guard<std::mutex> hold(channel.lock);
        channel.end = end;
    }
    if (channel.listener)
        PostMessageA(channel.listener, channel.endMessage, 0, 0);
}

namespace {

struct MapPoint {
    int x, y, step;
};

// What the askers of one map share. The answers come back in any order; they are handed over
// in probing order, as far as every earlier one is back, so that a coarse block never paints
// over a finer one.
struct AskerPool {
    ProbeChannel& channel;
    HWND target;
    POINT origin;
    std::vector<MapPoint> order;
    std::atomic<int> next{0};     // the next point to ask, in probing order
    std::atomic<bool> ended{false};
    std::mutex lock;              // guards everything below
    std::vector<MapProbe> answers;
    std::vector<unsigned char> back;
    int handed = 0;               // points handed over, a prefix of the order
    int lastAnswered = -1;        // the latest point in the order that the window answered
    std::atomic<DWORD> lastAnswerTick;
    std::atomic<bool> answeredOnce{false};
    MapEnd end = MAP_RUNNING;
    // Questions are asked holding this shared; a question asked again alone holds it alone.
    std::shared_mutex asking;
    std::atomic<int> running{0};  // askers not yet stopped
    int askers = 1;
    HANDLE allStopped;            // set by the last asker to stop

    AskerPool(ProbeChannel& c, HWND t, const RECT& r)
        : channel(c), target(t), origin{r.left, r.top}, allStopped(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        ForEachMapPoint(r.right - r.left, r.bottom - r.top, [this](int x, int y, int step) {
            order.push_back(MapPoint{x, y, step});
            return true;
        });
        answers.resize(order.size());
        back.assign(order.size(), 0);
        lastAnswerTick = GetTickCount();
    }
    ~AskerPool() { CloseHandle(allStopped); }
    AskerPool(const AskerPool&) = delete;
    AskerPool& operator=(const AskerPool&) = delete;
    int Count() const { return (int)order.size(); }

    // The first reason to end wins; the askers take no new point after it.
    void EndWith(MapEnd why)
    {
        if (end == MAP_RUNNING)
            end = why;
        ended = true;
    }

    // Hands over every answer that is back, up to limit, in order (pool locked).
    void HandOverUpTo(int limit)
    {
        std::vector<MapProbe> batch;
        while (handed < limit && back[handed])
            batch.push_back(answers[handed++]);
        if (batch.empty())
            return;
        std::lock_guard<std::mutex> hold(channel.lock);
        channel.ready.insert(channel.ready.end(), batch.begin(), batch.end());
    }

    // One answer is back (pool locked).
    void Record(int i, const MapProbe& p)
    {
        answers[i] = p;
        back[i] = 1;
        DWORD now = GetTickCount();
        if (p.answered) {
            lastAnswerTick = now;
            answeredOnce = true;
            if (i > lastAnswered)
                lastAnswered = i;
        } else if (!IsWindow(target)) {
            EndWith(MAP_TARGET_GONE);
        } else if (now - lastAnswerTick >= kSilentMs) {
            EndWith(MAP_TARGET_SILENT);
        }
        // A window that has gone: which of the answers still out it gave is known only when
        // all are back.
        if (end != MAP_TARGET_GONE)
            HandOverUpTo(Count());
    }

    // After every asker has stopped: the rest of the answers, up to where the map ends.
    MapEnd Close()
    {
        std::lock_guard<std::mutex> hold(lock);
        int asked = next.load() < Count() ? next.load() : Count();
        if (end == MAP_RUNNING)
            end = asked == Count() ? MAP_FINISHED : MAP_STOPPED;
        // A gone window's map ends at its last answer: the questions after it went to no window.
        int limit = end == MAP_TARGET_GONE ? (lastAnswered + 1 > handed ? lastAnswered + 1 : handed) : asked;
        HandOverUpTo(limit);
        return end;
    }

    static const DWORD kSilentMs = 2 * kAskTimeoutMs;
};

// A question's time-out counts its wait behind the others in the window's queue: one that
// went unanswered while the window answered others meanwhile is asked again, alone, so that a
// window whose answers are slow but within the time-out is not taken for one that gives none.
// The questions given up before it may still be in the window's queue (a question that times
// out stays there, and the window answers it to nobody), so the one asked again waits a
// time-out for each question in flight.
MapProbe AskPoint(AskerPool* pool, int i)
{
    const MapPoint& at = pool->order[i];
    MapProbe p;
    {
        std::shared_lock<std::shared_mutex> together(pool->asking);
        p = AskMapPoint(pool->target, pool->origin, at.x, at.y, at.step);
    }
    // Asked again only while the window answers: it has answered, and not long ago.
    if (p.answered || pool->ended || !pool->answeredOnce || GetTickCount() - pool->lastAnswerTick > AskerPool::kSilentMs)
        return p;
    std::unique_lock<std::shared_mutex> alone(pool->asking);
    return AskMapPoint(pool->target, pool->origin, at.x, at.y, at.step, pool->askers * kAskTimeoutMs);
}

void AskInTurn(AskerPool* pool)
{
    for (;;) {
        if (pool->channel.stop) {
            std::lock_guard<std::mutex> hold(pool->lock);
            pool->EndWith(MAP_STOPPED);
            return;
        }
        if (pool->ended)
            return;
        int i = pool->next++;
        if (i >= pool->Count())
            return;
        MapProbe p = AskPoint(pool, i);
        std::lock_guard<std::mutex> hold(pool->lock);
        pool->Record(i, p);
    }
}

void RunAsker(AskerPool* pool)
{
    AskInTurn(pool);
    if (--pool->running == 0)
        SetEvent(pool->allStopped);
}

// Waits until every asker has stopped, taking the messages other threads send to this one
// meanwhile (the askers may be asking a window of this thread).
void WaitTakingSentMessages(HANDLE event)
{
    while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

MapEnd RunMapProbes(ProbeChannel& channel, HWND target, const RECT& rect, int askers)
{
    AskerPool pool(channel, target, rect);
    const int count = askers > 0 ? askers : 1;
    pool.running = count;
    pool.askers = count;
    std::vector<std::thread> threads;
    for (int k = 0; k < count; ++k)
        threads.emplace_back(RunAsker, &pool);
    WaitTakingSentMessages(pool.allStopped);
    for (std::thread& t : threads)
        t.join();
    MapEnd end = pool.Close();
    Finish(channel, end);
    return end;
}

static void RunProber(std::shared_ptr<ProbeChannel> channel, HWND target, RECT rect, int askers)
{
    CaptionButtons buttons = ReadCaptionButtons(target);
    {
        std::lock_guard<std::mutex> hold(channel->lock);
        channel->buttons = buttons;
        channel->buttonsRead = true;
    }
    RunMapProbes(*channel, target, rect, askers);
}

void StartMapProber(const std::shared_ptr<ProbeChannel>& channel, HWND target, const RECT& rect, int askers)
{
    std::thread(RunProber, channel, target, rect, askers).detach();
}
