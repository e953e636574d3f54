#include "map/checks/border_check.h"
#include "inspect/hit_codes.h"
#include "map/ask/hit_map.h"

const BorderZoneKind kBorderZones[BORDER_ZONE_COUNT] = {
    {"left", HTLEFT, ZONE_LEFT, ZONE_LEFT},
    {"top", HTTOP, ZONE_TOP, ZONE_TOP},
    {"right", HTRIGHT, ZONE_RIGHT, ZONE_RIGHT},
    {"bottom", HTBOTTOM, ZONE_BOTTOM, ZONE_BOTTOM},
    {"top-left", HTTOPLEFT, ZONE_TOP, ZONE_LEFT},
    {"top-right", HTTOPRIGHT, ZONE_TOP, ZONE_RIGHT},
    {"bottom-left", HTBOTTOMLEFT, ZONE_BOTTOM, ZONE_LEFT},
    {"bottom-right", HTBOTTOMRIGHT, ZONE_BOTTOM, ZONE_RIGHT},
};

namespace {

// The model walked from a point in one direction.
struct Walker {
    const HitMapModel& model;
    MapView view;
    // Press view: per receiver, the gaps of the zone being walked that it takes.
    mutable std::vector<int> takes;
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < model.width && y < model.height; }
    bool Answers(int x, int y, int code) const { return Inside(x, y) && model.CheckedAt(view, x, y) == code; }
    // How many points from (x, y) on, stepping (dx, dy), answer code.
    int Run(int code, int x, int y, int dx, int dy) const
    {
        int n = 0;
        while (Answers(x + n * dx, y + n * dy, code))
            ++n;
        return n;
    }
};

void NoteThickness(ZoneReport& z, int thickness, bool& first)
{
    if (first || thickness < z.thinnest)
        z.thinnest = thickness;
    if (first || thickness > z.thickest)
        z.thickest = thickness;
    first = false;
}

void NoteGap(const Walker& walk, ZoneReport& z, int x, int y)
{
    if (z.gaps++ < BORDER_GAPS_SHOWN)
        z.firstGaps.push_back(POINT{x, y});
    if (walk.view == MAP_VIEW_PRESS && walk.model.covered[(size_t)y * walk.model.width + x] && walk.model.TakerAt(x, y)) {
        ++z.covered;
        ++walk.takes[walk.model.TakerAt(x, y)];
    }
}

// The window that takes most of the zone's gaps, once the zone is walked.
void NameCoverer(const Walker& walk, ZoneReport& z)
{
    size_t best = 0;
    for (size_t i = 1; i < walk.takes.size(); ++i)
        if (walk.takes[i] > (best ? walk.takes[best] : 0))
            best = i;
    z.coveredBy = best ? walk.model.receivers[best] : nullptr;
    walk.takes.assign(walk.model.receivers.size(), 0);
}

// A corner's point and the directions that lead from it along its edges and inward.
struct CornerGeometry {
    int x, y, dx, dy;
};
CornerGeometry CornerOf(BorderZone zone, int w, int h)
{
    bool right = kBorderZones[zone].vertical == ZONE_RIGHT;
    bool bottom = kBorderZones[zone].horizontal == ZONE_BOTTOM;
    return CornerGeometry{right ? w - 1 : 0, bottom ? h - 1 : 0, right ? -1 : 1, bottom ? -1 : 1};
}

// How far a corner reaches along one edge: to the farthest point of the edge's half next to it
// that answers the corner's code, so that a corner broken at a point (the corner point itself
// included) keeps its reach and shows the break as a gap.
int Reach(const Walker& walk, int code, const CornerGeometry& c, int dx, int dy, int length)
{
    int reach = 0;
    for (int i = 0; i <= (length - 1) / 2; ++i)
        if (walk.Answers(c.x + i * dx, c.y + i * dy, code))
            reach = i + 1;
    return reach;
}

void CheckCorner(const Walker& walk, BorderZone zone, ZoneReport& z)
{
    const int code = kBorderZones[zone].code;
    CornerGeometry c = CornerOf(zone, walk.model.width, walk.model.height);
    z.reachAcross = Reach(walk, code, c, c.dx, 0, walk.model.width);
    z.reachDown = Reach(walk, code, c, 0, c.dy, walk.model.height);
    bool first = true;
    for (int i = 0; i < z.reachAcross; ++i) {
        int x = c.x + i * c.dx;
        NoteThickness(z, walk.Run(code, x, c.y, 0, c.dy), first);
        if (!walk.Answers(x, c.y, code))
            NoteGap(walk, z, x, c.y);
    }
    for (int j = 0; j < z.reachDown; ++j) {
        int y = c.y + j * c.dy;
        NoteThickness(z, walk.Run(code, c.x, y, c.dx, 0), first);
        // The corner point is counted once, along the top or bottom edge when the corner
        // reaches along it.
        if (!walk.Answers(c.x, y, code) && (j > 0 || z.reachAcross == 0))
            NoteGap(walk, z, c.x, y);
    }
    if (z.reachAcross == 0 && z.reachDown == 0)
        NoteGap(walk, z, c.x, c.y);
}

