// The press view's account of who takes the presses: per receiving window (the mapped one
// first) its handle, class, points and bounding rectangle, and per non-client code of the
// mapped window how many of its points that window takes; and the legend's lines saying so.
// Plain data first, text second, so that other outputs can take the same facts.
#pragma once
#include <windows.h>
#include "map/ask/hit_map.h"
#include <functional>
#include <string>
#include <vector>

struct CodeCount {
    int code;
    int count;
};

struct PressReceiver {
    HWND window;             // the mapped window first
    std::string className;   // UTF-8; "" once the window has gone
    int points;
    RECT bounds;             // window coordinates of the mapped window, right and bottom exclusive
    // Per code the mapped window answers at the points this window takes (codes other than
    // HTCLIENT, in code order; where the mapped window gave no answer nothing is counted).
    std::vector<CodeCount> takes;
    // The hatch its points carry in the press view (kPressMarks); -1 for the mapped window.
    int mark;
};

// From the model; mapped is the mapped window (the model names it nullptr). Receivers that
// take no point (all of them were asked before a later question routed elsewhere) are left out;
// points whose press is not routed yet count for none.
std::vector<PressReceiver> PressReceivers(const HitMapModel& model, HWND mapped);

// "receivers of a press:" and a line per receiver; a window other than the mapped one names
// its mark, and when it takes points where the mapped window answers a non-client code says
// how many of each:
//   "  0x00010042 Chrome_WidgetWin_1 (hatched /) takes 8000 points [0, 0, 200, 40]: 6104 where
//    the window answers HTCAPTION, 324 HTMAXBUTTON, 1572 border codes"
std::vector<std::string> PressReceiverLines(const std::vector<PressReceiver>& receivers);

// Maps a rectangle of the mapped window's points (right and bottom exclusive) to device
// coordinates: at 1:1 it adds the picture's origin; a zoomed view scales as well.
using MapToDevice = std::function<RECT(const RECT&)>;
// Outlines the bounding rectangle of each window other than the mapped one that takes presses,
// a black line with a white one inside it, so that it shows on every colour and at every zoom
// stays one device pixel thin.
void PaintReceiverOutlines(HDC dc, const std::vector<PressReceiver>& receivers, const MapToDevice& toDevice);
// A legend swatch of the mark (-1: none, the mapped window's plain white), framed.
void PaintPressMarkSwatch(HDC dc, const RECT& swatch, int mark);
