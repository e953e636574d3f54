// The states check. Every map of it asks the window's own answers through the map's askers
// (each question bounded by their 300 ms); every move through the placement holder (queued,
// each wait bounded). Rectangles and the work area are measured from the window manager,
// never taken from Windows' numbers: Wine and Windows overhang a maximized window by
// different amounts.
#include "map/checks/states_check.h"
#include "inspect/hit_codes.h"
#include "win/geometry.h"

const char* const kWorkSideNames[SIDE_COUNT] = {"left", "top", "right", "bottom"};
const char* const kStatesStepNames[STATES_STEP_COUNT] = {"while mapped where it stood", "at negative coordinates",
                                                         "while maximized", "on its way back"};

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

// What one run of the check works with.
struct Check {
    HWND target;
    PlacementHolder& holder;
    ProbeChannel& asking;
    int askers;
    StatesProgress* progress;
    StatesFindings* f;
    bool fast;  // each map of the check is a fast map

    void Step(StatesStep step, int total = 0)
    {
        if (progress) {
            progress->total = total;
            progress->step = step;
        }
    }
    // The window went away: noted once, with the step the check was in.
    bool Gone(StatesStep step)
    {
        if (!f->gone && !IsWindow(target)) {
            f->gone = true;
            f->goneIn = step;
        }
        return f->gone;
    }
};

// The window's own answers at every point of rect (screen coordinates), into model (rect's
// top-left corner is its origin). The end the askers reached.
MapEnd AskOwnMap(Check& c, StatesStep step, const RECT& rect, HitMapModel* model)
{
    model->Reset(Width(rect) > 0 ? Width(rect) : 0, Height(rect) > 0 ? Height(rect) : 0);
    if (model->Total() == 0)
        return MAP_FINISHED;
    ProbeChannel& asking = c.asking;
    {
        std::lock_guard<std::mutex> hold(asking.lock);
        asking.ready.clear();
        asking.end = MAP_RUNNING;
    }
    c.Step(step, model->Total());
    MapEnd end = c.fast ? RunFastMapProbes(asking, c.target, rect, c.askers) : RunMapProbes(asking, c.target, rect, c.askers);
    std::lock_guard<std::mutex> hold(asking.lock);
    model->fast = c.fast;
    for (const MapProbe& p : asking.ready)
        model->Apply(p);
    c.f->asked += model->Asked();
    asking.ready.clear();
    return end;
}

// A window that did not go where it was asked, and answers: it kept itself where it is (its
// WM_WINDOWPOSCHANGING or WM_GETMINMAXINFO), as opposed to one that does not answer at all.
bool Answers(HWND target)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, MAP_ASK_TIMEOUT_MS, &result) != 0;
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

void CheckNegative(Check& c, const HitMapModel& stood)
{
    NegativeState& n = c.f->negative;
    RECT r;
    GetWindowRect(c.target, &r);
    const POINT to = {-Width(r) - STATES_NEGATIVE_MARGIN, -Height(r) - STATES_NEGATIVE_MARGIN};
    n.rect = RECT{to.x, to.y, to.x + Width(r), to.y + Height(r)};
    n.points = stood.Total();
    if (c.asking.stop)
        return;
    c.Step(STATES_NEGATIVE);
    n.moved = c.holder.MoveTo(to);
    if (c.Gone(STATES_NEGATIVE))
        return;
    if (!n.moved) {
        n.outcome = STATE_NO_ANSWER;
        RECT now = c.holder.Now();
        if (Answers(c.target)) {
            n.refused = true;
            n.stayed = POINT{now.left, now.top};
        }
        return;
    }
    HitMapModel moved;
    n.outcome = OutcomeOf(AskOwnMap(c, STATES_NEGATIVE, n.rect, &moved));
    if (n.outcome == STATE_ANSWERED)
        CompareNegative(stood, moved, &n);
}

