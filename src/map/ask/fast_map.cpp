// The fast map's plan: the lattice, the bands, the subdivision and the inference. It asks no
// window; the askers (map_askers) ask its batches.
#include "map/ask/fast_map.h"
#include "inspect/hit_codes.h"

namespace {

// The codes that make a title bar, and those that size a window.
bool CaptionCode(int code)
{
    return code == HTCAPTION || code == HTSYSMENU || code == HTMINBUTTON || code == HTMAXBUTTON ||
           code == HTCLOSE || code == HTHELP;
}

bool SizingCode(int code)
{
    return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }

}  // namespace

bool SameAnswers(const MapProbe& a, const MapProbe& b)
{
    return a.answered == b.answered && (!a.answered || a.own == b.own) && a.dwp == b.dwp &&
           a.pressPending == b.pressPending &&
           (a.pressPending || (a.receiver == b.receiver && a.pressAnswered == b.pressAnswered &&
                               (!a.receiver || !a.pressAnswered || a.press == b.press)));
}

FastMapPlan::FastMapPlan(int width, int height, const std::vector<RECT>& always)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), always_(always)
{
    key_.assign((size_t)width_ * height_, NOT_ASKED);
    inferred_.assign((size_t)width_ * height_, -1);
}

void FastMapPlan::Request(int x, int y, std::vector<POINT>* batch)
{
    int& k = key_[(size_t)y * width_ + x];
    if (k != NOT_ASKED)
        return;
    k = REQUESTED;
    batch->push_back(POINT{x, y});
}

void FastMapPlan::RequestRect(RECT r, std::vector<POINT>* batch)
{
    r.left = Max(r.left, 0);
    r.top = Max(r.top, 0);
    r.right = Min(r.right, width_);
    r.bottom = Min(r.bottom, height_);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            Request(x, y, batch);
}

// Ring k: the points k from the nearest edge of the window.
void FastMapPlan::RequestRing(int k, std::vector<POINT>* batch)
{
    const int l = k, t = k, r = width_ - 1 - k, b = height_ - 1 - k;
    if (l > r || t > b)
        return;
    for (int x = l; x <= r; ++x) {
        Request(x, t, batch);
        Request(x, b, batch);
    }
    for (int y = t; y <= b; ++y) {
        Request(l, y, batch);
        Request(r, y, batch);
    }
}

int FastMapPlan::OwnAnswerAt(size_t i) const
{
    const int k = key_[i];
    if (k < 0 || !answers_[k].answered)
        return NO_OWN_ANSWER;
    return answers_[k].own;
}

int FastMapPlan::DeepestSizingRing() const
{
    int deepest = -1;
    for (int k = 0; k < rings_; ++k) {
        const int l = k, t = k, r = width_ - 1 - k, b = height_ - 1 - k;
        if (l > r || t > b)
            break;
        bool sizing = false;
        for (int x = l; x <= r && !sizing; ++x)
            sizing = SizingCode(OwnAnswerAt((size_t)t * width_ + x)) || SizingCode(OwnAnswerAt((size_t)b * width_ + x));
        for (int y = t; y <= b && !sizing; ++y)
            sizing = SizingCode(OwnAnswerAt((size_t)y * width_ + l)) || SizingCode(OwnAnswerAt((size_t)y * width_ + r));
        if (sizing)
            deepest = k;
    }
    return deepest;
}

int FastMapPlan::LowestCaptionRow() const
{
    for (int y = height_ - 1; y >= 0; --y)
        for (int x = 0; x < width_; ++x)
            if (CaptionCode(OwnAnswerAt((size_t)y * width_ + x)))
                return y;
    return -1;
}

