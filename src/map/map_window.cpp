// "HTMap" windows. The map window's thread owns the model and the picture of the current view
// (a 32-bit DIB of the mapped window's size); the worker only asks and queues answers, which
// the window takes and paints on a timer.
#include "map/map_window.h"
#include "map/map_export.h"
#include "map/map_findings.h"
#include "win/clipboard.h"
#include "model/state.h"
#include "win/feedback.h"
#include "win/gdi.h"
#include "win/geometry.h"
#include <thread>

const char* const kMapClass = "HTMap";

namespace {

const DWORD kMapStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
const DWORD kMapExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
const UINT WM_MAP_PROBES = WM_APP + 1;  // the worker ended
const UINT WM_MAP_STATES = WM_APP + 2;  // the states check ended
const UINT_PTR LEGEND_TIMER = 1;
const UINT_PTR PROBES_TIMER = 2;
// Queued answers are painted at about the pace of a screen's refresh.
const UINT kProbesMs = 15;
// The legend is recounted over the whole map, so while answers stream in it follows at this
// pace rather than after every batch.
const UINT kLegendMs = 100;
const int kRowHeight = 16;
const int kLegendMinWidth = 340;
// Rows kept free under the map when a large window's map is cut to the screen.
const int kLegendReserveRows = 10;

// One run of the states check, shared by its worker and the map window: whichever lets go
// last frees it (a map window closed meanwhile stops the check, which still restores).
struct StatesJob {
    ProbeChannel asking;
    HitMapModel stood;
    bool haveStood = false;
    StatesFindings findings;
};

struct MapState {
    HWND target;
    RECT rect;  // the target's window rectangle when the map started
    HitMapModel model;
    MapView view = MAP_VIEW_OWN;
    ScopedBitmap picture;
    DWORD* bits = nullptr;  // top-down, 0x00RRGGBB
    int shownWidth = 0, shownHeight = 0;
    std::shared_ptr<ProbeChannel> channel;
    MapEnd end = MAP_RUNNING;
    int shownPercent = -1;
    std::vector<LegendRow> legend;
    bool legendStale = true;
    // The caption buttons, once the worker has read them; drawn as outlines over the map.
    bool buttonsKnown = false;
    CaptionButtons buttons;
    // What the map says about the caption buttons and the resize borders (and the states
    // check, once it ran), computed once; its lines under the codes.
    MapFindings findings;
    std::vector<std::string> checks;
    // The states check on its own worker (the map window keeps pumping); the band's picture
    // once it ran, and whether the map area shows it instead of the map.
    std::shared_ptr<StatesJob> states;
    ScopedBitmap bandPicture;
    bool bandShown = false;
    int checksWidth = 0;  // the widest check line, in pixels
};

MapState* StateOf(HWND map)
{
    return (MapState*)GetWindowLongPtrA(map, GWLP_USERDATA);
}

HGDIOBJ LegendFont()
{
    return TahomaFont ? (HGDIOBJ)TahomaFont : GetStockObject(DEFAULT_GUI_FONT);
}

int LegendHeight(size_t rows)
{
    return (int)(rows + 1) * kRowHeight + 4;
}

SIZE ClientSize(const MapState& s)
{
    int width = s.shownWidth > kLegendMinWidth ? s.shownWidth : kLegendMinWidth;
    if (s.checksWidth + 8 > width)
        width = s.checksWidth + 8;
    return SIZE{width, s.shownHeight + LegendHeight(s.legend.size() + s.checks.size())};
}

SIZE FrameSizeFor(SIZE client)
{
    RECT r = {0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&r, kMapStyle, FALSE, kMapExStyle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

RECT WorkAreaNear(const RECT& r)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// ---- the picture ----

void PaintProbe(MapState& s, const MapProbe& p)
{
    const DWORD pixel = MapSlotPixel(SlotOfProbe(s.view, p));
    const int w = s.model.width, h = s.model.height;
    const int right = p.x + p.step < w ? p.x + p.step : w;
    const int bottom = p.y + p.step < h ? p.y + p.step : h;
    for (int y = p.y; y < bottom; ++y)
        for (int x = p.x; x < right; ++x)
            s.bits[(size_t)y * w + x] = pixel;
}

void RenderPicture(MapState& s)
{
    if (!s.bits)
        return;
    for (int y = 0; y < s.model.height; ++y)
        for (int x = 0; x < s.model.width; ++x)
            s.bits[(size_t)y * s.model.width + x] = s.model.PixelAt(s.view, x, y);
}

bool CreatePicture(MapState& s)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = s.model.width;
    bi.bmiHeader.biHeight = -s.model.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    s.picture.reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    s.bits = (DWORD*)bits;
    RenderPicture(s);
    return s.picture && s.bits;
}

// ---- caption, legend, size ----

// A window that stopped answering says so after the percentage.
void UpdateCaption(HWND map, MapState& s)
{
    int total = s.model.Total();
    int percent = total ? (int)((long long)s.model.probed * 100 / total) : 100;
    if (percent == s.shownPercent && s.end != MAP_TARGET_SILENT)
        return;
    s.shownPercent = percent;
    char caption[48];
    wsprintfA(caption, s.end == MAP_TARGET_SILENT ? "map %d%%, no answer" : "map %d%%", percent);
    SetWindowTextA(map, caption);
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
    return size.cx;
}

// The check lines say what the window answers (the own answers in the own, default and differ
// views); the press view's say what a press meets, and who takes it.
void RefreshChecks(MapState& s)
{
    MapFindings gathered = GatherMapFindings(s.buttonsKnown ? &s.buttons : nullptr, s.model,
                                             (DWORD)GetWindowLongA(s.target, GWL_STYLE), s.view, s.target);
    // The states check's results stay until it runs again.
    gathered.statesChecked = s.findings.statesChecked;
    gathered.states = std::move(s.findings.states);
    s.findings = std::move(gathered);
    s.checks = MapFindingLines(s.findings);
    ScopedMemDC measure(nullptr);
    ScopedSelect font(measure, LegendFont());
    s.checksWidth = 0;
    for (const std::string& line : s.checks) {
        int w = TextWidth(measure, line);
        if (w > s.checksWidth)
            s.checksWidth = w;
    }
}

// Recounts the legend; the window grows or shrinks with its rows, kept inside the work area.
void RefreshLegend(HWND map, MapState& s)
{
    SIZE before = ClientSize(s);
    s.legend = BuildLegend(s.model, s.view);
    RefreshChecks(s);
    s.legendStale = false;
    RECT legend = LegendAreaOf(map);
    InvalidateRect(map, &legend, FALSE);
    SIZE after = ClientSize(s);
    if (after.cx == before.cx && after.cy == before.cy)
        return;
    SIZE frame = FrameSizeFor(ClientSize(s));
    RECT r;
    GetWindowRect(map, &r);
    RECT work = WorkAreaNear(r);
    int x = r.left, y = r.top;
    // Grown wider than the room on its side (the check lines are long): placed beside the
    // window again.
    if (x + frame.cx > work.right) {
        RECT beside = PlaceBeside(s.rect, frame, work);
        x = beside.left;
        y = beside.top;
    }
    if (y + frame.cy > work.bottom)
        y = work.bottom - frame.cy;
    if (y < work.top)
        y = work.top;
    SetWindowPos(map, nullptr, x, y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(map, nullptr, FALSE);
}

void ShowView(HWND map, MapState& s, MapView view)
{
    s.view = view;
    RenderPicture(s);
    RefreshLegend(map, s);
    InvalidateRect(map, nullptr, FALSE);
}

// ---- painting ----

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
    n = wsprintfA(text, "[%d, %d, %d, %d]", row.bounds.left, row.bounds.top, row.bounds.right, row.bounds.bottom);
    TextOutA(dc, 188, top + 1, text, n);
}

// ---- the states check's view ----

const char kBandViewName[] = "maximized: the top band at 1:1, work area dashed, corner boxed";
// The keys the legend's first line names: the check, and the band shown in the map's place.
const WPARAM kStatesKey = 'S', kBandKey = 'M';

const char* StatesKeysText(const MapState& s)
{
    if (s.states)
        return "states check running, Esc: stop";
    return s.findings.statesChecked ? "S: states check; M: maximized band" : "S: states check";
}

// The check lines are UTF-8 (the states lines' dashes): drawn as wide text.
void PaintUtf8Line(HDC dc, int x, int y, const std::string& line)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, line.data(), (int)line.size(), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, line.data(), (int)line.size(), &wide[0], n);
    TextOutW(dc, x, y, wide.c_str(), (int)wide.size());
}

