// What the map says beyond the colours: where the system puts the caption buttons (computed
// from the styles against DefWindowProcA's own answers, or the window's WM_GETTITLEBARINFOEX
// answer), how much of each button's face answers its code, the snap layouts sentence, the
// resize borders' thickness and gaps; and the map as files (grid, BMP) and grids compared.
#include "support/support.h"
#include "inspect/hit_codes.h"
#include "map/checks/border_check.h"
#include "map/checks/caption_buttons.h"
#include "map/out/map_export.h"
#include "map/out/map_json.h"
#include "map/out/map_png.h"
#include "map/ask/hit_map.h"
#include "map/checks/press_legend.h"
#include "win/geometry.h"
#include "win/wide_text.h"
#include <functional>
#include <nlohmann/json.hpp>

namespace {

const int NOT_ANSWERED = NO_OWN_ANSWER;

// A whole map whose own answers come from a function (NOT_ANSWERED: no answer).
HitMapModel ModelFrom(int w, int h, const std::function<int(int, int)>& own)
{
    HitMapModel m;
    m.Reset(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int code = own(x, y);
            m.Apply(MapProbe{x, y, 1, code == NOT_ANSWERED ? 0 : code, HTNOWHERE, code != NOT_ANSWERED});
        }
    return m;
}

// The same, with another window taking the press where taker gives one (answering press).
HitMapModel PressModelFrom(int w, int h, const std::function<int(int, int)>& own,
                           const std::function<HWND(int, int)>& taker, int press)
{
    HitMapModel m;
    m.Reset(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            MapProbe p{x, y, 1, own(x, y), HTNOWHERE, true};
            p.receiver = taker(x, y);
            p.press = press;
            p.pressAnswered = true;
            m.Apply(p);
        }
    return m;
}

// A window of this thread that stands in for a child taking presses (its handle and class
// are what the lines name).
HWND StandIn()
{
    ScriptedWindowDef def;
    def.x = 640;
    def.y = 420;
    def.width = 20;
    def.height = 10;
    return CreateScripted(def);
}

std::string Hex(HWND w)
{
    char text[24];
    wsprintfA(text, "0x%08lX", (DWORD)(UINT_PTR)w);
    return text;
}

std::string RectText(const RECT& r)
{
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "]";
}

// Where DefWindowProcA answers code among the top rows of w: the points' count and bounds.
struct Found {
    int count = 0;
    RECT bounds = {1 << 20, 1 << 20, -1, -1};
};
Found DefaultAnswers(HWND w, int code, int rows)
{
    RECT r;
    GetWindowRect(w, &r);
    Found f;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < r.right - r.left; ++x)
            if (DefWindowProcA(w, WM_NCHITTEST, 0, PackPoint(r.left + x, r.top + y)) == code) {
                ++f.count;
                f.bounds.left = std::min<LONG>(f.bounds.left, x);
                f.bounds.top = std::min<LONG>(f.bounds.top, y);
                f.bounds.right = std::max<LONG>(f.bounds.right, x + 1);
                f.bounds.bottom = std::max<LONG>(f.bounds.bottom, y + 1);
            }
    return f;
}

// Answers WM_GETTITLEBARINFOEX from the window's "tbi" property, a TITLEBARINFOEX in window
// coordinates; without it, swallows the message and fills nothing.
LRESULT CALLBACK AnswersTitleBarInfo(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC next = (WNDPROC)GetPropA(w, "tbi.next");
    if (msg == WM_GETTITLEBARINFOEX) {
        const TITLEBARINFOEX* answer = (const TITLEBARINFOEX*)GetPropA(w, "tbi");
        if (!answer)
            return 0;
        RECT r;
        GetWindowRect(w, &r);
        TITLEBARINFOEX* info = (TITLEBARINFOEX*)lp;
        *info = *answer;
        for (RECT& b : info->rgrect)
            OffsetRect(&b, r.left, r.top);
        return 1;
    }
    if (msg == WM_NCDESTROY) {
        RemovePropA(w, "tbi");
        RemovePropA(w, "tbi.next");
    }
    return CallWindowProcA(next, w, msg, wp, lp);
}

// Three buttons of a 260 x 60 window, given rather than computed so that the lines are known.
CaptionButtons GivenButtons()
{
    CaptionButtons b;
    b.source = CAPTION_COMPUTED;
    b.present[CAPTION_MINIMIZE] = b.present[CAPTION_MAXIMIZE] = b.present[CAPTION_CLOSE] = true;
    b.rect[CAPTION_MINIMIZE] = RECT{200, 4, 218, 22};
    b.rect[CAPTION_MAXIMIZE] = RECT{218, 4, 236, 22};
    b.rect[CAPTION_CLOSE] = RECT{236, 4, 254, 22};
    return b;
}

// A custom title bar of 260 x 60 with GivenButtons' maximize face (HTMAXBUTTON), HTTOP in the
// top 4 rows, HTCAPTION down to row 22; child covers the top 30 rows from x = 100 on and
// answers HTCLIENT there.
HitMapModel CoveredTitleBarModel(HWND child)
{
    auto own = [](int x, int y) {
        if (y >= 4 && y < 22 && x >= 218 && x < 236)
            return HTMAXBUTTON;
        if (y < 4)
            return HTTOP;
        return y < 22 ? HTCAPTION : HTCLIENT;
    };
    auto taker = [&](int x, int y) { return x >= 100 && y < 30 ? child : (HWND) nullptr; };
    return PressModelFrom(260, 60, own, taker, HTCLIENT);
}

}  // namespace

