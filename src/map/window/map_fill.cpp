// The answers coming in: the asking worker's and the press passes' batches taken on a timer,
// applied to the model and painted; the views, and the press view's passes started when it is
// first shown; Esc's stop.
#include "map/window/map_window_parts.h"
#include "win/gdi.h"

namespace {

using namespace mapwin;

// The answers a background channel has ready, taken at once; *end follows the channel's once
// it has ended.
std::vector<MapProbe> TakeReady(ProbeChannel& channel, MapEnd* end)
{
    std::vector<MapProbe> batch;
    std::lock_guard<std::mutex> hold(channel.lock);
    batch.swap(channel.ready);
    if (channel.end != MAP_RUNNING)
        *end = channel.end;
    return batch;
}

// Applies the presses a pass has routed; their blocks join dirty where the press view shows.
void TakePressRoutes(MapState& s, RECT* dirty)
{
    if (!s.press || s.pressEnd != MAP_RUNNING)
        return;
    std::vector<MapProbe> batch = TakeReady(*s.press, &s.pressEnd);
    for (const MapProbe& p : batch) {
        s.model.ApplyPress(p);
        if (s.view != MAP_VIEW_PRESS || !s.bits)
            continue;
        PaintProbe(s, p);
        RECT block = {p.x, p.y, p.x + p.step, p.y + p.step};
        UnionRect(dirty, dirty, &block);
    }
    s.legendStale = s.legendStale || !batch.empty();
}

// Applies the inferred points checked so far; those that differed are repainted.
void TakeChecks(MapState& s, RECT* dirty)
{
    if (!s.check || s.checkEnd != MAP_RUNNING)
        return;
    std::vector<MapProbe> batch = TakeReady(*s.check, &s.checkEnd);
    for (const MapProbe& p : batch) {
        if (!s.model.CheckInferred(p) || !s.bits)
            continue;
        PaintProbe(s, p);
        RECT block = {p.x - 1, p.y - 1, p.x + 2, p.y + 2};
        UnionRect(dirty, dirty, &block);
        s.legendStale = true;
    }
}

// Once the fast map is complete, its inferred points are asked in the background.
void StartChecking(HWND map, MapState& s)
{
    if (!s.fast || s.check || s.end != MAP_FINISHED || !s.model.inferred)
        return;
    auto check = std::make_shared<ProbeChannel>();
    check->listener = map;
    check->endMessage = WM_MAP_PROBES;
    check->routePresses = false;
    check->router = s.channel->router;
    check->relay = s.relay;  // a window of this thread is asked through this one, in batches
    s.check = check;
    s.checkEnd = MAP_RUNNING;
    std::vector<POINT> points = s.model.InferredPoints();
    s.checkTotal = (int)points.size();
    s.legendStale = true;
    StartAskingTimers(map, s);
    StartMapChecker(check, s.target, s.rect, std::move(points), s.askers);
}

}  // namespace

