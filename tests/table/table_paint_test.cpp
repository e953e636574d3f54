// The painted table: exact texts, colours and places (recorded into an enhanced metafile), and
// the pixels of the main window printed into a memory DC and on the screen.
#include "support/support.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "table/table_input.h"
#include "table/table_paint.h"
#include "win/geometry.h"
#include <string>
#include <vector>

namespace {

// The two colours that the frames, lines and empty ground are compared with exactly; text pixels
// are judged by the looser predicates further down.
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// One text output together with the colour and background mode in force at that moment. A metafile
// keeps those in records of their own, so they have to be copied in when the text record comes by.
struct DrawnText {
    std::string text;
    int x, y;
    COLORREF colour;
    int bkMode;
};
struct DrawnLine {
    POINT from, to;
};
// Serves both as the result and as the state of the replay. colour, bkMode and current follow the
// records as they pass; texts and lines grow in painting order. The starting values are those of a
// fresh device context (black, opaque, position 0,0), so a text drawn before any state record
// still gets the right ones.
struct Recording {
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
    COLORREF colour = kBlack;
    int bkMode = OPAQUE;
    POINT current = {};
};

// EnumEnhMetaFile calls this once per record, with the Recording in lp. State records change the
// running state, drawing records store a copy of it. Other record types are passed over, SaveDC
// and RestoreDC among them, so a colour brought back by RestoreDC would not show up here.
int CALLBACK CollectRecord(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM lp)
{
    Recording& r = *(Recording*)lp;
    const BYTE* base = (const BYTE*)rec;
    switch (rec->iType) {
    case EMR_SETTEXTCOLOR:
        r.colour = ((const EMRSETTEXTCOLOR*)rec)->crColor;
        break;
    case EMR_SETBKMODE:
        r.bkMode = (int)((const EMRSETBKMODE*)rec)->iMode;
        break;
    case EMR_EXTTEXTOUTW: {
        const EMREXTTEXTOUTW* t = (const EMREXTTEXTOUTW*)rec;
        // offString counts bytes from the start of the record, hence the byte pointer.
        const WCHAR* s = (const WCHAR*)(base + t->emrtext.offString);
        std::string text;
        // The string in the record is measured by nChars, not ended by a null. Each UTF-16 unit is
        // cut to one char, which is exact for ASCII, and the texts looked for here are ASCII.
        for (DWORD i = 0; i < t->emrtext.nChars; ++i)
            text += (char)s[i];
        r.texts.push_back({text, t->emrtext.ptlReference.x, t->emrtext.ptlReference.y, r.colour, r.bkMode});
        break;
    }
    // The same reading for text recorded as ANSI; the bytes are taken as they are, again by
    // length.
    case EMR_EXTTEXTOUTA: {
        const EMREXTTEXTOUTA* t = (const EMREXTTEXTOUTA*)rec;
        std::string text((const char*)(base + t->emrtext.offString), t->emrtext.nChars);
        r.texts.push_back({text, t->emrtext.ptlReference.x, t->emrtext.ptlReference.y, r.colour, r.bkMode});
        break;
    }
    case EMR_MOVETOEX:
        r.current = {((const EMRMOVETOEX*)rec)->ptl.x, ((const EMRMOVETOEX*)rec)->ptl.y};
        break;
    case EMR_LINETO: {
        POINT to = {((const EMRLINETO*)rec)->ptl.x, ((const EMRLINETO*)rec)->ptl.y};
        // A LineTo record names its end alone. The start is the current position, which then moves
        // to the end, so that several LineTo in a row join up as they do in GDI.
        r.lines.push_back({r.current, to});
        r.current = to;
        break;
    }
    }
    // A zero here would end the enumeration after the first record.
    return 1;
}

// Paints into an enhanced metafile and reads back what was drawn, in order.
Recording RecordPaint(bool locked)
{
    Recording r;
    // No reference context means the display, no file name means a metafile in memory, and no
    // rectangle lets GDI work out the bounds.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    PaintClientArea(dc, locked);
    // Closing ends dc and turns the recording into a handle of its own, which has to be deleted
    // after it is read.
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    // The context may be null because the callback reads the records and plays none of them.
    EnumEnhMetaFile(nullptr, emf, CollectRecord, &r, nullptr);
    DeleteEnhMetaFile(emf);
    return r;
}

// The first text equal to the whole string, or nullptr. The pointer goes into r.texts, so it lasts
// as long as r is neither changed nor gone; one test uses it to work out the index of the next
// text.
const DrawnText* FindText(const Recording& r, const std::string& text)
{
    for (const DrawnText& t : r.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// Limits instead of equality, so that a shaded pixel at the edge of a letter may count too. White
// fails all three, its channels being 255, and no colour passes two: blue needs a blue channel
// above 128, the others one below 100.
bool IsBlue(COLORREF c) { return GetBValue(c) > 128 && GetRValue(c) < 100 && GetGValue(c) < 100; }
bool IsRed(COLORREF c) { return GetRValue(c) > 128 && GetBValue(c) < 100 && GetGValue(c) < 100; }
bool IsDark(COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }

// The y of the line above a row, read from TableTop at each call. At the start-up layout TableTop
// is 34, so row 5 begins at 34 + 80 = 114, and RowTop(25) = 434 is the line below the last row.
int RowTop(int row) { return TableTop + 16 * row; }

class TablePaint : public InspectorTest {
protected:
    void SetLocked(bool locked)
    {
        // BM_SETCHECK changes the box without a click notification, so this sets the check state
        // and runs no click handler.
        SendMessageA(Item(ID_LOCK), BM_SETCHECK, locked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
};

TEST(TableSysCommandNames, WholeValueIsCompared)
{
    // The unnamed values are near misses. 0xF00A follows the last named sizing value, and 0x1F060
    // and 0xFFFFF060 end in the digits of sc_close, so a comparison of the low word alone would
    // wrongly name them.
    struct Case {
        DWORD value;
        const char* name;
    } cases[] = {
        {0xF000, "sc_size"},           {0xF008, "sc_size+wmsz_bottomright"},
        {0xF009, "drag    sc_size+9"}, {0xF00F, "sc_separator"},
        {0xF012, "sc_move+2"},         {0xF020, "sc_minimize"},
        {0xF060, "sc_close"},          {0xF180, "sc_contexthelp"},
        {0xF00A, ""},                  {0x1F060, ""},
        {0xFFFFF060, ""},              {0, ""},
        {0xF190, ""},
    };
    // An unknown value has to give an empty string, not a null pointer: EXPECT_STREQ tells the two
    // apart.
    for (const Case& c : cases)
        EXPECT_STREQ(SysCommandNameOf(c.value), c.name) << std::hex << c.value;
    // Pins the size of the name table; adding or dropping a name means changing this number.
    EXPECT_EQ(SysCommandNameCount, 31);
}

// Every text, in painting order, with its place and colour, at the start-up layout.
TEST_F(TablePaint, TextsPlacesAndColoursAtStart)
{
    // A COLORREF is 0x00BBGGRR, so the high byte is the blue one.
    const COLORREF blue = 0xFF0000, red = 0x0000FF;
    // Row 0 holds the rare code; below it a code stands on row code + 3, two pixels under the row
    // top. HTCAPTION is 2, so row 5, and 34 + 16 * 5 + 2 = 116. The order of the entries counts,
    // since they are compared by index.
    struct Expected {
        const char* text;
        int x, y;
        COLORREF colour;
    } expected[] = {
        {" <0>", 0, 36, kBlack},
        {"   -2      HTERROR", 0, 52, kBlack},
        {"   -1      HTTRANSPARENT", 0, 68, kBlack},
        {"    0      HTNOWHERE", 0, 84, kBlack},
        {"    1      HTCLIENT", 0, 100, kBlack},
        {"    2      HTCAPTION", 0, 116, blue},
        {"    3      HTSYSMENU", 0, 132, red},
        {"    4      HTGROWBOX", 0, 148, kBlack},
        {"    5      HTMENU", 0, 164, kBlack},
        {"    6      HTHSCROLL", 0, 180, kBlack},
        {"    7      HTVSCROLL", 0, 196, kBlack},
        {"    8      HTMINBUTTON", 0, 212, kBlack},
        {"    9      HTMAXBUTTON", 0, 228, kBlack},
        {"  10      HTLEFT", 0, 244, kBlack},
        {"  11      HTRIGHT", 0, 260, kBlack},
        {"  12      HTTOP", 0, 276, kBlack},
        {"  13      HTTOPLEFT", 0, 292, kBlack},
        {"  14      HTTOPRIGHT", 0, 308, kBlack},
        {"  15      HTBOTTOM", 0, 324, kBlack},
        {"  16      HTBOTTOMLEFT", 0, 340, kBlack},
        {"  17      HTBOTTOMRIGHT", 0, 356, kBlack},
        {"  18      HTBORDER", 0, 372, kBlack},
        {"  19      HTOBJECT", 0, 388, kBlack},
        {"  20      HTCLOSE", 0, 404, kBlack},
        {"  21      HTHELP", 0, 420, kBlack},
        {"drag    (wm_mousemove)", 18, 494, blue},
        {"drag    (wm_lbuttondown)", 18, 514, blue},
        {"<F009>    (wm_setcursor)", 10, 457, blue},
        {"drag    sc_size+9", 18, 473, blue},
        {"Wheel: <*>/move/size (Shift,Alt)    Ctrl: store all hw / use root hw    F8: fix hw beneath "
         "cursor    F9: fix top hw",
         8, 564, red},
        {"*(*):  use also right(middle) click", 8, 546, red},
    };
    Recording r = RecordPaint(false);
    // Has to stop the test on a mismatch, because the loop indexes expected by the number of
    // recorded texts.
    ASSERT_EQ(r.texts.size(), ArraySize(expected));
    for (size_t i = 0; i < r.texts.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(r.texts[i].text, expected[i].text);
        EXPECT_EQ(r.texts[i].x, expected[i].x);
        EXPECT_EQ(r.texts[i].y, expected[i].y);
        EXPECT_EQ(r.texts[i].colour, expected[i].colour);
        // Rows and boxes in the context's own (opaque) mode, the help lines transparent.
        EXPECT_EQ(r.texts[i].bkMode, i + 2 < r.texts.size() ? OPAQUE : TRANSPARENT);
    }
    // One line under each row top, from x = 0 to TableWidth; no quarter lines while unlocked.
    ASSERT_EQ(r.lines.size(), 25u);
    // These are the lines above the rows. The one at RowTop(25) is not among the recorded LineTo
    // calls; the pixel tests look for it.
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(r.lines[row].from.x, 0);
        EXPECT_EQ(r.lines[row].from.y, RowTop(row));
        // LineTo leaves out its end point, so a line to 150 paints up to x = 149.
        EXPECT_EQ(r.lines[row].to.x, 150);
        EXPECT_EQ(r.lines[row].to.y, RowTop(row));
    }
}

TEST_F(TablePaint, LockedShowsItsHelpLineQuarterLinesAndLegend)
{
    // The lock state goes in as the argument here, while the tests that use PrintClient set the
    // check box.
    Recording r = RecordPaint(true);
    const DrawnText* help = FindText(r, "Wheel: <*>/move/size (Shift,Alt)    Ctrl: store all hw    F8: HT-rgn (grid) / "
                                        "rare HT (Esc)    F9: grab menu beneath cursor");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->x, 8);
    EXPECT_EQ(help->y, 564);
    // The locked help line takes the place of the unlocked one; both at once would overprint each
    // other at the same position.
    EXPECT_EQ(FindText(r, "Wheel: <*>/move/size (Shift,Alt)    Ctrl: store all hw / use root hw    F8: fix hw "
                          "beneath cursor    F9: fix top hw"),
              nullptr);
    const DrawnText* legend = FindText(r, "dwp__dwp+cur__sm__sm+cur");
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->x, 2);
    // 434 is RowTop(25), so the legend hangs directly below the last row.
    EXPECT_EQ(legend->y, 434);
    EXPECT_EQ(legend->colour, kBlack);
    EXPECT_EQ(legend->bkMode, TRANSPARENT);
    // 25 row lines, then the quarter lines at 37, 74 and 111 over the 25 rows.
    ASSERT_EQ(r.lines.size(), 28u);
    // A quarter is 150 / 4 cut down to 37 and then multiplied: 2 * 37 = 74 and 3 * 37 = 111.
    // Multiplying first would give 75 and 112.
    const int quarters[] = {37, 74, 111};
    for (int i = 0; i < 3; ++i) {
        // The lines are kept in painting order, so the quarter lines follow the 25 row lines.
        const DrawnLine& l = r.lines[25 + i];
        EXPECT_EQ(l.from.x, quarters[i]);
        EXPECT_EQ(l.to.x, quarters[i]);
        EXPECT_EQ(l.from.y, 34);
        EXPECT_EQ(l.to.y, 434);
    }
}

TEST_F(TablePaint, CommandBoxAndRareRowShowTheirValues)
{
    // A value is shown in hexadecimal without leading zeros and unsigned, so all bits set reads
    // FFFFFFFF. Values without a name keep their first line, and so does 0.
    struct Case {
        DWORD value;
        const char* first;
        const char* name;  // nullptr: nothing drawn under the value
    } cases[] = {
        {0xF008, "<F008>    (wm_setcursor)", "sc_size+wmsz_bottomright"},
        {0xF00A, "<F00A>    (wm_setcursor)", nullptr},
        {0xF060, "<F060>    (wm_setcursor)", "sc_close"},
        {0x1F060, "<1F060>    (wm_setcursor)", nullptr},
        {0xFFFFFFFF, "<FFFFFFFF>    (wm_setcursor)", nullptr},
        {0, "<0>    (wm_setcursor)", nullptr},
    };
    // The box is moved away from its start-up place to show that both texts follow it: the value
    // at +2,+3, giving 32,103, and the name at +10,+19, giving 40,119.
    BoxX = 30;
    BoxY = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        CommandValue = c.value;
        Recording r = RecordPaint(false);
        const DrawnText* first = FindText(r, c.first);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->x, 32);
        EXPECT_EQ(first->y, 103);
        // The box line is followed by its name, or straight by the help lines.
        size_t at = (size_t)(first - r.texts.data());
        // There has to be a following text before it is read; the help lines come after the box,
        // so one is expected for unnamed values too.
        ASSERT_LT(at + 1, r.texts.size());
        const DrawnText& next = r.texts[at + 1];
        if (c.name) {
            EXPECT_EQ(next.text, c.name);
            EXPECT_EQ(next.x, 40);
            EXPECT_EQ(next.y, 119);
        } else {
            // 564 is the y of the first help line, which shows that no name came between.
            EXPECT_EQ(next.y, 564) << next.text;
        }
    }
    // Left behind by the last painting, which had no name to show: the box is 148 by 35 whatever
    // the value.
    EXPECT_EQ(BoxRect.left, 30);
    EXPECT_EQ(BoxRect.top, 100);
    EXPECT_EQ(BoxRect.right, 178);
    EXPECT_EQ(BoxRect.bottom, 135);