// The band's left column shown: the right end where the map area is narrower than the band
// (the close button and the corner sit there), the left end for a right-to-left window.
int BandOffset(const MapState& s)
{
    const MaximizedState& m = s.findings.states.maximized;
    int spare = m.band.width - s.shownWidth;
    return spare > 0 && !m.rtl ? spare : 0;
}

// The band at 1:1, the work area's edges dashed over it, the corner pixel boxed in red.
void PaintBand(HDC dc, const MapState& s)
{
    const MaximizedState& m = s.findings.states.maximized;
    const int offset = BandOffset(s);
    if (s.bandPicture) {
        ScopedMemDC mem(dc);
        ScopedSelect picture(mem, s.bandPicture);
        BitBlt(dc, 0, 0, s.shownWidth, s.shownHeight, mem, offset, 0, SRCCOPY);
    }
    const RECT shown = {0, 0, s.shownWidth, s.shownHeight};
    RECT work = m.work;
    OffsetRect(&work, -m.rect.left - offset, -m.rect.top);
    PaintCaptionOutline(dc, work, shown);
    const int cx = m.corner.x - m.rect.left - offset, cy = m.corner.y - m.rect.top;
    RECT box = {cx - 3, cy - 3, cx + 4, cy + 4};
    ScopedBrush red(CreateSolidBrush(RGB(0xE0, 0x00, 0x00)));
    FrameRect(dc, &box, red);
}

}  // namespace

