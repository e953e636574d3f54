// The table as live input: the main window's own hit-test answers, the cursor over the command
// box and the report static, left presses on them, and the wheel.
#include "support/support.h"
#include "app/startup.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "table/table_input.h"
#include "table/table_paint.h"
#include "win/geometry.h"
#include <string>

namespace {

// Row boundaries come from the live TableTop, 16 pixels apart, so row 25 starts at TableTop + 400,
// the bottom frame line. After a change to TableTop this runs ahead of the painted table until the
// next Repaint.
int RowTop(int row) { return TableTop + 16 * row; }

// System cursors are shared, so loading one again gives the same handle. That lets the tests
// compare it directly with GetCursor(), and nothing has to be destroyed.
HCURSOR SystemCursor(LPCSTR id) { return LoadCursorA(nullptr, id); }

// Tests name points in client coordinates of main_, and the helpers convert them, because hit-test
// and wheel messages carry screen coordinates. Messages are sent rather than posted, so their
// effect on ScanMode and the layout variables can be read as soon as a helper returns.
class TableInput : public InspectorTest {
protected:
    POINT Screen(int x, int y) const
    {
        POINT p = {x, y};
        ClientToScreen(main_, &p);
        return p;
    }
    LPARAM Packed(int x, int y) const { return PackPoint(Screen(x, y)); }
    LRESULT HitAt(int x, int y) const { return SendMessageA(main_, WM_NCHITTEST, 0, Packed(x, y)); }
    // Calls the default procedure directly and so bypasses the main window's own handling. It
    // gives the answer to compare with and leaves ScanMode as the last HitAt set it.
    LRESULT DefaultAt(int x, int y) const { return DefWindowProcA(main_, WM_NCHITTEST, 0, Packed(x, y)); }
    // Paints now, so that TableRect and BoxRect follow the layout variables.
    void Repaint() const
    {
        InvalidateRect(main_, nullptr, TRUE);
        UpdateWindow(main_);
    }
    bool Place(int x, int y) const
    {
        POINT p = Screen(x, y);
        bool ok = PlaceCursor(p.x, p.y);
        Flush();
        return ok;
    }
    LRESULT WheelAt(int x, int y, int delta) const
    {
        // The cast through short and WORD keeps a negative delta inside the high word: -120
        // becomes 0xFF88. The low word, where a real wheel message has its key flags, stays 0, so
        // Shift in these tests can show only through the keyboard state.
        return SendMessageA(main_, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)delta), Packed(x, y));
    }
    // BoxRect is as last painted, so call Repaint after changing the box's position and before
    // asking for this point.
    POINT BoxCentre() const { return {BoxRect.left + 40, BoxRect.top + 17}; }
};

// ---- hit-test answers ----

