// The states check's logic without moving a window: the two maps compared point by point,
// the maximized state's counts from its band and edges (mirrored for right-to-left), the
// band's rows, and the legend's lines as they read.
#include "map/checks/states_check.h"
#include "support/support.h"
#include <functional>

namespace {

HitMapModel Answers(int w, int h, const std::function<int(int, int)>& own)
{
    HitMapModel m;
    m.Reset(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.Apply(MapProbe{x, y, 1, own(x, y), HTNOWHERE, true});
    return m;
}

// A custom title bar of a window w wide, read from its own edges: sizing codes b pixels in,
// then a 32-row caption band with the close button 46 wide at its right end.
int TitleBar(int w, int h, int b, int x, int y)
{
    bool left = x < b, right = x >= w - b, top = y < b, bottom = y >= h - b;
    if (top && right) return HTTOPRIGHT;
    if (top && left) return HTTOPLEFT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    if (y < 32) return w - x <= 46 ? HTCLOSE : HTCAPTION;
    return HTCLIENT;
}

}  // namespace

// Points that answer differently at negative coordinates are counted and the first in reading
// order named with both answers; points either map lacks an answer for are not differences.
TEST(StatesCheck, NegativeComparesPointByPoint)
{
    const struct {
        const char* what;
        std::function<int(int, int)> moved;
        int differ;
        POINT first;
    } cases[] = {
        {"the same everywhere", [](int, int) { return HTCAPTION; }, 0, {0, 0}},
        {"nowhere below row 8 from x 10", [](int x, int y) { return y > 8 || (y == 8 && x >= 10) ? HTNOWHERE : HTCAPTION; },
         20 * 11 + 10, {10, 8}},
        {"unanswered points are not differences",
         [](int x, int y) { return x == 3 ? NO_OWN_ANSWER : y == 19 && x == 19 ? HTCLIENT : HTCAPTION; }, 1, {19, 19}},
    };
    const HitMapModel stood = Answers(20, 20, [](int, int) { return HTCAPTION; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HitMapModel moved;
        moved.Reset(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                int code = c.moved(x, y);
                moved.Apply(MapProbe{x, y, 1, code == NO_OWN_ANSWER ? 0 : code, 0, code != NO_OWN_ANSWER});
            }
        NegativeState n;
        CompareNegative(stood, moved, &n);
        EXPECT_EQ(n.points, 400);
        EXPECT_EQ(n.differ, c.differ);
        EXPECT_EQ(n.hasFirst, c.differ > 0);
        if (c.differ) {
            EXPECT_EQ(n.first.x, c.first.x);
            EXPECT_EQ(n.first.y, c.first.y);
            EXPECT_EQ(n.was, HTCAPTION);
            EXPECT_EQ(n.code, c.moved(c.first.x, c.first.y));
        }
    }
}

// The band reaches from the window's top edge down to the lowest caption row where it stood,
// plus the rows above the work area.
TEST(StatesCheck, BandRowsAreTheCaptionRowsPlusTheOverhang)
{
    const HitMapModel stood = Answers(300, 200, [](int x, int y) { return TitleBar(300, 200, 8, x, y); });
    EXPECT_EQ(BandRows(stood, RECT{-4, -4, 1284, 1028}, RECT{0, 0, 1280, 1024}), 36);
    EXPECT_EQ(BandRows(stood, RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 1024}), 32);
    const HitMapModel client = Answers(300, 200, [](int, int) { return HTCLIENT; });
    EXPECT_EQ(BandRows(client, RECT{-4, -4, 1284, 1028}, RECT{0, 0, 1280, 1024}), 5);
}

// A frame that spills past a 1280 x 1024 work area by 4 pixels a side: the overhang per side,
// the corner answering HTTOPRIGHT (HTTOPLEFT, read at the top-left pixel, for a right-to-left
// window), the top row's caption and sizing points, the edges' sizing points, the close
// button's off-screen rows; and the legend's lines for it.
TEST(StatesCheck, MaximizedCountsFromTheBandAndTheEdges)
{
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        MaximizedState m;
        m.rect = RECT{-4, -4, 1284, 1028};
        m.work = RECT{0, 0, 1280, 1024};
        m.client = m.rect;
        m.rtl = rtl;
        const int w = 1288, h = 1032;
        // Mirrored, the frame answers in screen terms: its top-left corner sizes from the top left.
        auto answer = [&](int x, int y) {
            int code = TitleBar(w, h, 8, rtl ? w - 1 - x : x, y);
            return !rtl ? code : code == HTTOPRIGHT ? HTTOPLEFT : code == HTTOPLEFT ? HTTOPRIGHT : code;
        };
        m.band = Answers(w, 36, answer);
        const RECT edges[SIDE_COUNT] = {{0, 0, 1, 1024}, {0, 0, 1280, 1}, {1279, 0, 1280, 1024}, {0, 1023, 1280, 1024}};
        for (int side = 0; side < SIDE_COUNT; ++side) {
            const RECT& e = edges[side];
            m.edgeRect[side] = e;
            m.edge[side] = Answers(e.right - e.left, e.bottom - e.top,
                                   [&](int x, int y) { return answer(e.left + x + 4, e.top + y + 4); });
        }
        SummarizeMaximized(&m);
        for (int side = 0; side < SIDE_COUNT; ++side)
            EXPECT_EQ(m.overhang[side], 4) << kWorkSideNames[side];
        EXPECT_EQ(m.corner.x, rtl ? 0 : 1279);
        EXPECT_EQ(m.corner.y, 0);
        EXPECT_EQ(m.cornerCode, rtl ? HTTOPLEFT : HTTOPRIGHT);
        EXPECT_EQ(m.topRowPoints, 1280);
        // The top row is row 4 of the window: sizing codes all along it (HTTOP between the corners).
        EXPECT_EQ(m.topRowSizing, 1280);
        EXPECT_EQ(m.topRowCaption, 0);
        // Each edge runs 4 pixels in from the window's edge, inside its 8-pixel sizing band.
        EXPECT_EQ(m.edgesSizing[SIDE_LEFT], 1024);
        EXPECT_EQ(m.edgesSizing[SIDE_BOTTOM], 1280);
        ASSERT_EQ(m.codes.size(), 2u);
        EXPECT_EQ(m.codes[0].code, HTCAPTION);
        EXPECT_EQ(m.codes[1].code, HTCLOSE);
        // The close button: 46 - 8 columns of it below the sizing rows 8..31; 4 columns past the
        // right edge (none of its rows is above the screen: the sizing band covers rows 0..7).
        EXPECT_EQ(m.codes[1].points, 38 * 24);
        EXPECT_EQ(m.codes[1].offscreen, 0);

        StatesFindings f;
        f.maximized = m;
        f.maximized.outcome = STATE_ANSWERED;
        f.negative.outcome = STATE_ANSWERED;
        f.negative.points = 60000;
        f.negative.differ = 59412;
        f.negative.hasFirst = true;
        f.negative.first = POINT{10, 8};
        f.negative.code = HTNOWHERE;
        f.negative.was = HTCAPTION;
        f.placement.rect = RECT{100, 100, 400, 300};
        f.restored = true;
        std::vector<std::string> lines = StatesLines(f);
        const std::string dash = " \xE2\x80\x94 ";
        std::vector<std::string> expected = {
            "states (the window moved, maximized and put back):",
            "at negative coordinates (a monitor left of or above the main one): 59412 of 60000 points answer "
            "differently (first at (10, 8): HTNOWHERE there, HTCAPTION here)" + dash +
                "is the point read with LOWORD/HIWORD instead of GET_X_LPARAM/GET_Y_LPARAM?",
            "maximized at [-4, -4, 1284, 1028], work area [0, 0, 1280, 1024]:",
            "  client area past the screen: 4 left, 4 top, 4 right, 4 bottom" + dash +
                "the top 4 rows of the title bar are off the screen",
            std::string("  the screen's ") + (rtl ? "top-left" : "top-right") + " pixel answers " +
                (rtl ? "HTTOPLEFT" : "HTTOPRIGHT") + ": a press there does nothing, a maximized window is not sized",
            "  the screen's top row over the window: 1280 points, 0 answer the caption or a caption button, 1280 a sizing code",
            "  the work area's edges, points answering a sizing code (none of them sizes a maximized window): "
            "1024 left, 1280 top, 1024 right, 1280 bottom",
        };
        char line[160];
        for (const BandCode& b : m.codes) {
            wsprintfA(line, "  %s on %d points of the top band, %d of them off the screen",
                      b.code == HTCAPTION ? "HTCAPTION" : "HTCLOSE", b.points, b.offscreen);
            expected.push_back(line);
        }
        expected.push_back("restored to [100, 100, 400, 300], normal");
        EXPECT_EQ(lines, expected);
    }
}