// ---- caption buttons ----

// The computed rectangles are exactly the points where DefWindowProcA answers each button's
// code, for a table of styles; a button the styles do not give is answered nowhere.
TEST(CaptionButtons, ComputedLayoutEqualsTheDefaultAnswers)
{
    if (!RunningOnWine())
        GTEST_SKIP() << WineDifference::kClassicCaptionLayout;
    struct Case {
        const char* what;
        DWORD style, exStyle;
        bool min, max, close;
    } cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, 0, true, true, true},
        {"caption and system menu", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, false, false, true},
        {"maximize box alone", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, 0, true, true, true},
        {"modal dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_DLGMODALFRAME, true, true,
         true},
        {"tool window", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, false, false, true},
        {"sizing popup without caption", WS_POPUP | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX, 0, false, false,
         false},
    };
    const int w = 160, h = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedWindowDef def;
        def.style = c.style | WS_VISIBLE;
        def.exStyle = c.exStyle;
        def.x = 620;
        def.y = 420;
        def.width = w;
        def.height = h;
        HWND win = CreateScripted(def);
        ASSERT_NE(win, nullptr);
        CaptionButtons computed = ComputeCaptionButtons(c.style, c.exStyle, w, h);
        EXPECT_EQ(computed.source, CAPTION_COMPUTED);
        const bool expected[] = {c.min, c.max, c.close};
        for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b) {
            SCOPED_TRACE(kCaptionButtons[b].name);
            EXPECT_EQ(computed.present[b], expected[b]);
            Found f = DefaultAnswers(win, kCaptionButtons[b].code, 30);
            if (!expected[b]) {
                EXPECT_EQ(f.count, 0);
                continue;
            }
            const RECT& r = computed.rect[b];
            EXPECT_EQ(RectText(f.bounds), RectText(r));
            EXPECT_EQ(f.count, (r.right - r.left) * (r.bottom - r.top));
        }
        // Under Wine DefWindowProcA fills no TITLEBARINFOEX: reading falls back to the layout.
        CaptionButtons read = ReadCaptionButtons(win);
        EXPECT_EQ(read.source, CAPTION_COMPUTED);
        for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b)
            EXPECT_EQ(RectText(read.rect[b]), RectText(computed.rect[b]));
        DestroyWindow(win);
    }
}

// A window that answers WM_GETTITLEBARINFOEX itself (as custom title bars do for snap layouts):
// its rectangles win, converted to window coordinates, an invisible button is absent. One that
// swallows the message without filling anything gets the computed layout.
TEST(CaptionButtons, TheWindowsOwnTitleBarInfoWins)
{
    ScriptedWindowDef def;
    def.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    def.x = 600;
    def.y = 400;
    def.width = 300;
    def.height = 120;
    HWND win = CreateScripted(def);
    ASSERT_NE(win, nullptr);
    SetPropA(win, "tbi.next", (HANDLE)SetWindowLongPtrA(win, GWLP_WNDPROC, (LONG_PTR)AnswersTitleBarInfo));

    CaptionButtons read = ReadCaptionButtons(win);
    EXPECT_EQ(read.source, CAPTION_COMPUTED) << "a window that fills nothing";
    CaptionButtons computed = ComputeCaptionButtons(WS_OVERLAPPEDWINDOW, 0, 300, 120);
    for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b)
        EXPECT_EQ(RectText(read.rect[b]), RectText(computed.rect[b]));

    TITLEBARINFOEX answer = {};
    answer.cbSize = sizeof answer;
    answer.rgstate[2] = STATE_SYSTEM_INVISIBLE;
    answer.rgrect[2] = RECT{150, 0, 196, 32};
    answer.rgrect[3] = RECT{196, 0, 250, 32};
    answer.rgrect[5] = RECT{250, 0, 300, 32};
    SetPropA(win, "tbi", &answer);
    read = ReadCaptionButtons(win);
    EXPECT_EQ(read.source, CAPTION_FROM_TITLEBARINFOEX);
    EXPECT_FALSE(read.present[CAPTION_MINIMIZE]);
    EXPECT_TRUE(read.present[CAPTION_MAXIMIZE]);
    EXPECT_TRUE(read.present[CAPTION_CLOSE]);
    EXPECT_EQ(RectText(read.rect[CAPTION_MAXIMIZE]), "[196, 0, 250, 32]");
    EXPECT_EQ(RectText(read.rect[CAPTION_CLOSE]), "[250, 0, 300, 32]");
    RemovePropA(win, "tbi");
    DestroyWindow(win);
}

TEST(CaptionButtons, PercentagesKeepZeroAndWholeExact)
{
    const struct {
        int part, whole, percent;
    } cases[] = {{0, 324, 0}, {1, 324, 1}, {162, 324, 50}, {323, 324, 99}, {324, 324, 100},
                 {1, 100000, 1}, {99999, 100000, 99}, {5, 0, 0}, {33, 100, 33}};
    for (const auto& c : cases)
        EXPECT_EQ(PartPercent(c.part, c.whole), c.percent) << c.part << " of " << c.whole;
}

