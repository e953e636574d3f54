// Lab window procedure: hit boxes and the status strip (the child walk, hit-testing, the
// right-button actions, the arrow-key move and size chords), the wheel, the white margin and
// its painting, and the magnifier redraw on RefreshMessage.
#include "lab/lab_window.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "inspect/keys.h"
#include "lab/magnifier.h"
#include "win/gdi.h"
#include "win/geometry.h"
#include "win/window_system.h"

namespace {

// Without SS_NOTIFY a static answers HTTRANSPARENT, so the mouse reaches the lab window itself.
const DWORD LAB_CHILD_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | SS_CENTER;
static_assert(LAB_CHILD_STYLE == 0x54800001, "");
const int STRIP_TOP = 66;
const int STRIP_WIDTH = 400;
const int STRIP_HEIGHT = 48;
const int BOX_SIZE = 40;
// A new box stands this far above the strip's top, so its lowest rows overlap the strip.
const int BOX_RISE = 26;
const int INITIAL_CODE = HTCAPTION;
const COLORREF MARK_COLOUR = RGB(255, 255, 0);

// The one-item menu bar: header (version 0, offset 0), then option MF_END, id 0, L"menu".
const WORD kMenuTemplate[] = {0, 0, MF_END, 0, L'm', L'e', L'n', L'u', 0};

const char kStripFormat[] =
    " <1:%d>    <+%d>    <%s> \r\n"
    " MouseWheel: <zoom>/<shift>/<ht>;  Right-Click: create/del/mark; \r\n"
    " Cursor+Left/Down Arrow: move/size;  CapsLock: aim;  Shift/Ctrl/Alt: print hw ";

DWORD LabData(HWND lab) { return (DWORD)GetWindowLongPtrA(lab, GWLP_USERDATA); }
void SetLabData(HWND lab, WORD zoom, WORD margin)
{
    SetWindowLongPtrA(lab, GWLP_USERDATA, (LONG_PTR)MAKELONG(zoom, margin));
}

// A child's code is a signed 32-bit value, whatever the width of the window word.
int ChildCode(HWND child) { return (int)GetWindowLongPtrA(child, GWLP_USERDATA); }
void SetChildCode(HWND child, int code) { SetWindowLongPtrA(child, GWLP_USERDATA, (LONG_PTR)code); }

void RecalcFrame(HWND lab) { SetWindowPos(lab, nullptr, 0, 0, 0, 0, FRAME_CHANGE_QUIET); }

HWND CreateLabChild(HWND lab, int id, int x, int y, int w, int h, HWND zOrder, UINT flags)
{
    HWND child = CreateWindowExA(WS_EX_TOOLWINDOW, "Static", nullptr, LAB_CHILD_STYLE, x, y,
                                 BOX_SIZE, BOX_SIZE, lab, (HMENU)(INT_PTR)id, AppInstance, nullptr);
    if (!child)
        return nullptr;
    SetWindowPos(child, zOrder, x, y, w, h, flags);
    SetChildCode(child, INITIAL_CODE);
    SendMessageA(child, WM_SETFONT, (WPARAM)TahomaFont, TRUE);
    return child;
}

RECT WindowRectOf(HWND w)
{
    RECT r = {};
    GetWindowRect(w, &r);
    return r;
}

// ---- the magnifier's area, kept as the strip and the lab move and size ----

enum { AREA_TOP = 0, AREA_WIDTH = sizeof(LONG), AREA_HEIGHT = 2 * sizeof(LONG) };

// Below the strip's bottom; nothing while the lab has no strip.
void NoteMagnifierArea(HWND lab)
{
    HWND strip = GetDlgItem(lab, ID_STRIP);
    RECT c = {};
    GetClientRect(lab, &c);
    int top = c.bottom;
    if (strip) {
        RECT s = WindowRectOf(strip);
        MapWindowPoints(HWND_DESKTOP, lab, (POINT*)&s, 2);
        top = s.bottom;
    }
    SetWindowLongA(lab, AREA_TOP, top);
    SetWindowLongA(lab, AREA_WIDTH, c.right);
    SetWindowLongA(lab, AREA_HEIGHT, c.bottom - top);
}

// Static's own procedure, under the strip's.
WNDPROC StaticProc;

LRESULT Strip_OnMoveOrSize(HWND strip, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT result = CallWindowProcA(StaticProc, strip, msg, wp, lp);
    NoteMagnifierArea(GetParent(strip));
    return result;
}

// The strip is a Static whose moves and sizes, by the user's arrow chords or by anyone's
// SetWindowPos, reach the lab's magnifier area.
LRESULT CALLBACK StripProc(HWND strip, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_MOVE:
    case WM_SIZE:
        return Strip_OnMoveOrSize(strip, msg, wp, lp);
    }
    return CallWindowProcA(StaticProc, strip, msg, wp, lp);
}