void CheckMaximized(Check& c, const HitMapModel& stood)
{
    MaximizedState& m = c.f->maximized;
    if (!(GetWindowLongA(c.target, GWL_STYLE) & WS_MAXIMIZEBOX)) {
        m.checked = false;
        m.reason = "the window has no WS_MAXIMIZEBOX: the user cannot maximize it";
        return;
    }
    if (c.asking.stop || c.Gone(STATES_NEGATIVE))
        return;
    // Back where it stood first, so that it maximizes on the monitor it stood on.
    const RECT& normal = c.holder.before().rect;
    c.Step(STATES_MAXIMIZED);
    bool back = c.holder.MoveTo(POINT{normal.left, normal.top});
    if (c.Gone(STATES_NEGATIVE))
        return;
    bool maximized = back && c.holder.Maximize();
    if (c.Gone(STATES_MAXIMIZED))
        return;
    // One that kept itself where it stood is measured there, and said so.
    if (!maximized && !(back && Answers(c.target))) {
        m.outcome = STATE_NO_ANSWER;
        return;
    }
    m.refused = !maximized;
    m.maximized = true;
    GetWindowRect(c.target, &m.rect);
    m.work = WorkAreaOf(c.target);
    m.client = ClientOnScreen(c.target);
    m.rtl = (GetWindowLongA(c.target, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    RECT band = m.rect;
    band.bottom = band.top + BandRows(stood, m.rect, m.work);
    MapEnd end = AskOwnMap(c, STATES_MAXIMIZED, band, &m.band);
    for (int side = 0; side < SIDE_COUNT && end == MAP_FINISHED; ++side) {
        m.edgeRect[side] = EdgeRect(m.work, m.rect, (WorkSide)side);
        end = AskOwnMap(c, STATES_MAXIMIZED, m.edgeRect[side], &m.edge[side]);
    }
    if (c.Gone(STATES_MAXIMIZED))
        return;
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

StatesFindings RunStatesCheck(HWND target, const HitMapModel* stood, ProbeChannel& asking, int askers,
                              StatesProgress* progress, bool fast)
{
    StatesFindings f;
    asking.routePresses = false;
    asking.askDefault = false;
    asking.listener = nullptr;
    PlacementHolder holder(target);
    Check c = {target, holder, asking, askers > 0 ? askers : 1, progress, &f, fast};
    HitMapModel normal;
    bool mapped = holder.before().show == PLACEMENT_NORMAL && stood;
    // A window maximized or minimized at the start is mapped in its normal place first.
    c.Step(STATES_MAPPING);
    if (!mapped && !asking.stop && holder.ShowNormal() && !c.Gone(STATES_MAPPING)) {
        RECT r;
        GetWindowRect(target, &r);
        mapped = AskOwnMap(c, STATES_MAPPING, r, &normal) == MAP_FINISHED;
        stood = &normal;
    }
    if (mapped) {
        CheckNegative(c, *stood);
        CheckMaximized(c, *stood);
    } else {
        f.negative.outcome = f.maximized.outcome = asking.stop ? STATE_STOPPED : STATE_NO_ANSWER;
        if (!c.Gone(STATES_MAPPING) && !(GetWindowLongA(target, GWL_STYLE) & WS_MAXIMIZEBOX)) {
            f.maximized.checked = false;
            f.maximized.reason = "the window has no WS_MAXIMIZEBOX: the user cannot maximize it";
        }
    }
    c.Step(STATES_RESTORING);
    f.restored = holder.Restore();
    c.Gone(STATES_RESTORING);
    f.placement = holder.before();
    return f;
}

std::string StatesFailure(const StatesFindings& f)
{
    if (!f.gone)
        return "";
    return std::string("went away during the states check, ") + kStatesStepNames[f.goneIn] +
           " (destroyed, or its process ended)";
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
    if (n.refused) {
        wsprintfA(text, "the window did not move there: it stays at [%ld, %ld]", n.stayed.x, n.stayed.y);
        return line + text;
    }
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
    char text[240];
    if (m.refused) {
        lines->push_back("maximized: the window did not maximize: it stays at " + RectText(m.rect) + ", work area " +
                         RectText(m.work) + "; measured there:");
    } else {
        lines->push_back("maximized at " + RectText(m.rect) + ", work area " + RectText(m.work) + ":");
        RECT covered;
        // A maximized window smaller than the work area took a size of its own (WM_GETMINMAXINFO).
        if (IntersectRect(&covered, &m.rect, &m.work) && !EqualRect(&covered, &m.work)) {
            wsprintfA(text, "  the window maximized to a size of its own: %d x %d, not the work area's %d x %d",
                      Width(m.rect), Height(m.rect), Width(m.work), Height(m.work));
            lines->push_back(text);
        }
    }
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
    if (f.gone) {
        lines.push_back("the window " + StatesFailure(f));
        return lines;
    }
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
