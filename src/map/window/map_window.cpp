// "HTMap" windows. The map window's thread owns the model and the picture of the current view
// (a 32-bit DIB of the mapped window's size); the worker only asks and queues answers, which
// the window takes and paints on a timer. This unit holds the window procedure, which only
// dispatches, the window's life (opening, the timers, closing) and the queries tests and the
// inspector make of it; the handlers live with what they do: map_fill (the answers coming in),
// map_paint, map_input, map_caption, map_layout (legend and size), map_states_view.
#include "map/window/map_window_parts.h"
#include "model/state.h"
#include "win/feedback.h"

namespace {

using namespace mapwin;

void RegisterMapClass()
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(AppInstance, kMapClass, &wc))
        return;
    wc.lpfnWndProc = MapWindowProc;
    wc.hInstance = AppInstance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = kMapClass;
    RegisterClassExA(&wc);
}

}  // namespace

namespace mapwin {

MapState* StateOf(HWND map)
{
    return (MapState*)GetWindowLongPtrA(map, GWLP_USERDATA);
}

// The window takes its state over from the opener; from here WM_NCDESTROY frees it.
LRESULT MapWindow_OnNcCreate(HWND map, WPARAM wp, LPARAM lp)
{
    auto* opener = (std::unique_ptr<MapState>*)((CREATESTRUCTA*)lp)->lpCreateParams;
    SetWindowLongPtrA(map, GWLP_USERDATA, (LONG_PTR)opener->release());
    return DefWindowProcA(map, WM_NCCREATE, wp, lp);
}

LRESULT MapWindow_OnTimer(HWND map, WPARAM id)
{
    MapState* s = StateOf(map);
    if (s && id == PROBES_TIMER)
        return MapWindow_OnProbes(map);
    if (s && id == LEGEND_TIMER && s->legendStale)
        RefreshLegend(map, *s);
    if (s && id == STATES_TIMER)
        UpdateCaption(map, *s);
    return 0;
}

// The worker is told to stop and left to end on its own (after at most one time-out): waiting
// for it here could wait on a window of this very thread.
LRESULT MapWindow_OnDestroy(HWND map)
{
    KillTimer(map, LEGEND_TIMER);
    KillTimer(map, PROBES_TIMER);
    EndStatesKeys(map);
    StopHitMap(map);
    return 0;
}

LRESULT MapWindow_OnNcDestroy(HWND map, WPARAM wp, LPARAM lp)
{
    delete StateOf(map);
    SetWindowLongPtrA(map, GWLP_USERDATA, 0);
    return DefWindowProcA(map, WM_NCDESTROY, wp, lp);
}

}  // namespace mapwin

using namespace mapwin;

const char* const kMapClass = "HTMap";

RECT MapAreaOf(HWND map)
{
    MapState* s = StateOf(map);
    return s ? s->viewport.area : RECT{};
}

RECT LegendAreaOf(HWND map)
{
    MapState* s = StateOf(map);
    RECT client = {};
    GetClientRect(map, &client);
    return s ? RECT{0, s->viewport.area.bottom, client.right, client.bottom} : RECT{};
}

bool HitMapViewport(HWND map, MapViewport* viewport)
{
    MapState* s = StateOf(map);
    if (!s)
        return false;
    *viewport = s->viewport;
    return true;
}

std::vector<std::string> HitMapCheckRowsShown(HWND map)
{
    MapState* s = StateOf(map);
    return s ? s->checkRows : std::vector<std::string>();
}

bool ReadHitMapStatus(HWND map, HitMapStatus* status)
{
    MapState* s = StateOf(map);
    if (!s)
        return false;
    *status = HitMapStatus{s->model.probed, s->model.Total(), s->model.FinishedStep(), s->view, s->end,
                           s->model.pendingPresses, s->pressEnd == MAP_RUNNING};
    status->checkTotal = s->checkTotal;
    status->checked = s->model.checked;
    status->mismatched = (int)s->model.mismatches.size();
    status->checking = s->checkEnd == MAP_RUNNING;
    return true;
}

const HitMapModel* HitMapModelOf(HWND map)
{
    MapState* s = StateOf(map);
    return s ? &s->model : nullptr;
}

bool HitMapButtons(HWND map, CaptionButtons* buttons)
{
    MapState* s = StateOf(map);
    if (!s || !s->buttonsKnown)
        return false;
    *buttons = s->buttons;
    return true;
}

std::vector<std::string> HitMapCheckLines(HWND map)
{
    MapState* s = StateOf(map);
    return s ? s->checks : std::vector<std::string>();
}