// ---- the mouse action table of WM_SETCURSOR ----

enum Presence { ANY, SET, NONE };

bool Matches(Presence want, HWND w)
{
    return want == ANY || (want == SET) == (w != nullptr);
}

LRESULT Action_CrossCursor(LabProbe&, WPARAM, LPARAM)
{
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_CROSS));
    return 0;
}

LRESULT Action_DragBox(LabProbe& p, WPARAM, LPARAM lp)
{
    return DefWindowProcA(p.HitBox, WM_SYSCOMMAND, MOVE_BY_MOUSE_COMMAND, lp);
}

LRESULT Action_Mark(LabProbe& p, WPARAM wp, LPARAM lp)
{
    p.MarkMode = 1;
    ProbeChild(p.LabWindow, (LPARAM)&p);
    return DefWindowProcA(p.LabWindow, WM_SETCURSOR, wp, lp);
}

LRESULT Action_DeleteBox(LabProbe& p, WPARAM wp, LPARAM lp)
{
    DestroyWindow(p.HitBox);
    return DefWindowProcA(p.LabWindow, WM_SETCURSOR, wp, lp);
}

// The new box's left edge is at the cursor, its top BOX_RISE above the strip's top (the
// walk leaves AnchorTop at the strip, the last child in z-order).
LRESULT Action_CreateBox(LabProbe& p, WPARAM, LPARAM)
{
    POINT at = {p.AnchorX, p.AnchorTop};
    MapWindowPoints(HWND_DESKTOP, p.LabWindow, &at, 1);
    CreateLabChild(p.LabWindow, 0, at.x, at.y - BOX_RISE, BOX_SIZE, BOX_SIZE, HWND_TOP, FRAME_AND_ORDER_CHANGE);
    return 0;
}

struct MouseAction {
    Presence hitBox;
    Presence strip;
    UINT mouse;
    LRESULT (*act)(LabProbe&, WPARAM, LPARAM);
};

// The first matching row acts; with a full walk, HitBox is the lowest box under the cursor.
const MouseAction kMouseActions[] = {
    {SET, SET, WM_MOUSEMOVE, Action_CrossCursor},
    {SET, SET, WM_LBUTTONDOWN, Action_DragBox},
    {ANY, NONE, WM_RBUTTONDOWN, Action_Mark},
    {SET, SET, WM_RBUTTONDOWN, Action_DeleteBox},
    {NONE, SET, WM_RBUTTONDOWN, Action_CreateBox},
};

// ---- message handlers ----

LRESULT LabWindow_OnNcHitTest(LabProbe& p, WPARAM wp, LPARAM lp)
{
    // Children are tested at the cursor as it was when the message arrived; only the
    // default answer uses the message's point.
    WalkLabChildren(p, 0);
    if (p.HitBox)
        return ChildCode(p.HitBox);
    if (p.StripHit)
        return ChildCode(p.StripHit);
    return DefWindowProcA(p.LabWindow, WM_NCHITTEST, wp, lp);
}

