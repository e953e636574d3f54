// The main window's controls from outside: the style boxes mirroring a foreign window and a
// locked click changing it, a handle typed into the store combo, a middle press rebuilding
// the window list, the restart by a right press on "cs_ime *    <<", closing by the command
// box, which ends the process with exit code 0, and the refresh period that the timer box and
// a restart set.
#include "e2e/inspector_process.h"
#include "inspect/report_lines.h"
#include "styles/style_bits.h"
#include <algorithm>

namespace {

const int kRightX = 680;

enum { ID_TIMERBOX = 1997, ID_WS_THICKFRAME = 2009, ID_WS_EX_TOOLWINDOW = 2022, ID_CS_IME = 2054 };

// The periods the inspector is built around.
const DWORD kRefreshMs = 20, kSlowRefreshMs = 100;

// The check mark a style box should show for a window, read from the window's three words.
int ExpectedMark(HWND w, int j)
{
    DWORD style = (DWORD)GetWindowLongA(w, GWL_STYLE);
    DWORD words[] = {style, (DWORD)GetWindowLongA(w, GWL_EXSTYLE), (DWORD)GetClassLongA(w, GCL_STYLE)};
    DWORD word = words[StyleWordOf(j)];
    bool present = (word & StyleBits[j]) == StyleBits[j];
    // The two overlapped boxes: only for a window that is neither a child nor a popup.
    if ((j == 5 || j == 19) && (style & (WS_CHILD | WS_POPUP)))
        present = false;
    return present ? BST_CHECKED : BST_UNCHECKED;
}

bool BoxesMirror(const InspectorProcess& inspector, HWND w, std::string* mismatch)
{
    for (int j = 1; j <= STYLE_BOX_COUNT; ++j)
        if (inspector.Check(2000 + j) != ExpectedMark(w, j)) {
            *mismatch = "box " + std::to_string(2000 + j);
            return false;
        }
    return true;
}

// Over a window of another process the 56 boxes show its styles, extended styles and class
// styles; locked on it, a click on "ws_thickframe" clears the bit in the window itself, and
// a second click sets it again.
TEST(E2eControls, StyleBoxesMirrorAndALockedClickChangesTheWindow)
{
    HWND target = ScriptedAt(kRightX, 200, 200, 120, {},
                             WS_POPUP | WS_VISIBLE | WS_BORDER | WS_THICKFRAME | WS_VSCROLL);
    SetWindowLongA(target, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    POINT p = CentreOfWindow(target);
    ASSERT_TRUE(inspector.ReportsAt(target, p));
    std::string mismatch;
    EXPECT_TRUE(Await([&] { return BoxesMirror(inspector, target, &mismatch); })) << mismatch;
    EXPECT_EQ(inspector.Check(ID_WS_THICKFRAME), BST_CHECKED);
    EXPECT_EQ(inspector.Check(ID_WS_EX_TOOLWINDOW), BST_CHECKED);

    inspector.PressKey(VK_F8);
    ASSERT_TRUE(inspector.WaitCheck(2000, BST_CHECKED));
    ClickAt(inspector.CentreOf(ID_WS_THICKFRAME));
    EXPECT_TRUE(Await([&] { return !(GetWindowLongA(target, GWL_STYLE) & WS_THICKFRAME); }));
    EXPECT_TRUE(inspector.WaitCheck(ID_WS_THICKFRAME, BST_UNCHECKED));
    ClickAt(inspector.CentreOf(ID_WS_THICKFRAME));
    EXPECT_TRUE(Await([&] { return (GetWindowLongA(target, GWL_STYLE) & WS_THICKFRAME) != 0; }));
    EXPECT_TRUE(inspector.WaitCheck(ID_WS_THICKFRAME, BST_CHECKED));
    EXPECT_TRUE(Await([&] { return BoxesMirror(inspector, target, &mismatch); })) << mismatch;
    DestroyWindow(target);
}

// Eight hexadecimal digits typed into the store combo's field (small letters) lock the window
// they name: the lock box is checked, the window's entry is listed and selected, and the
// report shows the window, although the cursor is elsewhere.
TEST(E2eControls, HandleTypedIntoTheStoreCombo)
{
    HWND target = ScriptedAt(kRightX, 200, 200, 120);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND edit = inspector.ComboEdit();
    ASSERT_NE(edit, nullptr);
    ClickAt(CentreOfWindow(edit));
    // The click has been handled once the field has the focus; then all of it is selected.
    ASSERT_TRUE(Await([&] { return inspector.Focus() == edit; }));
    SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 1000, nullptr);
    std::string digits = HandleText(target);
    for (char c : digits)
        TapKey((WORD)c);  // the keys '0'..'9' and 'A'..'F' type 0..9 and a..f
    EXPECT_TRUE(inspector.WaitCheck(2000, BST_CHECKED));
    EXPECT_TRUE(inspector.WaitReported(target)) << inspector.Report();
    std::string entry = digits + "  :  0";
    EXPECT_TRUE(Await([&] { return inspector.ComboText() == entry; })) << inspector.ComboText();
    std::vector<std::string> entries = inspector.ComboEntries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), entry), entries.end());
    DestroyWindow(target);
}

