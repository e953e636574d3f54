// The map window's legend and size: the heading, the codes' rows and the check lines, wrapped
// to the window's width; the window as wide as its widest line, up to the work area, placed
// beside the mapped window.
#include "map/window/map_window_parts.h"
#include "map/checks/map_findings.h"
#include "model/state.h"
#include "win/gdi.h"
#include "win/wide_text.h"

namespace mapwin {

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
    for (const std::string& line : FastMapLines(s))
        s.checks.push_back(line);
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

}  // namespace mapwin

using namespace mapwin;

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
