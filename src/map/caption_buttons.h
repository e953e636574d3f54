// Where the system puts a window's minimize, maximize and close buttons: the window's own
// answer to WM_GETTITLEBARINFOEX where it gives one, otherwise the classic caption layout
// computed from its styles and the frame and caption metrics. Window coordinates throughout.
#pragma once
#include <windows.h>
#include "map/hit_map.h"
#include <string>
#include <vector>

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

// How a button's face answers, from the map's answers as the view's checks count them
// (HitMapModel::CheckedAt): the points of its rectangle that answer its code, and the points
// outside it that answer that code; in the press view also the points of the face that
// another window takes, and the one that takes most of them.
struct ButtonCoverage {
    int inside = 0, area = 0;  // area: the rectangle's points inside the window
    int outside = 0;
    int covered = 0;
    HWND coveredBy = nullptr;
};
ButtonCoverage CoverageOf(const CaptionButtons& buttons, CaptionButton button, const HitMapModel& model,
                          MapView view = MAP_VIEW_OWN);

// A part of a whole as a whole percentage, rounded down, except that a part of at least one
// point shows at least 1% and a part short of the whole at most 99%: 0% and 100% stay exact.
int PartPercent(int part, int whole);

// What the snap layouts sentence says from the maximize button's coverage: the share of its
// face that reaches them, or -1 where the sentence says "none"; and the sentence.
struct SnapLayouts {
    int percent = -1;
    std::string text;
};
SnapLayouts SnapLayoutsOf(const CaptionButtons& buttons, const ButtonCoverage& maximize);

// The legend's lines on the caption buttons: where they come from, one line per button (its
// rectangle, the points of it answering its code as a count and a percentage, the points
// answering that code outside it), then the snap layouts sentence. In the press view a button
// or the snap layouts sentence that another window covers names that window.
std::vector<std::string> CaptionButtonLines(const CaptionButtons& buttons, const HitMapModel& model,
                                            MapView view = MAP_VIEW_OWN);
// The same lines from coverages counted before.
std::vector<std::string> CaptionButtonLinesOf(const CaptionButtons& buttons,
                                              const ButtonCoverage (&coverage)[CAPTION_BUTTON_COUNT]);

// The dashes that outline a button over the map: dark and light in runs of two along either
// axis, so that the outline shows on every colour of the map.
COLORREF CaptionOutlinePixel(int x, int y);
// Paints the outline of r (the DC's coordinates: the map's client coordinates, the button's
// rectangle at the map's zoom and pan), clipped to clip.
void PaintCaptionOutline(HDC dc, const RECT& r, const RECT& clip);
