// The askers of a map. The worker asks the points; the map window's thread owns the model and
// applies the answers as they come, so the model needs no lock.
#include "map/ask/map_askers.h"
#include "inspect/hit_codes.h"
#include "map/ask/press_routing.h"
#include "win/geometry.h"
#include "map/ask/fast_map.h"
#include "win/gdi.h"
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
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

// How the mapped window has answered in one map: shared by the batches a fast map asks in.
struct MapHearing {
    DWORD start = GetTickCount();
    std::atomic<DWORD> lastAnswer{GetTickCount()};
    std::atomic<bool> answeredOnce{false};
};

// What the askers of one batch share. The answers come back in any order; they are handed over
// in probing order, as far as every earlier one is back, so that a coarse block never paints
// over a finer one.
struct AskerPool {
    ProbeChannel& channel;
    HWND target;
    POINT origin;
    std::vector<MapPoint> order;
    MapHearing& hearing;
    std::atomic<bool> ended{false};
    std::mutex lock;              // guards everything below
    std::condition_variable wake;
    int next = 0;                 // the next point to ask, in probing order
    int busy = 0;                 // askers asking a point now
    // Points the window left unanswered in a busy moment (it had answered, then nothing for
    // MAP_STALL_MS): asked again once the rest is asked, until it answers or is taken for hung.
    std::deque<int> again;
    std::vector<MapProbe> answers;
    std::vector<unsigned char> back;
    std::vector<unsigned char> tries;  // times a point went unanswered while others were answered
    int handed = 0;               // points handed over, a prefix of the order
    int lastAnswered = -1;        // the latest point in the order that the window answered
    MapEnd end = MAP_RUNNING;
    // Questions are asked holding this shared; a question asked again alone holds it alone.
    std::shared_mutex asking;
    int askers = 1;