TEST_F(TableInput, RowsAnswerTheirCodesAndRowZeroRareCode)
{
    RareCode = 77;
    for (int row = 0; row <= 25; ++row) {
        // Row 1 gives -2 (HTERROR) and row 25 gives 22. The 77 for row 0 lies outside that range,
        // so it cannot be mistaken for another row's code.
        int expected = row == 0 ? 77 : row - 3;
        // Columns 0 and 149 are the first and last of the 150 pixel table, and offsets 0 and 15
        // the first and last pixel lines of a row, so an error of one pixel at an edge shows.
        for (int x : {0, 60, 149})
            for (int dy : {0, 15}) {
                if (row == 25 && dy)
                    continue;  // the bottom line is row 25's only pixel row
                EXPECT_EQ(HitAt(x, RowTop(row) + dy), expected) << "row " << row << " x " << x << " dy " << dy;
            }
    }
    // The bottom frame line answers 22, one past the named codes.
    EXPECT_EQ(HitAt(60, TableTop + 400), 22);
    // Beside and below the table: the default answer.
    for (POINT p : {POINT{150, RowTop(5)}, POINT{60, TableTop + 401}, POINT{60, TableTop - 1}, POINT{-1, RowTop(5)}}) {
        EXPECT_EQ(HitAt(p.x, p.y), DefaultAt(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(ScanMode, 0);
    }
    // Pins the default at 1, which differs from the 2 that row 5 would give. Without this the
    // comparisons beside row 5 could pass even if the table answered there.
    EXPECT_EQ(DefaultAt(150, RowTop(5)), HTCLIENT);
}

// The expected mode is the smallest m with 4 * x <= m * width, and 0 from x = width on. At width
// 150, x 37 gives 148 <= 150, mode 1, while x 38 gives 152, mode 2. At width 100, x 25 falls
// exactly on the limit and still belongs to mode 1.
TEST_F(TableInput, QuartersOfARowSetScanMode)
{
    struct Case {
        int width, x, mode;
    } cases[] = {
        {150, 0, 1},   {150, 37, 1},  {150, 38, 2},  {150, 75, 2},  {150, 76, 3},
        {150, 112, 3}, {150, 113, 4}, {150, 149, 4}, {150, 150, 0},
        {100, 25, 1},  {100, 26, 2},  {100, 50, 2},  {100, 51, 3},  {100, 75, 3},
        {100, 76, 4},  {100, 99, 4},  {100, 100, 0},
    };
    for (const Case& c : cases) {
        // Hits are judged by the table as painted, so a new width counts only after a repaint.
        if (TableWidth != c.width) {
            TableWidth = c.width;
            Repaint();
        }
        // No case expects -1, so a hit that leaves ScanMode unwritten fails, also where 0 is
        // expected.
        ScanMode = -1;
        LRESULT code = HitAt(c.x, RowTop(8) + 4);
        EXPECT_EQ(ScanMode, c.mode) << "width " << c.width << " x " << c.x;
        EXPECT_EQ(code, c.mode ? 5 : DefaultAt(c.x, RowTop(8) + 4)) << "width " << c.width << " x " << c.x;
    }
}

TEST_F(TableInput, ClassificationNamesTheKindOfPoint)
{
    RECT lab;
    GetWindowRect(Item(ID_LABSTATIC), &lab);
    int code = -99;
    ScanMode = 3;
    EXPECT_EQ(ClassifyTablePoint(main_, PackPoint(lab.left + 5, lab.top + 5), &code), TP_LABSTATIC);
    EXPECT_EQ(ScanMode, 3);  // the lab static leaves it alone
    // HitAt takes client coordinates while lab is in screen coordinates, so the client origin on
    // the screen is subtracted first.
    EXPECT_EQ(HitAt(lab.left + 5 - Screen(0, 0).x, lab.top + 5 - Screen(0, 0).y),
              DefaultAt(lab.left + 5 - Screen(0, 0).x, lab.top + 5 - Screen(0, 0).y));
    EXPECT_EQ(ScanMode, 3);

    EXPECT_EQ(ClassifyTablePoint(main_, Packed(100, RowTop(0) + 3), &code), TP_RAREROW);
    EXPECT_EQ(ScanMode, 3);
    // Row 19 carries code 19 - 3 = 16, and x 10 lies in the first quarter, so ScanMode goes from 3
    // to 1.
    EXPECT_EQ(ClassifyTablePoint(main_, Packed(10, RowTop(19) + 3), &code), TP_CODEROW);
    EXPECT_EQ(code, 16);
    EXPECT_EQ(ScanMode, 1);
    // Row 30 would start 480 pixels below the top, past the bottom line at 400, so the point is
    // outside and ScanMode is cleared.
    EXPECT_EQ(ClassifyTablePoint(main_, Packed(10, RowTop(30)), &code), TP_OUTSIDE);
    EXPECT_EQ(ScanMode, 0);
}

// The lab static is looked up once per main window; a replaced one is found again.
TEST_F(TableInput, ReplacedLabStaticIsFoundAgain)
{
    RECT lab;
    GetWindowRect(Item(ID_LABSTATIC), &lab);
    // The point is taken while the old static still exists and is kept in screen coordinates, so
    // the same spot can be tried again after the window is gone.
    LPARAM onOld = PackPoint(lab.left + 5, lab.top + 5);
    int code = 0;
    EXPECT_EQ(ClassifyTablePoint(main_, onOld, &code), TP_LABSTATIC);
    DestroyWindow(Item(ID_LABSTATIC));
    // A nonzero start tells the two results apart: an outside point resets ScanMode to 0, a point
    // on the lab static leaves it at 2.
    ScanMode = 2;
    EXPECT_EQ(ClassifyTablePoint(main_, onOld, &code), TP_OUTSIDE);
    EXPECT_EQ(ScanMode, 0);
    HWND moved = CreateWindowExA(0, "Static", " HTLab **", WS_CHILD | WS_VISIBLE, 200, 560, 60, 16, main_,
                                 (HMENU)(INT_PTR)ID_LABSTATIC, AppInstance, nullptr);
    ASSERT_NE(moved, nullptr);
    ScanMode = 2;
    // The new static covers 200..259 by 560..575 in client coordinates, so (205, 565) is on it.
    // The old spot must stay outside, which shows that the new window's rectangle is used.
    EXPECT_EQ(ClassifyTablePoint(main_, Packed(205, 565), &code), TP_LABSTATIC);
    EXPECT_EQ(ScanMode, 2);
    EXPECT_EQ(ClassifyTablePoint(main_, onOld, &code), TP_OUTSIDE);
}

TEST_F(TableInput, ErrorHitToggleAnswersMinusTwoEverywhere)
{
    // With the toggle on, the answer is -2 on the table, beside it, above it and in the client's
    // last corner, and ScanMode keeps its 2. Once it is off, (140, row 9) gives 9 - 3 = 6 and the
    // fourth quarter again.
    ErrorHitToggle = 1;
    ScanMode = 2;
    RECT client;
    GetClientRect(main_, &client);
    for (POINT p : {POINT{10, RowTop(0) + 2}, POINT{140, RowTop(9)}, POINT{60, TableTop + 400}, POINT{300, 100},
                    POINT{client.right - 1, client.bottom - 1}, POINT{40, 10}}) {
        EXPECT_EQ(HitAt(p.x, p.y), -2) << p.x << "," << p.y;
        EXPECT_EQ(ScanMode, 2);
    }
    ErrorHitToggle = 0;
    EXPECT_EQ(HitAt(140, RowTop(9)), 6);
    EXPECT_EQ(ScanMode, 4);
}

TEST_F(TableInput, CursorProbeClassifiesTheCursorInstead)
{
    CursorProbeToggle = 1;
    ASSERT_TRUE(Place(120, RowTop(6) + 8));
    // The message names row 5, first quarter, which would give 2 and mode 1. The cursor is on row
    // 6 at x 120, so the answer is 6 - 3 = 3, HTSYSMENU, with mode 4.
    EXPECT_EQ(HitAt(10, RowTop(5) + 8), HTSYSMENU);
    EXPECT_EQ(ScanMode, 4);  // the cursor's quarter, not the message's
    RareCode = 33;
    ASSERT_TRUE(Place(20, RowTop(0) + 4));
    EXPECT_EQ(HitAt(10, RowTop(20)), 33);
    // With the cursor off the table the default answer is for the message's own point.
    ASSERT_TRUE(Place(60, TableTop + 430));
    EXPECT_EQ(HitAt(10, RowTop(7) + 8), DefaultAt(10, RowTop(7) + 8));
    EXPECT_EQ(DefaultAt(10, RowTop(7) + 8), HTCLIENT);
    EXPECT_EQ(ScanMode, 0);
}

TEST_F(TableInput, DefaultAnswersBeforeTheFirstPainting)
{
    // The fixture's window has already been painted, so the state before the first painting needs
    // a new window and reset state.
    DestroyWindow(main_);
    Flush();
    ResetInspectorState();
    main_ = CreateMainWindow(AppInstance);
    ASSERT_NE(main_, nullptr);
    StopTimer();
    // Shown but not yet painted: the paint is still pending.
    ShowWindow(main_, SW_SHOWNA);
    EXPECT_TRUE(IsRectEmpty(&TableRect));
    int differing = 0;
    for (int row = 0; row <= 25; ++row) {
        LRESULT answer = HitAt(60, RowTop(row) + 1);
        EXPECT_EQ(answer, DefaultAt(60, RowTop(row) + 1)) << row;
        differing += answer != (row ? row - 3 : RareCode);
        EXPECT_EQ(ScanMode, 0);
    }
    // Guards against a test that proves nothing: the default here is HTCLIENT, 1, which equals the
    // code of row 4 and perhaps RareCode. At least 24 of the 26 rows must therefore differ from
    // what a painted table would answer.
    EXPECT_GE(differing, 24);
    Flush();
    // Flush has let the pending paint through, so the table now answers: 7 - 3 = 4, HTGROWBOX.
    EXPECT_EQ(HitAt(60, RowTop(7) + 1), HTGROWBOX);
}

// Rows are counted from the table as painted, so a wheel step that moves TableTop cannot give
// the rows above the new top a meaningless code before the repaint.
TEST_F(TableInput, MovedTopBeforeRepaintCountsRowsAsPainted)
{
    RareCode = 5;
    // TableTop goes from 34 to 38 while the painted top stays at 34. Client y 50 is then row 1 as
    // painted, code -2, but counted from the new TableTop it would be 12 pixels into row 0 and
    // answer 5.
    TableTop += 4;
    EXPECT_EQ(HitAt(60, TableRect.top), 5);
    EXPECT_EQ(HitAt(60, TableRect.top + 16), -2);
    EXPECT_EQ(HitAt(60, TableRect.top + 400), 22);
    Repaint();
    EXPECT_EQ(TableRect.top, 38);
    EXPECT_EQ(HitAt(60, 38), 5);
    EXPECT_EQ(HitAt(60, 38 + 16), -2);
}

// ---- cursor ----

TEST_F(TableInput, BoxCursorFollowsCommandValue)
{
    POINT c = BoxCentre();
    // WM_SETCURSOR carries no coordinates, so the real cursor has to be on the box before the
    // message is sent.
    ASSERT_TRUE(Place(c.x, c.y));
    struct Case {
        DWORD value;
        LPCSTR cursor;
    } cases[] = {
        {0xF001, IDC_SIZEWE},   {0xF002, IDC_SIZEWE},   {0xF003, IDC_SIZENS},   {0xF006, IDC_SIZENS},
        {0xF004, IDC_SIZENWSE}, {0xF008, IDC_SIZENWSE}, {0xF005, IDC_SIZENESW}, {0xF007, IDC_SIZENESW},
        {0xF009, IDC_CROSS},    {0xF060, IDC_CROSS},    {0x1F001, IDC_CROSS},   {0xF000, IDC_CROSS},
    };
    for (const Case& k : cases) {
        // Values 0xF001 to 0xF008 are SC_SIZE plus an edge or corner and get the matching arrow.
        // 0xF000 has no direction and 0x1F001 matches only in its low word, so both get the cross.
        CommandValue = k.value;
        // Starting from the arrow keeps the cursor of the previous case from satisfying the check.
        SetCursor(SystemCursor(IDC_ARROW));
        EXPECT_EQ(SendMessageA(main_, WM_SETCURSOR, (WPARAM)main_, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
        EXPECT_EQ(GetCursor(), SystemCursor(k.cursor)) << std::hex << k.value;
    }
    // Over border codes the system's sizing cursor shows instead of the box cursor.
    struct HtCase {
        WORD ht;
        LPCSTR cursor;
    } htCases[] = {
        {HTMAXBUTTON, IDC_CROSS},    {HTLEFT, IDC_SIZEWE},  {HTTOP, IDC_SIZENS},
        {HTBOTTOMRIGHT, IDC_SIZENWSE}, {HTBORDER, IDC_CROSS}, {(WORD)HTERROR, IDC_CROSS},
    };
    // This value gives the cross by itself, so a sizing arrow in the cases below can come only
    // from the hit code in the message.
    CommandValue = 0xF060;
    for (const HtCase& k : htCases) {
        SetCursor(SystemCursor(IDC_ARROW));
        SendMessageA(main_, WM_SETCURSOR, (WPARAM)main_, MAKELPARAM(k.ht, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), SystemCursor(k.cursor)) << k.ht;
    }
    // Outside the box: default processing, the class cursor.
    ASSERT_TRUE(Place(300, 590));
    SetCursor(SystemCursor(IDC_ARROW));
    SendMessageA(main_, WM_SETCURSOR, (WPARAM)main_, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), SystemCursor(IDC_HAND));
}

// The window manager's own hit-test and WM_SETCURSOR, driven by moving the cursor.
TEST_F(TableInput, CursorOverRowsIsTheRowCodesCursor)
{
    // Row numbers are hit codes plus 3: row 13 is HTLEFT (10), row 15 HTTOP (12), row 16 HTTOPLEFT
    // (13), row 17 HTTOPRIGHT (14) and row 20 HTBOTTOMRIGHT (17).
    struct Case {
        int row;
        LPCSTR cursor;
    } cases[] = {
        {4, IDC_HAND},  // HTCLIENT: the class cursor
        {13, IDC_SIZEWE}, {15, IDC_SIZENS}, {16, IDC_SIZENWSE}, {17, IDC_SIZENESW}, {20, IDC_SIZENWSE},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(Place(60, RowTop(k.row) + 8));
        EXPECT_EQ(GetCursor(), SystemCursor(k.cursor)) << k.row;
    }
    // The box over rows 12..14: the sizing cursor where the rows answer border codes, the box
    // cursor over HTMAXBUTTON.
    BoxY = RowTop(12);
    // BoxRect follows BoxY only when painted. Row 13 then answers HTLEFT under the box, and row 12
    // answers HTMAXBUTTON.
    Repaint();
    ASSERT_TRUE(Place(60, RowTop(13) + 8));
    EXPECT_EQ(GetCursor(), SystemCursor(IDC_SIZEWE));
    ASSERT_TRUE(Place(60, RowTop(12) + 8));
    EXPECT_EQ(GetCursor(), SystemCursor(IDC_CROSS));
}

TEST_F(TableInput, ReportStaticShowsTheSizingCursor)
{
    RECT r;
    GetWindowRect(Item(ID_REPORT), &r);
    ASSERT_TRUE(PlaceCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Flush();
    EXPECT_EQ(GetCursor(), SystemCursor(IDC_SIZENWSE));
}

// ---- left presses ----

// Pumps until done() holds; notes whether the quit message came by.
bool PumpNotingQuit(const std::function<bool()>& done, bool* quit)
{
    // Gives up after about 3 seconds and returns what done() says then. The unsigned difference
    // stays right if the tick count wraps during the wait.
    DWORD start = GetTickCount();
    MSG msg;
    while (!done() && GetTickCount() - start < 3000) {
        // The 10 ms limit makes done() get checked again even when no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The quit message is taken from the queue and only noted, so pumping goes on. The
            // flag is never cleared here, so one variable can serve several calls.
            if (msg.message == WM_QUIT)
                *quit = true;
            else
                DispatchMessageA(&msg);
        }
    }
    return done();
}

TEST_F(TableInput, LeftPressOnTheBoxWithCloseEndsTheRun)
{
    CommandValue = 0xF060;
    POINT c = BoxCentre();
    ASSERT_TRUE(Place(c.x, c.y));
    bool quit = false;
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(PumpNotingQuit([&] { return !IsWindow(main_); }, &quit));
    MouseButton(MOUSEEVENTF_LEFTUP);
    // The quit message may already have come during the first pump. In that case done() holds at
    // once and this returns without waiting.
    PumpNotingQuit([&] { return quit; }, &quit);
    EXPECT_TRUE(quit);
}

TEST_F(TableInput, LeftPressOnTheBoxWithMinimizeMinimizes)
{
    CommandValue = 0xF020;
    POINT c = BoxCentre();
    ASSERT_TRUE(Place(c.x, c.y));
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(main_) != 0; }));
    MouseButton(MOUSEEVENTF_LEFTUP);
    Flush();
    EXPECT_TRUE(IsWindow(main_));
}