// ---- queries ----

RECT MapAreaOf(HWND map)
{
    MapState* s = StateOf(map);
    return s ? RECT{0, 0, s->shownWidth, s->shownHeight} : RECT{};
}

RECT LegendAreaOf(HWND map)
{
    MapState* s = StateOf(map);
    RECT client = {};
    GetClientRect(map, &client);
    return s ? RECT{0, s->shownHeight, client.right, client.bottom} : RECT{};
}

bool ReadHitMapStatus(HWND map, HitMapStatus* status)
{
    MapState* s = StateOf(map);
    if (!s)
        return false;
    *status = HitMapStatus{s->model.probed, s->model.Total(), s->model.FinishedStep(), s->view, s->end};
    return true;
}

const HitMapModel* HitMapModelOf(HWND map)
{
    MapState* s = StateOf(map);
    return s ? &s->model : nullptr;
}

bool HitMapButtons(HWND map, CaptionButtons* buttons)
{
    MapState* s = StateOf(map);
    if (!s || !s->buttonsKnown)
        return false;
    *buttons = s->buttons;
    return true;
}

std::vector<std::string> HitMapCheckLines(HWND map)
{
    MapState* s = StateOf(map);
    return s ? s->checks : std::vector<std::string>();
}

RECT PlaceBeside(const RECT& target, SIZE size, const RECT& work)
{
    auto clamp = [](LONG v, LONG low, LONG high) { return v > high ? high : v < low ? low : v; };
    // Along the side the window is put on, the other coordinate slides into the work area.
    const LONG slideY = clamp(target.top, work.top, work.bottom - size.cy);
    const LONG slideX = clamp(target.left, work.left, work.right - size.cx);
    const POINT sides[] = {
        {target.right, slideY},
        {target.left - size.cx, slideY},
        {slideX, target.bottom},
        {slideX, target.top - size.cy},
    };
    for (const POINT& p : sides) {
        RECT r = {p.x, p.y, p.x + size.cx, p.y + size.cy};
        if (r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
            return r;
    }
    // Nothing fits whole: keep it on the screen, its top-left corner first.
    LONG x = clamp(target.right, work.left, work.right - size.cx);
    LONG y = slideY;
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
    return RECT{x, y, x + size.cx, y + size.cy};
}

// ---- commands ----

void StopHitMap(HWND map)
{
    MapState* s = StateOf(map);
    if (s && s->channel)
        s->channel->stop = true;
    // The check stops between questions and gives the placement back.
    if (s && s->states)
        s->states->asking.stop = true;
}

// A packed DIB: the header, then bottom-up rows of 32-bit pixels.
static HGLOBAL PictureBlock(const MapState& s)
{
    const int w = s.model.width, h = s.model.height;
    SIZE_T pixels = (SIZE_T)w * h * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixels);
    BYTE* p = block ? (BYTE*)GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = (DWORD)pixels;
    memcpy(p, &header, sizeof header);
    DWORD* rows = (DWORD*)(p + sizeof header);
    for (int y = 0; y < h; ++y)
        memcpy(rows + (size_t)(h - 1 - y) * w, s.bits + (size_t)y * w, (size_t)w * 4);
    GlobalUnlock(block);
    return block;
}

