// "HTMap" windows: the hit-test map of one window at 1:1, every point coloured by its answer,
// with a legend below. Opened beside the mapped window, owned by the main window (so it ends
// with it), filled coarse to fine by a worker thread while the inspector goes on refreshing.
//
// Over the map, dashed outlines show where the system puts the window's caption buttons; under
// the codes, the legend says how much of each button's face answers its code (and so where
// Windows 11's snap layouts flyout can open) and how the resize borders are drawn.
//
// In the window: a left click on the legend shows the next view (own answer, default answer,
// where they differ, where a press goes; the last is asked for when first shown, "press 37%"
// in the caption meanwhile, and marks the points other windows take, hatched and outlined); a right click on the map or Ctrl+C copies it (bitmap and legend text);
// a right click on the legend or the close box closes it; Esc stops the asking and keeps what
// was asked. The caption shows how much is asked ("map 37%").
//
// The picture zooms and pans (map_viewport): the wheel over it zooms about the cursor, "+" and
// "-" about the picture's centre, 1x to 16x; a left drag on it pans, and so do the arrow keys;
// Home shows the top-left corner, End the top-right one. A map larger than the screen pans
// over all of it. Over the picture the caption names the point under the cursor and its
// answer in the view shown ("map 100% ×4 — (312, 4) HTCLOSE"). The window is as wide as its
// widest legend line, up to the work area; beyond that the legend wraps at word boundaries.
// The copy keeps the 1:1 picture and whole lines. S runs the states check on the mapped window
// (Esc stops it), M shows the maximized band it asked in the picture's place.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "map/ask/map_askers.h"
#include "map/window/map_viewport.h"
#include "map/checks/map_findings.h"

extern const char* const kMapClass;  // "HTMap"

// The middle press on the report static: maps TargetWindow while locked on a live window,
// otherwise gives one beep and does nothing else.
void MapLockedWindow(HWND main);

// How the map window asks: every point, coarse to fine; or the fast map first (the points where
// answers can change, the rest inferred), then every inferred point in the background, each
// answer that differs from the inferred one counted, corrected and framed in red from 4x up.
enum MapAsking { MAP_ASK_EVERY_POINT, MAP_ASK_FAST_THEN_CHECK };

// Opens the map of target, owned by owner, asking with `askers` questions in flight (one for
// a window of this thread); nullptr when target's rectangle cannot be read.
HWND OpenHitMap(HWND owner, HWND target, int askers = MAP_ASKERS, MapAsking asking = MAP_ASK_EVERY_POINT);

// Where a window of the given size goes beside target: right of it, else left, below, above,
// the first that fits inside work; failing all, right of it pushed into work.
RECT PlaceBeside(const RECT& target, SIZE size, const RECT& work);

// How far a map got and what it shows.
struct HitMapStatus {
    int probed, total;
    int finishedStep;  // the finest step fully painted, 0 before the coarse grid is
    MapView view;
    MapEnd end;        // MAP_RUNNING while the worker asks
    // Points asked whose presses are not routed yet: the map window routes them once its press
    // view is first shown, in passes (pressRouting while one runs).
    int pendingPresses;
    bool pressRouting;
    // A fast map's checking of its inferred points: how many it asks and has asked, how many
    // differed, and whether it still runs.
    int checkTotal = 0, checked = 0, mismatched = 0;
    bool checking = false;
};
bool ReadHitMapStatus(HWND map, HitMapStatus* status);
// The model behind a map window (its thread only), or nullptr.
const HitMapModel* HitMapModelOf(HWND map);
// The caption buttons outlined over the map; false until the worker has read them.
bool HitMapButtons(HWND map, CaptionButtons* buttons);
// The legend's lines on the caption buttons and the resize borders, as last counted and as
// shown (in the ANSI code page).
std::vector<std::string> HitMapCheckLines(HWND map);
// The picture area and the legend's, client coordinates.
RECT MapAreaOf(HWND map);
RECT LegendAreaOf(HWND map);
// The picture's zoom and pan.
bool HitMapViewport(HWND map, MapViewport* viewport);
// The check lines as the legend shows them, wrapped to the window's width.
std::vector<std::string> HitMapCheckRowsShown(HWND map);
// A line cut into pieces no wider than width (text measured in dc's font), at the last space
// that fits; a word wider than the whole width is cut where it reaches it. Pieces after the
// first start with the line's own indentation and four spaces more.
std::vector<std::string> WrapAtWords(HDC dc, const std::string& line, int width);

// Esc: no more questions; what was asked stays (a fast map's checking stops, the fast map stays). A states check running stops between two
// questions and gives the window's placement back.
void StopHitMap(HWND map);

// S: the states check on the mapped window (win/placement moves it and puts it back), on a
// worker, so that the map window goes on painting; its lines join the legend when it ends.
// False (one beep) while one runs or once the window has gone.
bool CheckHitMapStates(HWND map);
bool HitMapStatesRunning(HWND map);
// M: the map area shows the maximized window's top band at 1:1 instead of the map (the right
// end where the area is narrower), the work area's edges dashed and the corner pixel boxed.
// False when there is no band (the check has not run, or found none).
bool ShowMaximizedBand(HWND map, bool show);
bool HitMapShowsBand(HWND map);
// The map's bitmap (CF_DIB, the whole window at 1:1) and its legend (CF_TEXT) in one clipboard
// transaction; one beep when both are there.
bool CopyHitMap(HWND map);
// Paints the client area (WM_PAINT and WM_PRINTCLIENT share it).
void PaintHitMap(HWND map, HDC dc);

LRESULT CALLBACK MapWindowProc(HWND map, UINT msg, WPARAM wp, LPARAM lp);
