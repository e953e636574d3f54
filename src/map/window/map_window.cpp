// "HTMap" windows. The map window's thread owns the model and the picture of the current view
// (a 32-bit DIB of the mapped window's size); the worker only asks and queues answers, which
// the window takes and paints on a timer. How the picture is zoomed and panned, and painted,
// is the viewport's (map_viewport).
#include "map/window/map_window.h"
#include "map/out/map_export.h"
#include "map/window/map_viewport.h"
#include "inspect/hit_codes.h"
#include "win/caption_text.h"
#include "map/checks/press_legend.h"
#include "map/checks/map_findings.h"
#include "win/clipboard.h"
#include "model/state.h"
#include "win/feedback.h"
#include "win/gdi.h"
#include "win/geometry.h"
#include "win/wide_text.h"
#include <thread>

const char* const kMapClass = "HTMap";

namespace {

const DWORD kMapStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
const DWORD kMapExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
const UINT WM_MAP_PROBES = WM_APP + 1;  // the worker ended
const UINT WM_MAP_STATES = WM_APP + 2;  // the states check ended
const UINT_PTR LEGEND_TIMER = 1;
const UINT_PTR PROBES_TIMER = 2;
// Queued answers are painted at about the pace of a screen's refresh.
const UINT kProbesMs = 15;
// The legend is recounted over the whole map, so while answers stream in it follows at this
// pace rather than after every batch.
const UINT kLegendMs = 100;
const int kRowHeight = 16;
const int kLegendMinWidth = 340;
// Rows kept for the legend under the picture of a window larger than the screen, so that the
// picture area keeps its height while the legend fills; a longer legend takes more of it.
const int kLegendReserveRows = 10;
// The legend's text starts this far from the client area's left edge, and keeps as much free
// at the right edge.
const int kLegendMargin = 4;
// The rows' bounding rectangles start here (after the swatch, the name and the count).
const int kLegendBoundsX = 188;
// The arrow keys move the view by this many screen pixels: a whole number of points at every
// zoom, so that the grid stays where it was on the points.
const int kPanStep = 64;
// A receiver's line starts after the swatch of its mark.
const int kSwatchRoom = 18;

// One run of the states check, shared by its worker and the map window: whichever lets go
// last frees it (a map window closed meanwhile stops the check, which still restores).
struct StatesJob {
    ProbeChannel asking;
    HitMapModel stood;
    bool haveStood = false;
    StatesFindings findings;
};

struct MapState {
    HWND target;
    RECT rect;  // the target's window rectangle when the map started
    HitMapModel model;
    MapView view = MAP_VIEW_OWN;
    ScopedBitmap picture;
    DWORD* bits = nullptr;  // top-down, 0x00RRGGBB
    // The picture area (the client area above the legend), the zoom and the pan; the zoomed
    // visible part is drawn in the canvas first.
    MapViewport viewport;
    MapCanvas canvas;
    std::shared_ptr<ProbeChannel> channel;
    MapEnd end = MAP_RUNNING;
    std::vector<LegendRow> legend;
    bool legendStale = true;
    // The caption buttons, once the worker has read them; drawn as outlines over the map.
    bool buttonsKnown = false;
    CaptionButtons buttons;
    // What the map says about the caption buttons and the resize borders, under the codes;
    // as whole lines (the copy's) and as shown, wrapped to the window's width.
    std::vector<std::string> checks;
    std::vector<std::string> checkRows;
    std::vector<int> checkRowLine;  // the check line each row shows (a part of)
    int legendWidth = 0;  // the widest legend line, heading and codes included, in pixels
    // The mouse: where it was last seen over the client area, and a left drag that pans.
    bool mouseInside = false;
    POINT mouse = {};
    bool dragging = false;
    POINT dragFrom = {}, scrollFrom = {};
    int wheelRest = 0;  // wheel turns short of a notch, kept for the next message
    std::wstring caption;  // as last set
    int askers = MAP_ASKERS;
    // The press view costs nothing until it is first shown: then passes over the points asked
    // without it route their presses (one pass, and another for points asked meanwhile), and
    // the asking still running routes its own from then on.
    bool pressWanted = false;
    bool pressHalted = false;  // Esc stopped a pass: no more of them
    std::shared_ptr<ProbeChannel> press;  // the latest pass
    MapEnd pressEnd = MAP_FINISHED;
    bool ticking = true;  // the asking timers run
    // Press view: the windows that take the presses, for their outlines and legend keys.
    std::vector<PressReceiver> receivers;
    // What the map says (the caption buttons, the resize borders, the receivers, and the states
    // check once it ran), computed once; its lines are the checks above.
    MapFindings findings;
    // The states check on its own worker (the map window keeps pumping); the band's picture
    // once it ran, and whether the picture area shows it instead of the map. The viewport not
    // shown (the map's while the band is, and the other way round) waits in otherViewport.
    std::shared_ptr<StatesJob> states;
    ScopedBitmap bandPicture;
    DWORD* bandBits = nullptr;
    bool bandShown = false;
    bool bandSeen = false;  // the band was shown before: it keeps its zoom and pan
    MapViewport otherViewport;
};

MapState* StateOf(HWND map)
{
    return (MapState*)GetWindowLongPtrA(map, GWLP_USERDATA);
}

HGDIOBJ LegendFont()
{
    return TahomaFont ? (HGDIOBJ)TahomaFont : GetStockObject(DEFAULT_GUI_FONT);
}

int LegendHeight(size_t rows)
{
    return (int)(rows + 1) * kRowHeight + 4;
}

SIZE FrameSizeFor(SIZE client)
{
    RECT r = {0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&r, kMapStyle, FALSE, kMapExStyle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

RECT WorkAreaNear(const RECT& r)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// ---- the picture ----

// The probe's block as the model now has it (the press view's marks are per point).
void PaintProbe(MapState& s, const MapProbe& p)
{
    const int w = s.model.width, h = s.model.height;
    const int right = p.x + p.step < w ? p.x + p.step : w;
    const int bottom = p.y + p.step < h ? p.y + p.step : h;
    for (int y = p.y; y < bottom; ++y)
        for (int x = p.x; x < right; ++x)
            s.bits[(size_t)y * w + x] = s.model.PixelAt(s.view, x, y);
}

// Every point of a picture of the model's size in the view's colours.
void FillPicture(DWORD* bits, const HitMapModel& m, MapView view)
{
    for (int y = 0; bits && y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            bits[(size_t)y * m.width + x] = m.PixelAt(view, x, y);
}

void RenderPicture(MapState& s)
{
    FillPicture(s.bits, s.model, s.view);
}

bool CreatePicture(MapState& s)
{
    s.picture.reset(CreateTopDownDib(s.model.width, s.model.height, &s.bits));
    RenderPicture(s);
    return s.picture && s.bits;
}

// ---- caption, legend, size ----

std::wstring AnswerName(int code, bool answered)
{
    if (!answered)
        return L"(no answer)";
    char name[16];
    HitCodeName(code, name, sizeof name);
    return Utf8ToWide(name);  // the names are ASCII
}

// The point under the cursor and its answer in the view shown: "(312, 4) HTCLOSE"; the press
// view adds the window that takes it when that is not the mapped one, the differ view gives
// both answers.
std::wstring PointText(const MapState& s, POINT p)
{
    // The band is the maximized window's own answers.
    const HitMapModel& m = s.bandShown ? s.findings.states.maximized.band : s.model;
    const MapView view = s.bandShown ? MAP_VIEW_OWN : s.view;
    const size_t i = (size_t)p.y * m.width + p.x;
    wchar_t text[320];
    int n = wsprintfW(text, L"(%d, %d) ", p.x, p.y);
    std::wstring line(text, (size_t)n);
    if (!m.covered[i])
        return line + L"not asked yet";
    const bool answered = m.answered[i] != 0;
    switch (view) {
    case MAP_VIEW_DEFAULT:
        return line + AnswerName(m.dwp[i], true);
    case MAP_VIEW_DIFFER:
        return line + L"own " + AnswerName(m.own[i], answered) + L", default " + AnswerName(m.dwp[i], true);
    case MAP_VIEW_PRESS:
        if (HWND taker = m.receivers[m.taker[i]]) {
            const std::wstring cls = ClassNameWide(taker);
            wsprintfW(text, L", taken by 0x%08lX ", (DWORD)(UINT_PTR)taker);
            return line + AnswerName(m.press[i], m.pressAnswered[i] != 0) + text + (cls.empty() ? L"(gone)" : cls);
        }
        return line + AnswerName(m.own[i], answered);
    default:
        return line + AnswerName(m.own[i], answered);
    }
}

// How much of the map has its presses routed, while a pass routes them ("press 37%"); -1
// otherwise.
int PressPercent(const MapState& s)
{
    const int total = s.model.Total();
    if (s.pressEnd != MAP_RUNNING || !total)
        return -1;
    return (int)((long long)(s.model.probed - s.model.pendingPresses) * 100 / total);
}

// "map 37%" while asking, then "map 100%"; a window that stopped answering says so after the
// percentage; a press pass running adds its own ("press 37%"); then the zoom where it is not
// 1x ("×4"), then over the picture the point under the cursor ("— (312, 4) HTCLOSE").
void UpdateCaption(HWND map, MapState& s)
{
    int total = s.model.Total();
    int percent = total ? (int)((long long)s.model.probed * 100 / total) : 100;
    const int press = PressPercent(s);
    wchar_t head[96];
    int n = wsprintfW(head, s.end == MAP_TARGET_SILENT ? L"map %d%%, no answer" : L"map %d%%", percent);
    if (press >= 0)
        n += wsprintfW(head + n, L", press %d%%", press);
    if (s.viewport.zoom != 1)
        n += wsprintfW(head + n, L" \u00D7%d", s.viewport.zoom);
    std::wstring caption(head, (size_t)n);
    POINT p;
    if (s.mouseInside && PointAtClient(s.viewport, s.mouse, &p))
        caption += L" \u2014 " + PointText(s, p);
    if (caption == s.caption)
        return;
    s.caption = caption;
    SetCaptionText(map, caption.c_str());
}

// The receiver a check line names (the press view's receivers follow their heading, first
// among the checks), or -1.
int ReceiverLineIndex(const MapState& s, int line)
{
    return line >= 1 && line <= (int)s.receivers.size() ? line - 1 : -1;
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
    return size.cx;
}

// ---- the states check's view ----

const char kBandViewName[] = "maximized: the top band, work area dashed, corner boxed";
// The keys the legend's first line names: the check, and the band shown in the map's place.
const WPARAM kStatesKey = 'S', kBandKey = 'M';

const char* StatesKeysText(const MapState& s)
{
    if (s.states)
        return "states check running, Esc: stop";
    return s.findings.statesChecked ? "S: states check; M: maximized band" : "S: states check";
}

std::string HeadingText(const MapState& s)
{
    return std::string(s.bandShown ? kBandViewName : kMapViewNames[s.view]) + "    (click: next view; " +
           StatesKeysText(s) + ")";
}

std::string BoundsText(const LegendRow& row)
{
    char text[64];
    wsprintfA(text, "[%d, %d, %d, %d]", row.bounds.left, row.bounds.top, row.bounds.right, row.bounds.bottom);
    return text;
}

// The check lines say what the window answers (the own answers in the own, default and differ
// views); the press view's say what a press meets, and who takes it. They name windows in
// UTF-8; this window shows them, and copies them, in the ANSI code page, as all of HitScope's
// own windows show text. The legend is as wide as its widest line: the heading, a code's row or
// a check line.
void RefreshChecks(MapState& s)
{
    MapFindings gathered = GatherMapFindings(s.buttonsKnown ? &s.buttons : nullptr, s.model,
                                             (DWORD)GetWindowLongA(s.target, GWL_STYLE), s.view, s.target);
    // The states check's results stay until it runs again.
    gathered.statesChecked = s.findings.statesChecked;
    gathered.states = std::move(s.findings.states);
    s.findings = std::move(gathered);
    s.checks = MapFindingLines(s.findings);
    for (std::string& line : s.checks)
        line = Utf8ToAnsi(line);
    s.receivers = s.findings.receivers;
    ScopedMemDC measure(nullptr);
    ScopedSelect font(measure, LegendFont());
    int widest = kLegendMargin + TextWidth(measure, HeadingText(s));
    auto widen = [&](int w) { widest = w > widest ? w : widest; };
    for (const LegendRow& row : s.legend)
        widen(kLegendBoundsX + TextWidth(measure, BoundsText(row)));
    for (size_t i = 0; i < s.checks.size(); ++i)
        widen(kLegendMargin + (ReceiverLineIndex(s, (int)i) >= 0 ? kSwatchRoom : 0) + TextWidth(measure, s.checks[i]));
    s.legendWidth = widest + kLegendMargin;
}

}  // namespace

std::vector<std::string> WrapAtWords(HDC dc, const std::string& line, int width)
{
    if (TextWidth(dc, line) <= width)
        return {line};
    const size_t lead = line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' ');
    const std::string indent = line.substr(0, lead) + "    ";
    std::vector<std::string> pieces;
    std::string rest = line;
    for (bool first = true;; first = false) {
        const std::string prefix = first ? "" : indent;
        const std::string candidate = prefix + rest;
        int fit = 0;
        SIZE size = {};
        GetTextExtentExPointA(dc, candidate.c_str(), (int)candidate.size(), width, &fit, nullptr, &size);
        if (fit >= (int)candidate.size()) {
            pieces.push_back(candidate);
            return pieces;
        }
        // The last space that fits, past the line's own indentation; else the word is cut.
        const size_t keep = first ? lead : 0;
        const int fitInRest = fit - (int)prefix.size();
        size_t cut = fitInRest > 0 ? rest.rfind(' ', (size_t)fitInRest) : std::string::npos;
        if (cut == std::string::npos || cut <= keep)
            cut = fitInRest > (int)keep ? (size_t)fitInRest : keep + 1;
        std::string piece = rest.substr(0, cut);
        piece.erase(piece.find_last_not_of(' ') + 1);
        pieces.push_back(prefix + piece);
        const size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos)
            return pieces;
        rest = rest.substr(next);
    }
}

namespace {

// Where the parts of the client area go in a work area: as wide as the map at 1:1 or the
// widest legend line, whichever is wider, up to the room there is; the check lines wrapped to
// that width; the picture area above the legend as tall as the map or the room left.
struct MapLayout {
    SIZE client;
    int pictureHeight;
    std::vector<std::string> checkRows;
    std::vector<int> checkRowLine;
};

MapLayout LayoutFor(const MapState& s, const RECT& work)
{
    const SIZE frame = FrameSizeFor(SIZE{0, 0});
    const int roomW = (work.right - work.left) - frame.cx, roomH = (work.bottom - work.top) - frame.cy;
    MapLayout l;
    const SIZE shown = s.viewport.map;  // the map's picture, or the band's
    int width = shown.cx > kLegendMinWidth ? shown.cx : kLegendMinWidth;
    if (s.legendWidth > width)
        width = s.legendWidth;
    if (width > roomW)
        width = roomW > 0 ? roomW : 0;
    ScopedMemDC measure(nullptr);
    ScopedSelect font(measure, LegendFont());
    for (size_t i = 0; i < s.checks.size(); ++i) {
        const int room = width - 2 * kLegendMargin - (ReceiverLineIndex(s, (int)i) >= 0 ? kSwatchRoom : 0);
        for (const std::string& row : WrapAtWords(measure, s.checks[i], room)) {
            l.checkRows.push_back(row);
            l.checkRowLine.push_back((int)i);
        }
    }
    const int legend = LegendHeight(s.legend.size() + l.checkRows.size());
    const int reserve = LegendHeight(kLegendReserveRows);
    int picture = roomH - (legend > reserve ? legend : reserve);
    if (picture > shown.cy)
        picture = shown.cy;
    if (picture < 0)
        picture = 0;
    l.client = SIZE{width, picture + legend};
    l.pictureHeight = picture;
    return l;
}

// Lays the client area out again (the legend changed); the window grows or shrinks with it,
// kept inside the work area.
void ApplyLayout(HWND map, MapState& s)
{
    RECT r;
    GetWindowRect(map, &r);
    RECT work = WorkAreaNear(r);
    MapLayout l = LayoutFor(s, work);
    s.checkRows = l.checkRows;
    s.checkRowLine = l.checkRowLine;
    const RECT area = {0, 0, l.client.cx, l.pictureHeight};
    const bool areaMoved = !EqualRect(&area, &s.viewport.area);
    SetViewportArea(s.viewport, area);
    RECT legend = LegendAreaOf(map);
    InvalidateRect(map, &legend, FALSE);
    RECT client;
    GetClientRect(map, &client);
    if (client.right == l.client.cx && client.bottom == l.client.cy) {
        if (areaMoved)
            InvalidateRect(map, nullptr, FALSE);
        return;
    }
    SIZE frame = FrameSizeFor(l.client);
    int x = r.left, y = r.top;
    // Grown wider than the room on its side (the check lines are long): placed beside the
    // window again.
    if (x + frame.cx > work.right) {
        RECT beside = PlaceBeside(s.rect, frame, work);
        x = beside.left;
        y = beside.top;
    }
    if (y + frame.cy > work.bottom)
        y = work.bottom - frame.cy;
    if (y < work.top)
        y = work.top;
    SetWindowPos(map, nullptr, x, y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(map, nullptr, FALSE);
}

// Recounts the legend and lays the window out for it.
void RefreshLegend(HWND map, MapState& s)
{
    s.legend = BuildLegend(s.model, s.view);
    RefreshChecks(s);
    s.legendStale = false;
    ApplyLayout(map, s);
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

// ---- zoom and pan ----

// The picture area is painted again, and the caption follows (the zoom, the point under a
// cursor that stayed where it was).
void ViewMoved(HWND map, MapState& s)
{
    InvalidateRect(map, &s.viewport.area, FALSE);
    UpdateCaption(map, s);
}

void ZoomAbout(HWND map, MapState& s, int steps, POINT about)
{
    if (ZoomViewport(s.viewport, steps, about))
        ViewMoved(map, s);
}

void PanBy(HWND map, MapState& s, int dx, int dy)
{
    if (PanViewport(s.viewport, dx, dy))
        ViewMoved(map, s);
}

// ---- painting ----

void PaintLegendRow(HDC dc, int top, const LegendRow& row)
{
    RECT swatch = {4, top + 2, 16, top + 14};
    ScopedBrush fill(CreateSolidBrush(kMapSlots[row.slot].colour));
    FillRect(dc, &swatch, fill);
    FrameRect(dc, &swatch, (HBRUSH)GetStockObject(BLACK_BRUSH));
    const char* name = kMapSlots[row.slot].name;
    TextOutA(dc, 22, top + 1, name, lstrlenA(name));
    char text[64];
    int n = wsprintfA(text, "%d", row.count);
    SetTextAlign(dc, TA_RIGHT);
    TextOutA(dc, 176, top + 1, text, n);
    SetTextAlign(dc, TA_LEFT);
    const std::string bounds = BoundsText(row);
    TextOutA(dc, kLegendBoundsX, top + 1, bounds.c_str(), (int)bounds.size());
}

// The work area's edges dashed over the band, and the corner pixel boxed in red, through the
// band's viewport so that they follow its zoom and pan.
void PaintBandMarks(HDC dc, const MapState& s)
{
    const MaximizedState& m = s.findings.states.maximized;
    const RECT shown = VisiblePicture(s.viewport);
    RECT work = m.work;
    OffsetRect(&work, -m.rect.left, -m.rect.top);
    PaintCaptionOutline(dc, ClientRectOfPoints(s.viewport, work), shown);
    const int cx = m.corner.x - m.rect.left, cy = m.corner.y - m.rect.top;
    RECT box = ClientRectOfPoints(s.viewport, RECT{cx, cy, cx + 1, cy + 1});
    InflateRect(&box, 3, 3);
    ScopedBrush red(CreateSolidBrush(RGB(0xE0, 0x00, 0x00)));
    FrameRect(dc, &box, red);
}

}  // namespace

// ---- queries ----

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

RECT PlaceBeside(const RECT& target, SIZE size, const RECT& work)
{
    auto clamp = [](LONG v, LONG low, LONG high) { return v > high ? high : v < low ? low : v; };
    // Along the side the window is put on, the other coordinate slides into the work area.
    const LONG slideY = clamp(target.top, work.top, work.bottom - size.cy);
    const LONG slideX = clamp(target.left, work.left, work.right - size.cx);
    const POINT sides[] = {
        {target.right, slideY},
        {target.left - size.cx, slideY},
        {slideX, target.bottom},
        {slideX, target.top - size.cy},
    };
    for (const POINT& p : sides) {
        RECT r = {p.x, p.y, p.x + size.cx, p.y + size.cy};
        if (r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
            return r;
    }
    // Nothing fits whole: keep it on the screen, its top-left corner first.
    LONG x = clamp(target.right, work.left, work.right - size.cx);
    LONG y = slideY;
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
    return RECT{x, y, x + size.cx, y + size.cy};
}

// ---- commands ----

void StopHitMap(HWND map)
{
    MapState* s = StateOf(map);
    if (s && s->channel)
        s->channel->stop = true;
    if (s && s->press) {
        s->press->stop = true;
        s->pressHalted = true;
    }
    // The check stops between questions and gives the placement back.
    if (s && s->states)
        s->states->asking.stop = true;
}

// A packed DIB: the header, then bottom-up rows of 32-bit pixels.
static HGLOBAL PictureBlock(const MapState& s)
{
    const int w = s.model.width, h = s.model.height;
    SIZE_T pixels = (SIZE_T)w * h * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixels);
    BYTE* p = block ? (BYTE*)GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = (DWORD)pixels;
    memcpy(p, &header, sizeof header);
    DWORD* rows = (DWORD*)(p + sizeof header);
    // The picture /out writes, the press view's outlines included.
    const std::vector<DWORD> picture = MapPicturePixels(s.model, s.view);
    for (int y = 0; y < h; ++y)
        memcpy(rows + (size_t)(h - 1 - y) * w, picture.data() + (size_t)y * w, (size_t)w * 4);
    GlobalUnlock(block);
    return block;
}

bool CopyHitMap(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || !s->bits)
        return false;
    std::string legend = MapLegendText(s->target, s->model, s->view, s->checks);
    bool copied = PutOnClipboard(map, {{CF_DIB, PictureBlock(*s)},
                                       {CF_TEXT, TextBlock(legend.c_str(), legend.size())}});
    if (copied)
        SoundBeep();
    return copied;
}

// Paints what the clip box reaches: a redraw of the picture area after a zoom or a pan leaves
// the legend alone.
void PaintHitMap(HWND map, HDC dc)
{
    MapState* s = StateOf(map);
    if (!s)
        return;
    RECT client, box, touched;
    GetClientRect(map, &client);
    if (GetClipBox(dc, &box) == NULLREGION)
        return;
    const MapViewport& v = s->viewport;
    if (IntersectRect(&touched, &box, &v.area)) {
        const RECT shown = VisiblePicture(v);
        if (s->bandShown) {
            PaintViewport(dc, v, MapPicture{s->bandPicture, s->bandBits}, s->canvas);
            PaintBandMarks(dc, *s);
        } else {
            PaintViewport(dc, v, MapPicture{s->picture, s->bits}, s->canvas);
        {
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
            PaintReceiverOutlines(dc, s->receivers, [&v](const RECT& r) { return ClientRectOfPoints(v, r); });
            RestoreDC(dc, saved);
        }
        for (int b = 0; s->buttonsKnown && b < CAPTION_BUTTON_COUNT; ++b)
            if (s->buttons.present[b])
                PaintCaptionOutline(dc, ClientRectOfPoints(v, s->buttons.rect[b]), shown);
        }
    }
    RECT legend = {0, v.area.bottom, client.right, client.bottom};
    if (!IntersectRect(&touched, &box, &legend))
        return;
    FillRect(dc, &legend, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ScopedSelect font(dc, LegendFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const std::string heading = HeadingText(*s);
    TextOutA(dc, kLegendMargin, legend.top + 2, heading.c_str(), (int)heading.size());
    int top = legend.top + kRowHeight + 2;
    for (const LegendRow& row : s->legend) {
        PaintLegendRow(dc, top, row);
        top += kRowHeight;
    }
    for (size_t r = 0; r < s->checkRows.size(); ++r) {
        const std::string& line = s->checkRows[r];
        // The receivers' lines follow their heading, first among the checks, each after the
        // swatch of its mark (on its first row when wrapped).
        int left = kLegendMargin;
        const int of = s->checkRowLine[r];
        if (ReceiverLineIndex(*s, of) >= 0) {
            left = kLegendMargin + kSwatchRoom;
            if (r == 0 || s->checkRowLine[r - 1] != of)
                PaintPressMarkSwatch(dc, RECT{kLegendMargin, top + 2, kLegendMargin + 12, top + 14},
                                     s->receivers[(size_t)ReceiverLineIndex(*s, of)].mark);
        }
        TextOutA(dc, left, top + 1, line.c_str(), (int)line.size());
        top += kRowHeight;
    }
}

// ---- the states check ----

static void RunStatesJob(std::shared_ptr<StatesJob> job, HWND target, HWND map)
{
    job->findings = RunStatesCheck(target, job->haveStood ? &job->stood : nullptr, job->asking);
    PostMessageA(map, WM_MAP_STATES, 0, 0);
}

bool CheckHitMapStates(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || s->states || !IsWindow(s->target)) {
        SoundBeep();
        return false;
    }
    auto job = std::make_shared<StatesJob>();
    // A complete map of the window where it stands spares the check its first map.
    if (s->end == MAP_FINISHED) {
        job->stood = s->model;
        job->haveStood = true;
    }
    s->states = job;
    ShowMaximizedBand(map, false);
    InvalidateRect(map, nullptr, FALSE);
    std::thread(RunStatesJob, job, s->target, map).detach();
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

// The check ended: its results join the findings, the band gets its picture.
static LRESULT MapWindow_OnStatesChecked(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || !s->states)
        return 0;
    s->findings.states = s->states->findings;
    s->findings.statesChecked = true;
    s->states.reset();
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

// ---- the window procedure's handlers ----

// The window takes its state over from the opener; from here WM_NCDESTROY frees it.
static LRESULT MapWindow_OnNcCreate(HWND map, WPARAM wp, LPARAM lp)
{
    auto* opener = (std::unique_ptr<MapState>*)((CREATESTRUCTA*)lp)->lpCreateParams;
    SetWindowLongPtrA(map, GWLP_USERDATA, (LONG_PTR)opener->release());
    return DefWindowProcA(map, WM_NCCREATE, wp, lp);
}

// Applies the presses a pass has routed; their blocks join dirty where the press view shows.
static void TakePressRoutes(MapState& s, RECT* dirty)
{
    if (!s.press || s.pressEnd != MAP_RUNNING)
        return;
    std::vector<MapProbe> batch;
    {
        std::lock_guard<std::mutex> hold(s.press->lock);
        batch.swap(s.press->ready);
        if (s.press->end != MAP_RUNNING)
            s.pressEnd = s.press->end;
    }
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

// Applies every queued answer: model, picture, the blocks' area repainted; the caption follows.
static LRESULT MapWindow_OnProbes(HWND map)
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
    UpdateCaption(map, *s);
    if (s->end != MAP_RUNNING && s->pressEnd != MAP_RUNNING && s->ticking) {
        s->ticking = false;
        KillTimer(map, LEGEND_TIMER);
        KillTimer(map, PROBES_TIMER);
        RefreshLegend(map, *s);
    }
    return 0;
}

static LRESULT MapWindow_OnTimer(HWND map, WPARAM id)
{
    MapState* s = StateOf(map);
    if (s && id == PROBES_TIMER)
        return MapWindow_OnProbes(map);
    if (s && id == LEGEND_TIMER && s->legendStale)
        RefreshLegend(map, *s);
    return 0;
}

static LRESULT MapWindow_OnPaint(HWND map)
{
    ScopedPaint paint(map);
    PaintHitMap(map, paint.get());
    return 0;
}

static LRESULT MapWindow_OnPrintClient(HWND map, HDC dc)
{
    PaintHitMap(map, dc);
    return 0;
}

// The painter covers the whole client area.
static LRESULT MapWindow_OnEraseBackground()
{
    return 1;
}

static bool InLegend(HWND map, LPARAM lp)
{
    MapState* s = StateOf(map);
    return s && UnpackPoint(lp).y >= s->viewport.area.bottom;
}

// On the legend: the next view. On the picture: a drag that pans begins.
static LRESULT MapWindow_OnLeftPress(HWND map, LPARAM lp)
{
    MapState* s = StateOf(map);
    if (!s)
        return 0;
    if (InLegend(map, lp)) {
        ShowView(map, *s, (MapView)((s->view + 1) % MAP_VIEW_COUNT));
        return 0;
    }
    s->dragging = true;
    s->dragFrom = UnpackPoint(lp);
    s->scrollFrom = s->viewport.scroll;
    SetCapture(map);
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_SIZEALL));
    return 0;
}

static LRESULT MapWindow_OnLeftRelease(HWND map)
{
    MapState* s = StateOf(map);
    if (s && s->dragging)
        ReleaseCapture();  // WM_CAPTURECHANGED ends the drag
    return 0;
}

static LRESULT MapWindow_OnCaptureChanged(HWND map)
{
    MapState* s = StateOf(map);
    if (s)
        s->dragging = false;
    return 0;
}

// A drag pans; over the picture the caption names the point under the cursor. The window asks
// to hear when the mouse leaves it, so that the caption drops the point then.
static LRESULT MapWindow_OnMouseMove(HWND map, LPARAM lp)
{
    MapState* s = StateOf(map);
    if (!s)
        return 0;
    if (!s->mouseInside) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, map, 0};
        TrackMouseEvent(&track);
        s->mouseInside = true;
    }
    s->mouse = UnpackPoint(lp);
    if (s->dragging) {
        s->viewport.scroll = s->scrollFrom;
        PanViewport(s->viewport, s->dragFrom.x - s->mouse.x, s->dragFrom.y - s->mouse.y);
        InvalidateRect(map, &s->viewport.area, FALSE);
    }
    UpdateCaption(map, *s);
    return 0;
}