LRESULT CALLBACK MapWindowProc(HWND map, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCREATE:
        return MapWindow_OnNcCreate(map, wp, lp);
    case WM_MAP_PROBES:
        return MapWindow_OnProbes(map);
    case WM_MAP_STATES:
        return MapWindow_OnStatesChecked(map);
    case WM_TIMER:
        return MapWindow_OnTimer(map, wp);
    case WM_PAINT:
        return MapWindow_OnPaint(map);
    case WM_PRINTCLIENT:
        return MapWindow_OnPrintClient(map, (HDC)wp);
    case WM_ERASEBKGND:
        return MapWindow_OnEraseBackground();
    case WM_LBUTTONDOWN:
        return MapWindow_OnLeftPress(map, lp);
    case WM_LBUTTONUP:
        return MapWindow_OnLeftRelease(map);
    case WM_CAPTURECHANGED:
        return MapWindow_OnCaptureChanged(map);
    case WM_MOUSEMOVE:
        return MapWindow_OnMouseMove(map, lp);
    case WM_MOUSELEAVE:
        return MapWindow_OnMouseLeave(map);
    case WM_MOUSEWHEEL:
        return MapWindow_OnMouseWheel(map, wp, lp);
    case WM_RBUTTONUP:
        return MapWindow_OnRightRelease(map, lp);
    case WM_KEYDOWN:
        return MapWindow_OnKeyDown(map, wp, lp);
    case WM_HOTKEY:
        return MapWindow_OnHotKey(map, wp);
    case MAP_ASK_BATCH_MESSAGE:
        return AnswerAskBatch(lp);
    case WM_DESTROY:
        return MapWindow_OnDestroy(map);
    case WM_NCDESTROY:
        return MapWindow_OnNcDestroy(map, wp, lp);
    }
    return DefWindowProcA(map, msg, wp, lp);
}

HWND OpenHitMap(HWND owner, HWND target, int askers, MapAsking asking)
{
    RECT r;
    if (!GetWindowRect(target, &r))
        return nullptr;
    RegisterMapClass();
    std::unique_ptr<MapState> state(new MapState);
    MapState* s = state.get();
    s->target = target;
    s->rect = r;
    s->model.Reset(r.right - r.left, r.bottom - r.top);
    s->fast = s->model.fast = asking == MAP_ASK_FAST_THEN_CHECK;
    CreatePicture(*s);
    RECT work = WorkAreaNear(r);
    RefreshChecks(*s);
    MapLayout layout = LayoutFor(*s, work);
    s->checkRows = layout.checkRows;
    s->checkRowLine = layout.checkRowLine;
    s->viewport = NewViewport(SIZE{s->model.width, s->model.height}, RECT{0, 0, layout.client.cx, layout.pictureHeight});
    RECT place = PlaceBeside(r, FrameSizeFor(layout.client), work);
    HWND map = CreateWindowExA(kMapExStyle, kMapClass, "map 0%", kMapStyle, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, owner, nullptr, AppInstance, &state);
    // A window that failed after taking the state has freed it with its WM_NCDESTROY.
    if (!map)
        return nullptr;
    UpdateCaption(map, *s);
    s->channel = std::make_shared<ProbeChannel>();
    s->channel->listener = map;
    s->channel->endMessage = WM_MAP_PROBES;
    s->channel->routePresses = false;
    s->channel->router = std::make_shared<PressRouter>(target, MAP_ASK_TIMEOUT_MS);
    StartAskingTimers(map, *s);
    ShowWindow(map, SW_SHOW);
    UpdateWindow(map);
    // A window of this thread answers between this thread's own messages: questions sent one
    // by one from the worker would keep it answering without a pause (sent messages come
    // before its timers, input and paint) and cost a trip between threads each. The map
    // window answers them here in batches instead, a few milliseconds each, and the worker
    // leaves this thread as long free after each.
    if (GetWindowThreadProcessId(target, nullptr) == GetCurrentThreadId()) {
        askers = 1;
        s->relay = map;
        s->channel->relay = map;
    }
    s->askers = askers;
    StartMapProber(s->channel, target, r, askers, s->fast);
    return map;
}

void MapLockedWindow(HWND main)
{
    if (!IsLocked(main) || !IsWindow(TargetWindow)) {
        SoundBeep();
        return;
    }
    OpenHitMap(main, TargetWindow, MAP_ASKERS, MAP_ASK_FAST_THEN_CHECK);
}