bool CopyHitMap(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || !s->bits)
        return false;
    std::string legend = MapLegendText(s->target, s->model, s->view, s->checks);
    bool copied = PutOnClipboard(map, {{CF_DIB, PictureBlock(*s)},
                                       {CF_TEXT, TextBlock(legend.c_str(), legend.size())}});
    if (copied)
        SoundBeep();
    return copied;
}

void PaintHitMap(HWND map, HDC dc)
{
    MapState* s = StateOf(map);
    if (!s)
        return;
    RECT client;
    GetClientRect(map, &client);
    if (s->bandShown) {
        PaintBand(dc, *s);
    } else if (s->picture) {
        ScopedMemDC mem(dc);
        ScopedSelect picture(mem, s->picture);
        BitBlt(dc, 0, 0, s->shownWidth, s->shownHeight, mem, 0, 0, SRCCOPY);
    }
    const RECT shown = {0, 0, s->shownWidth, s->shownHeight};
    for (int b = 0; s->buttonsKnown && !s->bandShown && b < CAPTION_BUTTON_COUNT; ++b)
        if (s->buttons.present[b])
            PaintCaptionOutline(dc, s->buttons.rect[b], shown);
    // Beside a narrow map and under it: plain white.
    RECT side = {s->shownWidth, 0, client.right, s->shownHeight};
    FillRect(dc, &side, (HBRUSH)GetStockObject(WHITE_BRUSH));
    RECT legend = {0, s->shownHeight, client.right, client.bottom};
    FillRect(dc, &legend, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ScopedSelect font(dc, LegendFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    char heading[160];
    int n = wsprintfA(heading, "%s    (click: next view; %s)", s->bandShown ? kBandViewName : kMapViewNames[s->view],
                      StatesKeysText(*s));
    TextOutA(dc, 4, s->shownHeight + 2, heading, n);
    int top = s->shownHeight + kRowHeight + 2;
    for (const LegendRow& row : s->legend) {
        PaintLegendRow(dc, top, row);
        top += kRowHeight;
    }
    for (const std::string& line : s->checks) {
        PaintUtf8Line(dc, 4, top + 1, line);
        top += kRowHeight;
    }
}

// ---- the states check ----

static void FitToWork(MapState& s, const RECT& work);

static void RunStatesJob(std::shared_ptr<StatesJob> job, HWND target, HWND map)
{
    job->findings = RunStatesCheck(target, job->haveStood ? &job->stood : nullptr, job->asking);
    PostMessageA(map, WM_MAP_STATES, 0, 0);
}

bool CheckHitMapStates(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || s->states || !IsWindow(s->target)) {
        SoundBeep();
        return false;
    }
    auto job = std::make_shared<StatesJob>();
    // A complete map of the window where it stands spares the check its first map.
    if (s->end == MAP_FINISHED) {
        job->stood = s->model;
        job->haveStood = true;
    }
    s->states = job;
    ShowMaximizedBand(map, false);
    InvalidateRect(map, nullptr, FALSE);
    std::thread(RunStatesJob, job, s->target, map).detach();
    return true;
}

bool HitMapStatesRunning(HWND map)
{
    MapState* s = StateOf(map);
    return s && s->states;
}

bool HitMapShowsBand(HWND map)
{
    MapState* s = StateOf(map);
    return s && s->bandShown;
}

bool ShowMaximizedBand(HWND map, bool show)
{
    MapState* s = StateOf(map);
    if (!s)
        return false;
    const HitMapModel& band = s->findings.states.maximized.band;
    if (show && !band.Total())
        return false;
    if (show == s->bandShown)
        return true;
    s->bandShown = show;
    RECT r;
    GetWindowRect(map, &r);
    FitToWork(*s, WorkAreaNear(r));
    if (show) {
        SIZE frame = FrameSizeFor(SIZE{0, 0});
        RECT work = WorkAreaNear(r);
        int room = (work.right - work.left) - frame.cx;
        s->shownWidth = band.width < room ? band.width : room;
        s->shownHeight = band.height < s->shownHeight ? band.height : s->shownHeight;
    }
    RefreshLegend(map, *s);
    InvalidateRect(map, nullptr, FALSE);
    return true;
}

// The check ended: its results join the findings, the band gets its picture.
static LRESULT MapWindow_OnStatesChecked(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || !s->states)
        return 0;
    s->findings.states = s->states->findings;
    s->findings.statesChecked = true;
    s->states.reset();
    const HitMapModel& band = s->findings.states.maximized.band;
    s->bandPicture.reset();
    if (band.Total()) {
        std::vector<unsigned char> file = MapBitmapFile(band, MAP_VIEW_OWN);
        const BITMAPFILEHEADER* header = (const BITMAPFILEHEADER*)file.data();
        const BITMAPINFO* info = (const BITMAPINFO*)(file.data() + sizeof *header);
        ScopedDC screen = ScopedDC::Client(nullptr);
        s->bandPicture.reset(CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, file.data() + header->bfOffBits, info,
                                            DIB_RGB_COLORS));
    }
    RefreshLegend(map, *s);
    InvalidateRect(map, nullptr, FALSE);
    return 0;
}

