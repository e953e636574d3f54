// The states check from the map window: S runs it on a worker while the window goes on
// painting, its lines join the legend when it ends, and M shows the maximized band it asked in
// the picture's place.
#include "map/window/map_window_parts.h"
#include "win/feedback.h"
#include "win/gdi.h"
#include <thread>

namespace {

using namespace mapwin;

// The worker owns no window: the holder's bounded waits for the target (which may be a window
// of the map window's own thread) are all it waits on, and the map window never waits on it.
void RunStatesJob(std::shared_ptr<StatesJob> job, HWND target, HWND map, int askers)
{
    job->findings = RunStatesCheck(target, job->haveStood ? &job->stood : nullptr, job->asking, askers, &job->progress);
    PostMessageA(map, WM_MAP_STATES, 0, 0);
}

// The steps as the caption names them.
const wchar_t* const kStepCaptions[STATES_STEP_COUNT] = {L"mapping", L"at negative coordinates", L"maximized",
                                                         L"putting back"};

}  // namespace

namespace mapwin {

const char* StatesKeysText(const MapState& s)
{
    if (s.states)
        return "states check running, Esc: stop";
    return s.findings.statesChecked ? "S: states check; M: maximized band" : "S: states check";
}

// The check ended: its results join the findings, the band gets its picture.
LRESULT MapWindow_OnStatesChecked(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || !s->states)
        return 0;
    s->findings.states = s->states->findings;
    s->findings.statesChecked = true;
    s->states.reset();
    EndStatesKeys(map);
    UpdateCaption(map, *s);
    const HitMapModel& band = s->findings.states.maximized.band;
    s->bandPicture.reset();
    s->bandBits = nullptr;
    s->bandSeen = false;
    if (band.Total()) {
        s->bandPicture.reset(CreateTopDownDib(band.width, band.height, &s->bandBits));
        FillPicture(s->bandBits, band, MAP_VIEW_OWN);
    }
    RefreshLegend(map, *s);
    InvalidateRect(map, nullptr, FALSE);
    return 0;
}

std::wstring StatesCaptionHead(const MapState& s)
{
    StatesJob& job = *s.states;
    const int step = job.progress.step;
    std::wstring head = std::wstring(L"states: ") + kStepCaptions[step];
    const int total = job.progress.total;
    if (total > 0) {
        size_t asked;
        {
            std::lock_guard<std::mutex> hold(job.asking.lock);
            asked = job.asking.ready.size();
        }
        wchar_t percent[16];
        wsprintfW(percent, L" %d%%", (int)((long long)asked * 100 / total));
        head += percent;
    }
    return head;
}

LRESULT MapWindow_OnHotKey(HWND map, WPARAM id)
{
    if (id == STATES_ESC_HOTKEY)
        StopHitMap(map);
    return 0;
}

void EndStatesKeys(HWND map)
{
    UnregisterHotKey(map, STATES_ESC_HOTKEY);
    KillTimer(map, STATES_TIMER);
}

}  // namespace mapwin

using namespace mapwin;

bool CheckHitMapStates(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || s->states || !IsWindow(s->target)) {
        SoundBeep();
        return false;
    }
    auto job = std::make_shared<StatesJob>();
    job->asking.relay = s->relay;
    // A complete map of the window where it stands spares the check its first map.
    if (s->end == MAP_FINISHED) {
        job->stood = s->model;
        job->haveStood = true;
    }
    s->states = job;
    // The check moves the window: the fast map's inferred points, asked where it stood, are
    // checked no further (what was checked stays). Two askers on a window of this thread
    // would also leave it no pause for its timers between their batches.
    if (s->check && s->checkEnd == MAP_RUNNING)
        s->check->stop = true;
    // Held only while the check runs; another program holding Esc as its hot key leaves the
    // map window's own Esc, which still works while the map window has the focus.
    RegisterHotKey(map, STATES_ESC_HOTKEY, 0, VK_ESCAPE);
    SetTimer(map, STATES_TIMER, kLegendMs, nullptr);
    ShowMaximizedBand(map, false);
    UpdateCaption(map, *s);
    InvalidateRect(map, nullptr, FALSE);
    std::thread(RunStatesJob, job, s->target, map, s->askers).detach();
    return true;
}

bool HitMapStatesRunning(HWND map)
{
    MapState* s = StateOf(map);
    return s && s->states;
}

bool HitMapShowsBand(HWND map)
{
    MapState* s = StateOf(map);
    return s && s->bandShown;
}

bool ShowMaximizedBand(HWND map, bool show)
{
    MapState* s = StateOf(map);
    if (!s)
        return false;
    const HitMapModel& band = s->findings.states.maximized.band;
    if (show && !band.Total())
        return false;
    if (show == s->bandShown)
        return true;
    s->bandShown = show;
    std::swap(s->viewport, s->otherViewport);
    if (show && !s->bandSeen) {
        // The band opens at its right end (the close button and the corner), a right-to-left
        // window's at its left end.
        s->viewport = NewViewport(SIZE{band.width, band.height}, s->otherViewport.area);
        if (!s->findings.states.maximized.rtl)
            ShowTopRight(s->viewport);
        s->bandSeen = true;
    }
    RefreshLegend(map, *s);
    InvalidateRect(map, nullptr, FALSE);
    return true;
}
