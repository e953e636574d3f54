// The table's commands from outside: a region scan of a window of another process in the
// window's-own-answer mode, a rare code search finding a scripted code, and a lab window
// built with the mouse, whose answers also show the default answers of a real window.
#include "e2e/inspector_process.h"
#include "inspect/report_lines.h"

namespace {

const int kRightX = 680;
// The table's first row and the rows' height, client coordinates of the main window.
const int kTableTop = 34, kRowHeight = 16;

// Row r of the table shows the code r - 3.
int RowOfCode(int code)
{
    return code + 3;
}

POINT TablePoint(const InspectorProcess& inspector, int row, int x)
{
    return inspector.Screen(x, kTableTop + kRowHeight * row + kRowHeight / 2);
}

RECT ClientOnScreen(HWND w)
{
    RECT c;
    GetClientRect(w, &c);
    MapWindowPoints(w, HWND_DESKTOP, (POINT*)&c, 2);
    return c;
}

// Locked on a window of this driver, F8 over the third quarter of the HTCLIENT row scans the
// window with its own answers (which this driver gives while the inspector waits): the shape
// window lies exactly over the client area with a simple region of its size, its title
// names the target and the code, and the report's last line sums it up.
TEST(E2eTable, ScanOfAForeignWindowByItsOwnAnswers)
{
    HWND target = ScriptedAt(kRightX, 200, 70, 45, {}, WS_POPUP | WS_VISIBLE | WS_CAPTION);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(target));
    POINT row = TablePoint(inspector, RowOfCode(HTCLIENT), 90);
    ASSERT_TRUE(PlaceCursor(row.x, row.y));
    inspector.PressKey(VK_F8);
    // The shape window over the target (under Wine a press is now and then taken twice, and a
    // second scan, of whatever is locked then, leaves another one elsewhere). The inspector
    // gives the window its region just after creating it: a shape is taken once it has one.
    RECT client = ClientOnScreen(target), window, shapeRect;
    HWND shape = nullptr;
    ASSERT_TRUE(Await([&] {
        HRGN probe = CreateRectRgn(0, 0, 0, 0);
        for (HWND s : inspector.TopLevelOfClass("HTShape"))
            if (GetWindow(s, GW_OWNER) == target && GetWindowRgn(s, probe) != ERROR)
                shape = s;
        DeleteObject(probe);
        return shape != nullptr;
    }, 30000)) << "a probe a point: a busy machine takes its time";
    GetWindowRect(target, &window);
    GetWindowRect(shape, &shapeRect);
    EXPECT_EQ(shapeRect.left, client.left);
    EXPECT_EQ(shapeRect.top, client.top);
    EXPECT_EQ(shapeRect.right, client.right);
    EXPECT_EQ(shapeRect.bottom, client.bottom);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(shape, region), SIMPLEREGION);
    RECT box;
    GetRgnBox(region, &box);
    DeleteObject(region);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, client.right - client.left);
    EXPECT_EQ(box.bottom, client.bottom - client.top);
    EXPECT_EQ(GetWindow(shape, GW_OWNER), target);

    int l = client.left - window.left, t = client.top - window.top;
    char title[64];
    GetWindowTextA(shape, title, sizeof title);
    EXPECT_EQ(std::string(title), HandleText(target) + "  (" + std::to_string(l) + ", " + std::to_string(t) +
                                      ")  sm    HTCLIENT");
    std::string summary = "  " + RegionSummary("sm  ", HTCLIENT, l, t, client.right - client.left,
                                               client.bottom - client.top, "simple");
    EXPECT_TRUE(inspector.WaitReport([&](const std::vector<std::string>& lines) {
        return lines.size() == 7 && lines[6] == summary;
    })) << summary << "\n" << inspector.Report();
    EXPECT_TRUE(inspector.Locked());
    DestroyWindow(target);
}

// Locked on a window of this driver, F8 with the cursor on it walks it from the cursor and
// stops on the first point whose own answer is a code without a row: the cursor rests there,
// and the table's row 0 (which other programs see as the main window's answer) now answers
// that code. A code equal to the one row 0 already shows is passed over.
TEST(E2eTable, RareCodeSearchFindsAScriptedCode)
{
    HWND target = ScriptedAt(kRightX, 200, 60, 40, {{{20, 10, 30, 12}, 100}, {{20, 12, 30, 14}, 101}},
                             WS_POPUP | WS_VISIBLE);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(target));
    // Row 0 shows RareCode: 0 at start (or what a search that Wine started twice found).
    LRESULT before = inspector.HitTestClient(20, kTableTop + 4);
    int code = before == 100 ? 101 : 100;
    POINT find = {kRightX + 20, before == 100 ? 212 : 210};
    ASSERT_TRUE(PlaceCursor(kRightX + 1, 201));
    inspector.PressKey(VK_F8);
    EXPECT_TRUE(Await([&] { return inspector.HitTestClient(20, kTableTop + 4) == code; }, 5000));
    POINT now = CursorPos();
    EXPECT_EQ(now.x, find.x);
    EXPECT_EQ(now.y, find.y);
    // The next refresh reports the target at that point, where it answers the code.
    std::string want = "  dwp /sm:  " + CodeName(ForeignDefaultAnswer(target, find)) + " / " + CodeName(code);
    EXPECT_TRUE(inspector.WaitReport([&](const std::vector<std::string>& l) {
        return l.size() == 7 && l[5] == want && SameWindow(ReportedWindow(l), target);
    })) << want << "\n" << inspector.Report();
    DestroyWindow(target);
}

}  // namespace

