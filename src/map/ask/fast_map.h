// The fast map: it asks where the answers can change and infers the rest. A hit-test map is a
// handful of regions, and nearly every question of the exact map asks what its neighbours
// already said. This plan decides which points to ask, batch by batch, from the answers so far:
//
// - the lattice: every row and column that is a multiple of FAST_MAP_LINE_SPACING (and the last
//   row and column), asked whole, and between them every point whose x and y are multiples of
//   FAST_MAP_POINT_SPACING;
// - the parts custom frames get wrong, asked whole: the outer band, ring by ring inward from
//   the window's edge, as deep as any ring answers a sizing code plus FAST_MAP_MARGIN rings; the
//   title-bar band, the top rows down to the lowest row where any point asked answers a caption
//   code plus FAST_MAP_MARGIN rows; and the rectangles the caller names (the system's caption
//   buttons, the press view's receiver edges), each widened by FAST_MAP_MARGIN;
// - then, wherever points not asked touch asked neighbours that disagree, the middle row and
//   column of such a patch, again and again, down to single points.
//
// A patch of points not asked whose asked neighbours all agree takes their answers. So every
// point is exact whose region (the points connected to it, side by side or corner to corner,
// that answer alike) reaches any point that was asked; a region that reaches none lies inside one patch, between two lattice lines
// and clear of the 16-pixel points: smaller than the line spacing both ways and missing every
// lattice point. Such a feature may be missed.
#pragma once
#include <windows.h>
#include "map/ask/hit_map.h"
#include <vector>

enum {
    FAST_MAP_LINE_SPACING = 64,
    FAST_MAP_POINT_SPACING = 16,
    FAST_MAP_MARGIN = 3,
};

// The answers the fast map compares: every field a view shows (own, default, answered, and
// where a press goes once routed).
bool SameAnswers(const MapProbe& a, const MapProbe& b);

class FastMapPlan {
public:
    // A width x height window; always: rectangles (window coordinates) asked whole, widened by
    // the margin and clipped to the window.
    FastMapPlan(int width, int height, const std::vector<RECT>& always = {});
    // The points to ask next, row by row; empty once every point not asked is inferred. Each
    // call after the first expects the answers of the points it gave before (Take).
    std::vector<POINT> NextPoints();
    // The answers at one point given by NextPoints (its x and y say which).
    void Take(const MapProbe& answer);
    // Once NextPoints is empty: every point not asked, with the answers of its asked
    // neighbours, marked inferred, row by row.
    std::vector<MapProbe> Inferred() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Asked() const { return asked_; }
    // Rings of the outer band and rows of the title-bar band asked whole so far.
    int BandRings() const { return rings_; }
    int TitleRows() const { return titleRows_; }
    // Whether the point was (or is to be) asked.
    bool AskedAt(int x, int y) const { return key_[(size_t)y * width_ + x] != NOT_ASKED; }

private:
    enum { NOT_ASKED = -1, REQUESTED = -2 };
    // Marks a point to ask in the batch under way.
    void Request(int x, int y, std::vector<POINT>* batch);
    void RequestRect(RECT r, std::vector<POINT>* batch);
    void RequestRing(int ring, std::vector<POINT>* batch);
    int DeepestSizingRing() const;
    int LowestCaptionRow() const;
    // One pass over the patches not asked: the mixed ones get their middle row and column
    // asked, the others are inferred.
    void Subdivide(std::vector<POINT>* batch);
    int OwnAnswerAt(size_t i) const;

    int width_, height_;
    std::vector<RECT> always_;
    bool started_ = false;
    int rings_ = 0, titleRows_ = 0;
    int asked_ = 0;
    // Per point: an index into answers_ (the point's answers), NOT_ASKED, or REQUESTED.
    std::vector<int> key_;
    // Per point not asked: the index into answers_ it was given; -1 until then.
    std::vector<int> inferred_;
    std::vector<MapProbe> answers_;  // the distinct answers met
};
