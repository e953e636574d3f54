// "HTLab" windows: test beds whose hit-test map the user builds with hit boxes.
//
// A lab window keeps everything in its window words: its own user data holds the zoom (low
// word) and the margin (high word); each child's user data holds the hit-test code the lab
// answers over it. The child with id ID_STRIP is the status strip; every other child is a
// hit box.
#pragma once
#include <windows.h>

// The status strip's control id.
enum { ID_STRIP = 2000 };

// The magnifier's area below the status strip, client coordinates of the lab window: from the
// row below the strip to the client's bottom, the client's width. Kept in the lab window's
// extra words from its WM_SIZE and the strip's WM_MOVE and WM_SIZE, so that a redraw asks the
// system nothing about the layout.
struct MagnifierArea {
    int top, width, height;
};
MagnifierArea LabMagnifierArea(HWND lab);
// The lab class's extra window bytes (the magnifier's area).
enum { LAB_WINDOW_EXTRA = 3 * sizeof(LONG) };

LRESULT CALLBACK LabWindowProc(HWND lab, UINT msg, WPARAM wp, LPARAM lp);

// What one message learns about the children under the cursor. Built afresh for every
// message; the child walk fills it.
struct LabProbe {
    HWND HitBox;     // a hit box under the cursor (topmost with WalkAll 0, lowest with 1)
    int WalkAll;     // 0: stop at the first child under the cursor
    HWND StripHit;   // the status strip when the cursor is over it
    int MarkMode;    // draw a yellow dot at the cursor instead of framing children
    int AnchorX;     // the cursor's x (screen)
    int AnchorTop;   // top edge (screen) of the last child visited
    int CursorX;     // the cursor (screen) when the message arrived
    int CursorY;
    HWND LabWindow;
    int InBody;      // the cursor lies in the lab window below twice the caption height
};

// All fields 0, then the cursor and the lab window.
LabProbe NewLabProbe(HWND lab);
// EnumChildWindows callback; lp points to a LabProbe. Returns 1 when the cursor is not over
// the child, else the probe's WalkAll.
BOOL CALLBACK ProbeChild(HWND child, LPARAM lp);
// Runs ProbeChild over the lab window's children, topmost first.
void WalkLabChildren(LabProbe& probe, int walkAll);

// Writes the status strip text for the screen point (x, y), only when it changes.
void UpdateStripText(HWND lab, int x, int y);

// Zoom and margin, the two halves of the lab window's user data.
WORD LabZoom(HWND lab);
WORD LabMargin(HWND lab);
// One wheel step of zoom or margin: +1 up to 65535, -1 down to 1; never 0 afterwards.
WORD StepLabWord(WORD value, int step);
