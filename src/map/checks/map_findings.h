// What the map says about a window, computed once from the map and the checks: the caption
// buttons and how much of each face answers its code, the snap layouts share, the resize
// borders, the windows that take the presses (press view), and the states check when it ran.
// The legend's lines, the JSON document and the map window render this one struct, so that a
// check added here shows in every output.
#pragma once
#include <windows.h>
#include "map/checks/border_check.h"
#include "map/checks/caption_buttons.h"
#include "map/ask/hit_map.h"
#include "map/checks/press_legend.h"
#include "map/checks/states_check.h"
#include <string>
#include <vector>

struct MapFindings {
    MapView view = MAP_VIEW_OWN;
    DWORD style = 0;  // the mapped window's style (the border lines name WS_THICKFRAME)
    bool buttonsKnown = false;
    CaptionButtons buttons;
    ButtonCoverage coverage[CAPTION_BUTTON_COUNT];
    SnapLayouts snap;
    BorderReport borders;
    std::vector<PressReceiver> receivers;  // press view only, the mapped window first
    bool statesChecked = false;            // states holds the states check's results
    StatesFindings states;
};

// From the map as the view's checks count it. buttons may be null (not read yet); target is
// the mapped window (the press view's receivers name it).
MapFindings GatherMapFindings(const CaptionButtons* buttons, const HitMapModel& model, DWORD style, MapView view,
                              HWND target);

// The legend's lines under the codes: in the press view first the windows that take the
// presses, then the caption buttons (when known), the resize borders, the states block.
std::vector<std::string> MapFindingLines(const MapFindings& findings);