static LRESULT MapWindow_OnMouseLeave(HWND map)
{
    MapState* s = StateOf(map);
    if (s) {
        s->mouseInside = false;
        UpdateCaption(map, *s);
    }
    return 0;
}

// Over the picture, each notch zooms by two about the cursor: away from the user in, toward
// the user out. Turns of a fine wheel add up to notches.
static LRESULT MapWindow_OnMouseWheel(HWND map, WPARAM wp, LPARAM lp)
{
    MapState* s = StateOf(map);
    POINT at = UnpackPoint(lp);
    ScreenToClient(map, &at);
    if (!s || !PointInRect(s->viewport.area, at.x, at.y))
        return 0;
    s->wheelRest += GET_WHEEL_DELTA_WPARAM(wp);
    const int notches = s->wheelRest / WHEEL_DELTA;
    s->wheelRest -= notches * WHEEL_DELTA;
    if (notches)
        ZoomAbout(map, *s, notches, at);
    return 0;
}

static LRESULT MapWindow_OnRightRelease(HWND map, LPARAM lp)
{
    if (InLegend(map, lp))
        return DefWindowProcA(map, WM_SYSCOMMAND, SC_CLOSE, 0);
    CopyHitMap(map);
    return 0;
}

// ---- keys ----

static void KeyStop(HWND map, MapState&) { StopHitMap(map); }
static void KeyCopy(HWND map, MapState&) { CopyHitMap(map); }
static void KeyZoomIn(HWND map, MapState& s) { ZoomAbout(map, s, 1, ViewportCentre(s.viewport)); }
static void KeyZoomOut(HWND map, MapState& s) { ZoomAbout(map, s, -1, ViewportCentre(s.viewport)); }
static void KeyPanLeft(HWND map, MapState& s) { PanBy(map, s, -kPanStep, 0); }
static void KeyPanRight(HWND map, MapState& s) { PanBy(map, s, kPanStep, 0); }
static void KeyPanUp(HWND map, MapState& s) { PanBy(map, s, 0, -kPanStep); }
static void KeyPanDown(HWND map, MapState& s) { PanBy(map, s, 0, kPanStep); }
static void KeyHome(HWND map, MapState& s)
{
    ShowTopLeft(s.viewport);
    ViewMoved(map, s);
}
// The top-right corner: the close button, and the screen's corner of a maximized window.
static void KeyEnd(HWND map, MapState& s)
{
    ShowTopRight(s.viewport);
    ViewMoved(map, s);
}