// Lines for a sound frame, an unchecked maximize, states without an answer and a window that
// did not get back within the bound.
TEST(StatesCheck, LinesOfTheOtherOutcomes)
{
    StatesFindings f;
    f.negative.outcome = STATE_ANSWERED;
    f.negative.points = 60000;
    f.maximized.checked = false;
    f.maximized.reason = "the window has no WS_MAXIMIZEBOX: the user cannot maximize it";
    f.placement.rect = RECT{100, 100, 400, 300};
    f.placement.show = PLACEMENT_MAXIMIZED;
    f.restored = true;
    std::vector<std::string> lines = StatesLines(f);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "at negative coordinates (a monitor left of or above the main one): the same answers on all 60000 points");
    EXPECT_EQ(lines[2], "maximized: not checked: the window has no WS_MAXIMIZEBOX: the user cannot maximize it");
    EXPECT_EQ(lines[3], "restored to [100, 100, 400, 300], maximized");

    f.negative.outcome = STATE_NO_ANSWER;
    f.maximized = MaximizedState();
    f.maximized.outcome = STATE_NO_ANSWER;
    f.restored = false;
    lines = StatesLines(f);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "at negative coordinates (a monitor left of or above the main one): (no answer)");
    EXPECT_EQ(lines[2], "maximized: (no answer)");
    EXPECT_EQ(lines[3], "not back at [100, 100, 400, 300], maximized within 1000 ms: the way back is queued, and the "
                        "window takes it when it answers again");
}
