// How a window's caption buttons answer in its map: each face's coverage by its own code, the
// snap layouts sentence, the legend's lines, and the outline drawn over the picture.
#pragma once
#include <windows.h>
#include "map/ask/caption_rects.h"
#include "map/ask/hit_map.h"
#include <string>
#include <vector>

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
