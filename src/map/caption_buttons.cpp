/*
 * Finds where the minimize, maximize and close buttons of a window lie, in window coordinates, and
 * compares those rectangles with the answers stored in a hit map. The rectangles come from the
 * window's own reply when it can be asked and shows a button there, otherwise from its styles and
 * the system metrics. Each button's points are then counted inside and outside its rectangle, and
 * the counts alone feed the report lines and the snap layouts verdict. The outline painter stands
 * apart and needs only a rectangle and a clip.
 */
#include "map/caption_buttons.h"
#include "inspect/hit_codes.h"
#include "map/hit_map.h"
#include "win/gdi.h"
#include "win/geometry.h"

// Indexed by CaptionButton, so the order of the rows must follow that enum. The last number is the
// button's place in the rgrect and rgstate arrays of TITLEBARINFOEX.
const CaptionButtonKind kCaptionButtons[CAPTION_BUTTON_COUNT] = {
    {"minimize", HTMINBUTTON, 2},
    {"maximize", HTMAXBUTTON, 3},
    {"close", HTCLOSE, 5},
};

const char* const kCaptionSourceNames[2] = {
    "computed from the styles and metrics",
    "from WM_GETTITLEBARINFOEX",
};

namespace {

// The window's own answer waits at most this long, as every question the map asks.
const UINT kInfoTimeoutMs = 300;

bool HasThickFrame(DWORD style)
{
    // WS_DLGFRAME without WS_BORDER cancels the sizing frame; with both bits, which together are
    // WS_CAPTION, the frame stays thick.
    return (style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
}

bool HasDialogFrame(DWORD style, DWORD exStyle)
{
    return (exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
}

bool HasThinFrame(DWORD style)
{
    // A window that is neither child nor popup is an overlapped one, which has a border even
    // without WS_BORDER.
    return (style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP));
}

// The first match wins, so the order counts: a sizable window with a caption also carries
// WS_BORDER and would get the thin border if that were tested first.
SIZE FrameOf(DWORD style, DWORD exStyle)
{
    if (HasThickFrame(style)) {
        int padded = GetSystemMetrics(SM_CXPADDEDBORDER);
        return SIZE{GetSystemMetrics(SM_CXFRAME) + padded, GetSystemMetrics(SM_CYFRAME) + padded};
    }
    if (HasDialogFrame(style, exStyle))
        return SIZE{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
    if (HasThinFrame(style))
        return SIZE{GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
    return SIZE{0, 0};
}

// Wine hands this message's pointer to a window of another process as it is (measured: the
// other process receives the sender's address), so a window there that answers it would write
// into its own memory at a stranger's address. Windows carries the structure across.
bool SystemCarriesTitleBarInfo()
{
    HMODULE ntdll = GetModuleHandleA("ntdll");
    // Wine's ntdll exports this function and that of Windows does not.
    return !(ntdll && GetProcAddress(ntdll, "wine_get_version"));
}

bool OwnProcessWindow(HWND w)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // For a window that has gone pid stays 0, which is not this process, so the result is false.
    return pid == GetCurrentProcessId();
}

}  // namespace

// Lays the buttons out from the far end of the caption. With width 300, a frame of 8, SM_CXSIZE 36
// and SM_CYCAPTION 23, close takes x 270 to 292, maximize 234 to 270 and minimize 198 to 234;
// right-to-left, close takes 8 to 30.
CaptionButtons ComputeCaptionButtons(DWORD style, DWORD exStyle, int width, int height)
{
    CaptionButtons b;
    b.source = CAPTION_COMPUTED;
    // WS_CAPTION is two bits, so both are compared: a plain WS_BORDER must not pass for a caption.
    // Without WS_SYSMENU there are no buttons at all.
    if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_SYSMENU))
        return b;
    const SIZE frame = FrameOf(style, exStyle);
    const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    const int band = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
    const int top = frame.cy, bottom = frame.cy + band < height ? frame.cy + band : height;
    const int left = frame.cx, right = width - frame.cx;
    const bool rtl = (exStyle & WS_EX_LAYOUTRTL) != 0;
    // Widths from the band's far end inward: close, maximize, minimize.
    const bool minMax = !tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    const int widths[CAPTION_BUTTON_COUNT] = {GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CXSIZE),
                                              GetSystemMetrics(SM_CYCAPTION) - 1};
    const CaptionButton inward[] = {CAPTION_CLOSE, CAPTION_MAXIMIZE, CAPTION_MINIMIZE};
    int used = 0;
    for (CaptionButton button : inward) {
        if (button != CAPTION_CLOSE && !minMax)
            break;
        int from = used, to = used + widths[button];
        // used advances by the full width, before the cut below. With 50 pixels of room, close
        // takes 0 to 22, maximize 22 to 58 is cut to 50, and minimize would start at 58, so the
        // loop ends.
        used = to;
        if (to > right - left)
            to = right - left;
        if (from >= to)
            break;
        b.present[button] = true;
        b.rect[button] = rtl ? RECT{left + from, top, left + to, bottom} : RECT{right - to, top, right - from, bottom};
    }
    return b;
}

