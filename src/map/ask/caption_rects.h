// Where the system puts a window's minimize, maximize and close buttons: the window's own
// answer to WM_GETTITLEBARINFOEX where it gives one, otherwise the classic caption layout
// computed from its styles and the frame and caption metrics. Window coordinates throughout.
#pragma once
#include <windows.h>

enum CaptionButton { CAPTION_MINIMIZE, CAPTION_MAXIMIZE, CAPTION_CLOSE, CAPTION_BUTTON_COUNT };

// Per button: its name in the legend, the hit-test code that presses it, its slot in
// TITLEBARINFOEX's arrays.
struct CaptionButtonKind {
    const char* name;
    int code;
    int infoIndex;
};
extern const CaptionButtonKind kCaptionButtons[CAPTION_BUTTON_COUNT];

enum CaptionSource { CAPTION_COMPUTED, CAPTION_FROM_TITLEBARINFOEX };
extern const char* const kCaptionSourceNames[2];

struct CaptionButtons {
    CaptionSource source = CAPTION_COMPUTED;
    bool present[CAPTION_BUTTON_COUNT] = {};
    RECT rect[CAPTION_BUTTON_COUNT] = {};  // window coordinates, right and bottom exclusive
};

// The classic layout: a caption band inside the frame, SM_CYCAPTION - 1 rows high (the small
// caption for tool windows); the close button at its far end as wide as the band is high, then
// maximize and minimize, SM_CXSIZE wide each, for a window with a system menu and a minimize or
// maximize box (never on tool windows). Mirrored for right-to-left layouts.
CaptionButtons ComputeCaptionButtons(DWORD style, DWORD exStyle, int width, int height);

// The buttons a TITLEBARINFOEX describes (screen coordinates; origin is the window's top-left
// corner). False when it describes none: the window did not fill it in.
bool CaptionButtonsFromInfo(const TITLEBARINFOEX& info, POINT origin, CaptionButtons* buttons);

// Asks the window with WM_GETTITLEBARINFOEX (at most one 300 ms time-out), else computes.
CaptionButtons ReadCaptionButtons(HWND target);
