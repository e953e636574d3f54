// The map window's view of its picture: how far it is zoomed (1x to 16x, powers of two, each
// point an exact square of screen pixels) and panned; where a point of the mapped window lies
// in the client area and which point lies under a client point; and the painter that draws
// the visible part from the picture the window keeps, with grid lines between the points from
// 8x up. No scaled copy of the whole map is ever made: only the part shown is widened. Overlays drawn over the map (the caption
// buttons' outlines, and any other marks) take their client rectangles from
// ClientRectOfPoints so that they follow the zoom and the pan.
#pragma once
#include <windows.h>
#include "win/gdi.h"

enum { MAP_ZOOM_MIN = 1, MAP_ZOOM_MAX = 16, MAP_GRID_ZOOM = 8 };

struct MapViewport {
    SIZE map = {};      // the picture's size: the mapped window's points
    RECT area = {};     // the picture area, client coordinates
    int zoom = 1;       // screen pixels per point, each way
    // The zoomed picture's pixel at the area's top-left corner. Negative where the zoomed
    // picture is smaller than the area and lies away from its top-left corner.
    POINT scroll = {};
};

// A viewport of a picture of map's size shown in area at 1x from its top-left corner.
MapViewport NewViewport(SIZE map, const RECT& area);
// A new picture area (the window was resized); the scroll is brought back within bounds.
void SetViewportArea(MapViewport& v, const RECT& area);
// Zooms by 2^steps (positive: in), clamped to MAP_ZOOM_MIN..MAP_ZOOM_MAX, keeping the point
// under the client point `about` under it, as a loupe does: about a point of the picture,
// along an axis where the zoomed
// picture is shorter than the area it may stand anywhere with some of it in view; where
// longer, it covers the area (so near the picture's edge the bounds win); about a point off
// the picture, within the bounds pans keep. False when the zoom
// stays as it was. Pans and new areas bring a shorter picture back inside the area.
bool ZoomViewport(MapViewport& v, int steps, POINT about);
// The area's centre, about which the keys zoom.
POINT ViewportCentre(const MapViewport& v);
// Moves the view by (dx, dy) screen pixels over the picture (the picture moves the other
// way), within bounds; false when nothing moved.
bool PanViewport(MapViewport& v, int dx, int dy);
// The picture's top-left corner at the area's top-left corner.
void ShowTopLeft(MapViewport& v);
// The picture's top row at the top and its right edge in view: at the area's right edge
// where the zoomed picture is wider than the area, otherwise the picture from the left.
void ShowTopRight(MapViewport& v);

// The point of the mapped window under a client point; false off the picture.
bool PointAtClient(const MapViewport& v, POINT client, POINT* point);
// A rectangle of points (window coordinates, right and bottom exclusive) in client
// coordinates at the current zoom and pan; it may reach outside the area.
RECT ClientRectOfPoints(const MapViewport& v, const RECT& points);
// The part of the area the picture covers.
RECT VisiblePicture(const MapViewport& v);

// A grid line's pixel over a point of colour `under`: 0x40 flipped in each channel, so that
// it shows on every colour of the map.
COLORREF GridLinePixel(COLORREF under);
// The picture the window keeps: a 32-bit DIB section of v.map's size, its pixels top-down.
struct MapPicture {
    HBITMAP bitmap;
    const DWORD* bits;  // 0x00RRGGBB
};
// The zoomed visible part, drawn off the screen and put on it in one blit: the size of the
// picture area, kept between paints (a new size makes it again). Never a scaled copy of more
// than what is shown.
struct MapCanvas {
    ScopedBitmap bitmap;
    DWORD* bits = nullptr;
    SIZE size = {};
};
// Draws the picture area: the visible part of the picture, each point a zoom x zoom square of
// its colour, white where the picture does not reach, and from MAP_GRID_ZOOM up a one-pixel
// grid line along the left and top edge of every point. At 1x a blit straight from the
// picture; zoomed, the squares and the grid are written into the canvas, then blitted.
void PaintViewport(HDC dc, const MapViewport& v, const MapPicture& picture, MapCanvas& canvas);