// ---- the window procedure's handlers ----

// The window takes its state over from the opener; from here WM_NCDESTROY frees it.
static LRESULT MapWindow_OnNcCreate(HWND map, WPARAM wp, LPARAM lp)
{
    auto* opener = (std::unique_ptr<MapState>*)((CREATESTRUCTA*)lp)->lpCreateParams;
    SetWindowLongPtrA(map, GWLP_USERDATA, (LONG_PTR)opener->release());
    return DefWindowProcA(map, WM_NCCREATE, wp, lp);
}

// Applies every queued answer: model, picture, the blocks' area repainted; the caption follows.
static LRESULT MapWindow_OnProbes(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || !s->channel)
        return 0;
    std::vector<MapProbe> batch;
    MapEnd end;
    bool buttonsNew = false;
    {
        std::lock_guard<std::mutex> hold(s->channel->lock);
        batch.swap(s->channel->ready);
        end = s->channel->end;
        if (s->channel->buttonsRead && !s->buttonsKnown) {
            s->buttons = s->channel->buttons;
            s->buttonsKnown = buttonsNew = true;
        }
    }
    if (buttonsNew) {
        RECT area = MapAreaOf(map);
        InvalidateRect(map, &area, FALSE);
        s->legendStale = true;
    }
    RECT dirty = {};
    for (const MapProbe& p : batch) {
        s->model.Apply(p);
        if (s->bits)
            PaintProbe(*s, p);
        RECT block = {p.x, p.y, p.x + p.step, p.y + p.step};
        UnionRect(&dirty, &dirty, &block);
    }
    if (!batch.empty()) {
        // Painted now, so that the picture is on the screen before the caption counts it.
        InvalidateRect(map, &dirty, FALSE);
        UpdateWindow(map);
        s->legendStale = true;
    }
    UpdateCaption(map, *s);
    if (end != MAP_RUNNING && s->end == MAP_RUNNING) {
        s->end = end;
        UpdateCaption(map, *s);
        KillTimer(map, LEGEND_TIMER);
        KillTimer(map, PROBES_TIMER);
        RefreshLegend(map, *s);
    }
    return 0;
}