// A custom maximize button over the left half of the system's one and 10 columns beyond it:
// the line counts both, the snap layouts sentence says 50%.
TEST(CaptionButtons, LinesCountEachFaceAndSaySnapLayoutsReach)
{
    const CaptionButtons buttons = GivenButtons();
    auto own = [](int x, int y) {
        if (y >= 4 && y < 22 && x >= 208 && x < 227)
            return HTMAXBUTTON;  // 218..226: 9 of the system button's 18 columns
        if (y >= 4 && y < 22 && x >= 236 && x < 254)
            return HTCLOSE;
        return y < 22 ? HTCAPTION : HTCLIENT;
    };
    HitMapModel model = ModelFrom(260, 60, own);
    std::vector<std::string> expected = {
        "caption buttons, computed from the styles and metrics:",
        "  minimize [200, 4, 218, 22]  HTMINBUTTON on 0 of 324 points (0%), outside it on 0",
        "  maximize [218, 4, 236, 22]  HTMAXBUTTON on 162 of 324 points (50%), outside it on 180",
        "  close    [236, 4, 254, 22]  HTCLOSE on 324 of 324 points (100%), outside it on 0",
        "snap layouts: reachable on 50% of the maximize button",
    };
    EXPECT_EQ(CaptionButtonLines(buttons, model), expected);

    CaptionButtons read = buttons;
    read.source = CAPTION_FROM_TITLEBARINFOEX;
    EXPECT_EQ(CaptionButtonLines(read, model)[0], "caption buttons, from WM_GETTITLEBARINFOEX:");
}

// A child over the caption band and the maximize button of a custom title bar: in the press
// view the receivers say who takes what, the maximize line and the snap layouts sentence count
// 0% and name the child; the own view still counts the window's own answers.
TEST(PressLegend, ReceiversAndCoveredButtonsNameTheChild)
{
    HWND child = StandIn();
    ASSERT_NE(child, nullptr);
    const CaptionButtons buttons = GivenButtons();
    HitMapModel model = CoveredTitleBarModel(child);

    std::vector<PressReceiver> receivers = PressReceivers(model, (HWND)0x1234);
    ASSERT_EQ(receivers.size(), 2u);
    EXPECT_EQ(receivers[0].window, (HWND)0x1234);
    EXPECT_EQ(receivers[0].points, 260 * 60 - 160 * 30);
    EXPECT_EQ(receivers[1].window, child);
    EXPECT_EQ(receivers[1].className, ClassOf(child));
    EXPECT_EQ(receivers[1].points, 160 * 30);
    EXPECT_EQ(RectText(receivers[1].bounds), "[100, 0, 260, 30]");
    // The mapped window carries no mark; the first other window the first one.
    EXPECT_EQ(receivers[0].mark, -1);
    EXPECT_EQ(receivers[1].mark, 0);
    // Where the window answers: 160 x 4 HTTOP, 18 x 18 HTMAXBUTTON, the rest of rows 4..21 HTCAPTION.
    std::vector<std::pair<int, int>> takes;
    for (const CodeCount& c : receivers[1].takes)
        takes.push_back({c.code, c.count});
    EXPECT_EQ(takes, (std::vector<std::pair<int, int>>{{HTCAPTION, 160 * 18 - 324}, {HTMAXBUTTON, 324}, {HTTOP, 640}}));
    std::vector<std::string> lines = PressReceiverLines(receivers);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "  " + Hex(child) + " " + ClassOf(child) + " (hatched /) takes 4800 points [100, 0, 260, 30]: 2556 "
                        "where the window answers HTCAPTION, 324 HTMAXBUTTON, 640 border codes");

    const std::string covered = " (covered by " + Hex(child) + " " + ClassOf(child) + ")";
    std::vector<std::string> press = CaptionButtonLines(buttons, model, MAP_VIEW_PRESS);
    ASSERT_EQ(press.size(), 5u);
    EXPECT_EQ(press[2], "  maximize [218, 4, 236, 22]  HTMAXBUTTON on 0 of 324 points (0%), outside it on 0" + covered);
    EXPECT_EQ(press[4], "snap layouts: reachable on 0% of the maximize button" + covered);
    std::vector<std::string> ownLines = CaptionButtonLines(buttons, model, MAP_VIEW_OWN);
    EXPECT_EQ(ownLines[4], "snap layouts: reachable on 100% of the maximize button");
    DestroyWindow(child);
}

// The snap layouts sentence where no point answers HTMAXBUTTON, and where the system puts no
// maximize button at all; a single point of the face shows as 1%.
TEST(CaptionButtons, SnapLayoutsSentenceInEveryCase)
{
    struct Case {
        const char* what;
        bool systemMax;
        std::function<int(int, int)> own;
        const char* maxLine;
        const char* snap;
    } cases[] = {
        {"caption everywhere", true, [](int, int y) { return y < 22 ? HTCAPTION : HTCLIENT; },
         "  maximize [218, 4, 236, 22]  HTMAXBUTTON on 0 of 324 points (0%), outside it on 0",
         "snap layouts: none: no point answers HTMAXBUTTON"},
        {"one point of the face", true, [](int x, int y) { return x == 220 && y == 10 ? HTMAXBUTTON : HTCAPTION; },
         "  maximize [218, 4, 236, 22]  HTMAXBUTTON on 1 of 324 points (1%), outside it on 0",
         "snap layouts: reachable on 1% of the maximize button"},
        {"a button but no system one", false,
         [](int x, int y) { return x < 20 && y < 20 ? HTMAXBUTTON : HTCLIENT; },
         "  maximize no system button here;  HTMAXBUTTON on 400 points",
         "snap layouts: none: the system puts no maximize button here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptionButtons buttons = GivenButtons();
        buttons.present[CAPTION_MAXIMIZE] = c.systemMax;
        std::vector<std::string> lines = CaptionButtonLines(buttons, ModelFrom(260, 60, c.own));
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[2], c.maxLine);
        EXPECT_EQ(lines[4], c.snap);
    }
}

// ---- resize borders ----

