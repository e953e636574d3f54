// The resize borders as the map's own answers draw them: per edge and per corner, how thick the
// band is inward from the window's edge, and the points of the outer one-pixel ring that answer
// something other than the sizing code of their edge or corner ("gaps").
#pragma once
#include <windows.h>
#include "map/ask/hit_map.h"
#include <string>
#include <vector>

enum BorderZone {
    ZONE_LEFT, ZONE_TOP, ZONE_RIGHT, ZONE_BOTTOM,
    ZONE_TOP_LEFT, ZONE_TOP_RIGHT, ZONE_BOTTOM_LEFT, ZONE_BOTTOM_RIGHT,
    BORDER_ZONE_COUNT
};

// Per zone: its name, its sizing code, and for a corner the two edges it joins.
struct BorderZoneKind {
    const char* name;
    int code;
    BorderZone horizontal, vertical;  // a corner's top or bottom edge, its left or right edge
};
extern const BorderZoneKind kBorderZones[BORDER_ZONE_COUNT];

// Positions of gaps kept per zone; the count goes on beyond them.
enum { BORDER_GAPS_SHOWN = 5 };

struct ZoneReport {
    // Thickness in pixels, measured inward from the window's edge: for an edge at every point
    // along it between its corners, for a corner at every point of its reach along either
    // edge. 0..0 where the code is answered nowhere on the ring.
    int thinnest = 0, thickest = 0;
    // A corner's reach along its top or bottom edge and along its left or right edge: how far
    // its code runs from the corner point along the ring.
    int reachAcross = 0, reachDown = 0;
    int gaps = 0;
    std::vector<POINT> firstGaps;  // window coordinates, along the ring in reading order
    // Press view: the gaps where another window takes the press, and the one taking most.
    int covered = 0;
    HWND coveredBy = nullptr;
};

struct BorderReport {
    bool answersSizing = false;  // some point of the window answers one of the eight sizing codes
    ZoneReport zone[BORDER_ZONE_COUNT];
};

// From the window's answers as the view's checks count them (HitMapModel::CheckedAt: in the
// press view a point another window takes is a gap); points not answered count as gaps.
BorderReport CheckBorders(const HitMapModel& model, MapView view = MAP_VIEW_OWN);

// The legend's lines: a heading and one line per zone, or one line for a window that answers
// no sizing code (saying so when it has WS_THICKFRAME all the same).
std::vector<std::string> BorderLines(const BorderReport& report, DWORD style);
