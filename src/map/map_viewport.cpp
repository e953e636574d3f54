// The map window's zoom and pan, and the painter of the visible part.
#include "map/map_viewport.h"
#include "win/gdi.h"

namespace {

// Rounded toward minus infinity: a point left of or above the picture is a negative one.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int CeilDiv(int a, int b)
{
    return -FloorDiv(-a, b);
}

// Where the zoomed picture is longer than the area it covers the area; where shorter it lies
// wholly inside it. Zooming out about a point off-centre thus keeps that point in place
// instead of pushing the picture into a corner.
LONG ClampScroll(LONG scroll, int pictureLength, int areaLength)
{
    const int slack = pictureLength - areaLength;
    const int low = slack < 0 ? slack : 0, high = slack > 0 ? slack : 0;
    return scroll < low ? low : scroll > high ? high : scroll;
}

void Clamp(MapViewport& v)
{
    v.scroll.x = ClampScroll(v.scroll.x, v.map.cx * v.zoom, v.area.right - v.area.left);
    v.scroll.y = ClampScroll(v.scroll.y, v.map.cy * v.zoom, v.area.bottom - v.area.top);
}

// One axis of a zoom by factor (a power of two), about the offset c from the area's edge.
LONG ZoomScroll(LONG scroll, int c, int oldZoom, int newZoom)
{
    const int at = scroll + c;  // the zoomed picture's pixel under the point
    return newZoom > oldZoom ? at * (newZoom / oldZoom) - c : FloorDiv(at, oldZoom / newZoom) - c;
}

}  // namespace

MapViewport NewViewport(SIZE map, const RECT& area)
{
    MapViewport v;
    v.map = map;
    v.area = area;
    return v;
}

void SetViewportArea(MapViewport& v, const RECT& area)
{
    v.area = area;
    Clamp(v);
}

bool ZoomViewport(MapViewport& v, int steps, POINT about)
{
    int zoom = v.zoom;
    for (; steps > 0 && zoom < MAP_ZOOM_MAX; --steps)
        zoom *= 2;
    for (; steps < 0 && zoom > MAP_ZOOM_MIN; ++steps)
        zoom /= 2;
    if (zoom == v.zoom)
        return false;
    v.scroll.x = ZoomScroll(v.scroll.x, about.x - v.area.left, v.zoom, zoom);
    v.scroll.y = ZoomScroll(v.scroll.y, about.y - v.area.top, v.zoom, zoom);
    v.zoom = zoom;
    Clamp(v);
    return true;
}

POINT ViewportCentre(const MapViewport& v)
{
    return POINT{(v.area.left + v.area.right) / 2, (v.area.top + v.area.bottom) / 2};
}

bool PanViewport(MapViewport& v, int dx, int dy)
{
    const POINT before = v.scroll;
    v.scroll.x += dx;
    v.scroll.y += dy;
    Clamp(v);
    return v.scroll.x != before.x || v.scroll.y != before.y;
}

void ShowTopLeft(MapViewport& v)
{
    v.scroll = POINT{0, 0};
    Clamp(v);
}

void ShowTopRight(MapViewport& v)
{
    const int slack = v.map.cx * v.zoom - (v.area.right - v.area.left);
    v.scroll = POINT{slack > 0 ? slack : 0, 0};
    Clamp(v);
}

bool PointAtClient(const MapViewport& v, POINT client, POINT* point)
{
    if (client.x < v.area.left || client.x >= v.area.right || client.y < v.area.top || client.y >= v.area.bottom)
        return false;
    const int zx = client.x - v.area.left + v.scroll.x, zy = client.y - v.area.top + v.scroll.y;
    if (zx < 0 || zy < 0 || zx >= v.map.cx * v.zoom || zy >= v.map.cy * v.zoom)
        return false;
    *point = POINT{zx / v.zoom, zy / v.zoom};
    return true;
}