namespace {

// A 100 x 80 frame as DefWindowProcA draws a sizing border: 4 pixels, corners reaching 12
// along each edge, a caption below the top border, the client inside.
int Frame(int x, int y)
{
    const int w = 100, h = 80, b = 4, c = 12;
    bool left = x < b, right = x >= w - b, top = y < b, bottom = y >= h - b;
    if ((top && x < c) || (left && y < c))
        return HTTOPLEFT;
    if ((top && x >= w - c) || (right && y < c))
        return HTTOPRIGHT;
    if ((bottom && x < c) || (left && y >= h - c))
        return HTBOTTOMLEFT;
    if ((bottom && x >= w - c) || (right && y >= h - c))
        return HTBOTTOMRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return y < 22 ? HTCAPTION : HTCLIENT;
}

const char* const kIntactFrame[] = {
    "resize borders (thickness inward from the edge; gaps: points of the outer ring with another answer):",
    "  left         HTLEFT        thickness 4..4  gaps 0",
    "  top          HTTOP         thickness 4..4  gaps 0",
    "  right        HTRIGHT       thickness 4..4  gaps 0",
    "  bottom       HTBOTTOM      thickness 4..4  gaps 0",
    "  top-left     HTTOPLEFT     reach 12 along the top, 12 along the left;  thickness 4..12  gaps 0",
    "  top-right    HTTOPRIGHT    reach 12 along the top, 12 along the right;  thickness 4..12  gaps 0",
    "  bottom-left  HTBOTTOMLEFT  reach 12 along the bottom, 12 along the left;  thickness 4..12  gaps 0",
    "  bottom-right HTBOTTOMRIGHT reach 12 along the bottom, 12 along the right;  thickness 4..12  gaps 0",
};

}  // namespace