static LRESULT MapWindow_OnTimer(HWND map, WPARAM id)
{
    MapState* s = StateOf(map);
    if (s && id == PROBES_TIMER)
        return MapWindow_OnProbes(map);
    if (s && id == LEGEND_TIMER && s->legendStale)
        RefreshLegend(map, *s);
    return 0;
}

static LRESULT MapWindow_OnPaint(HWND map)
{
    ScopedPaint paint(map);
    PaintHitMap(map, paint.get());
    return 0;
}

static LRESULT MapWindow_OnPrintClient(HWND map, HDC dc)
{
    PaintHitMap(map, dc);
    return 0;
}

// The painter covers the whole client area.
static LRESULT MapWindow_OnEraseBackground()
{
    return 1;
}

static bool InLegend(HWND map, LPARAM lp)
{
    MapState* s = StateOf(map);
    return s && UnpackPoint(lp).y >= s->shownHeight;
}

static LRESULT MapWindow_OnLeftPress(HWND map, LPARAM lp)
{
    MapState* s = StateOf(map);
    if (s && InLegend(map, lp))
        ShowView(map, *s, (MapView)((s->view + 1) % MAP_VIEW_COUNT));
    return 0;
}

static LRESULT MapWindow_OnRightRelease(HWND map, LPARAM lp)
{
    if (InLegend(map, lp))
        return DefWindowProcA(map, WM_SYSCOMMAND, SC_CLOSE, 0);
    CopyHitMap(map);
    return 0;
}

static LRESULT MapWindow_OnKeyDown(HWND map, WPARAM wp, LPARAM lp)
{
    if (wp == VK_ESCAPE)
        StopHitMap(map);
    else if (wp == 'C' && GetKeyState(VK_CONTROL) < 0)
        CopyHitMap(map);
    else if (wp == kStatesKey)
        CheckHitMapStates(map);
    else if (wp == kBandKey)
        ShowMaximizedBand(map, !HitMapShowsBand(map));
    else
        return DefWindowProcA(map, WM_KEYDOWN, wp, lp);
    return 0;
}

// The worker is told to stop and left to end on its own (after at most one time-out): waiting
// for it here could wait on a window of this very thread.
static LRESULT MapWindow_OnDestroy(HWND map)
{
    KillTimer(map, LEGEND_TIMER);
    KillTimer(map, PROBES_TIMER);
    StopHitMap(map);
    return 0;
}

static LRESULT MapWindow_OnNcDestroy(HWND map, WPARAM wp, LPARAM lp)
{
    delete StateOf(map);
    SetWindowLongPtrA(map, GWLP_USERDATA, 0);
    return DefWindowProcA(map, WM_NCDESTROY, wp, lp);
}

