// The magnifier below a lab window's status strip, and the broadcast that repaints it at every
// refresh. One capture, one frame, one stretch per redraw; only the layout is kept between
// redraws (by the lab window).
#include "lab/magnifier.h"
#include "model/state.h"
#include "inspect/keys.h"
#include "inspect/window_tree.h"
#include "lab/lab_window.h"
#include "win/bounded_call.h"
#include "win/feedback.h"
#include "win/gdi.h"
#include "win/user32_optional.h"
#include "win/window_system.h"
#include <functional>
#include <memory>

namespace {

// SRCCOPY | CAPTUREBLT: layered windows over the source are captured too.
const UINT PRINT_FRAME_ONLY = PRF_NONCLIENT | PRF_ERASEBKGND;   // 0x0A
const UINT PRINT_ALL = PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN | PRF_OWNED;  // 0x3E
const DWORD PRINT_KEYS = KM_CONTROL | KM_SHIFT | KM_ALT;
const COLORREF AIM_COLOUR = RGB(255, 0, 0);

typedef BOOL(WINAPI* PrintWindowFn)(HWND, HDC, UINT);

struct CaptureJob {
    HWND source;
    HDC windowDC;   // the source's window DC
    HDC piece;      // memory DC holding the sw x sh piece
    RECT sourceRect;
    POINT from;     // the piece's origin in the source's window coordinates
    int sw, sh;
    DWORD keys;
};

// A picture the print fills on a worker: its own memory DC and bitmap, shared with the
// worker, so that a print that outlives its wait paints into nothing the redraw still uses.
struct PrintPicture {
    ScopedMemDC dc;
    ScopedBitmap bitmap;
    ScopedSelect selected;
    PrintPicture(HDC like, int w, int h)
        : dc(like), bitmap(CreateCompatibleBitmap(like, w, h)), selected(dc, bitmap) {}
};

// Printing waits for the source to paint. It is asked first whether it answers at all (a
// hung window then costs at most PROBE_WAIT_MS and the redraw is skipped); the source of
// another thread then paints on a worker, waited for PROBE_WAIT_MS, so that a window that
// answers the probe and then blocks inside its paint skips the redraw instead of holding
// every lab window. One of this thread is asked directly.
bool PrintBounded(const CaptureJob& j, const std::function<void(HWND, HDC)>& print)
{
    if (!WindowAnswers(j.source))
        return false;
    if (OwnThreadWindow(j.source)) {
        print(j.source, j.piece);
        return true;
    }
    auto picture = std::make_shared<PrintPicture>(j.windowDC, j.sw, j.sh);
    if (!picture->dc || !picture->bitmap)
        return false;
    HWND source = j.source;
    if (!RunBounded(source, [picture, source, print] { print(source, picture->dc); }, PROBE_WAIT_MS))
        return false;
    BitBlt(j.piece, 0, 0, j.sw, j.sh, picture->dc, 0, 0, SRCCOPY);
    return true;
}

bool Capture_AroundCursor(const CaptureJob& j)
{
    BitBlt(j.piece, 0, 0, j.sw, j.sh, j.windowDC, j.from.x, j.from.y, CAPTURE_COPY);
    return true;
}

// With Ctrl too, only the frame and the background are asked for.
bool Capture_Print(const CaptureJob& j)
{
    UINT flags = (j.keys & KM_CONTROL) ? PRINT_FRAME_ONLY : PRINT_ALL;
    return PrintBounded(j, [flags](HWND source, HDC dc) { SendMessageA(source, WM_PRINT, (WPARAM)dc, flags); });
}

bool Capture_WholeWindow(const CaptureJob& j)
{
    const RECT& r = j.sourceRect;
    BitBlt(j.piece, 0, 0, r.right - r.left, r.bottom - r.top, j.windowDC, 0, 0, CAPTURE_COPY);
    return true;
}

bool Capture_PrintWindow(const CaptureJob& j)
{
    PrintWindowFn printWindow = User32Function<PrintWindowFn>("PrintWindow");
    if (!printWindow) {
        SoundBeep();
        return false;
    }
    return PrintBounded(j, [printWindow](HWND source, HDC dc) { printWindow(source, dc, 0); });
}

struct CaptureMode {
    DWORD need;      // every one of these keys held
    DWORD without;   // none of these held
    bool (*capture)(const CaptureJob&);
};

// The first matching row captures. Every row but the first shows TargetWindow from its
// top-left corner, wherever the cursor is.
const CaptureMode kCaptureModes[] = {
    {0, PRINT_KEYS, Capture_AroundCursor},
    {KM_SHIFT, 0, Capture_Print},
    {KM_CONTROL, KM_SHIFT, Capture_WholeWindow},
    {KM_ALT, KM_SHIFT | KM_CONTROL, Capture_PrintWindow},
};

const CaptureMode* CaptureModeFor(DWORD keys)
{
    for (const CaptureMode& m : kCaptureModes)
        if ((keys & m.need) == m.need && (keys & m.without) == 0)
            return &m;
    return nullptr;
}

// The diagonal neighbours of the pixel under the cursor; that pixel stays as captured.
void DrawAim(HDC piece, int sw, int sh)
{
    static const POINT kAim[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const POINT& d : kAim)
        SetPixel(piece, sw / 2 + d.x, sh / 2 + d.y, AIM_COLOUR);
}

}  // namespace

