/*
 * Finds the rectangles of a window's minimize, maximize and close buttons by two routes.
 * ReadCaptionButtons first asks the window, where the pointer in the message can be used there,
 * and CaptionButtonsFromInfo turns the reply from screen to window coordinates. When that yields
 * no button, ComputeCaptionButtons lays them out from the styles and the window's size. Both
 * routes index their results by CaptionButton, so kCaptionButtons must keep that enum's order, and
 * source records which route was taken.
 */
#include "map/ask/caption_rects.h"
#include "inspect/hit_codes.h"
#include "win/geometry.h"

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

// WS_DLGFRAME without WS_BORDER cancels the thick frame; with both bits, with WS_BORDER alone or
// with neither, WS_THICKFRAME counts.
bool HasThickFrame(DWORD style)
{
    return (style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
}

bool HasDialogFrame(DWORD style, DWORD exStyle)
{
    return (exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
}

// WS_OVERLAPPED is zero, so an overlapped window is known only by having neither WS_CHILD nor
// WS_POPUP.
bool HasThinFrame(DWORD style)
{
    return (style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP));
}

SIZE FrameOf(DWORD style, DWORD exStyle)
{
    if (HasThickFrame(style)) {
        // The padding has a single metric, with no vertical counterpart, so it is added to both
        // axes.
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
    return !(ntdll && GetProcAddress(ntdll, "wine_get_version"));
}

bool OwnProcessWindow(HWND w)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid == GetCurrentProcessId();
}

}  // namespace

CaptionButtons ComputeCaptionButtons(DWORD style, DWORD exStyle, int width, int height)
{
    CaptionButtons b;
    b.source = CAPTION_COMPUTED;
    // WS_CAPTION is two bits, so it is compared whole: a plain test would also accept a window
    // with only WS_BORDER.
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
    // With width 200, frame 4, SM_CXSIZE 36 and SM_CYCAPTION 23, close spans x 174 to 196,
    // maximize 138 to 174 and minimize 102 to 138. Mirrored, close spans 4 to 26.
    for (CaptionButton button : inward) {
        if (button != CAPTION_CLOSE && !minMax)
            break;
        int from = used, to = used + widths[button];
        used = to;
        // A button that runs past the other end is cut, and the next finds no room. With 50
        // pixels, close takes 0 to 22, maximize 22 to 50, and minimize would start at 58, so the
        // loop stops.
        if (to > right - left)
            to = right - left;
        if (from >= to)
            break;
        b.present[button] = true;
        b.rect[button] = rtl ? RECT{left + from, top, left + to, bottom} : RECT{right - to, top, right - from, bottom};
    }
    return b;
}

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
    // The caller's structure stays untouched when no button was found.
    if (any)
        *buttons = b;
    return any;
}

CaptionButtons ReadCaptionButtons(HWND target)
{
    RECT r = {};
    GetWindowRect(target, &r);
    if (SystemCarriesTitleBarInfo() || OwnProcessWindow(target)) {
        TITLEBARINFOEX info = {};
        info.cbSize = sizeof info;
        DWORD_PTR result = 0;
        CaptionButtons answered;
        // A successful send only means the message was processed. A window that ignores it leaves
        // info zeroed, and its empty rectangles then lead to the computed layout.
        if (SendMessageTimeoutA(target, WM_GETTITLEBARINFOEX, 0, (LPARAM)&info, SMTO_ABORTIFHUNG, kInfoTimeoutMs,
                                &result) &&
            CaptionButtonsFromInfo(info, POINT{r.left, r.top}, &answered))
            return answered;
    }
    return ComputeCaptionButtons((DWORD)GetWindowLongA(target, GWL_STYLE), (DWORD)GetWindowLongA(target, GWL_EXSTYLE),
                                 r.right - r.left, r.bottom - r.top);
}