    // The rare code is the first text painted and is printed as a signed decimal, without cutting
    // longer numbers.
    RareCode = -7;
    Recording r = RecordPaint(false);
    EXPECT_EQ(r.texts[0].text, " <-7>");
    RareCode = 123456;
    r = RecordPaint(false);
    EXPECT_EQ(r.texts[0].text, " <123456>");
}

TEST_F(TablePaint, PaintingSetsRectanglesAndRestoresTheContext)
{
    TableTop = 50;
    TableWidth = 120;
    BoxX = 12;
    BoxY = 470;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // A new memory context holds a bitmap of one pixel, so a larger one is selected to give the
    // painting somewhere to go.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 620, 620);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    // Font and pen are stock objects, which need no deleting. They are selected beforehand so that
    // the checks below can tell whether painting puts back what it found.
    HFONT font = (HFONT)GetStockObject(SYSTEM_FIXED_FONT);
    HPEN pen = (HPEN)GetStockObject(WHITE_PEN);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // A colour painting does not use in the checks here, so that the black found afterwards must
    // come from the painting.
    SetTextColor(dc, RGB(1, 2, 3));

    PaintClientArea(dc, true);

    // Font and pen are given back. The text colour and the background mode are left as the last
    // steps of the painting set them, and callers that go on drawing in the same context see
    // those.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), (HGDIOBJ)font);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), (HGDIOBJ)pen);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(GetTextColor(dc), kBlack);
    // A RECT ends one past its last pixel: the bottom line stands at 50 + 16 * 25 = 450, so the
    // table ends at 451. The box is 12 + 148 = 160 and 470 + 35 = 505.
    RECT table = {0, 50, 120, 451}, box = {12, 470, 160, 505};
    EXPECT_TRUE(EqualRect(&TableRect, &table));
    EXPECT_TRUE(EqualRect(&BoxRect, &box));

    // The bitmap has to be out of the context before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The right edges of the frames: the dwp frame at TableWidth - 2, the sm frame one pixel inside.
TEST_F(TablePaint, AnswerFramesStandOnTheRowsOfTheAnswers)
{
    // The expected rows are the codes plus 3, so -2 stands on row 1 and 21 on row 24. 100 has no
    // row of its own and falls on row 0.
    struct Case {
        int dwp, sm, dwpRow, smRow;
    } cases[] = {
        {1, 2, 4, 5},     // HTCLIENT, HTCAPTION
        {13, 13, 16, 16}, // both HTTOPLEFT: one inside the other
        {100, -2, 0, 1},  // an unnamed code on row 0
        {21, 0, 24, 3},
        {-1, 17, 2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dwp " << c.dwp << " sm " << c.sm);
        LastDwpCode = c.dwp;
        LastSmCode = c.sm;
        Capture cap = PrintClient(main_);
        // All rows are looked at for each case, so a frame left on a wrong row fails as well as a
        // missing one.
        for (int row = 0; row < 25; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            int y = RowTop(row);
            bool dwp = row == c.dwpRow, sm = row == c.smRow;
            // With a width of 150 the dwp edge is at 148 and the sm edge at 147. Being one inside
            // the other, both stay visible when the answers agree, as with 13 and 13.
            EXPECT_EQ(cap.at(148, y + 8), dwp ? kBlack : kWhite);  // dwp right edge
            EXPECT_EQ(cap.at(147, y + 8), sm ? kBlack : kWhite);   // sm right edge
            // Inside both frames the ground has to stay white: they are outlines, not filled.
            EXPECT_EQ(cap.at(146, y + 8), kWhite);
            // x = 140 lies to the right of the row texts, so what is found there belongs to a
            // frame or a line. From the row top, dwp takes y + 1 and y + 15, sm takes y + 2 and y
            // + 14.
            EXPECT_EQ(cap.at(140, y + 1), dwp ? kBlack : kWhite);  // dwp top
            EXPECT_EQ(cap.at(140, y + 2), sm ? kBlack : kWhite);   // sm top
            EXPECT_EQ(cap.at(140, y + 15), dwp ? kBlack : kWhite); // dwp bottom
            EXPECT_EQ(cap.at(140, y + 14), sm ? kBlack : kWhite);  // sm bottom
            // The frames leave the row lines alone, whose next one is at y + 16.
            EXPECT_EQ(cap.at(140, y), kBlack);                     // the row line
            EXPECT_EQ(cap.at(149, y + 8), kBlack);                 // the table's right line
        }
        EXPECT_EQ(cap.at(140, RowTop(25)), kBlack);  // the bottom line
        EXPECT_EQ(cap.at(140, RowTop(25) + 1), kWhite);
    }
    // Painting never adopts an unnamed answer as RareCode.
    EXPECT_EQ(RareCode, 0);
}

TEST_F(TablePaint, RowFiveIsBlueRowSixRedTheOthersBlack)
{
    Capture cap = PrintClient(main_);
    for (int row = 0; row < 25; ++row) {
        // The counted area starts below the row line and right of the checker at x = 0, and ends
        // before the right edges of the frames at 147 and 148.
        int blue = 0, red = 0, dark = 0;
        for (int y = RowTop(row) + 2; y < RowTop(row) + 15; ++y)
            for (int x = 1; x < 140; ++x) {
                COLORREF c = cap.at(x, y);
                blue += IsBlue(c);
                red += IsRed(c);
                dark += IsDark(c);
            }
        SCOPED_TRACE(testing::Message() << "row " << row);
        // Comparing the two truth values checks both directions: the colour is there on its own
        // row and absent from the others.
        EXPECT_EQ(blue > 0, row == 5);
        EXPECT_EQ(red > 0, row == 6);
        EXPECT_EQ(dark > 0, row != 5 && row != 6);
    }
    // The command box and drag strip labels are blue, the help lines red.
    auto countIn = [&](const RECT& r, bool (*pred)(COLORREF)) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += pred(cap.at(x, y));
        // right and bottom are left out, as a RECT has it.
        return n;
    };
    // The corners are the text positions of the start-up layout, so a change of layout has to be
    // carried over here as well.
    EXPECT_GT(countIn(RECT{10, 457, 150, 470}, IsBlue), 0);
    EXPECT_GT(countIn(RECT{18, 494, 150, 508}, IsBlue), 0);
    EXPECT_GT(countIn(RECT{8, 546, 200, 560}, IsRed), 0);
    EXPECT_GT(countIn(RECT{8, 564, 400, 578}, IsRed), 0);
}

TEST_F(TablePaint, QuarterLinesOnlyWhileLocked)
{
    // Row 10 carries no frame; just under its line no text stands.
    const int y = RowTop(10) + 1;
    // Counts dark pixels where the legend stands, starting two pixels below the bottom line so
    // that the line itself is not counted.
    auto legendInk = [](const Capture& cap) {
        int n = 0;
        for (int yy = RowTop(25) + 2; yy < RowTop(25) + 14; ++yy)
            for (int x = 2; x < 140; ++x)
                n += IsDark(cap.at(x, yy));
        return n;
    };
    Capture unlocked = PrintClient(main_);
    // PrintClient takes no lock argument; the painting finds it in the check box, so nothing else
    // is changed between the two pictures.
    SetLocked(true);
    Capture locked = PrintClient(main_);
    for (int x : {37, 74, 111}) {
        EXPECT_EQ(locked.at(x, y), kBlack) << x;
        // The last pixel above the bottom line: the quarter lines run down through the whole
        // table.
        EXPECT_EQ(locked.at(x, RowTop(25) - 1), kBlack) << x;
        EXPECT_EQ(unlocked.at(x, y), kWhite) << x;
    }
    // White on both sides shows that each line is one pixel wide.
    for (int x : {36, 38, 73, 75, 110, 112})
        EXPECT_EQ(locked.at(x, y), kWhite) << x;
    EXPECT_GT(legendInk(locked), 0);
    EXPECT_EQ(legendInk(unlocked), 0);

    // The quarters move with the width: 100 gives 25, 50, 75.
    TableWidth = 100;
    Capture narrow = PrintClient(main_);
    for (int x : {25, 50, 75})
        EXPECT_EQ(narrow.at(x, y), kBlack) << x;
    // The old first quarter is gone; the positions are worked out again at each painting.
    EXPECT_EQ(narrow.at(37, y), kWhite);
}

TEST_F(TablePaint, CheckerFrameSurroundsTheClientArea)
{
    Capture cap = PrintClient(main_);
    RECT client;
    GetClientRect(main_, &client);
    ASSERT_EQ(cap.width, client.right);
    ASSERT_EQ(cap.height, client.bottom);
    const int w = cap.width, h = cap.height;
    // Accepts either colour, because the tests fix the alternation and not which colour the
    // pattern begins with.
    auto checker = [&](int x, int y) {
        COLORREF c = cap.at(x, y);
        return c == kBlack || c == kWhite;
    };
    // Stops one short of the edge because each pixel is compared with its right neighbour. These
    // are ASSERTs so that a broken pattern reports its first pixel and not hundreds.
    for (int x = 0; x + 1 < w; ++x) {
        ASSERT_TRUE(checker(x, 0) && checker(x, h - 1)) << x;
        ASSERT_NE(cap.at(x, 0), cap.at(x + 1, 0)) << x;
        ASSERT_NE(cap.at(x, h - 1), cap.at(x + 1, h - 1)) << x;
    }
    for (int y = 0; y + 1 < h; ++y) {
        ASSERT_TRUE(checker(0, y) && checker(w - 1, y)) << y;
        // Along the table too: the checker covers its left frame line.
        ASSERT_NE(cap.at(0, y), cap.at(0, y + 1)) << y;
        ASSERT_NE(cap.at(w - 1, y), cap.at(w - 1, y + 1)) << y;
    }
    // One pixel wide: nothing beside the right edge.
    for (int y = 1; y + 1 < h; ++y)
        ASSERT_EQ(cap.at(w - 2, y), kWhite) << y;
}

// WM_PAINT from the window manager (BeginPaint) draws what WM_PRINTCLIENT draws.
TEST_F(TablePaint, ScreenShowsWhatPrintingShows)
{
    // Codes 4 and 9 put the frames on rows 7 and 12, which the last two checks look for.
    LastDwpCode = 4;
    LastSmCode = 9;
    InvalidateRect(main_, nullptr, TRUE);
    // UpdateWindow sends WM_PAINT at once instead of leaving it until the queue is empty.
    UpdateWindow(main_);
    Flush();
    Capture printed = PrintClient(main_);
    POINT origin = {0, 0};
    ClientToScreen(main_, &origin);
    // The left part below the lab static holds no child window.
    RECT area = {origin.x, origin.y + 30, origin.x + 165, origin.y + printed.height};
    Capture screen = GrabScreen(area);
    // Differing pixels are counted and checked once, which gives one number in place of a message
    // per pixel.
    int differ = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            differ += screen.at(x, y) != printed.at(x, y + 30);
    EXPECT_EQ(differ, 0);
    // Two blank pictures would be equal too, so a point on each frame is checked. The screen
    // picture starts 30 pixels down the client area, hence the subtraction.
    EXPECT_EQ(screen.at(148, RowTop(7) + 8 - 30), kBlack);
    EXPECT_EQ(screen.at(147, RowTop(12) + 8 - 30), kBlack);
}

TEST_F(TablePaint, PrintClientPaintsWithoutBeginPaint)
{
    // Leaves an update region pending, which is what the checks below watch.
    InvalidateRect(main_, nullptr, FALSE);
    Capture cap = PrintClient(main_);
    // An answer of 0, HTNOWHERE, stands on row 0 + 3.
    EXPECT_EQ(cap.at(140, RowTop(3) + 1), kBlack);  // painted: the frames on row 3
    // BeginPaint would have validated the window.
    RECT update;
    // Still pending after the printing; it is gone only after the real WM_PAINT below has run.
    EXPECT_TRUE(GetUpdateRect(main_, &update, FALSE));
    Flush();
    EXPECT_FALSE(GetUpdateRect(main_, &update, FALSE));
}

TEST_F(TablePaint, NarrowedToNothingPaintsNoTable)
{
    // The quarter lines of a negative width stand far outside; painting still finishes.
    TableWidth = -8;
    // Locked on purpose, so that the quarter lines are worked out from the negative width too.
    SetLocked(true);
    Capture cap = PrintClient(main_);
    // Empty because the right edge, -8, is left of 0; the rectangle keeps the negative value and
    // is not clamped.
    EXPECT_TRUE(IsRectEmpty(&TableRect));
    EXPECT_EQ(TableRect.right, -8);
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(cap.at(140, RowTop(row)), kWhite) << row;
    // The rest is painted as ever.
    EXPECT_EQ(cap.at(BoxX + 147, BoxY + 10), kBlack);
}

}  // namespace