TEST_F(TableInput, LeftPressOutsideTheBoxDoesNothing)
{
    // Close is the command set here, so a press wrongly counted as on the box would destroy the
    // window and show in the checks below.
    CommandValue = 0xF060;
    ASSERT_TRUE(Place(BoxRect.right + 2, BoxRect.top + 10));
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    Flush();
    MouseButton(MOUSEEVENTF_LEFTUP);
    Flush();
    EXPECT_TRUE(IsWindow(main_));
    EXPECT_FALSE(IsIconic(main_));
}

// The modal sizing loop runs inside the press; thread timers keep coming during it and play
// the user: move the cursor, then let the button go.
struct SizingScript {
    POINT to;
    int step;
};
// A timer callback gets no user pointer, so the script is passed through this global. Set it
// before starting the timer.
SizingScript g_sizing;

// Tick 0 moves the cursor, tick 1 leaves the loop time to follow, tick 2 releases the button and
// tick 3 stops the timer. The counter then stands at 4, which ends the test's wait for step > 3.
void CALLBACK SizingStep(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_sizing.step == 0)
        SetCursorPos(g_sizing.to.x, g_sizing.to.y);
    else if (g_sizing.step == 2)
        MouseButton(MOUSEEVENTF_LEFTUP);
    else if (g_sizing.step > 2)
        KillTimer(nullptr, id);
    ++g_sizing.step;
}