namespace {

HWND OpenLab(InspectorProcess& inspector)
{
    std::vector<HWND> labs;
    ClickAt(inspector.CentreOf(1995));
    Await([&] { return !(labs = inspector.TopLevelOfClass("HTLab")).empty() && IsWindowVisible(labs[0]); });
    return labs.empty() ? nullptr : labs[0];
}

struct ChildSearch {
    std::vector<HWND> boxes;
};
BOOL CALLBACK CollectBox(HWND w, LPARAM lp)
{
    if (GetDlgCtrlID(w) == 0)
        ((ChildSearch*)lp)->boxes.push_back(w);
    return TRUE;
}
std::vector<HWND> LabBoxes(HWND lab)
{
    ChildSearch s;
    EnumChildWindows(lab, CollectBox, (LPARAM)&s);
    return s.boxes;
}

std::string StripText(HWND lab)
{
    char text[256] = "";
    SendMessageTimeoutA(GetDlgItem(lab, 2000), WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 1000,
                        nullptr);
    return text;
}

// A click on the lab static opens a lab window; a right click on its status strip creates a
// 40 x 40 hit box whose left edge is at the cursor and whose top is 26 pixels above the
// strip; one wheel notch toward the user over the box steps its code from HTCAPTION to
// HTSYSMENU, which the strip shows and the lab window answers there. With Ctrl over the box
// the report shows the lab window itself: its default answer there (a window of the
// inspector's own process, so DefWindowProcA really answers) is HTCLIENT, its own answer
// the box's code.
TEST(E2eLab, BoxCreatedAndSteppedWithTheWheel)
{
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND lab = OpenLab(inspector);
    ASSERT_NE(lab, nullptr);
    HWND strip = GetDlgItem(lab, 2000);
    ASSERT_NE(strip, nullptr);
    RECT s;
    GetWindowRect(strip, &s);
    POINT press = {s.left + 200, s.top + 30};
    RightClickAt(press);
    std::vector<HWND> boxes;
    ASSERT_TRUE(Await([&] { return (boxes = LabBoxes(lab)).size() == 1; })) << boxes.size();
    RECT b;
    GetWindowRect(boxes[0], &b);
    EXPECT_EQ(b.left, press.x);
    EXPECT_EQ(b.top, s.top - 26);
    EXPECT_EQ(b.right - b.left, 40);
    EXPECT_EQ(b.bottom - b.top, 40);

    POINT over = {b.left + 20, b.top + 8};
    ASSERT_TRUE(MoveCursor(over));
    EXPECT_TRUE(Await([&] { return StripText(lab).find("<HTCAPTION>") != std::string::npos; }))
        << StripText(lab);
    WheelNotches(1);
    EXPECT_TRUE(Await([&] { return StripText(lab).find("<HTSYSMENU>") != std::string::npos; }))
        << StripText(lab);
    EXPECT_EQ(SentHitTest(lab, over), HTSYSMENU);

    bool shown = inspector.HoldKeyHereUntil(VK_CONTROL, [&] {
        std::vector<std::string> l = inspector.ReportLines();
        return l.size() == 7 && SameWindow(ReportedWindow(l), lab) && l[5] == "  dwp /sm:  HTCLIENT / HTSYSMENU";
    });
    EXPECT_TRUE(shown) << inspector.Report();
}

// The default answers of a real window, on the inspector's own lab window (under Wine the
// default answer of another process's window is always 0): over its caption and its menu
// bar both answers agree, so line 6 shows the default one and nothing after " / ".
TEST(E2eLab, DefaultAnswersOfTheLabWindow)
{
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND lab = OpenLab(inspector);
    ASSERT_NE(lab, nullptr);
    // Out of the way of the main window, so that the whole caption is the lab's.
    SetWindowPos(lab, nullptr, 700, 300, 450, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Await([&] { RECT r; GetWindowRect(lab, &r); return r.left == 700; }));
    ASSERT_TRUE(MoveCursor(POINT{1200, 1000}));
    struct Case {
        LRESULT code;
        const char* line;
    } cases[] = {{HTCAPTION, "  dwp /sm:  HTCAPTION / "}, {HTMENU, "  dwp /sm:  HTMENU / "}};
    for (const Case& c : cases) {
        POINT p;
        ASSERT_TRUE(FindPointAnswering(lab, c.code, &p)) << c.line;
        ASSERT_TRUE(MoveCursor(p));
        EXPECT_TRUE(inspector.WaitReport([&](const std::vector<std::string>& l) {
            return l.size() == 7 && SameWindow(ReportedWindow(l), lab) && l[5] == c.line;
        })) << c.line << "\n" << inspector.Report();
    }
}

}  // namespace
