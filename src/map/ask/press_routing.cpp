#include "map/ask/press_routing.h"
#include "inspect/hit_codes.h"
#include "win/gdi.h"
#include "win/geometry.h"

namespace {

// A tree deeper or wider than this is read no further (a window that keeps making children).
enum { kMaxPressWindows = 4096, kMaxDepth = 64 };

void ReadRegion(HWND w, PressWindow& into)
{
    ScopedRgn rgn(CreateRectRgn(0, 0, 0, 0));
    if (!rgn || GetWindowRgn(w, rgn) == ERROR)
        return;
    DWORD size = GetRegionData(rgn, 0, nullptr);
    if (!size)
        return;
    std::vector<BYTE> data(size);
    RGNDATA* rd = (RGNDATA*)data.data();
    if (!GetRegionData(rgn, size, rd))
        return;
    into.hasRegion = true;
    const RECT* rects = (const RECT*)rd->Buffer;
    into.region.assign(rects, rects + rd->rdh.nCount);
}

RECT ClientOnScreen(HWND w)
{
    RECT c = {};
    GetClientRect(w, &c);
    POINT a = {c.left, c.top}, b = {c.right, c.bottom};
    ClientToScreen(w, &a);
    ClientToScreen(w, &b);
    // A right-to-left window maps its client rectangle mirrored.
    return RECT{a.x < b.x ? a.x : b.x, a.y, a.x < b.x ? b.x : a.x, b.y};
}

// Reads w into the tree, then its children top first; returns w's index, -1 when it has gone.
int ReadWindow(HWND w, PressTree& tree, int depth)
{
    PressWindow pw;
    pw.window = w;
    pw.thread = GetWindowThreadProcessId(w, nullptr);
    if (!pw.thread || !GetWindowRect(w, &pw.rect))
        return -1;
    pw.style = (DWORD)GetWindowLongA(w, GWL_STYLE);
    pw.exStyle = (DWORD)GetWindowLongA(w, GWL_EXSTYLE);
    pw.client = ClientOnScreen(w);
    ReadRegion(w, pw);
    const int index = (int)tree.windows.size();
    tree.windows.push_back(pw);
    if (depth >= kMaxDepth)
        return index;
    for (HWND c = GetWindow(w, GW_CHILD); c && tree.windows.size() < kMaxPressWindows; c = GetWindow(c, GW_HWNDNEXT)) {
        int child = ReadWindow(c, tree, depth + 1);
        if (child >= 0)
            tree.windows[index].children.push_back(child);
    }
    return index;
}

bool InRegion(const PressWindow& w, POINT p)
{
    if (!w.hasRegion)
        return true;
    const int x = p.x - w.rect.left, y = p.y - w.rect.top;
    for (const RECT& r : w.region)
        if (PointInRect(r, x, y))
            return true;
    return false;
}

// The window's descendants that p reaches, then the window (which takes p already).
void Collect(const PressTree& tree, int index, POINT p, std::vector<int>& out)
{
    const PressWindow& w = tree.windows[index];
    if (!(w.style & (WS_DISABLED | WS_MINIMIZE)) && PointInRect(w.client, p.x, p.y))
        for (int child : w.children)
            if (TakesPressAt(tree.windows[child], p))
                Collect(tree, child, p, out);
    out.push_back(index);
}

}  // namespace

PressTree ReadPressTree(HWND root)
{
    PressTree tree;
    ReadWindow(root, tree, 0);
    return tree;
}

bool TakesPressAt(const PressWindow& w, POINT p)
{
    if (!(w.style & WS_VISIBLE))
        return false;
    if ((w.style & (WS_CHILD | WS_POPUP | WS_DISABLED)) == (WS_CHILD | WS_DISABLED))
        return false;
    if ((w.exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT))
        return false;
    return PointInRect(w.rect, p.x, p.y) && InRegion(w, p);
}

std::vector<int> PressCandidates(const PressTree& tree, POINT p)
{
    std::vector<int> out;
    if (!tree.windows.empty())
        Collect(tree, 0, p, out);
    return out;
}

PressRoute RoutePress(const PressTree& tree, const std::vector<int>& candidates, const std::function<bool(int, int*)>& ask)
{
    PressRoute route;
    for (size_t i = 0; i < candidates.size(); ++i) {
        route.window = candidates[i];
        route.answered = ask(route.window, &route.code);
        if (!route.answered || route.code != HTTRANSPARENT || i + 1 == candidates.size())
            break;
        // HTTRANSPARENT hands on only to a window of the same thread.
        if (tree.windows[candidates[i + 1]].thread != tree.windows[route.window].thread)
            break;
    }
    return route;
}

// ---- the router of one map ----

PressRouter::PressRouter(HWND root, UINT timeoutMs) : root_(root), timeoutMs_(timeoutMs) {}

std::shared_ptr<const PressTree> PressRouter::Tree(bool fresh)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        // One asker reads the tree again while the others go on with the one they have: a
        // reading costs 1.3 to 2.2 ms under Wine 8 (a dozen server calls per window), and the
        // askers, finding it old at the same moment, all read it at once.
        if (tree_ && !fresh && (GetTickCount() - readAt_ < kPressTreeMs || reading_))
            return tree_;
        reading_ = true;
    }
    auto tree = std::make_shared<const PressTree>(ReadPressTree(root_));
    std::lock_guard<std::mutex> hold(lock_);
    tree_ = tree;
    readAt_ = GetTickCount();
    reading_ = false;
    return tree_;
}

bool PressRouter::Ask(HWND w, POINT p, int* code)
{
    // A question that timed out while the window is not yet taken for silent is asked again
    // (a busy moment, as a thread just started has): a point shows no answer only where the
    // window gave none.
    for (int tries = 0; tries < kPressTries; ++tries) {
        const DWORD start = GetTickCount();
        {
            std::lock_guard<std::mutex> hold(lock_);
            auto found = heard_.find(w);
            if (found == heard_.end())
                heard_[w] = Hearing{start, false};
            else if (found->second.silent)
                return false;
        }
        bool answered = AskOwnHitTest(w, PackPoint(p), timeoutMs_, code);
        std::lock_guard<std::mutex> hold(lock_);
        Hearing& h = heard_[w];
        const DWORD now = GetTickCount();
        if (answered) {
            h.lastAnswer = now;
            return true;
        }
        if (now - h.lastAnswer >= 2 * timeoutMs_) {
            h.silent = true;
            return false;
        }
        if (!IsWindow(w))
            return false;
    }
    return false;
}

PressAnswer PressRouter::Route(POINT p, int own, bool ownAnswered)
{
    PressAnswer answer;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::shared_ptr<const PressTree> tree = Tree(attempt > 0);
        std::vector<int> candidates = PressCandidates(*tree, p);
        if (candidates.size() <= 1)
            return answer;
        bool gone = false;
        PressRoute route = RoutePress(*tree, candidates, [&](int index, int* code) {
            if (index == 0) {
                *code = own;
                return ownAnswered;
            }
            HWND w = tree->windows[index].window;
            bool answered = Ask(w, p, code);
            gone = gone || (!answered && !IsWindow(w));
            return answered;
        });
        // A window that went away since the tree was read: the point is routed again on a
        // fresh tree, once.
        if (gone && attempt == 0)
            continue;
        if (route.window != 0) {
            answer.receiver = tree->windows[route.window].window;
            answer.code = route.code;
            answer.answered = route.answered;
        }
        return answer;
    }
    return answer;
}