void BroadcastRefresh(DWORD mask)
{
    // Before the classes are registered there is no message number to send.
    if (RefreshMessage == 0)
        return;
    // The window manager filters by class: asking every top-level window its class cost about
    // 0.7 ms a refresh under Wine, with no lab window open.
    for (HWND lab = FindWindowExA(nullptr, nullptr, kLabClass, nullptr); lab;
         lab = FindWindowExA(nullptr, lab, kLabClass, nullptr))
        SendNotifyMessageA(lab, RefreshMessage, 0, (LPARAM)mask);
}

void DrawMagnifier(HWND lab, HDC dc, int x, int y, DWORD mask)
{
    // Kept from the lab's and the strip's moves and sizes, not asked of the system on every
    // redraw (bench/magnifier.cpp measures what a redraw adds to its blits).
    const MagnifierArea area = LabMagnifierArea(lab);
    const int top = area.top, width = area.width, height = area.height;
    // A zoom of 0 can only come from a word written from outside: show the picture as at
    // zoom 1 rather than divide by it.
    int zoom = LabZoom(lab);
    if (zoom == 0)
        zoom = 1;
    if (width < zoom || height < zoom)
        return;
    int sw = width / zoom, sh = height / zoom;

    DWORD keys = mask & PRINT_KEYS;
    POINT cursor = {x, y};
    HWND source = keys ? TargetWindow : DeepestWindowAt(cursor);
    // TargetWindow may be 0 or gone until the refresh replaces it: nothing to show then.
    if (!source || !IsWindow(source))
        return;
    RECT r = {};
    if (!GetWindowRect(source, &r))
        return;
    const CaptureMode* mode = CaptureModeFor(keys);
    if (!mode)
        return;

    ScopedDC windowDC = ScopedDC::Window(source);
    if (!windowDC)
        return;
    ScopedMemDC piece(windowDC);
    ScopedBitmap bitmap(CreateCompatibleBitmap(windowDC, sw, sh));
    if (!piece || !bitmap)
        return;
    ScopedSelect selected(piece, bitmap);
    POINT from = {x - r.left - sw / 2, y - r.top - sh / 2};
    CaptureJob job = {source, windowDC, piece, r, from, sw, sh, keys};
    if (!mode->capture(job))
        return;
    if (GetKeyState(VK_CAPITAL) & 1)
        DrawAim(piece, sw, sh);
    RECT frame = {0, 0, sw, sh};
    FrameRect(piece, &frame, CheckerBrush);
    // From one row below the strip; the last row falls outside the client area.
    StretchBlt(dc, 0, top + 1, width, height, piece, 0, 0, sw, sh, SRCCOPY);
}
