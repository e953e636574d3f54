// The askers of a map. The worker asks the points; the map window's thread owns the model and
// applies the answers as they come, so the model needs no lock.
#include "map/ask/map_askers.h"
#include "inspect/hit_codes.h"
#include "map/ask/press_routing.h"
#include "win/geometry.h"
#include <functional>
#include <shared_mutex>
#include <thread>

static const UINT kAskTimeoutMs = MAP_ASK_TIMEOUT_MS;

// ---- the worker ----

MapProbe AskMapPoint(HWND target, POINT origin, int x, int y, int step, UINT timeoutMs, bool withDefault)
{
    LPARAM at = PackPoint(origin.x + x, origin.y + y);
    MapProbe p = {x, y, step, 0, 0, false};
    p.answered = AskOwnHitTest(target, at, timeoutMs, &p.own);
    if (withDefault)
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
    int askers = 1;

    AskerPool(ProbeChannel& c, HWND t, const RECT& r) : channel(c), target(t), origin{r.left, r.top}
    {
        ForEachMapPoint(r.right - r.left, r.bottom - r.top, [this](int x, int y, int step) {
            order.push_back(MapPoint{x, y, step});
            return true;
        });
        answers.resize(order.size());
        back.assign(order.size(), 0);
        lastAnswerTick = GetTickCount();
    }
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
MapProbe AskOwnAnswers(AskerPool* pool, int i)
{
    const MapPoint& at = pool->order[i];
    MapProbe p;
    {
        std::shared_lock<std::shared_mutex> together(pool->asking);
        p = AskMapPoint(pool->target, pool->origin, at.x, at.y, at.step, kAskTimeoutMs, pool->channel.askDefault);
    }
    // Asked again only while the window answers: it has answered, and not long ago.
    if (p.answered || pool->ended || !pool->answeredOnce || GetTickCount() - pool->lastAnswerTick > AskerPool::kSilentMs)
        return p;
    std::unique_lock<std::shared_mutex> alone(pool->asking);
    return AskMapPoint(pool->target, pool->origin, at.x, at.y, at.step, pool->askers * kAskTimeoutMs,
                       pool->channel.askDefault);
}

// Where a press at the probe's point goes, its own answers known.
void RoutePressOf(PressRouter& router, POINT origin, MapProbe& p)
{
    PressAnswer press = router.Route(POINT{origin.x + p.x, origin.y + p.y}, p.own, p.answered);
    p.receiver = press.receiver;
    p.press = press.code;
    p.pressAnswered = press.answered;
    p.pressPending = false;
}

// The mapped window's answers, then where a press at the point goes.
MapProbe AskPoint(AskerPool* pool, int i)
{
    MapProbe p = AskOwnAnswers(pool, i);
    p.pressPending = true;
    if (pool->channel.routePresses)
        RoutePressOf(*pool->channel.router, pool->origin, p);
    return p;
}

// One batch on its way to the relay and back. Shared: a batch the askers gave up waiting for
// (the relay's thread was busy past the bound) is still answered there later, into memory
// that lives until both sides let go.
struct AskBatch {
    HWND target;
    POINT origin;
    bool withDefault;
    std::vector<MapPoint> points;
    std::vector<MapProbe> answers;
    int done = 0;
    bool gone = false;
    DWORD spentMs = 0;
};

// Asks the points in batches through the relay, in probing order; after each batch the relay's
// thread is left free for half as long as the batch took it (at least a millisecond), time for
// a refresh or a paint between two batches.
void AskInBatches(AskerPool* pool)
{
    const int kBatch = 256;
    const DWORD bound = kAskTimeoutMs + MAP_RELAY_BUDGET_MS;
    int i = 0;
    while (i < pool->Count()) {
        if (pool->channel.stop) {
            std::lock_guard<std::mutex> hold(pool->lock);
            pool->EndWith(MAP_STOPPED);
            return;
        }
        auto batch = std::make_shared<AskBatch>();
        batch->target = pool->target;
        batch->origin = pool->origin;
        batch->withDefault = pool->channel.askDefault;
        const int end = i + kBatch < pool->Count() ? i + kBatch : pool->Count();
        batch->points.assign(pool->order.begin() + i, pool->order.begin() + end);
        batch->answers.resize(batch->points.size());
        // The relay's procedure takes this reference over.
        auto* handed = new std::shared_ptr<AskBatch>(batch);
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(pool->channel.relay, MAP_ASK_BATCH_MESSAGE, 0, (LPARAM)handed, SMTO_NORMAL, bound,
                                 &result)) {
            // Not taken in time (or the relay is gone): one question unanswered, as a window
            // that answers too late.
            if (!IsWindow(pool->channel.relay))
                delete handed;
            MapProbe p = {pool->order[i].x, pool->order[i].y, pool->order[i].step, 0, 0, false};
            std::lock_guard<std::mutex> hold(pool->lock);
            pool->next = i + 1;
            pool->Record(i, p);
            if (pool->ended)
                return;
            ++i;
            continue;
        }
        for (int k = 0; k < batch->done; ++k, ++i) {
            MapProbe p = batch->answers[k];
            p.pressPending = true;
            if (pool->channel.routePresses)
                RoutePressOf(*pool->channel.router, pool->origin, p);
            std::lock_guard<std::mutex> hold(pool->lock);
            pool->next = i + 1;
            pool->Record(i, p);
        }
        if (batch->gone) {
            std::lock_guard<std::mutex> hold(pool->lock);
            pool->EndWith(MAP_TARGET_GONE);
            return;
        }
        if (pool->ended)
            return;
        Sleep(batch->spentMs / 2 > 1 ? batch->spentMs / 2 : 1);
    }
}

