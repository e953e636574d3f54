// The states check: the window as it stands is one place and one state, and the two faults
// custom frames ship most often show in neither. On request (it moves the window), the check
// maps the window's own answers at negative coordinates (as on a monitor left of or above the
// main one) and compares them point by point with its map where it stood; then maximizes it
// and asks its top band and the work area's edge rows and columns; then gives its placement
// back (win/placement). It drives the map's askers and hands plain results to the findings.
#pragma once
#include <windows.h>
#include "map/ask/hit_map.h"
#include "map/ask/map_askers.h"
#include "win/placement.h"
#include <atomic>
#include <string>
#include <vector>

// The window's top-left corner sits this far beyond the origin's left and top, so that its
// whole rectangle lies at negative x and y.
enum { STATES_NEGATIVE_MARGIN = 100 };

enum WorkSide { SIDE_LEFT, SIDE_TOP, SIDE_RIGHT, SIDE_BOTTOM, SIDE_COUNT };
extern const char* const kWorkSideNames[SIDE_COUNT];  // "left", "top", "right", "bottom"

// Where a state was left: asked through, the window did not get there or stopped answering
// ("(no answer)"), or the user stopped the check before it.
enum StateOutcome { STATE_ANSWERED, STATE_NO_ANSWER, STATE_STOPPED };

struct NegativeState {
    StateOutcome outcome = STATE_STOPPED;
    bool moved = false;     // the window got to rect
    // It answered but did not go there (its WM_WINDOWPOSCHANGING keeps it on the screen): it
    // stays at stayed.
    bool refused = false;
    POINT stayed = {};
    RECT rect = {};         // where it was moved, screen coordinates
    int points = 0;         // points compared
    int differ = 0;         // of them, points whose answer differs from the one where it stood
    bool hasFirst = false;  // the first differing point in reading order, window coordinates
    POINT first = {};
    int code = 0, was = 0;  // its answer at negative coordinates, and where it stood
};

// One caption code's points in the maximized band, and how many of them lie outside the work
// area (a press cannot reach them).
struct BandCode {
    int code;
    int points;
    int offscreen;
};

struct MaximizedState {
    StateOutcome outcome = STATE_STOPPED;
    bool checked = true;  // false: the user cannot maximize the window (reason says why)
    std::string reason;
    bool maximized = false;  // the window got maximized (rect, work and client are measured)
    // It answered but did not take the maximized place: measured where it stands.
    bool refused = false;
    RECT rect = {};          // the maximized window's rectangle, screen coordinates
    RECT work = {};          // its monitor's work area
    RECT client = {};        // its client area, screen coordinates
    int overhang[SIDE_COUNT] = {};  // the client area past the work area, per side (0 where inside)
    bool rtl = false;        // a right-to-left window: its close button is at the left
    POINT corner = {};       // the work area's top-right pixel (top-left for right-to-left)
    int cornerCode = NO_OWN_ANSWER;
    int topRowPoints = 0, topRowCaption = 0, topRowSizing = 0;  // the work area's top row over the window
    int edgesSizing[SIDE_COUNT] = {};  // per work area edge, its points answering a sizing code
    std::vector<BandCode> codes;       // the caption codes of the band, in code order
    // The band's answers (window coordinates of the maximized window: its top rows) and the
    // edges' (screen rectangle per edge, one pixel wide or high, clipped to the window).
    HitMapModel band;
    RECT edgeRect[SIDE_COUNT] = {};
    HitMapModel edge[SIDE_COUNT];
};

// Where the check was when the window went away.
enum StatesStep { STATES_MAPPING, STATES_NEGATIVE, STATES_MAXIMIZED, STATES_RESTORING, STATES_STEP_COUNT };
// "while mapped where it stood", "at negative coordinates", "while maximized", "on its way back"
extern const char* const kStatesStepNames[STATES_STEP_COUNT];

// How far the check is, for its caller's thread to show: the step, and the points of the map
// it asks now (0 while it moves the window; the answers so far wait in asking.ready).
struct StatesProgress {
    std::atomic<int> step{STATES_MAPPING};
    std::atomic<int> total{0};
};

struct StatesFindings {
    // The window went away during the check (destroyed, or its process ended): nothing else
    // here is a finding; goneIn says in which step.
    bool gone = false;
    StatesStep goneIn = STATES_MAPPING;
    NegativeState negative;
    MaximizedState maximized;
    Placement placement;    // the placement given back
    bool restored = false;  // the window got back within the bound
    int asked = 0;          // points asked by the check (its maps' points)
};

// The check, on this thread (which takes the messages other threads send to it while it
// waits). stood: the map of the window where it stands, if it stands normal and that map is
// complete; otherwise (nullptr) the check maps it first. asking.stop stops the check between
// questions; the placement, the z-order and the activation are given back on every path.
// askers: questions in flight (1 for a window of the caller's UI thread, which answers them
// between its own messages). progress, when given, follows the check. fast: each of its maps
// is a fast map.
StatesFindings RunStatesCheck(HWND target, const HitMapModel* stood, ProbeChannel& asking, int askers = MAP_ASKERS,
                              StatesProgress* progress = nullptr, bool fast = false);

// What ended the check without findings, after the window's name ("went away during the
// states check, while maximized (destroyed, or its process ended)"); "" when it had findings.
std::string StatesFailure(const StatesFindings& findings);

// The parts of the check that need no window: the two maps compared point by point; the
// maximized state's counts from its band and edges (rect, work, client, rtl, band and edges
// given).
void CompareNegative(const HitMapModel& stood, const HitMapModel& moved, NegativeState* state);
void SummarizeMaximized(MaximizedState* state);
// The rows the band holds: the overhang above the work area and the rows down to the lowest
// one that answered a caption code where the window stood (at least the screen's top row).
int BandRows(const HitMapModel& stood, const RECT& maximized, const RECT& work);

// The legend's lines on the check, after a heading line.
std::vector<std::string> StatesLines(const StatesFindings& findings);