static void KeyStates(HWND map, MapState&) { CheckHitMapStates(map); }
static void KeyBand(HWND map, MapState&) { ShowMaximizedBand(map, !HitMapShowsBand(map)); }

struct MapKey {
    WORD vk;
    bool ctrl;
    void (*act)(HWND map, MapState& s);
};
// "+" and "-" on the main keys and on the numpad alike.
const MapKey kMapKeys[] = {
    {VK_ESCAPE, false, KeyStop},     {'C', true, KeyCopy},           {VK_ADD, false, KeyZoomIn},
    {VK_OEM_PLUS, false, KeyZoomIn}, {VK_SUBTRACT, false, KeyZoomOut}, {VK_OEM_MINUS, false, KeyZoomOut},
    {VK_LEFT, false, KeyPanLeft},    {VK_RIGHT, false, KeyPanRight}, {VK_UP, false, KeyPanUp},
    {VK_DOWN, false, KeyPanDown},    {VK_HOME, false, KeyHome},      {VK_END, false, KeyEnd},
    {kStatesKey, false, KeyStates},  {kBandKey, false, KeyBand},
};

static LRESULT MapWindow_OnKeyDown(HWND map, WPARAM wp, LPARAM lp)
{
    MapState* s = StateOf(map);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    for (const MapKey& key : kMapKeys)
        if (s && key.vk == wp && key.ctrl == ctrl) {
            key.act(map, *s);
            return 0;
        }
    return DefWindowProcA(map, WM_KEYDOWN, wp, lp);
}