LRESULT LabWindow_OnSetCursor(LabProbe& p, WPARAM wp, LPARAM lp)
{
    UpdateStripText(p.LabWindow, p.CursorX, p.CursorY);
    WalkLabChildren(p, 1);
    UINT mouse = HIWORD(lp);
    for (const MouseAction& a : kMouseActions)
        if (a.mouse == mouse && Matches(a.hitBox, p.HitBox) && Matches(a.strip, p.StripHit))
            return a.act(p, wp, lp);
    return DefWindowProcA(p.LabWindow, WM_SETCURSOR, wp, lp);
}

// Left arrow held: move (also with Down); Down alone: size from the bottom-right corner.
LRESULT LabWindow_OnMouseMove(LabProbe& p, UINT msg, WPARAM wp, LPARAM lp)
{
    bool left = (GetKeyState(VK_LEFT) & 0x8000) != 0;
    bool down = (GetKeyState(VK_DOWN) & 0x8000) != 0;
    WalkLabChildren(p, 1);
    if (!left && !down)
        return DefWindowProcA(p.LabWindow, msg, wp, lp);
    WPARAM command = left ? MOVE_BY_MOUSE_COMMAND : SIZE_FROM_CORNER_COMMAND;
    HWND w = p.HitBox ? p.HitBox : p.StripHit ? p.StripHit : p.LabWindow;
    return DefWindowProcA(w, WM_SYSCOMMAND, command, lp);
}

void RedrawMagnifier(HWND lab, int x, int y, DWORD mask)
{
    ScopedDC dc = ScopedDC::Client(lab);
    if (dc)
        DrawMagnifier(lab, dc, x, y, mask);
}

LRESULT LabWindow_OnMouseWheel(LabProbe& p, WPARAM wp, LPARAM lp)
{
    HWND lab = p.LabWindow;
    WalkLabChildren(p, 0);
    int step = WheelStep(wp);
    HWND child = p.HitBox ? p.HitBox : p.StripHit;
    bool marginStep = false;
    if (child) {
        // Codes step without bound, as 32-bit values.
        SetChildCode(child, (int)((DWORD)ChildCode(child) + (DWORD)step));
    } else {
        LRESULT code = DefWindowProcA(lab, WM_NCHITTEST, 0, lp);
        marginStep = code == HTNOWHERE && p.InBody;
        WORD zoom = LabZoom(lab), margin = LabMargin(lab);
        if (marginStep)
            margin = StepLabWord(margin, step);
        else
            zoom = StepLabWord(zoom, step);
        SetLabData(lab, zoom, margin);
    }
    UpdateStripText(lab, p.CursorX, p.CursorY);
    if (marginStep)
        RecalcFrame(lab);
    // The redraw follows the keys as they are now; the message's lParam is a position.
    RedrawMagnifier(lab, p.CursorX, p.CursorY, SampleKeyMask());
    return 0;
}

LRESULT LabWindow_OnRefresh(LabProbe& p, LPARAM mask)
{
    RedrawMagnifier(p.LabWindow, p.CursorX, p.CursorY, (DWORD)mask);
    return 0;
}

LRESULT LabWindow_OnSize(HWND lab, WPARAM wp, LPARAM lp)
{
    HWND strip = GetDlgItem(lab, ID_STRIP);
    if (strip) {
        RECT r = WindowRectOf(strip);
        MapWindowPoints(HWND_DESKTOP, lab, (POINT*)&r, 2);
        SetWindowPos(strip, HWND_BOTTOM, 0, r.top, LOWORD(lp), STRIP_HEIGHT, SWP_FRAMECHANGED);
        InvalidateRect(strip, nullptr, TRUE);
    }
    NoteMagnifierArea(lab);
    return DefWindowProcA(lab, WM_SIZE, wp, lp);
}

// The standard client rectangle, inset by the margin on every side.
LRESULT LabWindow_OnNcCalcSize(HWND lab, WPARAM wp, LPARAM lp)
{
    DefWindowProcA(lab, WM_NCCALCSIZE, wp, lp);
    int margin = LabMargin(lab);
    RECT* r = (RECT*)lp;
    InflateRect(r, -margin, -margin);
    return 0;
}

