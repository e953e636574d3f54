// The map window's painting: the picture of the view shown (or the maximized band), zoomed
// and panned by the viewport, the outlines over it, and the legend below.
#include "map/window/map_window_parts.h"
#include "map/checks/press_legend.h"
#include "win/gdi.h"

namespace {

using namespace mapwin;

void PaintLegendRow(HDC dc, int top, const LegendRow& row)
{
    RECT swatch = {4, top + 2, 16, top + 14};
    ScopedBrush fill(CreateSolidBrush(kMapSlots[row.slot].colour));
    FillRect(dc, &swatch, fill);
    FrameRect(dc, &swatch, (HBRUSH)GetStockObject(BLACK_BRUSH));
    const char* name = kMapSlots[row.slot].name;
    TextOutA(dc, 22, top + 1, name, lstrlenA(name));
    char text[64];
    int n = wsprintfA(text, "%d", row.count);
    SetTextAlign(dc, TA_RIGHT);
    TextOutA(dc, 176, top + 1, text, n);
    SetTextAlign(dc, TA_LEFT);
    const std::string bounds = BoundsText(row);
    TextOutA(dc, kLegendBoundsX, top + 1, bounds.c_str(), (int)bounds.size());
}

// The work area's edges dashed over the band, and the corner pixel boxed in red, through the
// band's viewport so that they follow its zoom and pan.
void PaintBandMarks(HDC dc, const MapState& s)
{
    const MaximizedState& m = s.findings.states.maximized;
    const RECT shown = VisiblePicture(s.viewport);
    RECT work = m.work;
    OffsetRect(&work, -m.rect.left, -m.rect.top);
    PaintCaptionOutline(dc, ClientRectOfPoints(s.viewport, work), shown);
    const int cx = m.corner.x - m.rect.left, cy = m.corner.y - m.rect.top;
    RECT box = ClientRectOfPoints(s.viewport, RECT{cx, cy, cx + 1, cy + 1});
    InflateRect(&box, 3, 3);
    ScopedBrush red(CreateSolidBrush(RGB(0xE0, 0x00, 0x00)));
    FrameRect(dc, &box, red);
}

}  // namespace

namespace mapwin {

// The probe's block as the model now has it (the press view's marks are per point).
void PaintProbe(MapState& s, const MapProbe& p)
{
    const int w = s.model.width, h = s.model.height;
    const int right = p.x + p.step < w ? p.x + p.step : w;
    const int bottom = p.y + p.step < h ? p.y + p.step : h;
    for (int y = p.y; y < bottom; ++y)
        for (int x = p.x; x < right; ++x)
            s.bits[(size_t)y * w + x] = s.model.PixelAt(s.view, x, y);
}

// Every point of a picture of the model's size in the view's colours.
void FillPicture(DWORD* bits, const HitMapModel& m, MapView view)
{
    for (int y = 0; bits && y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            bits[(size_t)y * m.width + x] = m.PixelAt(view, x, y);
}

void RenderPicture(MapState& s)
{
    FillPicture(s.bits, s.model, s.view);
}

bool CreatePicture(MapState& s)
{
    s.picture.reset(CreateTopDownDib(s.model.width, s.model.height, &s.bits));
    RenderPicture(s);
    return s.picture && s.bits;
}

LRESULT MapWindow_OnPaint(HWND map)
{
    ScopedPaint paint(map);
    PaintHitMap(map, paint.get());
    return 0;
}

LRESULT MapWindow_OnPrintClient(HWND map, HDC dc)
{
    PaintHitMap(map, dc);
    return 0;
}

// The painter covers the whole client area.
LRESULT MapWindow_OnEraseBackground()
{
    return 1;
}

}  // namespace mapwin

using namespace mapwin;

// Paints what the clip box reaches: a redraw of the picture area after a zoom or a pan leaves
// the legend alone.
void PaintHitMap(HWND map, HDC dc)
{
    MapState* s = StateOf(map);
    if (!s)
        return;
    RECT client, box, touched;
    GetClientRect(map, &client);
    if (GetClipBox(dc, &box) == NULLREGION)
        return;
    const MapViewport& v = s->viewport;
    if (IntersectRect(&touched, &box, &v.area)) {
        const RECT shown = VisiblePicture(v);
        if (s->bandShown) {
            PaintViewport(dc, v, MapPicture{s->bandPicture, s->bandBits}, s->canvas);
            PaintBandMarks(dc, *s);
        } else {
            PaintViewport(dc, v, MapPicture{s->picture, s->bits}, s->canvas);
        {
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
            PaintReceiverOutlines(dc, s->receivers, [&v](const RECT& r) { return ClientRectOfPoints(v, r); });
            RestoreDC(dc, saved);
        }
        for (int b = 0; s->buttonsKnown && b < CAPTION_BUTTON_COUNT; ++b)
            if (s->buttons.present[b])
                PaintCaptionOutline(dc, ClientRectOfPoints(v, s->buttons.rect[b]), shown);
        PaintMismatches(dc, *s, shown);
        }
    }
    RECT legend = {0, v.area.bottom, client.right, client.bottom};
    if (!IntersectRect(&touched, &box, &legend))
        return;
    FillRect(dc, &legend, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ScopedSelect font(dc, LegendFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const std::string heading = HeadingText(*s);
    TextOutA(dc, kLegendMargin, legend.top + 2, heading.c_str(), (int)heading.size());
    int top = legend.top + kRowHeight + 2;
    for (const LegendRow& row : s->legend) {
        PaintLegendRow(dc, top, row);
        top += kRowHeight;
    }
    for (size_t r = 0; r < s->checkRows.size(); ++r) {
        const std::string& line = s->checkRows[r];
        // The receivers' lines follow their heading, first among the checks, each after the
        // swatch of its mark (on its first row when wrapped).
        int left = kLegendMargin;
        const int of = s->checkRowLine[r];
        if (ReceiverLineIndex(*s, of) >= 0) {
            left = kLegendMargin + kSwatchRoom;
            if (r == 0 || s->checkRowLine[r - 1] != of)
                PaintPressMarkSwatch(dc, RECT{kLegendMargin, top + 2, kLegendMargin + 12, top + 14},
                                     s->receivers[(size_t)ReceiverLineIndex(*s, of)].mark);
        }
        TextOutA(dc, left, top + 1, line.c_str(), (int)line.size());
        top += kRowHeight;
    }
}