struct TreeCount {
    int top = 0, all = 0;
};
BOOL CALLBACK CountWindow(HWND w, LPARAM lp)
{
    TreeCount* c = (TreeCount*)lp;
    ++c->all;
    if (GetAncestor(w, GA_ROOT) == w)
        ++c->top;
    return TRUE;
}
TreeCount CountTree(HWND root)
{
    TreeCount c;
    if (!root)
        return c;
    CountWindow(root, (LPARAM)&c);
    EnumChildWindows(root, CountWindow, (LPARAM)&c);
    return c;
}

// A middle press on the store combo (its drop-down button) rebuilds the window list and drops
// it down: one entry per window of the desktop tree and of the message-only tree, the driver's
// window and its child with depths 0 and 1, an empty last entry, and the counts in the field.
TEST(E2eControls, MiddlePressRebuildsTheList)
{
    HWND parent = ScriptedAt(kRightX, 200, 200, 120);
    ScriptedWindowDef childDef;
    childDef.style = WS_CHILD | WS_VISIBLE;
    childDef.parent = parent;
    childDef.x = childDef.y = 10;
    childDef.width = childDef.height = 30;
    HWND child = CreateScripted(childDef);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    RECT combo;
    GetWindowRect(inspector.Item(1996), &combo);
    MiddleClickAt(POINT{combo.right - 6, (combo.top + combo.bottom) / 2});
    DWORD_PTR dropped = 0;
    EXPECT_TRUE(Await([&] {
        SendMessageTimeoutA(inspector.Item(1996), CB_GETDROPPEDSTATE, 0, 0, SMTO_ABORTIFHUNG, 1000, &dropped);
        return dropped != 0;
    }));
    std::vector<std::string> entries = inspector.ComboEntries();
    TreeCount desk = CountTree(GetDesktopWindow());
    HWND messageOnly = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr);
    TreeCount msgTree = CountTree(messageOnly ? GetAncestor(messageOnly, GA_PARENT) : nullptr);
    // The desktop window itself counts as a window of depth 0.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), "");
    EXPECT_EQ((int)entries.size(), desk.all + msgTree.all + 1);
    EXPECT_EQ(inspector.ComboText(), std::to_string(desk.top) + "/" + std::to_string(desk.all) + ", " +
                                         std::to_string(msgTree.top) + "/" + std::to_string(msgTree.all));
    EXPECT_NE(std::find(entries.begin(), entries.end(), HandleText(parent) + "  :  0"), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), HandleText(child) + "  :  1"), entries.end());
    DestroyWindow(parent);
}

