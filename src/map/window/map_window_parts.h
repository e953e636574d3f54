// What the map window's units share: the window's state, its constants, and the procedures
// one unit calls in another. Only src/map/window's own files include it.
#pragma once
#include <windows.h>
#include "map/window/map_window.h"
#include "map/checks/press_legend.h"
#include "win/gdi.h"
#include <memory>
#include <string>
#include <vector>

namespace mapwin {

const DWORD kMapStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
const DWORD kMapExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
const UINT WM_MAP_PROBES = WM_APP + 1;  // the worker ended
const UINT WM_MAP_STATES = WM_APP + 2;  // the states check ended
const UINT_PTR LEGEND_TIMER = 1;
const UINT_PTR PROBES_TIMER = 2;
// While the states check runs: its progress in the caption, at the legend's pace.
const UINT_PTR STATES_TIMER = 3;
// Esc as a hot key of the map window while the states check runs: the window manager may
// have given the focus to the window the check maximized, and Esc is HitScope's there too.
const int STATES_ESC_HOTKEY = 1;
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

// The keys the legend's first line names: the check, and the band shown in the map's place.
const WPARAM kStatesKey = 'S', kBandKey = 'M';
const char kBandViewName[] = "maximized: the top band, work area dashed, corner boxed";

// One run of the states check, shared by its worker and the map window: whichever lets go
// last frees it (a map window closed meanwhile stops the check, which still restores).
struct StatesJob {
    ProbeChannel asking;
    HitMapModel stood;
    bool haveStood = false;
    StatesProgress progress;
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
    HWND relay = nullptr;  // this window, for a mapped window of its own thread (map_askers)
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
    // The fast map first (map/ask/fast_map), then its inferred points asked in the background:
    // the checking pass, its end, and how many points it asks.
    bool fast = false;
    std::shared_ptr<ProbeChannel> check;
    MapEnd checkEnd = MAP_FINISHED;
    int checkTotal = 0;
};

// Where the parts of the client area go in a work area: as wide as the map at 1:1 or the
// widest legend line, whichever is wider, up to the room there is; the check lines wrapped to
// that width; the picture area above the legend as tall as the map or the room left.
struct MapLayout {
    SIZE client;
    int pictureHeight;
    std::vector<std::string> checkRows;
    std::vector<int> checkRowLine;
};

MapState* StateOf(HWND map);

// ---- legend and size (map_layout) ----
HGDIOBJ LegendFont();
int LegendHeight(size_t rows);
SIZE FrameSizeFor(SIZE client);
RECT WorkAreaNear(const RECT& r);
int ReceiverLineIndex(const MapState& s, int line);
int TextWidth(HDC dc, const std::string& text);
std::string HeadingText(const MapState& s);
std::string BoundsText(const LegendRow& row);
void RefreshChecks(MapState& s);
MapLayout LayoutFor(const MapState& s, const RECT& work);
void ApplyLayout(HWND map, MapState& s);
void RefreshLegend(HWND map, MapState& s);

// ---- the caption (map_caption) ----
void UpdateCaption(HWND map, MapState& s);

// ---- the picture (map_paint) ----
void PaintProbe(MapState& s, const MapProbe& p);
void FillPicture(DWORD* bits, const HitMapModel& m, MapView view);
void RenderPicture(MapState& s);
bool CreatePicture(MapState& s);
LRESULT MapWindow_OnPaint(HWND map);
LRESULT MapWindow_OnPrintClient(HWND map, HDC dc);
LRESULT MapWindow_OnEraseBackground();

// ---- the answers coming in (map_fill) ----
// "checking 37%" while the inferred points are asked, -1 otherwise.
int CheckPercent(const MapState& s);
// Red frames inside the points whose answers differed from what was inferred, from 4x up.
void PaintMismatches(HDC dc, const MapState& s, const RECT& shown);
// The legend's lines on a fast map: how it was made, and what the checking found.
std::vector<std::string> FastMapLines(const MapState& s);
void StartAskingTimers(HWND map, MapState& s);
void StartPressPass(HWND map, MapState& s);
void ShowView(HWND map, MapState& s, MapView view);
LRESULT MapWindow_OnProbes(HWND map);

// ---- mouse and keys (map_input) ----
void ViewMoved(HWND map, MapState& s);
void ZoomAbout(HWND map, MapState& s, int steps, POINT about);
void PanBy(HWND map, MapState& s, int dx, int dy);
LRESULT MapWindow_OnLeftPress(HWND map, LPARAM lp);
LRESULT MapWindow_OnLeftRelease(HWND map);
LRESULT MapWindow_OnCaptureChanged(HWND map);
LRESULT MapWindow_OnMouseMove(HWND map, LPARAM lp);
LRESULT MapWindow_OnMouseLeave(HWND map);
LRESULT MapWindow_OnMouseWheel(HWND map, WPARAM wp, LPARAM lp);
LRESULT MapWindow_OnRightRelease(HWND map, LPARAM lp);
LRESULT MapWindow_OnKeyDown(HWND map, WPARAM wp, LPARAM lp);

// ---- the states check (map_states_view) ----
const char* StatesKeysText(const MapState& s);
LRESULT MapWindow_OnStatesChecked(HWND map);
// The check's progress for the caption: "states: maximized 37%".
std::wstring StatesCaptionHead(const MapState& s);
// Esc pressed while the check runs, wherever the focus is.
LRESULT MapWindow_OnHotKey(HWND map, WPARAM id);
// The check's hot key and timer end with it, or with the window.
void EndStatesKeys(HWND map);

// ---- the window's life (map_window) ----
LRESULT MapWindow_OnNcCreate(HWND map, WPARAM wp, LPARAM lp);
LRESULT MapWindow_OnTimer(HWND map, WPARAM id);
LRESULT MapWindow_OnDestroy(HWND map);
LRESULT MapWindow_OnNcDestroy(HWND map, WPARAM wp, LPARAM lp);

}  // namespace mapwin