LRESULT CALLBACK MapWindowProc(HWND map, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCREATE:
        return MapWindow_OnNcCreate(map, wp, lp);
    case WM_MAP_PROBES:
        return MapWindow_OnProbes(map);
    case WM_MAP_STATES:
        return MapWindow_OnStatesChecked(map);
    case WM_TIMER:
        return MapWindow_OnTimer(map, wp);
    case WM_PAINT:
        return MapWindow_OnPaint(map);
    case WM_PRINTCLIENT:
        return MapWindow_OnPrintClient(map, (HDC)wp);
    case WM_ERASEBKGND:
        return MapWindow_OnEraseBackground();
    case WM_LBUTTONDOWN:
        return MapWindow_OnLeftPress(map, lp);
    case WM_RBUTTONUP:
        return MapWindow_OnRightRelease(map, lp);
    case WM_KEYDOWN:
        return MapWindow_OnKeyDown(map, wp, lp);
    case WM_DESTROY:
        return MapWindow_OnDestroy(map);
    case WM_NCDESTROY:
        return MapWindow_OnNcDestroy(map, wp, lp);
    }
    return DefWindowProcA(map, msg, wp, lp);
}

// ---- opening ----

static void RegisterMapClass()
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(AppInstance, kMapClass, &wc))
        return;
    wc.lpfnWndProc = MapWindowProc;
    wc.hInstance = AppInstance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = kMapClass;
    RegisterClassExA(&wc);
}

// The map is cut to the work area when the window is larger than the screen can show beside
// a legend; the copy always holds all of it.
static void FitToWork(MapState& s, const RECT& work)
{
    SIZE frame = FrameSizeFor(SIZE{0, 0});
    int roomW = (work.right - work.left) - frame.cx;
    int roomH = (work.bottom - work.top) - frame.cy - LegendHeight(kLegendReserveRows);
    s.shownWidth = s.model.width < roomW ? s.model.width : roomW;
    s.shownHeight = s.model.height < roomH ? s.model.height : roomH;
    if (s.shownWidth < 0) s.shownWidth = 0;
    if (s.shownHeight < 0) s.shownHeight = 0;
}

HWND OpenHitMap(HWND owner, HWND target, int askers)
{
    RECT r;
    if (!GetWindowRect(target, &r))
        return nullptr;
    RegisterMapClass();
    std::unique_ptr<MapState> state(new MapState);
    MapState* s = state.get();
    s->target = target;
    s->rect = r;
    s->model.Reset(r.right - r.left, r.bottom - r.top);
    CreatePicture(*s);
    RECT work = WorkAreaNear(r);
    FitToWork(*s, work);
    RECT place = PlaceBeside(r, FrameSizeFor(ClientSize(*s)), work);
    HWND map = CreateWindowExA(kMapExStyle, kMapClass, "map 0%", kMapStyle, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, owner, nullptr, AppInstance, &state);
    // A window that failed after taking the state has freed it with its WM_NCDESTROY.
    if (!map)
        return nullptr;
    UpdateCaption(map, *s);
    s->channel = std::make_shared<ProbeChannel>();
    s->channel->listener = map;
    s->channel->endMessage = WM_MAP_PROBES;
    SetTimer(map, LEGEND_TIMER, kLegendMs, nullptr);
    SetTimer(map, PROBES_TIMER, kProbesMs, nullptr);
    ShowWindow(map, SW_SHOW);
    UpdateWindow(map);
    // A window of this thread answers between this thread's own messages: several questions
    // in flight would keep it answering without a pause, and its timers (the map's painting,
    // the inspector's refresh) would wait for the whole map. Its answers make no trip to
    // another process either, which is what the questions in flight overlap.
    if (GetWindowThreadProcessId(target, nullptr) == GetCurrentThreadId())
        askers = 1;
    StartMapProber(s->channel, target, r, askers);
    return map;
}

void MapLockedWindow(HWND main)
{
    if (!IsLocked(main) || !IsWindow(TargetWindow)) {
        SoundBeep();
        return;
    }
    OpenHitMap(main, TargetWindow);
}