// An intact frame, then one fault at a time: the line of the zone it hits changes, and only it.
TEST(BorderCheck, ThicknessAndGapsPerEdgeAndCorner)
{
    std::vector<std::string> intact(std::begin(kIntactFrame), std::end(kIntactFrame));
    EXPECT_EQ(BorderLines(CheckBorders(ModelFrom(100, 80, Frame)), WS_OVERLAPPEDWINDOW), intact);

    struct Case {
        const char* what;
        std::function<int(int, int)> own;
        int line;  // the line that changes
        const char* text;
    } cases[] = {
        {"a planted one-pixel gap", [](int x, int y) { return x == 40 && y == 0 ? HTCLIENT : Frame(x, y); }, 2,
         "  top          HTTOP         thickness 0..4  gaps 1: (40, 0)"},
        {"a thinner stretch", [](int x, int y) { return x == 3 && y >= 30 && y < 40 ? HTCLIENT : Frame(x, y); }, 1,
         "  left         HTLEFT        thickness 3..4  gaps 0"},
        {"a caption over the top edge", [](int x, int y) { return y < 4 && x >= 20 && x < 80 ? HTCAPTION : Frame(x, y); },
         2, "  top          HTTOP         thickness 0..4  gaps 60: (20, 0) (21, 0) (22, 0) (23, 0) (24, 0) ..."},
        {"a corner point answering its edge",
         [](int x, int y) { return x == 99 && y == 79 ? HTRIGHT : Frame(x, y); }, 8,
         "  bottom-right HTBOTTOMRIGHT reach 12 along the bottom, 12 along the right;  thickness 0..12  gaps 1: (99, 79)"},
        {"a corner answered nowhere",
         [](int x, int y) { return Frame(x, y) == HTTOPLEFT ? (y < 4 ? HTTOP : HTLEFT) : Frame(x, y); }, 5,
         "  top-left     HTTOPLEFT     reach 0 along the top, 0 along the left;  thickness 0..0  gaps 1: (0, 0)"},
        // The ends of an edge, right next to its corners' reach (12 along each edge here).
        {"gaps at both ends of the top edge",
         [](int x, int y) { return (x == 12 || x == 87) && y == 0 ? HTCLIENT : Frame(x, y); }, 2,
         "  top          HTTOP         thickness 0..4  gaps 2: (12, 0) (87, 0)"},
        {"gaps at both ends of the left edge",
         [](int x, int y) { return x == 0 && (y == 12 || y == 67) ? HTCLIENT : Frame(x, y); }, 1,
         "  left         HTLEFT        thickness 0..4  gaps 2: (0, 12) (0, 67)"},
        {"points that gave no answer",
         [](int x, int y) { return x == 0 && (y == 50 || y == 51) ? NOT_ANSWERED : Frame(x, y); }, 1,
         "  left         HTLEFT        thickness 0..4  gaps 2: (0, 50) (0, 51)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = BorderLines(CheckBorders(ModelFrom(100, 80, c.own)), WS_OVERLAPPEDWINDOW);
        std::vector<std::string> expected = intact;
        expected[c.line] = c.text;
        // Without the corner its edges run on to the corner point, which stays the corner's;
        // the top border's rows there answer HTTOP, gaps of the left edge.
        if (std::string(c.what) == "a corner answered nowhere")
            expected[1] = "  left         HTLEFT        thickness 0..4  gaps 3: (0, 1) (0, 2) (0, 3)";
        EXPECT_EQ(lines, expected);
    }
}

// A window that answers no sizing code gets one line, which names WS_THICKFRAME when the
// window has it all the same.
TEST(BorderCheck, NoSizingCodeIsOneLine)
{
    HitMapModel model = ModelFrom(60, 40, [](int, int y) { return y < 20 ? HTCAPTION : HTCLIENT; });
    EXPECT_FALSE(CheckBorders(model).answersSizing);
    EXPECT_EQ(BorderLines(CheckBorders(model), WS_POPUP),
              std::vector<std::string>{"resize borders: none: no point answers a sizing code"});
    EXPECT_EQ(BorderLines(CheckBorders(model), WS_OVERLAPPEDWINDOW),
              std::vector<std::string>{"resize borders: none: no point answers a sizing code (the window has WS_THICKFRAME)"});
}

// A child over an edge makes its points gaps in the press view, named after the child; the
// own view keeps the edge whole.
TEST(PressLegend, ChildOverAnEdgeMakesGapsNamingIt)
{
    HWND child = StandIn();
    ASSERT_NE(child, nullptr);
    auto taker = [&](int x, int y) { return x < 10 && y >= 30 && y < 40 ? child : (HWND) nullptr; };
    HitMapModel model = PressModelFrom(100, 80, Frame, taker, HTCLIENT);
    std::vector<std::string> press = BorderLines(CheckBorders(model, MAP_VIEW_PRESS), WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(press[1], "  left         HTLEFT        thickness 0..4  gaps 10: (0, 30) (0, 31) (0, 32) (0, 33) (0, 34) "
                        "...;  10 of them (covered by " + Hex(child) + " " + ClassOf(child) + ")");
    EXPECT_EQ(BorderLines(CheckBorders(model), WS_OVERLAPPEDWINDOW)[1], kIntactFrame[1]);
    DestroyWindow(child);
}

// ---- the map as files ----

// One line per pixel row of run-length pairs; unanswered and unasked points have words of
// their own, unnamed codes their value.
TEST(MapExport, GridIsRunLengthPairsPerRow)
{
    HitMapModel model = ModelFrom(6, 3, [](int x, int y) {
        if (y == 0) return x < 2 ? HTTOPLEFT : HTTOP;
        if (y == 1) return x == 5 ? NOT_ANSWERED : 77;
        return HTCLIENT;
    });
    const std::string t = kGridTimes;
    EXPECT_EQ(MapGridText(model), "HTTOPLEFT" + t + "2 HTTOP" + t + "4\r\n77" + t + "5 noanswer" + t + "1\r\nHTCLIENT" +
                                      t + "6\r\n");
    HitMapModel partial;
    partial.Reset(4, 1);
    partial.Apply(MapProbe{0, 0, 2, HTCAPTION, 0, true});
    EXPECT_EQ(MapGridText(partial), "HTCAPTION" + t + "2 unasked" + t + "2\r\n");
}

// Rows that differ, at most `shown` of them printed (stored row, then the row now), CR LF and
// LF alike, rows missing on either side counted.
TEST(MapExport, GridComparison)
{
    EXPECT_EQ(CompareGrids("a\r\nb\r\n", "a\nb\n").rows, 0);
    GridDifference one = CompareGrids("a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n");
    EXPECT_EQ(one.rows, 1);
    EXPECT_EQ(one.lines, (std::vector<std::string>{"row 1 expected: b", "row 1 now:      B"}));
    GridDifference longer = CompareGrids("a\r\n", "a\r\nb\r\n");
    EXPECT_EQ(longer.rows, 1);
    EXPECT_EQ(longer.lines[0], "row 1 expected: (no such row)");
    std::string before, after;
    for (int i = 0; i < 30; ++i) {
        before += "x" + std::to_string(i) + "\r\n";
        after += "y" + std::to_string(i) + "\r\n";
    }
    GridDifference many = CompareGrids(before, after);
    EXPECT_EQ(many.rows, 30);
    EXPECT_EQ(many.lines.size(), 2u * GRID_ROWS_SHOWN);
    EXPECT_EQ(many.lines.back(), "row 19 now:      y19");
}

// A 32-bit bottom-up BMP whose pixels are the map window's colours point by point.
TEST(MapExport, BitmapFileHoldsTheViewsColours)
{
    HitMapModel model = ModelFrom(5, 3, [](int x, int y) { return y == 0 ? HTCAPTION : x == 4 ? HTRIGHT : HTCLIENT; });
    std::vector<unsigned char> file = MapBitmapFile(model, MAP_VIEW_OWN);
    ASSERT_EQ(file.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 5 * 3 * 4);
    const BITMAPFILEHEADER* head = (const BITMAPFILEHEADER*)file.data();
    const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)(file.data() + sizeof *head);
    EXPECT_EQ(head->bfType, 0x4D42);
    EXPECT_EQ(head->bfSize, file.size());
    EXPECT_EQ(info->biWidth, 5);
    EXPECT_EQ(info->biHeight, 3);
    EXPECT_EQ(info->biBitCount, 32);
    const DWORD* rows = (const DWORD*)(file.data() + head->bfOffBits);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(rows[(2 - y) * 5 + x], model.PixelAt(MAP_VIEW_OWN, x, y)) << x << ", " << y;
    EXPECT_EQ(rows[2 * 5 + 0], MapSlotPixel(MapCodeSlot(HTCAPTION)));
    EXPECT_EQ(rows[0 * 5 + 4], MapSlotPixel(MapCodeSlot(HTRIGHT)));
}

// The press view marks the points other windows take: each window's hatch (black lines on
// light colours, white on dark) inside its bounding outline (black, white inside it), the
// first two windows with different marks; the mapped window's own points of the same codes
// keep their plain colours, and the own view shows no mark. The file holds what PixelAt and
// the outline painter give, so the window and the file show one picture.
TEST(MapExport, PressViewMarksThePointsOtherWindowsTake)
{
    const int w = 40, h = 30;
    HWND first = (HWND)(UINT_PTR)0x1110, second = (HWND)(UINT_PTR)0x2220;  // handles only
    const RECT firstArea = {10, 0, 30, 12}, secondArea = {0, 20, 8, 30};
    HitMapModel model;
    model.Reset(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            MapProbe p{x, y, 1, y < 4 ? HTCAPTION : HTCLIENT, HTNOWHERE, true};
            if (PointInRect(firstArea, x, y)) {
                p.receiver = first;
                p.press = HTCLIENT;
            } else if (PointInRect(secondArea, x, y)) {
                p.receiver = second;
                p.press = HTCAPTION;
            }
            p.pressAnswered = true;
            model.Apply(p);
        }
    const DWORD white = MapSlotPixel(MapCodeSlot(HTCLIENT)), caption = MapSlotPixel(MapCodeSlot(HTCAPTION));
    int bmpW = 0, bmpH = 0;
    std::vector<unsigned char> file = MapBitmapFile(model, MAP_VIEW_PRESS);
    std::vector<DWORD> bmp = BitmapFilePixels(std::string(file.begin(), file.end()), &bmpW, &bmpH);
    ASSERT_EQ(bmp.size(), (size_t)w * h);
    auto outline = [](const RECT& r, int x, int y) {
        if (!PointInRect(r, x, y))
            return -1;
        if (x == r.left || y == r.top || x == r.right - 1 || y == r.bottom - 1)
            return 0;
        return x == r.left + 1 || y == r.top + 1 || x == r.right - 2 || y == r.bottom - 2 ? 1 : -1;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const DWORD own = y < 4 ? caption : white;
            DWORD want = own;
            if (PointInRect(firstArea, x, y))
                want = (x + y) % 4 == 0 ? 0x000000 : white;  // "/" on a light colour
            else if (PointInRect(secondArea, x, y))
                want = (x - y + 64) % 4 == 0 ? 0xFFFFFF : caption;  // "\\" on a dark one
            EXPECT_EQ(model.PixelAt(MAP_VIEW_PRESS, x, y), want);
            EXPECT_EQ(model.PixelAt(MAP_VIEW_OWN, x, y), own);
            const int line = std::max(outline(firstArea, x, y), outline(secondArea, x, y));
            EXPECT_EQ(bmp[(size_t)y * w + x], line == 0 ? 0x000000 : line == 1 ? 0xFFFFFF : want);
        }
    std::vector<PressReceiver> receivers = PressReceivers(model, nullptr);
    ASSERT_EQ(receivers.size(), 3u);
    EXPECT_EQ(receivers[1].mark, 0);
    EXPECT_EQ(receivers[2].mark, 1);
    EXPECT_STREQ(kPressMarks[receivers[2].mark].name, "\\");
}

// The PNG holds the BMP's pixels exactly, read back through WIC, in every view and with points
// not asked yet (the checker).
TEST(MapExport, PngDecodesToTheBitmapsPixels)
{
    HitMapModel model = ModelFrom(37, 23, [](int x, int y) {
        return y < 3 ? HTTOP : x == 0 ? HTLEFT : x == 36 ? NOT_ANSWERED : y < 9 ? HTCAPTION : (x * y) % 5 ? HTCLIENT : 77;
    });
    HitMapModel partial;
    partial.Reset(19, 11);
    partial.Apply(MapProbe{0, 0, 8, HTCAPTION, HTCLIENT, true});
    partial.Apply(MapProbe{8, 8, 2, HTCLOSE, HTCLOSE, true});
    for (const HitMapModel* m : {&model, &partial})
        for (int view = 0; view < MAP_VIEW_COUNT; ++view) {
            SCOPED_TRACE(std::to_string(m->width) + " x " + std::to_string(m->height) + ", " + kMapViewKeys[view]);
            std::vector<unsigned char> png;
            std::string error;
            ASSERT_TRUE(MapPngFile(*m, (MapView)view, &png, &error)) << error;
            ASSERT_GT(png.size(), 8u);
            EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1A\n");
            int w = 0, h = 0, bw = 0, bh = 0;
            std::vector<DWORD> decoded;
            ASSERT_TRUE(DecodePicture(std::string(png.begin(), png.end()), &w, &h, &decoded, &error)) << error;
            std::vector<unsigned char> bmp = MapBitmapFile(*m, (MapView)view);
            std::vector<DWORD> expected = BitmapFilePixels(std::string(bmp.begin(), bmp.end()), &bw, &bh);
            EXPECT_EQ(w, bw);
            EXPECT_EQ(h, bh);
            EXPECT_TRUE(decoded == expected);
        }
}

// /out's picture format comes from the name's last extension, in any case.
TEST(MapExport, PictureFormatByExtension)
{
    const struct {
        const char* path;
        MapPictureFormat format;
    } cases[] = {
        {"map.png", MAP_PICTURE_PNG},         {"C:\\maps\\A.PNG", MAP_PICTURE_PNG}, {"map.bmp", MAP_PICTURE_BMP},
        {"map.Bmp", MAP_PICTURE_BMP},         {"map.png.txt", MAP_PICTURE_NONE},      {"maps.png\\map", MAP_PICTURE_NONE},
        {"map", MAP_PICTURE_NONE},            {"map.gif", MAP_PICTURE_NONE},          {".png", MAP_PICTURE_PNG},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapPictureFormatOf(c.path), c.format) << c.path;
}

// ---- the map as JSON ----

namespace {

using Json = nlohmann::json;

Json RectJson(const RECT& r)
{
    return Json::array({r.left, r.top, r.right, r.bottom});
}

// A Unicode window of this process whose class and title no ANSI code page holds whole: Latin,
// Cyrillic and CJK letters and an emoji (a surrogate pair).
const char* const kNamedClass = "HitScopeJsonCafé Ключ 設定";
const char* const kNamedTitle = "Café frame Настройки 設定 🙂";
struct NamedWindow {
    HWND w = nullptr;
    NamedWindow() { w = CreateUnicodeWindow(kNamedClass, kNamedTitle, WS_POPUP, 100, 120, 260, 60); }
    ~NamedWindow()
    {
        DestroyWindow(w);
        UnregisterClassW(Utf8ToWide(kNamedClass).c_str(), GetModuleHandleA(nullptr));
    }
};

}  // namespace

// The document of a map with a custom maximize button over half the system's one, a left
// border with one point that gave no answer, read back: every legend row, button, sentence and
// zone as the legend has them, as numbers; the window's names in UTF-8.
TEST(MapJson, DocumentHoldsTheLegendAndChecksAsNumbers)
{
    NamedWindow named;
    ASSERT_NE(named.w, nullptr);
    const CaptionButtons buttons = GivenButtons();
    HitMapModel model = ModelFrom(260, 60, [](int x, int y) {
        if (x == 0 && y == 40)
            return NOT_ANSWERED;
        if (x == 0 && y >= 22)
            return HTLEFT;
        if (y >= 4 && y < 22 && x >= 208 && x < 227)
            return HTMAXBUTTON;
        return y < 22 ? HTCAPTION : HTCLIENT;
    });
    MapDocumentInput input;
    input.target = named.w;
    input.rect = RECT{100, 120, 360, 180};
    input.model = &model;
    input.buttons = &buttons;
    Json doc = Json::parse(MapJsonText(input));

    char handle[24];
    wsprintfA(handle, "0x%08lX", (DWORD)(UINT_PTR)named.w);
    EXPECT_EQ(doc["window"]["handle"], handle);
    EXPECT_EQ(doc["window"]["rect"], Json::array({100, 120, 360, 180}));
    // Whole, whatever the code page.
    EXPECT_EQ(doc["window"]["class"], kNamedClass);
    EXPECT_EQ(doc["window"]["title"], kNamedTitle);
    EXPECT_EQ(doc["view"], "own");
    EXPECT_TRUE(doc["width"].is_number_integer());
    EXPECT_EQ(doc["width"], 260);
    EXPECT_EQ(doc["height"], 60);

    std::vector<LegendRow> legend = BuildLegend(model, MAP_VIEW_OWN);
    ASSERT_EQ(doc["codes"].size(), legend.size());
    for (size_t i = 0; i < legend.size(); ++i) {
        const Json& row = doc["codes"][i];
        SCOPED_TRACE(kMapSlots[legend[i].slot].name);
        EXPECT_EQ(row["name"], kMapSlots[legend[i].slot].name);
        EXPECT_EQ(row["points"], legend[i].count);
        EXPECT_EQ(row["rect"], RectJson(legend[i].bounds));
        if (legend[i].slot == MAP_SLOT_NO_ANSWER)
            EXPECT_TRUE(row["code"].is_null());
        else
            EXPECT_EQ(row["code"], legend[i].slot + HIT_CODE_FIRST);
    }
    const Json noAnswer = {{"code", nullptr}, {"name", "(no answer)"}, {"points", 1}, {"rect", {0, 40, 1, 41}}};
    EXPECT_EQ(doc["codes"].back(), noAnswer);

    EXPECT_EQ(doc["caption_source"], "computed");
    ASSERT_EQ(doc["caption_buttons"].size(), 3u);
    const Json maximize = Json::parse("{\"name\": \"maximize\", \"present\": true, \"rect\": [218, 4, 236, 22], "
                                      "\"code\": 9, \"inside\": 162, \"area\": 324, \"outside\": 180, \"percent\": 50, "
                                      "\"covered\": 0, \"covered_by\": null}");
    EXPECT_EQ(doc["caption_buttons"][1], maximize);
    EXPECT_EQ(doc["caption_buttons"][2]["inside"], 0);
    EXPECT_EQ(doc["snap_layouts"]["reachable_percent"], 50);
    EXPECT_EQ(doc["snap_layouts"]["text"], CaptionButtonLines(buttons, model).back());

    BorderReport borders = CheckBorders(model);
    EXPECT_EQ(doc["borders"]["sizing"], true);
    ASSERT_EQ(doc["borders"]["zones"].size(), (size_t)BORDER_ZONE_COUNT);
    for (int z = 0; z < BORDER_ZONE_COUNT; ++z) {
        const Json& zone = doc["borders"]["zones"][z];
        EXPECT_EQ(zone["name"], kBorderZones[z].name);
        EXPECT_EQ(zone["code"], kBorderZones[z].code);
        EXPECT_EQ(zone["thinnest"], borders.zone[z].thinnest);
        EXPECT_EQ(zone["thickest"], borders.zone[z].thickest);
        EXPECT_EQ(zone["gaps"], borders.zone[z].gaps);
        ASSERT_EQ(zone["first_gaps"].size(), borders.zone[z].firstGaps.size());
    }
    const Json& left = doc["borders"]["zones"][ZONE_LEFT];
    // The caption's rows down the left edge (1..21) and the point without an answer.
    EXPECT_EQ(left["thickest"], 1);
    EXPECT_EQ(left["gaps"], 22);
    EXPECT_EQ(left["first_gaps"], Json::parse("[[0, 1], [0, 2], [0, 3], [0, 4], [0, 5]]"));
    EXPECT_TRUE(left["covered_by"].is_null());
    EXPECT_TRUE(doc["snap_layouts"]["covered_by"].is_null());
    EXPECT_EQ(doc["receivers"], Json::array());
}

// The press view's document of a custom title bar whose child covers the maximize button and
// part of the caption and the top border: the receivers with what each takes of the window's
// codes, the maximize face 0% covered by the child, snap layouts 0, the top edge's gaps
// covered by it; as the press view's legend lines say.
TEST(MapJson, PressViewNamesTheChildThatTakesThePresses)
{
    NamedWindow named;
    ASSERT_NE(named.w, nullptr);
    HWND child = StandIn();
    ASSERT_NE(child, nullptr);
    const CaptionButtons buttons = GivenButtons();
    HitMapModel model = CoveredTitleBarModel(child);
    MapDocumentInput input;
    input.target = named.w;
    input.rect = RECT{100, 120, 360, 180};
    input.model = &model;
    input.view = MAP_VIEW_PRESS;
    input.buttons = &buttons;
    const Json doc = Json::parse(MapJsonText(input));

    EXPECT_EQ(doc["view"], "press");
    const Json receivers = Json::parse(
        "[{\"handle\": \"" + Hex(named.w) + "\", \"class\": " + Json(kNamedClass).dump() +
        ", \"points\": 10800, \"rect\": [0, 0, 260, 60], \"takes\": ["
        "{\"code\": 2, \"name\": \"HTCAPTION\", \"points\": 1800}, {\"code\": 12, \"name\": \"HTTOP\", \"points\": 400}], "
        "\"mark\": null},"
        " {\"handle\": \"" + Hex(child) + "\", \"class\": \"" + ClassOf(child) +
        "\", \"points\": 4800, \"rect\": [100, 0, 260, 30], \"takes\": ["
        "{\"code\": 2, \"name\": \"HTCAPTION\", \"points\": 2556}, {\"code\": 9, \"name\": \"HTMAXBUTTON\", "
        "\"points\": 324}, {\"code\": 12, \"name\": \"HTTOP\", \"points\": 640}], \"mark\": \"/\"}]");
    EXPECT_EQ(doc["receivers"], receivers);

    const Json& maximize = doc["caption_buttons"][CAPTION_MAXIMIZE];
    EXPECT_EQ(maximize["inside"], 0);
    EXPECT_EQ(maximize["percent"], 0);
    EXPECT_EQ(maximize["covered"], 324);
    EXPECT_EQ(maximize["covered_by"], Hex(child));
    EXPECT_TRUE(doc["caption_buttons"][CAPTION_MINIMIZE]["covered_by"] == Hex(child));
    EXPECT_EQ(doc["snap_layouts"]["reachable_percent"], 0);
    EXPECT_EQ(doc["snap_layouts"]["covered_by"], Hex(child));
    EXPECT_EQ(doc["snap_layouts"]["text"], CaptionButtonLines(buttons, model, MAP_VIEW_PRESS).back());

    BorderReport borders = CheckBorders(model, MAP_VIEW_PRESS);
    for (int z = 0; z < BORDER_ZONE_COUNT; ++z) {
        const Json& zone = doc["borders"]["zones"][z];
        SCOPED_TRACE(kBorderZones[z].name);
        EXPECT_EQ(zone["gaps"], borders.zone[z].gaps);
        EXPECT_EQ(zone["covered"], borders.zone[z].covered);
        EXPECT_EQ(zone["covered_by"], borders.zone[z].coveredBy ? Json(Hex(child)) : Json(nullptr));
    }
    EXPECT_EQ(doc["borders"]["zones"][ZONE_TOP]["covered_by"], Hex(child));
    EXPECT_GE(doc["borders"]["zones"][ZONE_TOP]["covered"], 150);
    DestroyWindow(child);
}

// Where the document says null: no buttons read, no point answering HTMAXBUTTON (the sentence's
// "none"), and rows of the differ view, which stand for no one code.
TEST(MapJson, NullWhereNothingIsKnownOrNoOneCode)
{
    NamedWindow named;
    ASSERT_NE(named.w, nullptr);
    HitMapModel model = ModelFrom(260, 60, [](int, int y) { return y < 22 ? HTCAPTION : y < 50 ? HTCLIENT : HTNOWHERE; });
    MapDocumentInput input;
    input.target = named.w;
    input.model = &model;
    Json doc = Json::parse(MapJsonText(input));
    EXPECT_TRUE(doc["caption_source"].is_null());
    EXPECT_EQ(doc["caption_buttons"], Json::array());
    EXPECT_TRUE(doc["snap_layouts"].is_null());
    EXPECT_EQ(doc["borders"]["sizing"], false);

    const CaptionButtons buttons = GivenButtons();
    input.buttons = &buttons;
    doc = Json::parse(MapJsonText(input));
    EXPECT_TRUE(doc["snap_layouts"]["reachable_percent"].is_null());
    EXPECT_EQ(doc["snap_layouts"]["text"], "snap layouts: none: no point answers HTMAXBUTTON");

    input.view = MAP_VIEW_DIFFER;
    doc = Json::parse(MapJsonText(input));
    EXPECT_EQ(doc["view"], "differ");
    ASSERT_EQ(doc["codes"].size(), 2u);
    for (const Json& row : doc["codes"])
        EXPECT_TRUE(row["code"].is_null()) << row.dump();
}