// A right press on "cs_ime *    <<" rebuilds the main window where it stood, as large as it
// was, with its class's CS_IME flipped; the process goes on, the new window refreshes, and
// the box shows the flipped class style while the cursor is over the inspector.
TEST(E2eControls, RestartByARightPressOnCsIme)
{
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND old = inspector.main();
    RECT before;
    GetWindowRect(old, &before);
    DWORD classStyle = (DWORD)GetClassLongA(old, GCL_STYLE);
    RightClickAt(inspector.CentreOf(ID_CS_IME));
    ASSERT_TRUE(inspector.WaitNewMain(old));
    EXPECT_FALSE(IsWindow(old));
    EXPECT_TRUE(inspector.Running());
    RECT after;
    GetWindowRect(inspector.main(), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ((DWORD)GetClassLongA(inspector.main(), GCL_STYLE), classStyle ^ CS_IME);
    // Over the table, the reported window is the main window itself.
    POINT over = inspector.Screen(20, 34 + 16 * 4 + 8);
    ASSERT_TRUE(PlaceCursor(over.x, over.y));
    EXPECT_TRUE(inspector.WaitReport([&](const std::vector<std::string>& l) {
        return l.size() == 7 && l[4].find("pt: (" + std::to_string(over.x)) != std::string::npos;
    })) << inspector.Report();
    EXPECT_TRUE(inspector.WaitCheck(ID_CS_IME, (classStyle & CS_IME) ? BST_UNCHECKED : BST_CHECKED));
}

// The refresh period as a user meets it, counted against the clock: each refresh asks the
// window under the cursor (one of this driver) for its text once. Every 20 ms from the start;
// unchecking the timer box stops the refresh, checking it again makes it every 100 ms; a
// restart brings back 20 ms with the box checked.
TEST(E2eControls, RefreshPeriodFromStartTimerBoxAndRestart)
{
    HWND under = ScriptedAt(kRightX, 200, 200, 120);
    POINT over = CentreOfWindow(under);
    auto questions = [&] { return ScriptedMessageCount(under, WM_GETTEXT); };
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.ReportsAt(under, over));
    EXPECT_TRUE(RunsEvery(kRefreshMs, questions)) << "from the start";

    ClickAt(inspector.CentreOf(ID_TIMERBOX));
    ASSERT_TRUE(inspector.WaitCheck(ID_TIMERBOX, BST_UNCHECKED));
    ASSERT_TRUE(MoveCursor(over));
    EXPECT_TRUE(StaysStill(5 * kSlowRefreshMs, questions)) << "the timer box unchecked";

    ClickAt(inspector.CentreOf(ID_TIMERBOX));
    ASSERT_TRUE(inspector.WaitCheck(ID_TIMERBOX, BST_CHECKED));
    ASSERT_TRUE(inspector.ReportsAt(under, over));
    EXPECT_TRUE(RunsEvery(kSlowRefreshMs, questions)) << "the timer box checked again";

    HWND old = inspector.main();
    RightClickAt(inspector.CentreOf(ID_CS_IME));
    ASSERT_TRUE(inspector.WaitNewMain(old));
    EXPECT_EQ(inspector.Check(ID_TIMERBOX), BST_CHECKED);
    ASSERT_TRUE(inspector.ReportsAt(under, over));
    EXPECT_TRUE(RunsEvery(kRefreshMs, questions)) << "after a restart";
    DestroyWindow(under);
}

// The command box shows 0xF009 at start; 87 wheel notches toward the user step it one by one
// to 0xF060 ("sc_close"), and a left press on it closes the main window: the process ends
// with exit code 0.
TEST(E2eControls, CloseByTheCommandBox)
{
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    // A click on a row that answers HTCLIENT gives the main window the focus, where the wheel
    // goes.
    ClickAt(inspector.Screen(20, 34 + 16 * 4 + 8));
    ASSERT_TRUE(Await([&] { return inspector.Focus() == inspector.main(); }));
    const int boxX = 8 + 74, boxY = 454 + 17;
    POINT box = inspector.Screen(boxX, boxY);
    // The notches count over the box: the inspector has seen the cursor there first.
    ASSERT_TRUE(inspector.ReportsAt(inspector.main(), box));
    WheelNotches(0xF060 - 0xF009);
    // The press comes after the notches in the same input queue.
    ClickAt(box);
    EXPECT_EQ(inspector.WaitExit(), 0);
}

}  // namespace
