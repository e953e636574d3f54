// The rare code search on real windows: where it stops, what row 0 shows at once, which
// codes count, where it starts, and how Esc, a hung target and a dying target end it.
#include "support/support.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "table/rare_search.h"
#include "table/table_input.h"
#include "win/feedback.h"

namespace {

int g_paints;
WNDPROC g_mainProc;
LRESULT CALLBACK CountPaints(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT)
        ++g_paints;
    return CallWindowProcA(g_mainProc, w, msg, wp, lp);
}

class RareSearchTest : public TargetTest {
protected:
    void SetUp() override
    {
        TargetTest::SetUp();
        PlaceCursor(1200, 1000);
        beeps_ = BeepCount();
    }
    void TearDown() override
    {
        if (g_mainProc && IsWindow(main_))
            SetWindowLongPtrA(main_, GWLP_WNDPROC, (LONG_PTR)g_mainProc);
        g_mainProc = nullptr;
        TargetTest::TearDown();
    }
    HWND Target(const std::vector<HitArea>& areas, int width = 30, int height = 20)
    {
        return Made(CreatePopup(700, 100, width, height, areas));
    }
    void CountMainPaints()
    {
        g_paints = 0;
        g_mainProc = (WNDPROC)SetWindowLongPtrA(main_, GWLP_WNDPROC, (LONG_PTR)CountPaints);
    }
    long NewBeeps() const { return BeepCount() - beeps_; }
    long beeps_ = 0;
};

#define EXPECT_CURSOR_AT(X, Y)      \
    do {                            \
        POINT at_ = CursorPos();       \
        EXPECT_EQ(at_.x, (X));      \
        EXPECT_EQ(at_.y, (Y));      \
    } while (0)

}  // namespace

TEST_F(RareSearchTest, StopsAtTheFirstRarePixelAndRowZeroShowsItAtOnce)
{
    HWND target = Target({{{10, 5, 15, 8}, 100}});
    ASSERT_GT(TableRect.right, 0) << "the table was painted";
    const RECT row0 = {TableRect.left, TableRect.top, TableRect.right, TableRect.top + 16};
    // What the window shows, read from its own DC: Wine copies those bits on to the X screen
    // only once a thread of the process goes idle (or at EndPaint when the last idle moment
    // is 50 ms old), as Windows composes them at its next frame.
    Capture before = GrabClientDc(main_);
    CountMainPaints();

    FindRareCode(main_, target, TP_LABSTATIC);

    EXPECT_EQ(RareCode, 100);
    EXPECT_CURSOR_AT(710, 105);
    EXPECT_EQ(NewBeeps(), 0);
    // Painted before returning, with nothing pumped: the window already shows " <100>".
    EXPECT_GT(g_paints, 0);
    Capture shown = GrabClientDc(main_);
    Capture painted = PrintClient(main_);
    int changed = 0, mismatches = 0;
    for (int y = row0.top; y < row0.bottom; ++y)
        for (int x = row0.left; x < row0.right; ++x) {
            changed += shown.at(x, y) != before.at(x, y);
            mismatches += shown.at(x, y) != painted.at(x, y);
        }
    EXPECT_GT(changed, 0) << "row 0 changed in the window";
    EXPECT_EQ(mismatches, 0) << "the window shows the table as painted with RareCode 100";
}

TEST_F(RareSearchTest, AgainFromThereItPassesTheSameCodeAndFindsTheNextOrBeeps)
{
    HWND target = Target({{{10, 5, 15, 8}, 100}, {{20, 12, 25, 14}, 100}, {{3, 16, 6, 18}, -5}});
    FindRareCode(main_, target, TP_LABSTATIC);
    ASSERT_EQ(RareCode, 100);
    EXPECT_CURSOR_AT(710, 105);

    // Past the rest of the first 100s and all of the second.
    FindRareCode(main_, target, TP_OUTSIDE);
    EXPECT_EQ(RareCode, -5);
    EXPECT_CURSOR_AT(703, 116);
    EXPECT_EQ(NewBeeps(), 0);

    // Only -5s are left: a beep on the last pixel, RareCode kept.
    FindRareCode(main_, target, TP_OUTSIDE);
    EXPECT_EQ(RareCode, -5);
    EXPECT_EQ(NewBeeps(), 1);
    EXPECT_CURSOR_AT(729, 119);
}