// White margin band, a line above the client area where there is a menu or caption, the
// standard frame, then a checker ring along the outer edge.
LRESULT LabWindow_OnNcPaint(HWND lab, WPARAM wp, LPARAM lp)
{
    RECT wr = WindowRectOf(lab);
    RECT sr = wr;
    DefWindowProcA(lab, WM_NCCALCSIZE, 0, (LPARAM)&sr);
    LPARAM corner = PackPoint(sr.left, sr.top);
    OffsetRect(&sr, -wr.left, -wr.top);
    DWORD style = (DWORD)GetWindowLongA(lab, GWL_STYLE);
    int dx = (style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int dy = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    sr.right += dx;
    sr.bottom += dy;
    RECT cr = {};
    GetClientRect(lab, &cr);
    cr.right += dx;
    cr.bottom += dy;
    MapWindowPoints(lab, HWND_DESKTOP, (POINT*)&cr, 2);
    OffsetRect(&cr, -wr.left, -wr.top);
    {
        ScopedDC dc = ScopedDC::Window(lab);
        HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
        RECT below = {sr.left, cr.top, sr.right, sr.bottom};
        ScopedRgn band(CreateRectRgnIndirect(&below));
        ScopedRgn client(CreateRectRgnIndirect(&cr));
        if (band && client) {
            CombineRgn(band, band, client, RGN_DIFF);
            FillRgn(dc, band, white);
        }
        RECT above = {sr.left, sr.top, sr.right, cr.top};
        FillRect(dc, &above, white);
        if (DefWindowProcA(lab, WM_NCHITTEST, 0, corner) != HTNOWHERE) {
            MoveToEx(dc, sr.left, cr.top - 1, nullptr);
            LineTo(dc, sr.right, cr.top - 1);
        }
        DefWindowProcA(lab, WM_NCPAINT, wp, lp);
        RECT now = WindowRectOf(lab);
        RECT ring = {0, 0, now.right - now.left, now.bottom - now.top};
        FrameRect(dc, &ring, CheckerBrush);
    }
    InvalidateRect(lab, nullptr, TRUE);
    return 0;
}

LRESULT LabWindow_OnCreate(HWND lab)
{
    SetMenu(lab, LoadMenuIndirectA(kMenuTemplate));
    SetLabData(lab, 2, (WORD)GetSystemMetrics(SM_CYCAPTION));
    RecalcFrame(lab);
    // At the bottom of the children, where it stays; WM_SIZE widens it to the client width.
    HWND strip = CreateLabChild(lab, ID_STRIP, 0, STRIP_TOP, STRIP_WIDTH, STRIP_HEIGHT, HWND_BOTTOM, SWP_FRAMECHANGED);
    if (strip) {
        WNDPROC previous = (WNDPROC)SetWindowLongPtrA(strip, GWLP_WNDPROC, (LONG_PTR)StripProc);
        // Every strip is a Static: the first one tells where Static's procedure is.
        if (previous != StripProc)
            StaticProc = previous;
    }
    NoteMagnifierArea(lab);
    return 0;
}

LRESULT LabWindow_OnCtlColorStatic(HWND lab)
{
    return (LRESULT)GetClassLongPtrA(lab, GCLP_HBRBACKGROUND);
}

// To the bottom and to nothing first, so that no other window sees it shrink in place.
LRESULT LabWindow_OnClose(HWND lab)
{
    SetWindowPos(lab, HWND_BOTTOM, 0, 0, 0, 0, SWP_FRAMECHANGED);
    DestroyWindow(lab);
    return 0;
}

}  // namespace

LabProbe NewLabProbe(HWND lab)
{
    LabProbe p = {};
    POINT cursor = {};
    GetCursorPos(&cursor);
    p.CursorX = cursor.x;
    p.CursorY = cursor.y;
    p.LabWindow = lab;
    return p;
}

