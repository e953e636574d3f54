// Choosing and locking windows from the keyboard, from outside: Ctrl substitutes the
// top-level window for a child, F8 locks the window under the cursor and lists it in the
// store combo, F9 locks the window at the top of the z-order, and a locked window stays
// reported wherever the cursor goes. Also the window's own answers of this driver's
// scripted windows, as the report shows them.
#include "e2e/inspector_process.h"
#include "inspect/report_lines.h"
#include <algorithm>

namespace {

const int kRightX = 680;

std::string Line6(const std::vector<std::string>& l)
{
    return l.size() == 7 ? l[5] : std::string();
}

// The driver's scripted window answers from its table; line 6 shows each answer by name, a
// code without a name in decimal, and the default answer the inspector got for another
// process's window.
TEST(E2eKeys, OwnAnswersOfAForeignWindowShowOnLineSix)
{
    HWND w = ScriptedAt(kRightX, 300, 240, 120,
                        {{{0, 0, 240, 30}, HTCAPTION}, {{0, 30, 120, 120}, 100}, {{120, 30, 240, 120}, HTOBJECT}});
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    struct Case {
        int x, y;
        const char* sm;
    } cases[] = {{100, 10, "HTCAPTION"}, {40, 80, "100"}, {200, 80, "HTOBJECT"}};
    for (const Case& c : cases) {
        POINT p = {kRightX + c.x, 300 + c.y};
        ASSERT_TRUE(PlaceCursor(p.x, p.y));
        std::string want = "  dwp /sm:  " + CodeName(ForeignDefaultAnswer(w, p)) + " / " + c.sm;
        EXPECT_TRUE(inspector.WaitReport([&](const std::vector<std::string>& l) {
            return SameWindow(ReportedWindow(l), w) && Line6(l) == want;
        })) << want << "\n" << inspector.Report();
    }
    DestroyWindow(w);
}

// Ctrl over notepad's edit control reports notepad's own window (the root); line 1 keeps the
// ids of the window under the cursor. Released, the edit control comes back.
TEST(E2eKeys, CtrlReportsTheRootOfAChild)
{
    Notepad notepad(kRightX, 120, 420, 300);
    ASSERT_NE(notepad.edit(), nullptr);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    POINT p = CentreOfWindow(notepad.edit());
    ASSERT_TRUE(inspector.ReportsAt(notepad.edit(), p));
    std::vector<std::string> held;
    bool root = inspector.HoldKeyHereUntil(VK_CONTROL, [&] {
        held = inspector.ReportLines();
        return SameWindow(ReportedWindow(held), notepad.window());
    });
    EXPECT_TRUE(root) << inspector.Report();
    DWORD pid = 0;
    DWORD tid = GetWindowThreadProcessId(notepad.edit(), &pid);
    ASSERT_EQ(held.size(), 7u);
    EXPECT_NE(held[0].find("pid: " + std::to_string(pid) + "    tid: " + std::to_string(tid)), std::string::npos)
        << held[0];
    EXPECT_NE(held[1].find("\"Notepad\""), std::string::npos) << held[1];
    EXPECT_TRUE(inspector.WaitReported(notepad.edit())) << inspector.Report();
    EXPECT_FALSE(inspector.Locked());
}

// F8 locks the window under the cursor: the lock box is checked, the window's entry is added
// to the store combo and shown in its field, and the report stays on it while the cursor
// roams over another window, the desktop and the inspector itself, with the cursor position
// on line 5 following the cursor.
TEST(E2eKeys, F8LocksAndTheLockHoldsWhileTheCursorRoams)
{
    HWND a = ScriptedAt(kRightX, 120, 200, 120);
    HWND b = ScriptedAt(kRightX, 400, 200, 120);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    POINT inA = CentreOfWindow(a);
    ASSERT_TRUE(inspector.ReportsAt(a, inA));
    inspector.PressKey(VK_F8);
    ASSERT_TRUE(inspector.WaitCheck(2000, BST_CHECKED));
    std::string entry = HandleText(a) + "  :  0";
    EXPECT_TRUE(Await([&] { return inspector.ComboText() == entry; })) << inspector.ComboText();
    std::vector<std::string> entries = inspector.ComboEntries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), entry), 1);

    POINT roam[] = {CentreOfWindow(b), {1200, 950}, inspector.CentreOf(1994), {kRightX + 10, 130}};
    for (POINT p : roam) {
        ASSERT_TRUE(PlaceCursor(p.x, p.y));
        std::string pt = "pt: (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        EXPECT_TRUE(inspector.WaitReport([&](const std::vector<std::string>& l) {
            return l.size() == 7 && l[4].find(pt) != std::string::npos;
        })) << pt << "\n" << inspector.Report();
        EXPECT_TRUE(SameWindow(ReportedWindow(inspector.ReportLines()), a)) << inspector.Report();
        EXPECT_TRUE(inspector.Locked());
    }
    DestroyWindow(a);
    DestroyWindow(b);
}

// F9 locks the window at the top of the z-order, not the one under the cursor.
TEST(E2eKeys, F9LocksTheTopWindow)
{
    HWND a = ScriptedAt(kRightX, 120, 200, 120);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    POINT inA = CentreOfWindow(a);
    ASSERT_TRUE(inspector.ReportsAt(a, inA));
    inspector.PressKey(VK_F9);
    ASSERT_TRUE(inspector.WaitCheck(2000, BST_CHECKED));
    HWND top = GetTopWindow(nullptr);
    EXPECT_FALSE(SameWindow(top, a));
    EXPECT_TRUE(inspector.WaitReported(top)) << HandleText(top) << "\n" << inspector.Report();
    EXPECT_EQ(inspector.ComboText(), HandleText(top) + "  :  0");
    DestroyWindow(a);
}

}  // namespace