void AskInTurn(AskerPool* pool)
{
    if (pool->channel.relay) {
        AskInBatches(pool);
        return;
    }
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

// Waits until the event is set, taking the messages other threads send to this one meanwhile
// (the askers may be asking a window of this thread).
void WaitTakingSentMessages(HANDLE event)
{
    while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Runs work on count threads at once and returns when every one has, having taken the
// messages sent to this thread meanwhile.
void RunOnThreads(int count, const std::function<void()>& work)
{
    HANDLE allStopped = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> running{count};
    std::vector<std::thread> threads;
    for (int k = 0; k < count; ++k)
        threads.emplace_back([&] {
            work();
            if (--running == 0)
                SetEvent(allStopped);
        });
    WaitTakingSentMessages(allStopped);
    for (std::thread& t : threads)
        t.join();
    CloseHandle(allStopped);
}

void EnsureRouter(ProbeChannel& channel, HWND target)
{
    if (!channel.router)
        channel.router = std::make_shared<PressRouter>(target, kAskTimeoutMs);
}

}  // namespace

MapEnd RunMapProbes(ProbeChannel& channel, HWND target, const RECT& rect, int askers)
{
    EnsureRouter(channel, target);
    AskerPool pool(channel, target, rect);
    // Batches through a relay go one at a time: its thread answers them one after another.
    pool.askers = channel.relay ? 1 : askers > 0 ? askers : 1;
    RunOnThreads(pool.askers, [&pool] { AskInTurn(&pool); });
    MapEnd end = pool.Close();
    Finish(channel, end);
    return end;
}

LRESULT AnswerAskBatch(LPARAM lp)
{
    auto* handed = (std::shared_ptr<AskBatch>*)lp;
    std::shared_ptr<AskBatch> batch = *handed;
    delete handed;
    const DWORD start = GetTickCount();
    const int count = (int)batch->points.size();
    int k = 0;
    // At least one question, however slow the window.
    for (; k < count && (k == 0 || GetTickCount() - start < MAP_RELAY_BUDGET_MS); ++k) {
        if (!IsWindow(batch->target)) {
            batch->gone = true;
            break;
        }
        const MapPoint& at = batch->points[k];
        batch->answers[k] = AskMapPoint(batch->target, batch->origin, at.x, at.y, at.step, kAskTimeoutMs,
                                        batch->withDefault);
    }
    batch->done = k;
    batch->spentMs = GetTickCount() - start;
    return 1;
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

MapEnd RunPressRoutes(ProbeChannel& channel, HWND target, POINT origin, const std::vector<MapProbe>& probes, int askers)
{
    EnsureRouter(channel, target);
    std::atomic<int> next{0};
    RunOnThreads(askers > 0 ? askers : 1, [&] {
        for (;;) {
            const int i = next++;
            if (channel.stop || i >= (int)probes.size())
                return;
            MapProbe p = probes[i];
            RoutePressOf(*channel.router, origin, p);
            std::lock_guard<std::mutex> hold(channel.lock);
            channel.ready.push_back(p);
        }
    });
    MapEnd end = channel.stop ? MAP_STOPPED : MAP_FINISHED;
    Finish(channel, end);
    return end;
}

static void RunPressRouter(std::shared_ptr<ProbeChannel> channel, HWND target, POINT origin, std::vector<MapProbe> probes,
                           int askers)
{
    RunPressRoutes(*channel, target, origin, probes, askers);
}

void StartPressRouter(const std::shared_ptr<ProbeChannel>& channel, HWND target, POINT origin,
                      std::vector<MapProbe> probes, int askers)
{
    std::thread(RunPressRouter, channel, target, origin, std::move(probes), askers).detach();
}
