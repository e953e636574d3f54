// "HTMap" windows: the hit-test map of one window at 1:1, every point coloured by its answer,
// with a legend below. Opened beside the mapped window, owned by the main window (so it ends
// with it), filled coarse to fine by a worker thread while the inspector goes on refreshing.
//
// In the window: a left click on the legend shows the next view (own answer, default answer,
// where they differ); a right click on the map or Ctrl+C copies it (bitmap and legend text);
// a right click on the legend or the close box closes it; Esc stops the asking and keeps what
// was asked. The caption shows how much is asked ("map 37%").
#pragma once
#include <windows.h>
#include "map/hit_map.h"

extern const char* const kMapClass;  // "HTMap"

// The middle press on the report static: maps TargetWindow while locked on a live window,
// otherwise gives one beep and does nothing else.
void MapLockedWindow(HWND main);

// Opens the map of target, owned by owner; nullptr when target's rectangle cannot be read.
HWND OpenHitMap(HWND owner, HWND target);

// Where a window of the given size goes beside target: right of it, else left, below, above,
// the first that fits inside work; failing all, right of it pushed into work.
RECT PlaceBeside(const RECT& target, SIZE size, const RECT& work);

// How far a map got and what it shows.
struct HitMapStatus {
    int probed, total;
    int finishedStep;  // the finest step fully painted, 0 before the coarse grid is
    MapView view;
    MapEnd end;        // MAP_RUNNING while the worker asks
};
bool ReadHitMapStatus(HWND map, HitMapStatus* status);
// The model behind a map window (its thread only), or nullptr.
const HitMapModel* HitMapModelOf(HWND map);
// The map's area and the legend's, client coordinates.
RECT MapAreaOf(HWND map);
RECT LegendAreaOf(HWND map);

// Esc: no more questions; what was asked stays.
void StopHitMap(HWND map);
// The map's bitmap (CF_DIB, the whole window at 1:1) and its legend (CF_TEXT) in one clipboard
// transaction; one beep when both are there.
bool CopyHitMap(HWND map);
// Paints the client area (WM_PAINT and WM_PRINTCLIENT share it).
void PaintHitMap(HWND map, HDC dc);

LRESULT CALLBACK MapWindowProc(HWND map, UINT msg, WPARAM wp, LPARAM lp);