std::vector<POINT> FastMapPlan::NextPoints()
{
    std::vector<POINT> batch;
    if (!width_ || !height_)
        return batch;
    if (!started_) {
        started_ = true;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const bool line = x % FAST_MAP_LINE_SPACING == 0 || y % FAST_MAP_LINE_SPACING == 0 ||
                                  x == width_ - 1 || y == height_ - 1;
                const bool point = x % FAST_MAP_POINT_SPACING == 0 && y % FAST_MAP_POINT_SPACING == 0;
                if (line || point)
                    Request(x, y, &batch);
            }
        for (rings_ = 0; rings_ <= FAST_MAP_MARGIN; ++rings_)
            RequestRing(rings_, &batch);
        for (const RECT& r : always_)
            RequestRect(RECT{r.left - FAST_MAP_MARGIN, r.top - FAST_MAP_MARGIN, r.right + FAST_MAP_MARGIN,
                             r.bottom + FAST_MAP_MARGIN},
                        &batch);
        return batch;
    }
    // The outer band grows while its innermost rings answer a sizing code.
    const int ringsWanted = DeepestSizingRing() + 1 + FAST_MAP_MARGIN;
    const int ringsMost = (Min(width_, height_) + 1) / 2;
    while (rings_ < ringsWanted && rings_ < ringsMost)
        RequestRing(rings_++, &batch);
    // The title-bar band grows while any point asked lower answers a caption code.
    const int lowest = LowestCaptionRow();
    const int rowsWanted = lowest < 0 ? 0 : Min(lowest + 1 + FAST_MAP_MARGIN, height_);
    if (titleRows_ < rowsWanted) {
        RequestRect(RECT{0, titleRows_, width_, rowsWanted}, &batch);
        titleRows_ = rowsWanted;
    }
    if (!batch.empty())
        return batch;
    Subdivide(&batch);
    return batch;
}

void FastMapPlan::Take(const MapProbe& answer)
{
    if (answer.x < 0 || answer.y < 0 || answer.x >= width_ || answer.y >= height_)
        return;
    int& k = key_[(size_t)answer.y * width_ + answer.x];
    if (k >= 0)
        return;
    size_t found = 0;
    while (found < answers_.size() && !SameAnswers(answers_[found], answer))
        ++found;
    if (found == answers_.size()) {
        answers_.push_back(answer);
        answers_.back().step = 1;
        answers_.back().inferred = false;
    }
    k = (int)found;
    ++asked_;
}

void FastMapPlan::Subdivide(std::vector<POINT>* batch)
{
    // Patches: points not asked, connected side by side or corner to corner, so that a region
    // of answers connected either way is met wherever it touches a point asked. seen marks the
    // points of patches met in this pass.
    // A pass starts afresh: a point asked since the last one may split a patch inferred then.
    inferred_.assign(key_.size(), -1);
    std::vector<unsigned char> seen(key_.size(), 0);
    std::vector<size_t> patch, stack;
    for (size_t start = 0; start < key_.size(); ++start) {
        if (key_[start] != NOT_ASKED || seen[start])
            continue;
        patch.clear();
        stack.assign(1, start);
        seen[start] = 1;
        int neighbour = -1;  // the answers of the asked neighbours, while all alike
        bool mixed = false;
        int minX = width_, minY = height_, maxX = -1, maxY = -1;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            patch.push_back(i);
            const int x = (int)(i % width_), y = (int)(i / width_);
            minX = Min(minX, x);
            maxX = Max(maxX, x);
            minY = Min(minY, y);
            maxY = Max(maxY, y);
            const POINT next[8] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1},
                                   {x - 1, y - 1}, {x + 1, y - 1}, {x - 1, y + 1}, {x + 1, y + 1}};
            for (const POINT& n : next) {
                if (n.x < 0 || n.y < 0 || n.x >= width_ || n.y >= height_)
                    continue;
                const size_t j = (size_t)n.y * width_ + n.x;
                const int k = key_[j];
                if (k == NOT_ASKED) {
                    if (!seen[j]) {
                        seen[j] = 1;
                        stack.push_back(j);
                    }
                    continue;
                }
                // REQUESTED never reaches here once every batch is answered; counted as
                // unlike anything, so that a point left without an answer is asked about.
                if (k < 0 || (neighbour >= 0 && k != neighbour))
                    mixed = true;
                else
                    neighbour = k;
            }
        }
        if (!mixed && neighbour >= 0) {
            for (size_t i : patch)
                inferred_[i] = neighbour;
            continue;
        }
        // The middle column and row of the patch split it; every column and row between its
        // ends holds a point of it, so each pass asks at least one.
        const int midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
        for (size_t i : patch) {
            const int x = (int)(i % width_), y = (int)(i / width_);
            if (x == midX || y == midY)
                Request(x, y, batch);
        }
    }
}

std::vector<MapProbe> FastMapPlan::Inferred() const
{
    std::vector<MapProbe> probes;
    for (size_t i = 0; i < key_.size(); ++i) {
        if (key_[i] != NOT_ASKED || inferred_[i] < 0)
            continue;
        MapProbe p = answers_[inferred_[i]];
        p.x = (int)(i % width_);
        p.y = (int)(i / width_);
        p.step = 1;
        p.inferred = true;
        probes.push_back(p);
    }
    return probes;
}