RECT ClientRectOfPoints(const MapViewport& v, const RECT& points)
{
    const int x = v.area.left - v.scroll.x, y = v.area.top - v.scroll.y;
    return RECT{x + points.left * v.zoom, y + points.top * v.zoom, x + points.right * v.zoom,
                y + points.bottom * v.zoom};
}

RECT VisiblePicture(const MapViewport& v)
{
    RECT whole = ClientRectOfPoints(v, RECT{0, 0, v.map.cx, v.map.cy}), shown = {};
    IntersectRect(&shown, &whole, &v.area);
    return shown;
}

COLORREF GridLinePixel(COLORREF under)
{
    return under ^ RGB(0x40, 0x40, 0x40);
}

namespace {

// The grid's lines are inverted with a pattern of 0x40 in each channel (GridLinePixel). A
// crossing would be inverted twice, back to the point's colour: the rows are drawn with the
// columns' lines clipped out.
void PaintGrid(HDC dc, const MapViewport& v, const RECT& shown)
{
    ScopedBrush brush(CreateSolidBrush(RGB(0x40, 0x40, 0x40)));
    ScopedSelect select(dc, brush);
    const int originX = v.area.left - v.scroll.x, originY = v.area.top - v.scroll.y;
    ScopedRgn rows(CreateRectRgnIndirect(&shown));
    const int firstColumn = CeilDiv(shown.left - originX, v.zoom);
    for (int x = originX + firstColumn * v.zoom; x < shown.right; x += v.zoom) {
        PatBlt(dc, x, shown.top, 1, shown.bottom - shown.top, PATINVERT);
        ScopedRgn line(CreateRectRgn(x, shown.top, x + 1, shown.bottom));
        CombineRgn(rows, rows, line, RGN_DIFF);
    }
    ExtSelectClipRgn(dc, rows, RGN_AND);
    const int firstRow = CeilDiv(shown.top - originY, v.zoom);
    for (int y = originY + firstRow * v.zoom; y < shown.bottom; y += v.zoom)
        PatBlt(dc, shown.left, y, shown.right - shown.left, 1, PATINVERT);
}

}  // namespace

void PaintViewport(HDC dc, const MapViewport& v, HBITMAP picture)
{
    const RECT shown = VisiblePicture(v);
    HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
    if (IsRectEmpty(&shown) || !picture) {
        FillRect(dc, &v.area, white);
        return;
    }
    // Around the picture: the bands above and below it, then beside it.
    const RECT around[] = {
        {v.area.left, v.area.top, v.area.right, shown.top},
        {v.area.left, shown.bottom, v.area.right, v.area.bottom},
        {v.area.left, shown.top, shown.left, shown.bottom},
        {shown.right, shown.top, v.area.right, shown.bottom},
    };
    for (const RECT& r : around)
        if (!IsRectEmpty(&r))
            FillRect(dc, &r, white);
    // The points that reach into the shown part, partly shown ones at its edges included.
    const int originX = v.area.left - v.scroll.x, originY = v.area.top - v.scroll.y;
    const int x0 = FloorDiv(shown.left - originX, v.zoom), x1 = CeilDiv(shown.right - originX, v.zoom);
    const int y0 = FloorDiv(shown.top - originY, v.zoom), y1 = CeilDiv(shown.bottom - originY, v.zoom);
    ScopedMemDC mem(dc);
    ScopedSelect select(mem, picture);
    if (v.zoom == 1) {
        BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, mem, x0, y0, SRCCOPY);
        return;
    }
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
    // COLORONCOLOR: each point's colour repeated zoom times, never blended.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, originX + x0 * v.zoom, originY + y0 * v.zoom, (x1 - x0) * v.zoom, (y1 - y0) * v.zoom, mem, x0, y0,
               x1 - x0, y1 - y0, SRCCOPY);
    if (v.zoom >= MAP_GRID_ZOOM)
        PaintGrid(dc, v, shown);
    RestoreDC(dc, saved);
}