// An edge runs between the reaches of its two corners (the corner points themselves always
// belong to the corners); thickness is measured inward at every point of it.
void CheckEdge(const Walker& walk, BorderZone zone, const BorderReport& report, ZoneReport& z)
{
    const int w = walk.model.width, h = walk.model.height;
    const int code = kBorderZones[zone].code;
    const bool horizontal = zone == ZONE_TOP || zone == ZONE_BOTTOM;
    BorderZone from, to;
    int fixed, inward;
    switch (zone) {
    case ZONE_TOP: from = ZONE_TOP_LEFT; to = ZONE_TOP_RIGHT; fixed = 0; inward = 1; break;
    case ZONE_BOTTOM: from = ZONE_BOTTOM_LEFT; to = ZONE_BOTTOM_RIGHT; fixed = h - 1; inward = -1; break;
    case ZONE_LEFT: from = ZONE_TOP_LEFT; to = ZONE_BOTTOM_LEFT; fixed = 0; inward = 1; break;
    default: from = ZONE_TOP_RIGHT; to = ZONE_BOTTOM_RIGHT; fixed = w - 1; inward = -1; break;
    }
    auto reach = [&](BorderZone corner) {
        int r = horizontal ? report.zone[corner].reachAcross : report.zone[corner].reachDown;
        return r > 1 ? r : 1;
    };
    const int length = horizontal ? w : h;
    bool first = true;
    for (int i = reach(from); i < length - reach(to); ++i) {
        int x = horizontal ? i : fixed, y = horizontal ? fixed : i;
        NoteThickness(z, walk.Run(code, x, y, horizontal ? 0 : inward, horizontal ? inward : 0), first);
        if (!walk.Answers(x, y, code))
            NoteGap(walk, z, x, y);
    }
}

bool AnswersSizing(const HitMapModel& model)
{
    for (int y = 0; y < model.height; ++y)
        for (int x = 0; x < model.width; ++x) {
            int code = model.OwnAt(x, y);
            if (code >= HTLEFT && code <= HTBOTTOMRIGHT)
                return true;
        }
    return false;
}

}  // namespace

BorderReport CheckBorders(const HitMapModel& model, MapView view)
{
    BorderReport report;
    report.answersSizing = AnswersSizing(model);
    if (model.width <= 0 || model.height <= 0)
        return report;
    Walker walk{model, view, std::vector<int>(model.receivers.size(), 0)};
    for (int zone = ZONE_TOP_LEFT; zone < BORDER_ZONE_COUNT; ++zone) {
        CheckCorner(walk, (BorderZone)zone, report.zone[zone]);
        NameCoverer(walk, report.zone[zone]);
    }
    for (int zone = ZONE_LEFT; zone <= ZONE_BOTTOM; ++zone) {
        CheckEdge(walk, (BorderZone)zone, report, report.zone[zone]);
        NameCoverer(walk, report.zone[zone]);
    }
    return report;
}

std::vector<std::string> BorderLines(const BorderReport& report, DWORD style)
{
    std::vector<std::string> lines;
    if (!report.answersSizing) {
        lines.push_back(style & WS_THICKFRAME
                            ? "resize borders: none: no point answers a sizing code (the window has WS_THICKFRAME)"
                            : "resize borders: none: no point answers a sizing code");
        return lines;
    }
    lines.push_back("resize borders (thickness inward from the edge; gaps: points of the outer ring with another answer):");
    // Edges first, then corners, in the zones' order.
    for (int zone = 0; zone < BORDER_ZONE_COUNT; ++zone) {
        const ZoneReport& z = report.zone[zone];
        char code[16], line[200];
        HitCodeName(kBorderZones[zone].code, code, sizeof code);
        int n = wsprintfA(line, "  %-13s%-14s", kBorderZones[zone].name, code);
        if (zone >= ZONE_TOP_LEFT)
            n += wsprintfA(line + n, "reach %d along the %s, %d along the %s;  ", z.reachAcross,
                           kBorderZones[kBorderZones[zone].horizontal].name, z.reachDown,
                           kBorderZones[kBorderZones[zone].vertical].name);
        wsprintfA(line + n, "thickness %d..%d  gaps %d", z.thinnest, z.thickest, z.gaps);
        std::string text = line;
        for (size_t i = 0; i < z.firstGaps.size(); ++i) {
            char at[32];
            wsprintfA(at, "%s(%d, %d)", i ? " " : ": ", z.firstGaps[i].x, z.firstGaps[i].y);
            text += at;
        }
        if (z.gaps > (int)z.firstGaps.size())
            text += " ...";
        if (z.coveredBy) {
            char covered[48];
            wsprintfA(covered, ";  %d of them", z.covered);
            text += covered + CoveredByText(z.coveredBy);
        }
        lines.push_back(text);
    }
    return lines;
}