    AskerPool(ProbeChannel& c, HWND t, const RECT& r, std::vector<MapPoint> points, MapHearing& h)
        : channel(c), target(t), origin{r.left, r.top}, order(std::move(points)), hearing(h)
    {
        answers.resize(order.size());
        back.assign(order.size(), 0);
        tries.assign(order.size(), 0);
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

    // One answer is back (pool locked). A window that never answered ends the map after
    // MAP_STALL_MS; one that answered before ends it only once it has answered nothing for
    // MAP_HUNG_MS or the system calls it hung, and meanwhile its unanswered points wait to be
    // asked again: a busy moment is not a dead window, not even at the map's start (the points
    // asked before its first answer are asked again too).
    void Record(int i, const MapProbe& p)
    {
        answers[i] = p;
        const DWORD now = GetTickCount();
        bool done = true;
        if (p.answered) {
            hearing.lastAnswer = now;
            hearing.answeredOnce = true;
            if (i > lastAnswered)
                lastAnswered = i;
        } else if (!IsWindow(target)) {
            EndWith(MAP_TARGET_GONE);
        } else if (!hearing.answeredOnce) {
            if (now - hearing.start >= kStallMs) {
                EndWith(MAP_TARGET_SILENT);
            } else if (!channel.relay) {
                // (The relay's batches go through the points once, in order.)
                again.push_back(i);
                done = false;
            }
        } else if (now - hearing.lastAnswer >= kHungMs || IsHungAppWindow(target)) {
            EndWith(MAP_TARGET_SILENT);
        } else if (now - hearing.lastAnswer >= kStallMs || tries[i] < kRetries) {
            // Asked again later: in a busy moment until the window is taken for hung; while it
            // answers others, a few times (the window may have come back just after this one
            // gave up).
            tries[i] += now - hearing.lastAnswer < kStallMs;
            again.push_back(i);
            done = false;
        }
        back[i] = done;
        // A window that has gone: which of the answers still out it gave is known only when
        // all are back.
        if (end != MAP_TARGET_GONE)
            HandOverUpTo(Count());
    }

    // Whether a window that answered nothing just now is still waited for (pool locked): one
    // that never answered for MAP_STALL_MS, one that answered for MAP_HUNG_MS.
    bool StillWaited() const
    {
        const DWORD now = GetTickCount();
        return hearing.answeredOnce ? now - hearing.lastAnswer < kHungMs : now - hearing.start < kStallMs;
    }

    // The next point to ask, or -1 once there is none (pool locked by hold): the order first,
    // then the points to ask again; waits while others are asking and may add to them.
    int Take(std::unique_lock<std::mutex>& hold, bool* retried)
    {
        *retried = false;
        for (;;) {
            if (channel.stop)
                EndWith(MAP_STOPPED);
            if (ended)
                return -1;
            if (next < Count())
                return next++;
            if (!again.empty()) {
                int i = again.front();
                again.pop_front();
                *retried = true;
                return i;
            }
            if (busy == 0)
                return -1;
            wake.wait_for(hold, std::chrono::milliseconds(50));
        }
    }

    // After every asker has stopped: the rest of the answers, up to where the map ends.
    MapEnd Close()
    {
        std::lock_guard<std::mutex> hold(lock);
        int asked = next < Count() ? next : Count();
        // Points still waiting to be asked again stay unanswered.
        for (int i : again)
            back[i] = 1;
        again.clear();
        if (end == MAP_RUNNING)
            end = asked == Count() ? MAP_FINISHED : MAP_STOPPED;
        // A gone window's map ends at its last answer: the questions after it went to no window.
        int limit = end == MAP_TARGET_GONE ? (lastAnswered + 1 > handed ? lastAnswered + 1 : handed) : asked;
        HandOverUpTo(limit);
        return end;
    }

    static const DWORD kStallMs = MAP_STALL_MS;
    static const DWORD kHungMs = MAP_HUNG_MS;
    static const int kRetries = 3;
};

// A question's time-out counts its wait behind the others in the window's queue: one that
// went unanswered while the window answered others meanwhile is asked again, alone, so that a
// window whose answers are slow but within the time-out is not taken for one that gives none.
// The questions given up before it may still be in the window's queue (a question that times
// out stays there, and the window answers it to nobody), so the one asked again waits a
// time-out for each question in flight.
MapProbe AskOwnAnswers(AskerPool* pool, int i, bool again)
{
    const MapPoint& at = pool->order[i];
    MapProbe p;
    // A point asked again is asked alone at once, with the longer wait.
    if (again) {
        std::unique_lock<std::shared_mutex> alone(pool->asking);
        return AskMapPoint(pool->target, pool->origin, at.x, at.y, at.step, pool->askers * kAskTimeoutMs,
                           pool->channel.askDefault);
    }
    {
        std::shared_lock<std::shared_mutex> together(pool->asking);
        p = AskMapPoint(pool->target, pool->origin, at.x, at.y, at.step, kAskTimeoutMs, pool->channel.askDefault);
    }
    // Asked again only while the window answers: it has answered, and not long ago.
    if (p.answered || pool->ended || !pool->hearing.answeredOnce ||
        GetTickCount() - pool->hearing.lastAnswer > AskerPool::kStallMs)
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
MapProbe AskPoint(AskerPool* pool, int i, bool again)
{
    MapProbe p = AskOwnAnswers(pool, i, again);
    p.pressPending = true;
    if (pool->channel.routePresses)
        RoutePressOf(*pool->channel.router, pool->origin, p);
    return p;
}

// One batch on its way to the relay and back. Shared: a batch the askers gave up waiting for
// while the relay's thread was answering it (a slow window) is still answered there, into
// memory that lives until both sides let go.
struct RelayBatch {
    HWND target;
    POINT origin;
    bool withDefault;
    std::vector<MapPoint> points;
    std::vector<MapProbe> answers;
    int done = 0;
    bool gone = false;
    DWORD spentMs = 0;
};

// The batches sent to a relay and not yet begun there, by number (the message's lParam). The
// relay takes its batch out as it begins; an asker whose send timed out takes it back if it is
// still there (not begun: under Wine such a message is dropped), so that a batch is answered
// at most once and none is left behind.
class SentBatches {
public:
    LPARAM Put(std::shared_ptr<RelayBatch> batch)
    {
        std::lock_guard<std::mutex> hold(lock_);
        const LPARAM id = ++last_;
        waiting_[id] = std::move(batch);
        return id;
    }
    std::shared_ptr<RelayBatch> Take(LPARAM id)
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = waiting_.find(id);
        if (found == waiting_.end())
            return nullptr;
        std::shared_ptr<RelayBatch> batch = std::move(found->second);
        waiting_.erase(found);
        return batch;
    }

private:
    std::mutex lock_;
    std::map<LPARAM, std::shared_ptr<RelayBatch>> waiting_;
    LPARAM last_ = 0;
};

SentBatches& Sent()
{
    static SentBatches sent;
    return sent;
}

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
        auto batch = std::make_shared<RelayBatch>();
        batch->target = pool->target;
        batch->origin = pool->origin;
        batch->withDefault = pool->channel.askDefault;
        const int end = i + kBatch < pool->Count() ? i + kBatch : pool->Count();
        batch->points.assign(pool->order.begin() + i, pool->order.begin() + end);
        batch->answers.resize(batch->points.size());
        const LPARAM id = Sent().Put(batch);
        DWORD_PTR result = 0;
        bool answered = SendMessageTimeoutA(pool->channel.relay, MAP_ASK_BATCH_MESSAGE, 0, id, SMTO_NORMAL, bound,
                                            &result) != 0;
        if (!answered) {
            const bool begun = !Sent().Take(id);
            // The relay's thread is this process's own, busy for a moment: a batch it has not
            // begun is sent again, for as long as a busy window is waited for.
            if (!begun && IsWindow(pool->channel.relay)) {
                std::lock_guard<std::mutex> hold(pool->lock);
                if (pool->StillWaited())
                    continue;
            }
            // Not taken in time (or the relay is gone): one question unanswered, as a window
            // that answers too late.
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
        int i;
        bool again = false;
        {
            std::unique_lock<std::mutex> hold(pool->lock);
            i = pool->Take(hold, &again);
            if (i < 0) {
                pool->wake.notify_all();
                return;
            }
            ++pool->busy;
        }
        MapProbe p = AskPoint(pool, i, again);
        std::lock_guard<std::mutex> hold(pool->lock);
        --pool->busy;
        pool->Record(i, p);
        pool->wake.notify_all();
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

// Asks the points in order with `askers` questions in flight; the answers go to the channel in
// that order, and into *answers (one per point; unanswered where the map ended before it).
MapEnd AskBatch(ProbeChannel& channel, HWND target, const RECT& rect, std::vector<MapPoint> points,
                MapHearing& hearing, int askers, std::vector<MapProbe>* answers = nullptr)
{
    AskerPool pool(channel, target, rect, std::move(points), hearing);
    // Batches through a relay go one at a time: its thread answers them one after another.
    pool.askers = channel.relay ? 1 : askers > 0 ? askers : 1;
    RunOnThreads(pool.askers, [&pool] { AskInTurn(&pool); });
    MapEnd end = pool.Close();
    if (answers) {
        answers->clear();
        for (int i = 0; i < pool.handed; ++i)
            answers->push_back(pool.answers[i]);
    }
    return end;
}

// The points where the window's own region (SetWindowRgn) begins or ends inside its
// rectangle, as one-point rectangles: outside the region the window takes no point, so its
// edge is where answers change, however small the shape it cuts.
void AddRegionEdges(HWND target, const RECT& rect, std::vector<RECT>* always)
{
    ScopedRgn region(CreateRectRgn(0, 0, 0, 0));
    const int kind = region ? GetWindowRgn(target, region) : ERROR;
    if (kind == ERROR || kind == NULLREGION)
        return;
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<unsigned char> bytes(size);
    if (!size || !GetRegionData(region, size, (RGNDATA*)bytes.data()))
        return;
    const RGNDATA* data = (const RGNDATA*)bytes.data();
    const RECT* parts = (const RECT*)data->Buffer;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    std::vector<unsigned char> inside((size_t)w * h, 0);
    for (DWORD k = 0; k < data->rdh.nCount; ++k)
        for (LONG y = parts[k].top < 0 ? 0 : parts[k].top; y < parts[k].bottom && y < h; ++y)
            for (LONG x = parts[k].left < 0 ? 0 : parts[k].left; x < parts[k].right && x < w; ++x)
                inside[(size_t)y * w + x] = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char here = inside[(size_t)y * w + x];
            const bool edge = (x + 1 < w && inside[(size_t)y * w + x + 1] != here) ||
                              (y + 1 < h && inside[(size_t)(y + 1) * w + x] != here);
            if (edge)
                always->push_back(RECT{x, y, x + 2, y + 2});
        }
}

// The rectangles a fast map asks whole beside its bands (window coordinates): the system's
// caption buttons, the edges of the window's own region, and where presses are routed the
// edges of every window above the mapped one.
std::vector<RECT> AlwaysAskedRects(ProbeChannel& channel, HWND target, const RECT& rect)
{
    std::vector<RECT> always;
    CaptionButtons buttons;
    bool read = false;
    {
        std::lock_guard<std::mutex> hold(channel.lock);
        buttons = channel.buttons;
        read = channel.buttonsRead;
    }
    if (!read)
        buttons = ReadCaptionButtons(target);
    for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b)
        if (buttons.present[b])
            always.push_back(buttons.rect[b]);
    AddRegionEdges(target, rect, &always);
    if (channel.routePresses) {
        const PressTree tree = ReadPressTree(target);
        for (size_t i = 1; i < tree.windows.size(); ++i) {
            RECT r = tree.windows[i].rect;
            OffsetRect(&r, -rect.left, -rect.top);
            always.push_back(RECT{r.left, r.top, r.left + 1, r.bottom});
            always.push_back(RECT{r.right - 1, r.top, r.right, r.bottom});
            always.push_back(RECT{r.left, r.top, r.right, r.top + 1});
            always.push_back(RECT{r.left, r.bottom - 1, r.right, r.bottom});
        }
    }
    return always;
}

}  // namespace

