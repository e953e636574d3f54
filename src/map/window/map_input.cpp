// The map window's mouse and keys: the wheel and "+"/"-" zoom, a drag and the arrow keys pan,
// a click on the legend shows the next view, a right click copies or closes; the keys are a
// table.
#include "map/window/map_window_parts.h"
#include "win/geometry.h"

namespace {

using namespace mapwin;

bool InLegend(HWND map, LPARAM lp)
{
    MapState* s = StateOf(map);
    return s && UnpackPoint(lp).y >= s->viewport.area.bottom;
}

void KeyStop(HWND map, MapState&) { StopHitMap(map); }
void KeyCopy(HWND map, MapState&) { CopyHitMap(map); }
void KeyZoomIn(HWND map, MapState& s) { ZoomAbout(map, s, 1, ViewportCentre(s.viewport)); }
void KeyZoomOut(HWND map, MapState& s) { ZoomAbout(map, s, -1, ViewportCentre(s.viewport)); }
void KeyPanLeft(HWND map, MapState& s) { PanBy(map, s, -kPanStep, 0); }
void KeyPanRight(HWND map, MapState& s) { PanBy(map, s, kPanStep, 0); }
void KeyPanUp(HWND map, MapState& s) { PanBy(map, s, 0, -kPanStep); }
void KeyPanDown(HWND map, MapState& s) { PanBy(map, s, 0, kPanStep); }
void KeyHome(HWND map, MapState& s)
{
    ShowTopLeft(s.viewport);
    ViewMoved(map, s);
}
// The top-right corner: the close button, and the screen's corner of a maximized window.
void KeyEnd(HWND map, MapState& s)
{
    ShowTopRight(s.viewport);
    ViewMoved(map, s);
}

void KeyStates(HWND map, MapState&) { CheckHitMapStates(map); }
void KeyBand(HWND map, MapState&) { ShowMaximizedBand(map, !HitMapShowsBand(map)); }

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

}  // namespace

namespace mapwin {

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

// On the legend: the next view. On the picture: a drag that pans begins.
LRESULT MapWindow_OnLeftPress(HWND map, LPARAM lp)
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

LRESULT MapWindow_OnLeftRelease(HWND map)
{
    MapState* s = StateOf(map);
    if (s && s->dragging)
        ReleaseCapture();  // WM_CAPTURECHANGED ends the drag
    return 0;
}

LRESULT MapWindow_OnCaptureChanged(HWND map)
{
    MapState* s = StateOf(map);
    if (s)
        s->dragging = false;
    return 0;
}

// A drag pans; over the picture the caption names the point under the cursor. The window asks
// to hear when the mouse leaves it, so that the caption drops the point then.
LRESULT MapWindow_OnMouseMove(HWND map, LPARAM lp)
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

LRESULT MapWindow_OnMouseLeave(HWND map)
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
LRESULT MapWindow_OnMouseWheel(HWND map, WPARAM wp, LPARAM lp)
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

LRESULT MapWindow_OnRightRelease(HWND map, LPARAM lp)
{
    if (InLegend(map, lp))
        return DefWindowProcA(map, WM_SYSCOMMAND, SC_CLOSE, 0);
    CopyHitMap(map);
    return 0;
}

LRESULT MapWindow_OnKeyDown(HWND map, WPARAM wp, LPARAM lp)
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

}  // namespace mapwin
