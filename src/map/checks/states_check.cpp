// The states check. Every map of it asks the window's own answers through the map's askers
// (each question bounded by their 300 ms); every move through the placement holder (queued,
// each wait bounded). Rectangles and the work area are measured from the window manager,
// never taken from Windows' numbers: Wine and Windows overhang a maximized window by
// different amounts.
#include "map/checks/states_check.h"
#include "inspect/hit_codes.h"
#include "win/geometry.h"

const char* const kWorkSideNames[SIDE_COUNT] = {"left", "top", "right", "bottom"};

namespace {

// The codes that make a title bar: the caption, the system menu, the three buttons.
const int kCaptionCodes[] = {HTSYSMENU, HTCAPTION, HTMINBUTTON, HTMAXBUTTON, HTCLOSE};

bool CaptionCode(int code)
{
    for (int c : kCaptionCodes)
        if (c == code)
            return true;
    return false;
}

// The eight sizing codes (HTBORDER sizes nothing).
bool SizingCode(int code)
{
    return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

std::string CodeName(int code)
{
    char name[16];
    HitCodeName(code, name, sizeof name);
    return name;
}

std::string RectText(const RECT& r)
{
    char text[64];
    wsprintfA(text, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right, r.bottom);
    return text;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The window's own answers at every point of rect (screen coordinates), into model (rect's
// top-left corner is its origin). The end the askers reached.
// How the check asks: askers in flight, and whether its maps are fast maps.
struct CheckAsking {
    ProbeChannel& channel;
    int askers;
    bool fast;
};

MapEnd AskOwnMap(HWND target, const RECT& rect, const CheckAsking& how, HitMapModel* model, int* asked)
{
    model->Reset(Width(rect) > 0 ? Width(rect) : 0, Height(rect) > 0 ? Height(rect) : 0);
    if (model->Total() == 0)
        return MAP_FINISHED;
    ProbeChannel& asking = how.channel;
    {
        std::lock_guard<std::mutex> hold(asking.lock);
        asking.ready.clear();
        asking.end = MAP_RUNNING;
    }
    MapEnd end = how.fast ? RunFastMapProbes(asking, target, rect, how.askers) : RunMapProbes(asking, target, rect, how.askers);
    std::lock_guard<std::mutex> hold(asking.lock);
    model->fast = how.fast;
    for (const MapProbe& p : asking.ready)
        model->Apply(p);
    *asked += model->Asked();
    asking.ready.clear();
    return end;
}

StateOutcome OutcomeOf(MapEnd end)
{
    return end == MAP_FINISHED ? STATE_ANSWERED : end == MAP_STOPPED ? STATE_STOPPED : STATE_NO_ANSWER;
}

RECT WorkAreaOf(HWND w)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

RECT ClientOnScreen(HWND w)
{
    RECT c = {};
    GetClientRect(w, &c);
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    OffsetRect(&c, origin.x, origin.y);
    return c;
}

// The one-pixel row or column of the work area's edge, over the window.
RECT EdgeRect(const RECT& work, const RECT& window, WorkSide side)
{
    RECT over;
    if (!IntersectRect(&over, &work, &window))
        return RECT{0, 0, 0, 0};
    switch (side) {
    case SIDE_LEFT: over.right = over.left + 1; break;
    case SIDE_TOP: over.bottom = over.top + 1; break;
    case SIDE_RIGHT: over.left = over.right - 1; break;
    default: over.top = over.bottom - 1; break;
    }
    // An edge the window does not reach (a window kept smaller than the work area) has none.
    const LONG edge[SIDE_COUNT] = {work.left, work.top, work.right - 1, work.bottom - 1};
    bool reaches = side == SIDE_LEFT || side == SIDE_RIGHT ? over.left == edge[side] : over.top == edge[side];
    return reaches ? over : RECT{0, 0, 0, 0};
}

void CheckNegative(HWND target, PlacementHolder& holder, const HitMapModel& stood, const CheckAsking& how,
                   StatesFindings* f)
{
    NegativeState& n = f->negative;
    RECT r;
    GetWindowRect(target, &r);
    const POINT to = {-Width(r) - STATES_NEGATIVE_MARGIN, -Height(r) - STATES_NEGATIVE_MARGIN};
    n.rect = RECT{to.x, to.y, to.x + Width(r), to.y + Height(r)};
    n.points = stood.Total();
    if (how.channel.stop)
        return;
    n.moved = holder.MoveTo(to);
    if (!n.moved) {
        n.outcome = STATE_NO_ANSWER;
        return;
    }
    HitMapModel moved;
    n.outcome = OutcomeOf(AskOwnMap(target, n.rect, how, &moved, &f->asked));
    if (n.outcome == STATE_ANSWERED)
        CompareNegative(stood, moved, &n);
}

void CheckMaximized(HWND target, PlacementHolder& holder, const HitMapModel& stood, const CheckAsking& how,
                    StatesFindings* f)
{
    MaximizedState& m = f->maximized;
    if (!(GetWindowLongA(target, GWL_STYLE) & WS_MAXIMIZEBOX)) {
        m.checked = false;
        m.reason = "the window has no WS_MAXIMIZEBOX: the user cannot maximize it";
        return;
    }
    if (how.channel.stop)
        return;
    // Back where it stood first, so that it maximizes on the monitor it stood on.
    const RECT& normal = holder.before().rect;
    if (!holder.MoveTo(POINT{normal.left, normal.top}) || !holder.Maximize()) {
        m.outcome = STATE_NO_ANSWER;
        return;
    }
    m.maximized = true;
    GetWindowRect(target, &m.rect);
    m.work = WorkAreaOf(target);
    m.client = ClientOnScreen(target);
    m.rtl = (GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    RECT band = m.rect;
    band.bottom = band.top + BandRows(stood, m.rect, m.work);
    MapEnd end = AskOwnMap(target, band, how, &m.band, &f->asked);
    for (int side = 0; side < SIDE_COUNT && end == MAP_FINISHED; ++side) {
        m.edgeRect[side] = EdgeRect(m.work, m.rect, (WorkSide)side);
        end = AskOwnMap(target, m.edgeRect[side], how, &m.edge[side], &f->asked);
    }
    m.outcome = OutcomeOf(end);
    if (m.outcome == STATE_ANSWERED)
        SummarizeMaximized(&m);
}

}  // namespace

void CompareNegative(const HitMapModel& stood, const HitMapModel& moved, NegativeState* n)
{
    n->points = stood.Total();
    n->differ = 0;
    n->hasFirst = false;
    for (int y = 0; y < stood.height && y < moved.height; ++y)
        for (int x = 0; x < stood.width && x < moved.width; ++x) {
            int was = stood.OwnAt(x, y), code = moved.OwnAt(x, y);
            // A point either map holds no answer for is not a difference of the window's.
            if (was == NO_OWN_ANSWER || code == NO_OWN_ANSWER || was == code)
                continue;
            if (!n->differ++) {
                n->hasFirst = true;
                n->first = POINT{x, y};
                n->code = code;
                n->was = was;
            }
        }
}

int BandRows(const HitMapModel& stood, const RECT& maximized, const RECT& work)
{
    int lowest = -1;
    for (int y = 0; y < stood.height; ++y)
        for (int x = 0; x < stood.width; ++x)
            if (CaptionCode(stood.OwnAt(x, y)))
                lowest = y;
    int above = work.top > maximized.top ? work.top - maximized.top : 0;
    int rows = above + (lowest >= 0 ? lowest + 1 : 1);
    return rows < Height(maximized) ? rows : Height(maximized);
}

void SummarizeMaximized(MaximizedState* m)
{
    const RECT& w = m->work;
    const RECT& c = m->client;
    const LONG past[SIDE_COUNT] = {w.left - c.left, w.top - c.top, c.right - w.right, c.bottom - w.bottom};
    for (int side = 0; side < SIDE_COUNT; ++side)
        m->overhang[side] = past[side] > 0 ? past[side] : 0;
    // The band's caption codes, and which of their points the work area leaves out.
    m->codes.clear();
    for (int code : kCaptionCodes) {
        BandCode b = {code, 0, 0};
        for (int y = 0; y < m->band.height; ++y)
            for (int x = 0; x < m->band.width; ++x)
                if (m->band.OwnAt(x, y) == code) {
                    ++b.points;
                    b.offscreen += !PointInRect(w, m->rect.left + x, m->rect.top + y);
                }
        if (b.points)
            m->codes.push_back(b);
    }
    for (int side = 0; side < SIDE_COUNT; ++side) {
        const HitMapModel& e = m->edge[side];
        m->edgesSizing[side] = 0;
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x)
                m->edgesSizing[side] += SizingCode(e.OwnAt(x, y));
    }
    const HitMapModel& top = m->edge[SIDE_TOP];
    m->topRowPoints = top.Total();
    m->topRowCaption = m->topRowSizing = 0;
    for (int x = 0; x < top.width; ++x) {
        m->topRowCaption += CaptionCode(top.OwnAt(x, 0));
        m->topRowSizing += SizingCode(top.OwnAt(x, 0));
    }
    // The close button sits in the far corner of the title bar: at the right, at the left in a
    // right-to-left layout.
    m->corner = POINT{m->rtl ? w.left : w.right - 1, w.top};
    int at = m->corner.x - m->edgeRect[SIDE_TOP].left;
    m->cornerCode = at >= 0 && at < top.width ? top.OwnAt(at, 0) : NO_OWN_ANSWER;
}

StatesFindings RunStatesCheck(HWND target, const HitMapModel* stood, ProbeChannel& asking, int askers, bool fast)
{
    StatesFindings f;
    asking.routePresses = false;
    asking.listener = nullptr;
    const CheckAsking how = {asking, askers, fast};
    PlacementHolder holder(target);
    HitMapModel normal;
    bool mapped = holder.before().show == PLACEMENT_NORMAL && stood;
    // A window maximized or minimized at the start is mapped in its normal place first.
    if (!mapped && !asking.stop && holder.ShowNormal()) {
        RECT r;
        GetWindowRect(target, &r);
        mapped = AskOwnMap(target, r, how, &normal, &f.asked) == MAP_FINISHED;
        stood = &normal;
    }
    if (mapped) {
        CheckNegative(target, holder, *stood, how, &f);
        CheckMaximized(target, holder, *stood, how, &f);
    } else {
        f.negative.outcome = f.maximized.outcome = asking.stop ? STATE_STOPPED : STATE_NO_ANSWER;
        if (!(GetWindowLongA(target, GWL_STYLE) & WS_MAXIMIZEBOX)) {
            f.maximized.checked = false;
            f.maximized.reason = "the window has no WS_MAXIMIZEBOX: the user cannot maximize it";
        }
    }
    f.restored = holder.Restore();
    f.placement = holder.before();
    return f;
}

// ---- the legend's lines ----

namespace {

const char* const kDash = " \xE2\x80\x94 ";  // " — " in UTF-8, as the legend's other text

std::string Outcome(StateOutcome o)
{
    return o == STATE_STOPPED ? "(stopped)" : "(no answer)";
}

std::string NegativeLine(const NegativeState& n)
{
    std::string line = "at negative coordinates (a monitor left of or above the main one): ";
    char text[200];
    if (n.outcome != STATE_ANSWERED)
        return line + Outcome(n.outcome);
    if (!n.differ) {
        wsprintfA(text, "the same answers on all %d points", n.points);
        return line + text;
    }
    wsprintfA(text, "%d of %d points answer differently (first at (%ld, %ld): %s there, %s here)", n.differ, n.points,
              n.first.x, n.first.y, CodeName(n.code).c_str(), CodeName(n.was).c_str());
    return line + text + kDash + "is the point read with LOWORD/HIWORD instead of GET_X_LPARAM/GET_Y_LPARAM?";
}

void AddMaximizedLines(const MaximizedState& m, std::vector<std::string>* lines)
{
    if (!m.checked) {
        lines->push_back("maximized: not checked: " + m.reason);
        return;
    }
    if (m.outcome != STATE_ANSWERED) {
        lines->push_back("maximized: " + Outcome(m.outcome));
        return;
    }
    lines->push_back("maximized at " + RectText(m.rect) + ", work area " + RectText(m.work) + ":");
    char text[240];
    wsprintfA(text, "  client area past the screen: %d left, %d top, %d right, %d bottom", m.overhang[SIDE_LEFT],
              m.overhang[SIDE_TOP], m.overhang[SIDE_RIGHT], m.overhang[SIDE_BOTTOM]);
    std::string line = text;
    if (m.overhang[SIDE_TOP]) {
        wsprintfA(text, "the top %d rows of the title bar are off the screen", m.overhang[SIDE_TOP]);
        line += kDash + std::string(text);
    }
    lines->push_back(line);
    line = std::string("  the screen's ") + (m.rtl ? "top-left" : "top-right") + " pixel ";
    if (!PointInRect(m.rect, m.corner.x, m.corner.y))
        line += "lies outside the maximized window";  // kept smaller than the work area
    else if (m.cornerCode == HTCLOSE)
        line += "answers HTCLOSE";
    else if (m.cornerCode == NO_OWN_ANSWER)
        line += "answers (no answer)";
    else if (SizingCode(m.cornerCode))
        line += "answers " + CodeName(m.cornerCode) + ": a press there does nothing, a maximized window is not sized";
    else
        line += "answers " + CodeName(m.cornerCode) + ": a press there does not close the window";
    lines->push_back(line);
    wsprintfA(text, "  the screen's top row over the window: %d points, %d answer the caption or a caption button, %d a sizing code",
              m.topRowPoints, m.topRowCaption, m.topRowSizing);
    lines->push_back(text);
    wsprintfA(text, "  the work area's edges, points answering a sizing code (none of them sizes a maximized window): "
                    "%d left, %d top, %d right, %d bottom",
              m.edgesSizing[SIDE_LEFT], m.edgesSizing[SIDE_TOP], m.edgesSizing[SIDE_RIGHT], m.edgesSizing[SIDE_BOTTOM]);
    lines->push_back(text);
    for (const BandCode& b : m.codes) {
        wsprintfA(text, "  %s on %d points of the top band, %d of them off the screen", CodeName(b.code).c_str(), b.points,
                  b.offscreen);
        lines->push_back(text);
    }
}

}  // namespace

std::vector<std::string> StatesLines(const StatesFindings& f)
{
    std::vector<std::string> lines;
    lines.push_back("states (the window moved, maximized and put back):");
    lines.push_back(NegativeLine(f.negative));
    AddMaximizedLines(f.maximized, &lines);
    const std::string where = RectText(f.placement.rect) + ", " + kPlacementShowNames[f.placement.show];
    char bound[32];
    wsprintfA(bound, "%d ms", PLACEMENT_WAIT_MS);
    lines.push_back(f.restored ? "restored to " + where
                               : "not back at " + where + " within " + bound +
                                     ": the way back is queued, and the window takes it when it answers again");
    return lines;
}
