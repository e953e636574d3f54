// Layering the locked window: WS_EX_LAYERED on or off, and the alpha applied either through
// the window's attributes or through a picture of the window given to UpdateLayeredWindow.
// Both functions are looked up by name: systems without them beep and keep the style set.
#include "styles/layered.h"
#include "styles/style_boxes.h"
#include "win/bounded_call.h"
#include "win/feedback.h"
#include "win/gdi.h"
#include "win/user32_optional.h"
#include "win/window_system.h"

typedef BOOL(WINAPI* SetLayeredWindowAttributesFn)(HWND, COLORREF, BYTE, DWORD);
typedef BOOL(WINAPI* UpdateLayeredWindowFn)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                            BLENDFUNCTION*, DWORD);

// SRCCOPY with CAPTUREBLT: windows layered over the target are part of the picture.

// The window's current picture becomes its layered image, blended with a constant alpha.
static void LayerWithPicture(HWND target, BYTE alpha, UpdateLayeredWindowFn updateLayered)
{
    RECT r;
    // A target that is gone has no rectangle (and nothing to picture).
    if (!GetWindowRect(target, &r))
        return;
    SIZE size = {r.right - r.left, r.bottom - r.top};
    ScopedDC windowDC = ScopedDC::Window(target);
    ScopedMemDC memDC(windowDC);
    ScopedBitmap picture(CreateCompatibleBitmap(windowDC, size.cx, size.cy));
    ScopedSelect selected(memDC, picture);
    BitBlt(memDC, 0, 0, size.cx, size.cy, windowDC, 0, 0, CAPTURE_COPY);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
    POINT source = {0, 0};
    updateLayered(target, windowDC, nullptr, &size, memDC, &source, 0, &blend, ULW_ALPHA);
}

// Switches the style and, when it goes on, applies the alpha with whichever function was
// found (none: the style alone).
static void Relayer(HWND target, BYTE alpha, SetLayeredWindowAttributesFn setAttributes,
                    UpdateLayeredWindowFn updateLayered)
{
    DWORD ex = (DWORD)GetWindowLongA(target, GWL_EXSTYLE);
    bool wasLayered = (ex & WS_EX_LAYERED) != 0;
    SetWindowLongA(target, GWL_EXSTYLE, (LONG)(ex ^ WS_EX_LAYERED));
    SetWindowPos(target, nullptr, 0, 0, 0, 0, FRAME_CHANGE_ONLY);
    // Clearing the style ends the layering, whichever way it was made.
    if (wasLayered)
        return;
    if (setAttributes)
        setAttributes(target, 0, alpha, LWA_ALPHA);
    else if (updateLayered)
        LayerWithPicture(target, alpha, updateLayered);
}

void ToggleLayered(HWND target, BYTE alpha, int useAttributes)
{
    // Looked up here, so that the beep for a missing function comes from this thread once.
    SetLayeredWindowAttributesFn setAttributes = nullptr;
    UpdateLayeredWindowFn updateLayered = nullptr;
    if (useAttributes == 1)
        setAttributes = User32Function<SetLayeredWindowAttributesFn>("SetLayeredWindowAttributes");
    else
        updateLayered = User32Function<UpdateLayeredWindowFn>("UpdateLayeredWindow");
    bool wasLayered = (GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    // The style write and the frame change send to the target's thread: a worker, bounded.
    bool done = ActOnWindow(target, [=] { Relayer(target, alpha, setAttributes, updateLayered); });
    if (done && !wasLayered && !setAttributes && !updateLayered)
        SoundBeep();
}
