/*
 * Counts, over every point of the map, how many answer each caption button's code inside and
 * outside its rectangle, and words the counts as legend lines. CaptionButtonLines counts and hands
 * the result to CaptionButtonLinesOf, which also takes coverages counted earlier, so one count can
 * serve several outputs. SnapLayoutsOf needs only the maximize button's counts and presence, not
 * the map. The outline painting shares no state with the counting.
 */
#include "map/checks/caption_buttons.h"
#include "inspect/hit_codes.h"
#include "win/gdi.h"
#include "win/geometry.h"

ButtonCoverage CoverageOf(const CaptionButtons& buttons, CaptionButton button, const HitMapModel& model, MapView view)
{
    ButtonCoverage c;
    const int code = kCaptionButtons[button].code;
    const RECT none = {0, 0, 0, 0};
    // An absent button gets an empty rectangle, so its area stays 0 and all points answering its
    // code land in outside.
    const RECT& r = buttons.present[button] ? buttons.rect[button] : none;
    for (int y = 0; y < model.height; ++y)
        for (int x = 0; x < model.width; ++x) {
            bool in = PointInRect(r, x, y) != 0;
            bool answers = model.CheckedAt(view, x, y) == code;
            // Only points of the map are visited, so a rectangle reaching past the window counts
            // just the part within it: [90, 0, 110, 30] in a 100 x 30 window has an area of 300,
            // not 600.
            c.area += in;
            c.inside += in && answers;
            c.outside += !in && answers;
        }
    if (view == MAP_VIEW_PRESS)
        c.coveredBy = MostCovering(model, [&](int x, int y) { return PointInRect(r, x, y) != 0; }, &c.covered);
    return c;
}

int PartPercent(int part, int whole)
{
    if (whole <= 0 || part <= 0)
        return 0;
    if (part >= whole)
        return 100;
    // The product can pass the int range: it does from 21,474,837 points on, fewer than a 6000 x
    // 4000 map holds.
    int percent = (int)((long long)part * 100 / whole);
    return percent < 1 ? 1 : percent > 99 ? 99 : percent;
}

std::vector<std::string> CaptionButtonLines(const CaptionButtons& buttons, const HitMapModel& model, MapView view)
{
    ButtonCoverage coverage[CAPTION_BUTTON_COUNT];
    for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b)
        coverage[b] = CoverageOf(buttons, (CaptionButton)b, model, view);
    return CaptionButtonLinesOf(buttons, coverage);
}

std::vector<std::string> CaptionButtonLinesOf(const CaptionButtons& buttons,
                                              const ButtonCoverage (&coverage)[CAPTION_BUTTON_COUNT])
{
    std::vector<std::string> lines;
    lines.push_back(std::string("caption buttons, ") + kCaptionSourceNames[buttons.source] + ":");
    for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b) {
        const ButtonCoverage& c = coverage[b];
        char code[16], line[200];
        HitCodeName(kCaptionButtons[b].code, code, sizeof code);
        if (buttons.present[b]) {
            const RECT& r = buttons.rect[b];
            wsprintfA(line, "  %-9s[%d, %d, %d, %d]  %s on %d of %d points (%d%%), outside it on %d",
                      kCaptionButtons[b].name, r.left, r.top, r.right, r.bottom, code, c.inside, c.area,
                      PartPercent(c.inside, c.area), c.outside);
        } else {
            wsprintfA(line, "  %-9sno system button here;  %s on %d points", kCaptionButtons[b].name, code, c.outside);
        }
        lines.push_back(c.coveredBy ? line + CoveredByText(c.coveredBy) : std::string(line));
    }
    lines.push_back(SnapLayoutsOf(buttons, coverage[CAPTION_MAXIMIZE]).text);
    return lines;
}

SnapLayouts SnapLayoutsOf(const CaptionButtons& buttons, const ButtonCoverage& max)
{
    SnapLayouts snap;
    // A face that another window covers is unreachable whatever the mapped window answers there.
    if (max.inside + max.outside == 0 && !max.coveredBy) {
        snap.text = "snap layouts: none: no point answers HTMAXBUTTON";
    } else if (!buttons.present[CAPTION_MAXIMIZE]) {
        snap.text = "snap layouts: none: the system puts no maximize button here";
    } else {
        // A face covered entirely gives 0 here, not -1, and the sentence then names the covering
        // window.
        snap.percent = PartPercent(max.inside, max.area);
        char line[96];
        wsprintfA(line, "snap layouts: reachable on %d%% of the maximize button", snap.percent);
        snap.text = max.coveredBy ? line + CoveredByText(max.coveredBy) : std::string(line);
    }
    return snap;
}

COLORREF CaptionOutlinePixel(int x, int y)
{
    // Sums 0 and 1 are dark, 2 and 3 light, 4 and 5 dark again.
    return ((x + y) >> 1) & 1 ? RGB(0xFF, 0xFF, 0xFF) : RGB(0, 0, 0);
}

// The dashes repeat every four pixels along either axis: an 8 x 8 pattern brush, aligned to
// the DC's origin, paints each edge in one call with the pixels CaptionOutlinePixel gives.
void PaintCaptionOutline(HDC dc, const RECT& r, const RECT& clip)
{
    // CreateDIBPatternBrushPt reads a packed DIB: the pixels must follow the header directly, and
    // at 32 bits with BI_RGB there is no colour table between them.
    struct {
        BITMAPINFOHEADER header;
        DWORD pixels[8 * 8];
    } pattern = {};
    pattern.header.biSize = sizeof pattern.header;
    pattern.header.biWidth = 8;
    // A negative height makes the rows top-down, so pixel row y is the brush's row y.
    pattern.header.biHeight = -8;
    pattern.header.biPlanes = 1;
    pattern.header.biBitCount = 32;
    pattern.header.biCompression = BI_RGB;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.pixels[y * 8 + x] = CaptionOutlinePixel(x, y) ? 0xFFFFFF : 0;
    ScopedBrush dashes(CreateDIBPatternBrushPt(&pattern, DIB_RGB_COLORS));
    ScopedSelect select(dc, dashes);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    // The side strips leave out the first and last rows, which the top and bottom strips already
    // paint: for [10, 10, 20, 20] they cover rows 11 to 18.
    const RECT edges[] = {
        {r.left, r.top, r.right, r.top + 1},
        {r.left, r.bottom - 1, r.right, r.bottom},
        {r.left, r.top + 1, r.left + 1, r.bottom - 1},
        {r.right - 1, r.top + 1, r.right, r.bottom - 1},
    };
    for (const RECT& edge : edges) {
        RECT shown;
        if (IntersectRect(&shown, &edge, &clip))
            PatBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, PATCOPY);
    }
}
