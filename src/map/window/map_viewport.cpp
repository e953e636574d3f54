// The map window's zoom and pan, and the painter of the visible part.
#include "map/window/map_viewport.h"
#include "win/gdi.h"
#include <string.h>
#include <vector>

namespace {

// Rounded toward minus infinity: a point left of or above the picture is a negative one.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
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

// A zoom is a loupe: where the zoomed picture is shorter than the area it may stand anywhere,
// as long as some of it stays in view, so that the point under the cursor stays there at every
// notch; where longer, the picture covers the area as ClampScroll has it.
LONG ZoomClampScroll(LONG scroll, int pictureLength, int areaLength)
{
    if (pictureLength >= areaLength)
        return ClampScroll(scroll, pictureLength, areaLength);
    const LONG low = 1 - areaLength, high = pictureLength - 1;
    return scroll < low ? low : scroll > high ? high : scroll;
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
    POINT under;
    const bool onPicture = PointAtClient(v, about, &under);
    v.scroll.x = ZoomScroll(v.scroll.x, about.x - v.area.left, v.zoom, zoom);
    v.scroll.y = ZoomScroll(v.scroll.y, about.y - v.area.top, v.zoom, zoom);
    v.zoom = zoom;
    if (!onPicture) {
        Clamp(v);
        return true;
    }
    v.scroll.x = ZoomClampScroll(v.scroll.x, v.map.cx * v.zoom, v.area.right - v.area.left);
    v.scroll.y = ZoomClampScroll(v.scroll.y, v.map.cy * v.zoom, v.area.bottom - v.area.top);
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

bool FitCanvas(MapCanvas& canvas, const RECT& area, HDC like)
{
    const SIZE size = {area.right - area.left, area.bottom - area.top};
    if (canvas.bits && canvas.size.cx == size.cx && canvas.size.cy == size.cy)
        return true;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size.cx;
    bi.bmiHeader.biHeight = -size.cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    canvas.bitmap.reset(CreateDIBSection(like, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    canvas.bits = canvas.bitmap ? (DWORD*)bits : nullptr;
    canvas.size = canvas.bits ? size : SIZE{};
    return canvas.bits != nullptr;
}

const DWORD kGridFlip = 0x404040;  // GridLinePixel, as a DIB pixel

// width pixels of a row of points at zoom Z, from the zoomed picture's pixel zx on: runs of Z
// copies, the first one cut where the shown part starts. Z known when compiling, so that each
// run is a few plain stores.
template <int Z>
void WidenRow(const DWORD* source, int zx, int width, DWORD* line)
{
    int i = 0, point = zx / Z;
    for (int phase = zx % Z; phase < Z && i < width; ++phase)
        line[i++] = source[point];
    for (++point; i + Z <= width; i += Z, ++point) {
        const DWORD pixel = source[point];
        for (int k = 0; k < Z; ++k)
            line[i + k] = pixel;
    }
    for (; i < width; ++i)
        line[i] = source[point];
}

void WidenRow(int zoom, const DWORD* source, int zx, int width, DWORD* line)
{
    switch (zoom) {
    case 2: return WidenRow<2>(source, zx, width, line);
    case 4: return WidenRow<4>(source, zx, width, line);
    case 8: return WidenRow<8>(source, zx, width, line);
    default: return WidenRow<16>(source, zx, width, line);
    }
}

// The shown part of the zoomed picture into the canvas, row by row: a row of points is
// widened once (with the grid's columns, and once more all flipped for the grid's row), and
// every screen row of it after the first is a copy.
void FillCanvas(const MapViewport& v, const DWORD* picture, MapCanvas& canvas, const RECT& shown)
{
    const int originX = v.area.left - v.scroll.x, originY = v.area.top - v.scroll.y;
    const int width = shown.right - shown.left;
    const bool grid = v.zoom >= MAP_GRID_ZOOM;
    const int zx = shown.left - originX;  // the zoomed picture's pixel at the shown part's left edge
    const int firstColumn = (v.zoom - (zx & (v.zoom - 1))) & (v.zoom - 1);
    std::vector<DWORD> plain((size_t)width), gridRow(grid ? (size_t)width : 0);
    DWORD* const line = plain.data();
    int widened = -1;
    for (int y = shown.top; y < shown.bottom; ++y) {
        const int py = (y - originY) / v.zoom;
        if (py != widened) {
            WidenRow(v.zoom, picture + (size_t)py * v.map.cx, zx, width, line);
            if (grid) {
                for (int i = 0; i < width; ++i)
                    gridRow[(size_t)i] = line[i] ^ kGridFlip;
                for (int i = firstColumn; i < width; i += v.zoom)
                    line[i] ^= kGridFlip;
            }
            widened = py;
        }
        const bool onGridRow = grid && ((y - originY) & (v.zoom - 1)) == 0;
        DWORD* row = canvas.bits + (size_t)(y - v.area.top) * canvas.size.cx + (shown.left - v.area.left);
        memcpy(row, onGridRow ? gridRow.data() : line, (size_t)width * sizeof(DWORD));
    }
}

}  // namespace

void PaintViewport(HDC dc, const MapViewport& v, const MapPicture& picture, MapCanvas& canvas)
{
    const RECT shown = VisiblePicture(v);
    HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
    if (IsRectEmpty(&shown) || !picture.bitmap || !picture.bits) {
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
    ScopedMemDC mem(dc);
    if (v.zoom == 1) {
        ScopedSelect select(mem, picture.bitmap);
        const int x0 = shown.left - (v.area.left - v.scroll.x), y0 = shown.top - (v.area.top - v.scroll.y);
        BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, mem, x0, y0, SRCCOPY);
        return;
    }
    if (!FitCanvas(canvas, v.area, dc))
        return;
    FillCanvas(v, picture.bits, canvas, shown);
    ScopedSelect select(mem, canvas.bitmap);
    BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, mem,
           shown.left - v.area.left, shown.top - v.area.top, SRCCOPY);
}