// The worker is told to stop and left to end on its own (after at most one time-out): waiting
// for it here could wait on a window of this very thread.
static LRESULT MapWindow_OnDestroy(HWND map)
{
    KillTimer(map, LEGEND_TIMER);
    KillTimer(map, PROBES_TIMER);
    StopHitMap(map);
    return 0;
}

static LRESULT MapWindow_OnNcDestroy(HWND map, WPARAM wp, LPARAM lp)
{
    delete StateOf(map);
    SetWindowLongPtrA(map, GWLP_USERDATA, 0);
    return DefWindowProcA(map, WM_NCDESTROY, wp, lp);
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
    case WM_DESTROY:
        return MapWindow_OnDestroy(map);
    case WM_NCDESTROY:
        return MapWindow_OnNcDestroy(map, wp, lp);
    }
    return DefWindowProcA(map, msg, wp, lp);
}

// ---- opening ----

static void RegisterMapClass()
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

HWND OpenHitMap(HWND owner, HWND target, int askers)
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
    // A window of this thread answers between this thread's own messages: several questions
    // in flight would keep it answering without a pause, and its timers (the map's painting,
    // the inspector's refresh) would wait for the whole map. Its answers make no trip to
    // another process either, which is what the questions in flight overlap.
    if (GetWindowThreadProcessId(target, nullptr) == GetCurrentThreadId())
        askers = 1;
    s->askers = askers;
    StartMapProber(s->channel, target, r, askers);
    return map;
}

void MapLockedWindow(HWND main)
{
    if (!IsLocked(main) || !IsWindow(TargetWindow)) {
        SoundBeep();
        return;
    }
    OpenHitMap(main, TargetWindow);
}