BOOL CALLBACK ProbeChild(HWND child, LPARAM lp)
{
    LabProbe& p = *(LabProbe*)lp;
    RECT body = WindowRectOf(p.LabWindow);
    POINT origin = {body.left, body.top};
    body.top += 2 * GetSystemMetrics(SM_CYCAPTION);
    p.InBody = PointInRect(body, p.CursorX, p.CursorY);
    RECT r = WindowRectOf(child);
    int hit = PointInRect(r, p.CursorX, p.CursorY);
    int id = (int)GetWindowLongPtrA(child, GWLP_ID);
    p.AnchorX = p.CursorX;
    p.AnchorTop = r.top;
    if (id != ID_STRIP || p.MarkMode) {
        ScopedDC dc = ScopedDC::Window(p.LabWindow);
        if (p.MarkMode) {
            SetPixel(dc, p.CursorX - origin.x, p.CursorY - origin.y, MARK_COLOUR);
        } else {
            OffsetRect(&r, -origin.x, -origin.y);
            FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        }
    }
    if (!hit)
        return 1;
    if (id == ID_STRIP)
        p.StripHit = child;
    else
        p.HitBox = child;
    return p.WalkAll;
}

void WalkLabChildren(LabProbe& probe, int walkAll)
{
    probe.WalkAll = walkAll;
    EnumChildWindows(probe.LabWindow, ProbeChild, (LPARAM)&probe);
}

void UpdateStripText(HWND lab, int x, int y)
{
    int code = (int)SendMessageA(lab, WM_NCHITTEST, 0, PackPoint(x, y));
    char name[16];
    HitCodeName(code, name, sizeof name);
    char text[256];
    wsprintfA(text, kStripFormat, LabZoom(lab), LabMargin(lab), name);
    char shown[256];
    shown[0] = 0;
    GetDlgItemTextA(lab, ID_STRIP, shown, sizeof shown);
    if (lstrcmpA(shown, text) != 0)
        SetDlgItemTextA(lab, ID_STRIP, text);
}

MagnifierArea LabMagnifierArea(HWND lab)
{
    return MagnifierArea{GetWindowLongA(lab, AREA_TOP), GetWindowLongA(lab, AREA_WIDTH),
                         GetWindowLongA(lab, AREA_HEIGHT)};
}

WORD LabZoom(HWND lab) { return LOWORD(LabData(lab)); }
WORD LabMargin(HWND lab) { return HIWORD(LabData(lab)); }

// Stops at 65535 rather than wrapping to 0: the magnifier divides by the zoom. A 0 written
// from outside steps to 1 either way.
WORD StepLabWord(WORD value, int step)
{
    if (step > 0)
        return value < 0xFFFF ? (WORD)(value + 1) : value;
    return value > 1 ? (WORD)(value - 1) : (WORD)1;
}

LRESULT CALLBACK LabWindowProc(HWND lab, UINT msg, WPARAM wp, LPARAM lp)
{
    LabProbe p = NewLabProbe(lab);
    if (msg == RefreshMessage && RefreshMessage != 0)
        return LabWindow_OnRefresh(p, lp);
    switch (msg) {
    case WM_NCHITTEST:
        return LabWindow_OnNcHitTest(p, wp, lp);
    case WM_SETCURSOR:
        return LabWindow_OnSetCursor(p, wp, lp);
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        return LabWindow_OnMouseMove(p, msg, wp, lp);
    case WM_MOUSEWHEEL:
        return LabWindow_OnMouseWheel(p, wp, lp);
    case WM_SIZE:
        return LabWindow_OnSize(lab, wp, lp);
    case WM_CTLCOLORSTATIC:
        return LabWindow_OnCtlColorStatic(lab);
    case WM_NCCALCSIZE:
        return LabWindow_OnNcCalcSize(lab, wp, lp);
    case WM_NCPAINT:
        return LabWindow_OnNcPaint(lab, wp, lp);
    case WM_CREATE:
        return LabWindow_OnCreate(lab);
    case WM_CLOSE:
        return LabWindow_OnClose(lab);
    }
    return DefWindowProcA(lab, msg, wp, lp);
}