TEST_F(RareSearchTest, WhichCodesAreFinds)
{
    const struct {
        int code;
        bool find;
    } cases[] = {
        {19, true},  {21, false}, {-2, false}, {-1, false}, {0, false}, {20, false},
        {22, true},  {-3, true},  {0x7FFFFFFF, true}, {(int)0x80000000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        RareCode = 0;
        long beeps = BeepCount();
        // Small, so that the walks without a find stay short.
        HWND target = Target({{{5, 5, 6, 6}, c.code}}, 10, 8);
        FindRareCode(main_, target, TP_LABSTATIC);
        if (c.find) {
            EXPECT_EQ(RareCode, c.code);
            EXPECT_CURSOR_AT(705, 105);
            EXPECT_EQ(BeepCount(), beeps);
        } else {
            EXPECT_EQ(RareCode, 0);
            EXPECT_CURSOR_AT(709, 107);
            EXPECT_EQ(BeepCount(), beeps + 1);
        }
        DestroyWindow(target);
    }
}

TEST_F(RareSearchTest, AnswerEqualToRareCodeIsPassedOver)
{
    RareCode = 100;
    HWND target = Target({{{5, 5, 6, 6}, 100}, {{8, 5, 9, 6}, 200}});
    FindRareCode(main_, target, TP_LABSTATIC);
    EXPECT_EQ(RareCode, 200);
    EXPECT_CURSOR_AT(708, 105);
}

TEST_F(RareSearchTest, StartsAtTheCursorOrAtTheCorner)
{
    // A before the cursor, B on the cursor's row left of it, C after it.
    const std::vector<HitArea> areas = {{{2, 2, 4, 4}, 100}, {{5, 10, 6, 11}, 400}, {{20, 15, 22, 16}, 300}};
    const struct {
        const char* name;
        int start;
        POINT cursor;
        int found;
        POINT at;
    } cases[] = {
        {"from the cursor", TP_OUTSIDE, {715, 110}, 300, {720, 115}},
        {"any selector but the lab static", TP_CODEROW, {715, 110}, 300, {720, 115}},
        {"from the corner", TP_LABSTATIC, {715, 110}, 100, {702, 102}},
        {"cursor at the corner itself", TP_OUTSIDE, {700, 100}, 100, {702, 102}},
        // Outside the rectangle the walk starts where reading order puts the cursor.
        {"above and left", TP_OUTSIDE, {650, 50}, 100, {702, 102}},
        {"left of row 10", TP_OUTSIDE, {650, 110}, 400, {705, 110}},
        {"right of row 10", TP_OUTSIDE, {800, 110}, 300, {720, 115}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RareCode = 0;
        HWND target = Target(areas);
        ASSERT_TRUE(PlaceCursor(c.cursor.x, c.cursor.y));
        FindRareCode(main_, target, c.start);
        EXPECT_EQ(RareCode, c.found);
        EXPECT_CURSOR_AT(c.at.x, c.at.y);
        DestroyWindow(target);
    }
    EXPECT_EQ(NewBeeps(), 0);
}

TEST_F(RareSearchTest, NothingToWalkBeeps)
{
    const struct {
        const char* name;
        int width, height;
        POINT cursor;
        int start;
    } cases[] = {
        {"height zero", 30, 0, {1200, 1000}, TP_LABSTATIC},
        {"width zero", 0, 20, {1200, 1000}, TP_LABSTATIC},
        {"cursor below the rectangle", 30, 20, {710, 300}, TP_OUTSIDE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long beeps = BeepCount();
        HWND target = Target({{{0, 0, 30, 20}, 100}}, c.width, c.height);
        ASSERT_TRUE(PlaceCursor(c.cursor.x, c.cursor.y));
        int probes = ScriptedMessageCount(target, WM_NCHITTEST);
        FindRareCode(main_, target, c.start);
        EXPECT_EQ(ScriptedMessageCount(target, WM_NCHITTEST), probes);
        EXPECT_EQ(BeepCount(), beeps + 1);
        EXPECT_EQ(RareCode, 0);
        EXPECT_CURSOR_AT(c.cursor.x, c.cursor.y);
        DestroyWindow(target);
    }
}

TEST_F(RareSearchTest, EscStopsSilentlyAfterTheRow)
{
    HWND target = Target({{{5, 5, 6, 6}, 100}});
    InputShield shield(RECT{690, 90, 740, 130});
    Flush();
    KeyDown(VK_ESCAPE);
    FindRareCode(main_, target, TP_LABSTATIC);
    KeyUp(VK_ESCAPE);
    EXPECT_EQ(NewBeeps(), 0);
    EXPECT_EQ(RareCode, 0);
    EXPECT_CURSOR_AT(729, 100);
}

TEST_F(RareSearchTest, TargetDyingEndsTheSearchSilentlyAfterThatRow)
{
    HWND target = Target({{{5, 5, 6, 6}, 100}});
    DestroyAtProbe(target, 5, 2);
    FindRareCode(main_, target, TP_LABSTATIC);
    EXPECT_FALSE(IsWindow(target));
    EXPECT_EQ(NewBeeps(), 0);
    EXPECT_EQ(RareCode, 0);
    EXPECT_CURSOR_AT(729, 102);
}

TEST_F(RareSearchTest, TargetThatIsGoneIsNotSearched)
{
    HWND target = Target({{{5, 5, 6, 6}, 100}});
    DestroyWindow(target);
    FindRareCode(main_, target, TP_LABSTATIC);
    EXPECT_EQ(NewBeeps(), 0);
    EXPECT_EQ(RareCode, 0);
    EXPECT_CURSOR_AT(1200, 1000);
}

// The search gives a slow window longer than the other questions do: an answer after 700 ms
// counts, one after 1,300 ms does not.
TEST_F(RareSearchTest, SlowAnswersCountUpToTheSearchTimeOut)
{
    const struct {
        int delayMs;
        int rareCode;
        long beeps;
    } cases[] = {{700, 100, 0}, {1300, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delayMs);
        ForeignTarget foreign("--rect 700 100 1 1 --style 90000000 --area 0 0 1 1 100 --area-delay " +
                              std::to_string(c.delayMs));
        ASSERT_NE(foreign.window(), nullptr);
        ASSERT_TRUE(PlaceCursor(700, 100));
        PumpFor(200);
        RareCode = 0;
        long beeps = NewBeeps();
        FindRareCode(main_, foreign.window(), TP_LABSTATIC);
        EXPECT_EQ(RareCode, c.rareCode);
        EXPECT_EQ(NewBeeps() - beeps, c.beeps);
    }
}

TEST_F(RareSearchTest, WindowOfAnotherProcessAndItsHang)
{
    // The find is the first probe, with the cursor already resting there: a pointer event
    // of the other process that Wine handles late would otherwise put the cursor back to an
    // earlier point after the search has left it on the find.
    ForeignTarget foreign("--rect 700 100 2 1 --style 90000000 --area 0 0 2 1 100");
    ASSERT_NE(foreign.window(), nullptr);
    ASSERT_TRUE(PlaceCursor(700, 100));
    PumpFor(200);
    FindRareCode(main_, foreign.window(), TP_LABSTATIC);
    EXPECT_EQ(RareCode, 100);
    EXPECT_CURSOR_AT(700, 100);

    // Unanswered probes are no finds, whatever a result variable held.
    RareCode = 0;
    foreign.Hang();
    FindRareCode(main_, foreign.window(), TP_LABSTATIC);
    EXPECT_EQ(RareCode, 0);
    EXPECT_EQ(NewBeeps(), 1);
    EXPECT_CURSOR_AT(701, 100);
}
