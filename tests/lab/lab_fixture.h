// Lab window tests: a fixture with one lab window open, and helpers to drive it and to read
// back what it draws on its own DCs outside WM_PAINT.
#pragma once
#include "support/support.h"
#include <string>
#include <vector>

class LabTest : public InspectorTest {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND OpenLab();
    HWND Strip(HWND lab) const { return GetDlgItem(lab, 2000); }
    HWND lab_ = nullptr;
    std::vector<HWND> labs_;
};

// Client point of the lab window to screen, and back.
POINT LabToScreen(HWND lab, int x, int y);
// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child);
// Every child whose id is not 2000, topmost first.
std::vector<HWND> HitBoxes(HWND lab);

// Places the cursor at the screen point and presses the right button there, as the window
// manager reports it: WM_SETCURSOR with the lab's own hit-test answer and WM_RBUTTONDOWN.
LRESULT RightPressAt(HWND lab, POINT screen);
LRESULT SetCursorMessageAt(HWND lab, POINT screen, UINT mouse);
// Places the cursor and sends one wheel notch; delta < 0 turns it toward the user.
LRESULT WheelAt(HWND lab, POINT screen, int delta);

// The strip text the lab shows for a zoom, margin and code name.
std::string ExpectedStripText(int zoom, int margin, const char* name);

// A pixel of the window DC (window coordinates), as drawn there now.
COLORREF WindowDcPixel(HWND w, int x, int y);
// Fills a client rectangle through the client DC, so that a test sees what is drawn over it.
void FillClient(HWND w, const RECT& r, COLORREF colour);

// A frameless, childless popup of this process painting cells of CELL x CELL pixels, each
// with its own colour (PatternColour); its background brush is PATTERN_BACKGROUND, which only
// an erase without a client paint shows.
enum { CELL = 4 };
const COLORREF PATTERN_BACKGROUND = RGB(0, 128, 255);
COLORREF PatternColour(int x, int y);   // window coordinates
HWND CreatePatternWindow(int x, int y, int width, int height);

// Where the magnifier of a lab window paints, in its client coordinates.
struct MagnifierView {
    int top;      // first painted row: the strip's bottom + 1
    int width;    // W
    int height;   // H
    int sw, sh;   // size of the captured piece
};
MagnifierView ViewOf(HWND lab, int zoom);

// Compares the view with the source: for view pixels whose piece pixel lies well inside a
// pattern cell, the colour must be PatternColour(origin + piece pixel). Returns the number
// of pixels compared; adds a failure for each mismatch (at most a few reported).
int CheckViewShowsPattern(HWND lab, int zoom, POINT origin, int patternW, int patternH);
