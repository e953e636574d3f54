// Layering the locked window: WS_EX_LAYERED on or off, and the alpha applied either through
// the window's attributes or through a picture of the window given to UpdateLayeredWindow.
// Both functions are looked up by name: systems without them beep and keep the style set.
#include "styles/click_actions.h"
#include "styles/style_boxes.h"
#include "win/feedback.h"
#include "win/gdi.h"
#include "win/user32_optional.h"

typedef BOOL(WINAPI* SetLayeredWindowAttributesFn)(HWND, COLORREF, BYTE, DWORD);
typedef BOOL(WINAPI* UpdateLayeredWindowFn)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                            BLENDFUNCTION*, DWORD);

// SRCCOPY with CAPTUREBLT: windows layered over the target are part of the picture.
static const DWORD kCaptureCopy = SRCCOPY | CAPTUREBLT;

static void LayerWithAttributes(HWND target, BYTE alpha)
{
    auto setAttributes = User32Function<SetLayeredWindowAttributesFn>("SetLayeredWindowAttributes");
    if (!setAttributes) {
        SoundBeep();
        return;
    }
    setAttributes(target, 0, alpha, LWA_ALPHA);
}

// The window's current picture becomes its layered image, blended with a constant alpha.
static void LayerWithPicture(HWND target, BYTE alpha)
{
    auto updateLayered = User32Function<UpdateLayeredWindowFn>("UpdateLayeredWindow");
    if (!updateLayered) {
        SoundBeep();
        return;
    }
    RECT r;
    GetWindowRect(target, &r);
    SIZE size = {r.right - r.left, r.bottom - r.top};
    ScopedDC windowDC = ScopedDC::Window(target);
    ScopedMemDC memDC(windowDC);
    ScopedBitmap picture(CreateCompatibleBitmap(windowDC, size.cx, size.cy));
    ScopedSelect selected(memDC, picture);
    BitBlt(memDC, 0, 0, size.cx, size.cy, windowDC, 0, 0, kCaptureCopy);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
    POINT source = {0, 0};
    updateLayered(target, windowDC, nullptr, &size, memDC, &source, 0, &blend, ULW_ALPHA);
}

void ToggleLayered(HWND target, BYTE alpha, int useAttributes)
{
    DWORD ex = (DWORD)GetWindowLongA(target, GWL_EXSTYLE);
    bool wasLayered = (ex & WS_EX_LAYERED) != 0;
    SetWindowLongA(target, GWL_EXSTYLE, (LONG)(ex ^ WS_EX_LAYERED));
    SetWindowPos(target, nullptr, 0, 0, 0, 0, kFrameChange);
    // Clearing the style ends the layering, whichever way it was made.
    if (wasLayered)
        return;
    if (useAttributes == 1)
        LayerWithAttributes(target, alpha);
    else
        LayerWithPicture(target, alpha);
}