TEST_F(TableInput, LeftPressOnTheReportStaticSizesItFromItsCorner)
{
    HWND report = Item(ID_REPORT);
    RECT before;
    GetWindowRect(report, &before);
    POINT from = {before.left + 100, before.top + 60};
    ASSERT_TRUE(PlaceCursor(from.x, from.y));
    Flush();
    g_sizing = {{from.x + 30, from.y + 20}, 0};
    UINT_PTR timer = SetTimer(nullptr, 0, 20, SizingStep);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    PumpUntil([] { return g_sizing.step > 3; }, 3000);
    // Stops the timer if the wait ran out before the script did. After a finished script the id is
    // already gone and the call merely fails.
    KillTimer(nullptr, timer);
    Flush();
    RECT after;
    GetWindowRect(report, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // The right and bottom edges move by as much as the cursor did, 30 and 20, although the press
    // was inside the static and not at its corner.
    EXPECT_EQ(after.right - before.right, 30);
    EXPECT_EQ(after.bottom - before.bottom, 20);
}

// ---- wheel ----

struct Layout {
    // Serves both as a snapshot and as an expected difference. The command is unsigned, so a step
    // down is written (DWORD)-1 and matches the wrapped subtraction.
    DWORD command;
    int rare, boxX, boxY, top, width;
};
Layout CurrentLayout() { return {CommandValue, RareCode, BoxX, BoxY, TableTop, TableWidth}; }

// The box comes first, then row 0, and both ignore the keys. Elsewhere the keys choose: none moves
// BoxY, Alt BoxX, Shift TableTop, and both together TableWidth, by 4. Only the sign of the delta
// counts: -240 is still one step, and 0 steps like a turn away.
TEST_F(TableInput, WheelStepsOneValueByWhereAndWhichKeys)
{
    enum Where { BOX, ROW0, ROW5, OUTSIDE, BOX_OVER_TABLE };
    struct Case {
        const char* name;
        Where where;
        bool shift, alt, ctrl;
        int delta;
        Layout change;
    } cases[] = {
        {"box toward", BOX, false, false, false, -120, {1, 0, 0, 0, 0, 0}},
        {"box away", BOX, false, false, false, 120, {(DWORD)-1, 0, 0, 0, 0, 0}},
        {"box ignores keys", BOX, true, true, false, -120, {1, 0, 0, 0, 0, 0}},
        {"box over the table wins", BOX_OVER_TABLE, false, false, false, -120, {1, 0, 0, 0, 0, 0}},
        {"row 0 toward", ROW0, false, false, false, -240, {0, 1, 0, 0, 0, 0}},
        {"row 0 away", ROW0, false, false, false, 120, {0, -1, 0, 0, 0, 0}},
        {"row 0 zero delta", ROW0, false, false, false, 0, {0, -1, 0, 0, 0, 0}},
        {"row 0 ignores keys", ROW0, true, false, false, -120, {0, 1, 0, 0, 0, 0}},
        {"row 5 plain", ROW5, false, false, false, -120, {0, 0, 0, 4, 0, 0}},
        {"row 5 alt", ROW5, false, true, false, -120, {0, 0, 4, 0, 0, 0}},
        {"row 5 shift", ROW5, true, false, false, 120, {0, 0, 0, 0, -4, 0}},
        {"row 5 shift alt", ROW5, true, true, false, -120, {0, 0, 0, 0, 0, 4}},
        {"outside plain", OUTSIDE, false, false, false, 120, {0, 0, 0, -4, 0, 0}},
        {"outside shift alt", OUTSIDE, true, true, false, 120, {0, 0, 0, 0, 0, -4}},
        {"ctrl plays no part", OUTSIDE, true, false, true, -120, {0, 0, 0, 0, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the wheel moves, back where each owner starts it.
        ResetSharedState();
        ResetCommandBox();
        ResetHitCodes();
        if (c.where == BOX_OVER_TABLE)
            BoxY = RowTop(6);
        // Brings the painted rectangles back in line with the reset variables before the point is
        // chosen. It also empties the update region, so the later check sees what the wheel step
        // itself invalidated.
        Repaint();
        POINT p = c.where == ROW0 ? POINT{60, RowTop(0) + 3}
                : c.where == ROW5 ? POINT{60, RowTop(5) + 3}
                : c.where == OUTSIDE ? POINT{300, 590}
                : BoxCentre();
        if (c.shift) KeyDown(VK_SHIFT);
        if (c.alt) KeyDown(VK_MENU);
        if (c.ctrl) KeyDown(VK_CONTROL);
        // GetKeyState follows the keyboard messages this thread has taken from its queue, so the
        // queue is emptied before the key states are checked and the wheel is sent.
        Flush();
        ASSERT_EQ(GetKeyState(VK_SHIFT) < 0, c.shift);
        ASSERT_EQ(GetKeyState(VK_MENU) < 0, c.alt);
        Layout before = CurrentLayout();
        EXPECT_EQ(WheelAt(p.x, p.y, c.delta), 0);
        // The whole client area waits to be painted again.
        RECT update, client;
        GetClientRect(main_, &client);
        EXPECT_TRUE(GetUpdateRect(main_, &update, FALSE));
        EXPECT_TRUE(EqualRect(&update, &client));
        Layout after = CurrentLayout();
        EXPECT_EQ(after.command - before.command, c.change.command);
        EXPECT_EQ(after.rare - before.rare, c.change.rare);
        EXPECT_EQ(after.boxX - before.boxX, c.change.boxX);
        EXPECT_EQ(after.boxY - before.boxY, c.change.boxY);
        EXPECT_EQ(after.top - before.top, c.change.top);
        EXPECT_EQ(after.width - before.width, c.change.width);
        // The keys are held for the whole system, so they are let go here or they would change the
        // next case.
        if (c.ctrl) KeyUp(VK_CONTROL);
        if (c.alt) KeyUp(VK_MENU);
        if (c.shift) KeyUp(VK_SHIFT);
        Flush();
    }
}

TEST_F(TableInput, ShiftAltWheelNarrowsTheTableToNothingAndBack)
{
    KeyDown(VK_SHIFT);
    KeyDown(VK_MENU);
    Flush();
    ASSERT_TRUE(GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_MENU) < 0);
    // From 150 in steps of 4, the 37th step leaves 2 and the 38th gives -2, where the loop ends.
    // The limit of 60 keeps it from running on if the width stops changing.
    for (int i = 0; i < 60 && TableWidth > 0; ++i)
        WheelAt(2, RowTop(10), 120);
    EXPECT_EQ(TableWidth, -2);
    Repaint();
    EXPECT_TRUE(IsRectEmpty(&TableRect));
    for (int row = 0; row <= 25; ++row)
        for (int x : {0, 1, 60}) {
            EXPECT_EQ(HitAt(x, RowTop(row)), DefaultAt(x, RowTop(row))) << row;
            EXPECT_EQ(ScanMode, 0);
        }
    // Row 0 no longer steps RareCode: the step goes to the layout, here the width.
    WheelAt(1, RowTop(0) + 2, -120);
    // One step back, -2 + 4 = 2, makes the table visible again once it is repainted.
    EXPECT_EQ(TableWidth, 2);
    EXPECT_EQ(RareCode, 0);
    Repaint();
    // With a width of 2 the quarter rule still holds: x 0 is mode 1, x 1 gives 4 <= 2 * 2, mode 2,
    // and x 2 is already outside.
    EXPECT_EQ(HitAt(0, RowTop(5) + 3), 2);
    EXPECT_EQ(ScanMode, 1);
    EXPECT_EQ(HitAt(1, RowTop(5) + 3), 2);
    EXPECT_EQ(ScanMode, 2);
    EXPECT_EQ(HitAt(2, RowTop(5) + 3), DefaultAt(2, RowTop(5) + 3));
    KeyUp(VK_MENU);
    KeyUp(VK_SHIFT);
    Flush();
    // Without keys the step moves the box.
    WheelAt(1, RowTop(0) + 2, -120);
    EXPECT_EQ(RareCode, 1);
    // x 60 is beyond the 2 pixel table, so this step goes to the layout and BoxY moves from 454 to
    // 458. The step before it, at x 1, was still on row 0 and raised RareCode.
    WheelAt(60, RowTop(5), -120);
    EXPECT_EQ(BoxY, 458);
}

// The cursor nudge: without moving the mouse, the window manager asks again, and the cursor
// shows the new CommandValue, or the new RareCode's answer over row 0.
TEST_F(TableInput, WheelNudgeRefreshesTheCursor)
{
    POINT c = BoxCentre();
    ASSERT_TRUE(Place(c.x, c.y));
    EXPECT_EQ(GetCursor(), SystemCursor(IDC_CROSS));  // 0xF009
    POINT s = Screen(c.x, c.y);
    // A turn away takes CommandValue from 0xF009 to 0xF008, from the cross to a sizing arrow. The
    // test does not move the cursor after this, so the new shape has to come from the handling of
    // the wheel.
    SendMessageA(main_, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), PackPoint(s));
    EXPECT_EQ(CommandValue, 0xF008u);
    Flush();
    EXPECT_EQ(GetCursor(), SystemCursor(IDC_SIZENWSE));
    POINT now;
    GetCursorPos(&now);
    EXPECT_EQ(now.x, s.x);
    EXPECT_EQ(now.y, s.y);

    // HTMAXBUTTON is 9, so one step toward the user makes it 10, HTLEFT, and the cursor over row 0
    // must change to the matching arrow.
    RareCode = HTMAXBUTTON;
    ASSERT_TRUE(Place(60, RowTop(0) + 5));
    SendMessageA(main_, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), Packed(60, RowTop(0) + 5));
    EXPECT_EQ(RareCode, HTLEFT);
    Flush();
    EXPECT_EQ(GetCursor(), SystemCursor(IDC_SIZEWE));
}

// The wheel as the window manager delivers it, at the cursor.
TEST_F(TableInput, InjectedWheelReachesTheMainWindow)
{
    // Depending on the system's settings, injected wheel input goes to the window with the focus
    // or to the one under the cursor. Here main_ is made both.
    SetForegroundWindow(main_);
    SetFocus(main_);
    POINT c = BoxCentre();
    ASSERT_TRUE(Place(c.x, c.y));
    Wheel(-120);
    // One step up from 0xF009. The new value is past the eight sizing directions, so the cross
    // stays.
    EXPECT_TRUE(PumpUntil([] { return CommandValue == 0xF00A; }));
    Flush();
    EXPECT_EQ(GetCursor(), SystemCursor(IDC_CROSS));
}

}  // namespace