namespace mapwin {

int CheckPercent(const MapState& s)
{
    if (s.checkEnd != MAP_RUNNING || !s.checkTotal)
        return -1;
    return (int)((long long)s.model.checked * 100 / s.checkTotal);
}

// A frame inside each point's square, from 4x up: at 1x and 2x it would hide the neighbours'
// colours (the picture already holds the answer asked; the caption and the legend count them).
void PaintMismatches(HDC dc, const MapState& s, const RECT& shown)
{
    if (s.model.mismatches.empty() || s.viewport.zoom < 4)
        return;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
    ScopedBrush red(CreateSolidBrush(RGB(0xE0, 0x00, 0x00)));
    for (const POINT& p : s.model.mismatches) {
        const RECT box = ClientRectOfPoints(s.viewport, RECT{p.x, p.y, p.x + 1, p.y + 1});
        FrameRect(dc, &box, red);
    }
    RestoreDC(dc, saved);
}

std::vector<std::string> FastMapLines(const MapState& s)
{
    std::vector<std::string> lines;
    if (!s.fast || !s.model.probed)
        return lines;
    lines.push_back(FastMapLine(s.model));
    if (!s.checkTotal)
        return lines;
    char text[200];
    const int differed = (int)s.model.mismatches.size();
    wsprintfA(text, "inferred points asked since: %d of %d%s, %d differed (framed in red from 4x)", s.model.checked,
              s.checkTotal, s.checkEnd == MAP_RUNNING ? " so far" : s.checkEnd == MAP_STOPPED ? ", stopped" : "",
              differed);
    lines.push_back(text);
    if (differed) {
        wsprintfA(text, "    first at (%ld, %ld)", s.model.mismatches[0].x, s.model.mismatches[0].y);
        lines.back() += text;
    }
    return lines;
}

// The timers that take the answers and recount the legend run while anything is asked.
void StartAskingTimers(HWND map, MapState& s)
{
    s.ticking = true;
    SetTimer(map, LEGEND_TIMER, kLegendMs, nullptr);
    SetTimer(map, PROBES_TIMER, kProbesMs, nullptr);
}

// A pass over the points asked so far whose presses are not routed yet, when there are any.
void StartPressPass(HWND map, MapState& s)
{
    if (!s.pressWanted || s.pressHalted || s.pressEnd == MAP_RUNNING || !s.model.pendingPresses)
        return;
    auto press = std::make_shared<ProbeChannel>();
    press->listener = map;
    press->endMessage = WM_MAP_PROBES;
    press->router = s.channel->router;
    s.press = press;
    s.pressEnd = MAP_RUNNING;
    StartAskingTimers(map, s);
    StartPressRouter(press, s.target, POINT{s.rect.left, s.rect.top}, s.model.PendingPressProbes(), s.askers);
}

void ShowView(HWND map, MapState& s, MapView view)
{
    s.view = view;
    if (view == MAP_VIEW_PRESS && !s.pressWanted) {
        s.pressWanted = true;
        s.channel->routePresses = true;
        StartPressPass(map, s);
        UpdateCaption(map, s);
    }
    RenderPicture(s);
    RefreshLegend(map, s);
    InvalidateRect(map, nullptr, FALSE);
    UpdateCaption(map, s);
}

// Applies every queued answer: model, picture, the blocks' area repainted; the caption follows.
LRESULT MapWindow_OnProbes(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || !s->channel)
        return 0;
    std::vector<MapProbe> batch;
    MapEnd end;
    bool buttonsNew = false;
    {
        std::lock_guard<std::mutex> hold(s->channel->lock);
        batch.swap(s->channel->ready);
        end = s->channel->end;
        if (s->channel->buttonsRead && !s->buttonsKnown) {
            s->buttons = s->channel->buttons;
            s->buttonsKnown = buttonsNew = true;
        }
    }
    if (buttonsNew) {
        RECT area = MapAreaOf(map);
        InvalidateRect(map, &area, FALSE);
        s->legendStale = true;
    }
    RECT dirty = {};
    for (const MapProbe& p : batch) {
        s->model.Apply(p);
        if (s->bits)
            PaintProbe(*s, p);
        RECT block = {p.x, p.y, p.x + p.step, p.y + p.step};
        UnionRect(&dirty, &dirty, &block);
    }
    TakePressRoutes(*s, &dirty);
    TakeChecks(*s, &dirty);
    if (!IsRectEmpty(&dirty)) {
        // Painted now, so that the picture is on the screen before the caption counts it.
        RECT shown = ClientRectOfPoints(s->viewport, dirty);
        IntersectRect(&shown, &shown, &s->viewport.area);
        InvalidateRect(map, &shown, FALSE);
        UpdateWindow(map);
        s->legendStale = true;
    }
    if (end != MAP_RUNNING && s->end == MAP_RUNNING)
        s->end = end;
    // Points asked without their presses while a pass ran: the next pass takes them.
    StartPressPass(map, *s);
    StartChecking(map, *s);
    UpdateCaption(map, *s);
    if (s->end != MAP_RUNNING && s->pressEnd != MAP_RUNNING && s->checkEnd != MAP_RUNNING && s->ticking) {
        s->ticking = false;
        KillTimer(map, LEGEND_TIMER);
        KillTimer(map, PROBES_TIMER);
        RefreshLegend(map, *s);
    }
    return 0;
}

}  // namespace mapwin

using namespace mapwin;

void StopHitMap(HWND map)
{
    MapState* s = StateOf(map);
    if (s && s->channel)
        s->channel->stop = true;
    if (s && s->press) {
        s->press->stop = true;
        s->pressHalted = true;
    }
    // The fast map stays as it is, the points checked so far corrected.
    if (s && s->check)
        s->check->stop = true;
    // The check stops between questions and gives the placement back.
    if (s && s->states)
        s->states->asking.stop = true;
}