MapEnd RunMapProbes(ProbeChannel& channel, HWND target, const RECT& rect, int askers)
{
    EnsureRouter(channel, target);
    std::vector<MapPoint> order;
    ForEachMapPoint(rect.right - rect.left, rect.bottom - rect.top, [&order](int x, int y, int step) {
        order.push_back(MapPoint{x, y, step});
        return true;
    });
    MapHearing hearing;
    MapEnd end = AskBatch(channel, target, rect, std::move(order), hearing, askers);
    Finish(channel, end);
    return end;
}

LRESULT AnswerAskBatch(LPARAM lp)
{
    std::shared_ptr<RelayBatch> batch = Sent().Take(lp);
    if (!batch)
        return 0;  // given up by its asker before this thread came to it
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

MapEnd RunFastMapProbes(ProbeChannel& channel, HWND target, const RECT& rect, int askers)
{
    EnsureRouter(channel, target);
    FastMapPlan plan(rect.right - rect.left, rect.bottom - rect.top, AlwaysAskedRects(channel, target, rect));
    MapHearing hearing;
    std::vector<MapProbe> answers;
    for (std::vector<POINT> points; !(points = plan.NextPoints()).empty();) {
        std::vector<MapPoint> order;
        order.reserve(points.size());
        for (const POINT& p : points)
            order.push_back(MapPoint{p.x, p.y, 1});
        MapEnd end = AskBatch(channel, target, rect, std::move(order), hearing, askers, &answers);
        for (const MapProbe& p : answers)
            plan.Take(p);
        if (end != MAP_FINISHED) {
            Finish(channel, end);
            return end;
        }
    }
    std::vector<MapProbe> inferred = plan.Inferred();
    {
        std::lock_guard<std::mutex> hold(channel.lock);
        channel.ready.insert(channel.ready.end(), inferred.begin(), inferred.end());
    }
    Finish(channel, MAP_FINISHED);
    return MAP_FINISHED;
}

static void RunProber(std::shared_ptr<ProbeChannel> channel, HWND target, RECT rect, int askers, bool fast)
{
    CaptionButtons buttons = ReadCaptionButtons(target);
    {
        std::lock_guard<std::mutex> hold(channel->lock);
        channel->buttons = buttons;
        channel->buttonsRead = true;
    }
    if (fast)
        RunFastMapProbes(*channel, target, rect, askers);
    else
        RunMapProbes(*channel, target, rect, askers);
}

void StartMapProber(const std::shared_ptr<ProbeChannel>& channel, HWND target, const RECT& rect, int askers, bool fast)
{
    std::thread(RunProber, channel, target, rect, askers, fast).detach();
}

MapEnd RunMapChecks(ProbeChannel& channel, HWND target, const RECT& rect, const std::vector<POINT>& points, int askers)
{
    EnsureRouter(channel, target);
    std::vector<MapPoint> order;
    order.reserve(points.size());
    for (const POINT& p : points)
        order.push_back(MapPoint{p.x, p.y, 1});
    MapHearing hearing;
    MapEnd end = AskBatch(channel, target, rect, std::move(order), hearing, askers);
    Finish(channel, end);
    return end;
}

static void RunChecker(std::shared_ptr<ProbeChannel> channel, HWND target, RECT rect, std::vector<POINT> points,
                       int askers)
{
    RunMapChecks(*channel, target, rect, points, askers);
}

void StartMapChecker(const std::shared_ptr<ProbeChannel>& channel, HWND target, const RECT& rect,
                     std::vector<POINT> points, int askers)
{
    std::thread(RunChecker, channel, target, rect, std::move(points), askers).detach();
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
