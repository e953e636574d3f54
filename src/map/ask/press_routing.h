// Who receives a press at a point of a window: the window itself or one of its descendants,
// found as the system finds the window under the mouse, from that window down. Children
// cover their parent inside its client area, the top of the z-order first; a window takes a
// point only where it is visible and inside its window region; hidden windows, disabled
// children and windows that are both WS_EX_LAYERED and WS_EX_TRANSPARENT take none (the
// press goes on to what lies beneath them), and the children of a disabled or minimized
// window are never reached. A window answering HTTRANSPARENT hands the press on to the window
// beneath it when that one belongs to the same thread (WM_NCHITTEST's documentation), and
// keeps it otherwise.
#pragma once
#include <windows.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// One window of the tree as it was read.
struct PressWindow {
    HWND window = nullptr;
    DWORD thread = 0;
    DWORD style = 0, exStyle = 0;
    RECT rect = {}, client = {};  // screen coordinates
    bool hasRegion = false;
    std::vector<RECT> region;     // the window region's rectangles, window coordinates
    std::vector<int> children;    // indexes into the tree, top of the z-order first
};

// The mapped window (index 0) and its descendants, as read at one moment.
struct PressTree {
    std::vector<PressWindow> windows;
};

// Reads the tree without sending any window a message. A window that goes away meanwhile
// drops out with what lies below it.
PressTree ReadPressTree(HWND root);

// The window takes a press at p (screen) by its own properties: visible, not a disabled
// child, not layered and transparent at once, p inside its rectangle and its region.
bool TakesPressAt(const PressWindow& w, POINT p);

// The windows of the tree that a press at p may reach, in the order the system tries them:
// a window's children (each with its own descendants first) before the window itself,
// siblings top first. The mapped window is always last: outside its own region the press
// leaves the tree, which the map does not follow.
std::vector<int> PressCandidates(const PressTree& tree, POINT p);

// Where a press goes: the receiving window (an index into the tree) and its answer.
struct PressRoute {
    int window = 0;
    int code = 0;
    bool answered = false;
};
// Asks the candidates in turn; ask(index, &code) asks one window and says whether it answered.
PressRoute RoutePress(const PressTree& tree, const std::vector<int>& candidates,
                      const std::function<bool(int, int*)>& ask);

// What a map's question at one point found beyond the mapped window's own answer.
struct PressAnswer {
    HWND receiver = nullptr;  // nullptr: the mapped window itself
    int code = 0;             // the receiver's answer (a window above the mapped one)
    bool answered = false;
};

// The press routing of one map, shared by its askers. The tree is read again once it is
// older than kPressTreeMs, and at once when a window of it has gone, so that each point
// shows what it met when it was asked. A window above the mapped one is asked with the
// map's time-out, and again (kPressTries questions at most) while it is not taken for silent;
// one that has answered nothing for two time-outs is asked no more in this map (its points
// show no answer).
class PressRouter {
public:
    PressRouter(HWND root, UINT timeoutMs);
    PressRouter(const PressRouter&) = delete;
    PressRouter& operator=(const PressRouter&) = delete;
    // At screen point p, the mapped window having answered own (or not).
    PressAnswer Route(POINT p, int own, bool ownAnswered);
    enum { kPressTreeMs = 50, kPressTries = 3 };

private:
    std::shared_ptr<const PressTree> Tree(bool fresh);
    bool Ask(HWND w, POINT p, int* code);
    HWND root_;
    UINT timeoutMs_;
    std::mutex lock_;
    std::shared_ptr<const PressTree> tree_;
    DWORD readAt_ = 0;
    bool reading_ = false;  // an asker reads the tree again
    struct Hearing {
        DWORD lastAnswer;
        bool silent;
    };
    std::map<HWND, Hearing> heard_;
};