// Moves the reported screen rectangles to window coordinates. *buttons is written only when at
// least one button is shown; on false the caller computes them instead.
bool CaptionButtonsFromInfo(const TITLEBARINFOEX& info, POINT origin, CaptionButtons* buttons)
{
    CaptionButtons b;
    b.source = CAPTION_FROM_TITLEBARINFOEX;
    bool any = false;
    for (int i = 0; i < CAPTION_BUTTON_COUNT; ++i) {
        const RECT& r = info.rgrect[kCaptionButtons[i].infoIndex];
        DWORD state = info.rgstate[kCaptionButtons[i].infoIndex];
        if ((state & STATE_SYSTEM_INVISIBLE) || r.right <= r.left || r.bottom <= r.top)
            continue;
        b.present[i] = true;
        b.rect[i] = RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
        any = true;
    }
    if (any)
        *buttons = b;
    return any;
}

CaptionButtons ReadCaptionButtons(HWND target)
{
    RECT r = {};
    GetWindowRect(target, &r);
    if (SystemCarriesTitleBarInfo() || OwnProcessWindow(target)) {
        // Zeroed, so that a window which accepts the message without filling the structure yields
        // empty rectangles and falls through to the computation.
        TITLEBARINFOEX info = {};
        info.cbSize = sizeof info;
        DWORD_PTR result = 0;
        CaptionButtons answered;
        if (SendMessageTimeoutA(target, WM_GETTITLEBARINFOEX, 0, (LPARAM)&info, SMTO_ABORTIFHUNG, kInfoTimeoutMs,
                                &result) &&
            CaptionButtonsFromInfo(info, POINT{r.left, r.top}, &answered))
            return answered;
    }
    return ComputeCaptionButtons((DWORD)GetWindowLongA(target, GWL_STYLE), (DWORD)GetWindowLongA(target, GWL_EXSTYLE),
                                 r.right - r.left, r.bottom - r.top);
}

// Visits every point of the map once. A button that is not present gets an empty rectangle, so its
// area is 0 and all points answering its code count as outside.
ButtonCoverage CoverageOf(const CaptionButtons& buttons, CaptionButton button, const HitMapModel& model, MapView view)
{
    ButtonCoverage c;
    const int code = kCaptionButtons[button].code;
    const RECT none = {0, 0, 0, 0};
    const RECT& r = buttons.present[button] ? buttons.rect[button] : none;
    for (int y = 0; y < model.height; ++y)
        for (int x = 0; x < model.width; ++x) {
            bool in = PointInRect(r, x, y) != 0;
            bool answers = model.CheckedAt(view, x, y) == code;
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
    // Widened because part * 100 overflows an int above 21,474,836. The clamp keeps 0 for no point
    // at all: 1 of 1000 shows as 1%, and 999 of 1000 as 99%.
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
            // Without a rectangle there is no inside, so the outside count is the whole count.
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
        // Points outside the button do not add to the percentage: 450 of 900 inside gives 50%, and
        // answers only outside give 0%.
        snap.percent = PartPercent(max.inside, max.area);
        char line[96];
        wsprintfA(line, "snap layouts: reachable on %d%% of the maximize button", snap.percent);
        snap.text = max.coveredBy ? line + CoveredByText(max.coveredBy) : std::string(line);
    }
    return snap;
}

COLORREF CaptionOutlinePixel(int x, int y)
{
    // Along a row or column the sum grows by one per pixel, giving two black, then two white: sums
    // 0 and 1 are black, 2 and 3 white.
    return ((x + y) >> 1) & 1 ? RGB(0xFF, 0xFF, 0xFF) : RGB(0, 0, 0);
}

// The dashes repeat every four pixels along either axis: an 8 x 8 pattern brush, aligned to
// the DC's origin, paints each edge in one call with the pixels CaptionOutlinePixel gives.
void PaintCaptionOutline(HDC dc, const RECT& r, const RECT& clip)
{
    // A packed DIB: the pixels must follow the header directly, as 32-bit BI_RGB has no colour
    // table between them.
    struct {
        BITMAPINFOHEADER header;
        DWORD pixels[8 * 8];
    } pattern = {};
    pattern.header.biSize = sizeof pattern.header;
    pattern.header.biWidth = 8;
    // Negative for top-down rows, so that row y of the array is row y of the pattern.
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
    // The side edges leave out the first and last row, which the horizontal edges already paint.
    const RECT edges[] = {
        {r.left, r.top, r.right, r.top + 1},
        {r.left, r.bottom - 1, r.right, r.bottom},
        {r.left, r.top + 1, r.left + 1, r.bottom - 1},
        {r.right - 1, r.top + 1, r.right, r.bottom - 1},
    };
    for (const RECT& edge : edges) {
        RECT shown;
        // An edge that is empty or wholly outside clip gives no intersection and is skipped.
        if (IntersectRect(&shown, &edge, &clip))
            PatBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, PATCOPY);
    }
}
