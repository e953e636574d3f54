// The style boxes: set from a window's three words, and while locked a click writes exactly
// the box's bits into TargetWindow and the boxes then show what the window really took.
#include "support/support.h"
#include "model/state.h"
#include "styles/style_bits.h"
#include "styles/style_boxes.h"
#include <set>
#include <sstream>

namespace {

class StyleBoxes : public InspectorTest {
protected:
    // A hidden top-level window away from the main window, of the scripted class.
    HWND MakeTarget(DWORD style = WS_POPUP | WS_VISIBLE | WS_BORDER)
    {
        ScriptedWindowDef s;
        s.style = style;
        s.x = 760;
        s.y = 320;
        return CreateScripted(s);
    }
    void Lock(HWND target)
    {
        TargetWindow = target;
        SendDlgItemMessageA(main_, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);
        ASSERT_TRUE(IsLocked(main_));
    }
    // The ids of the checked style boxes.
    std::set<int> CheckedBoxes() const
    {
        std::set<int> ids;
        for (int id = ID_FIRSTSTYLE; id <= ID_LASTSTYLE; ++id)
            if (Check(id) == BST_CHECKED)
                ids.insert(id);
        return ids;
    }
    void ClickBox(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
};

std::string Ids(const std::set<int>& ids)
{
    std::ostringstream s;
    for (int id : ids)
        s << id << ' ';
    return s.str();
}

struct Words {
    DWORD style, exStyle, classStyle;
};
DWORD WordOf(const Words& w, StyleWord k)
{
    return k == STYLE_WORD ? w.style : k == EXSTYLE_WORD ? w.exStyle : w.classStyle;
}
Words WordsOf(HWND w)
{
    return {(DWORD)GetWindowLongA(w, GWL_STYLE), (DWORD)GetWindowLongA(w, GWL_EXSTYLE),
            (DWORD)GetClassLongPtrA(w, GCL_STYLE)};
}

}  // namespace

// One window takes each row's words in turn (the boxes keep their marks from the row before,
// so every box is set and cleared on the way, the six disabled ones included). Top-level
// windows always keep WS_CLIPSIBLINGS, and the system keeps WS_EX_WINDOWEDGE exactly while a
// dialog or thick frame is there: the rows hold the words as the window holds them.
TEST_F(StyleBoxes, SyncSetsEveryBoxFromTheThreeWords)
{
    struct Row {
        const char* what;
        Words words;
        std::set<int> checked;
    };
    const DWORD cs = WS_CLIPSIBLINGS;
    const Row rows[] = {
        {"caption", {WS_CAPTION | cs, WS_EX_WINDOWEDGE, 0}, {2005, 2006, 2007, 2008, 2015, 2026}},
        {"overlapped window", {WS_OVERLAPPEDWINDOW | cs, WS_EX_WINDOWEDGE, CS_HREDRAW | CS_VREDRAW},
         {2002, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2015, 2019, 2026, 2044, 2045}},
        {"popup with the overlapped-window bits", {WS_POPUP | WS_OVERLAPPEDWINDOW | cs, WS_EX_WINDOWEDGE, 0},
         {2002, 2004, 2006, 2007, 2008, 2009, 2010, 2011, 2015, 2020, 2026}},
        {"popup window", {WS_POPUPWINDOW | cs | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_LAYERED, 0x104},
         {2002, 2004, 2006, 2015, 2016, 2020, 2022, 2035, 2055, 2056}},
        {"child and popup", {WS_CHILD | WS_POPUP | cs | WS_DISABLED, WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY,
                             CS_DROPSHADOW | CS_IME | CS_NOCLOSE},
         {2001, 2003, 2004, 2015, 2024, 2041, 2042, 2053, 2054}},
        {"bare overlapped", {cs, 0, 0}, {2005, 2015}},
    };
    HWND w = MakeTarget(WS_POPUP);
    for (const Row& row : rows) {
        SetWindowLongA(w, GWL_STYLE, (LONG)row.words.style);
        SetWindowLongA(w, GWL_EXSTYLE, (LONG)row.words.exStyle);
        SetClassLongPtrA(w, GCL_STYLE, (LONG_PTR)row.words.classStyle);
        Words now = WordsOf(w);
        ASSERT_EQ(now.style, row.words.style) << row.what;
        ASSERT_EQ(now.exStyle, row.words.exStyle) << row.what;
        ASSERT_EQ(now.classStyle, row.words.classStyle) << row.what;
        SyncStyleBoxes(main_, w);
        EXPECT_EQ(Ids(CheckedBoxes()), Ids(row.checked)) << row.what;
    }
    // A handle that is no longer a window reads as all words 0.
    DestroyWindow(w);
    SyncStyleBoxes(main_, w);
    EXPECT_EQ(Ids(CheckedBoxes()), Ids({2005}));
}

namespace {
// Counts BM_SETCHECK on every style box, which keeps its own procedure in a property.
int g_setChecks;
LRESULT CALLBACK CountSetCheck(HWND box, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == BM_SETCHECK)
        ++g_setChecks;
    return CallWindowProcA((WNDPROC)GetPropA(box, "saved"), box, msg, wp, lp);
}
}  // namespace

// A sync writes only the boxes whose marks differ from the window's words.
TEST_F(StyleBoxes, SyncSendsSetCheckOnlyWhereTheStateDiffers)
{
    for (int id = ID_FIRSTSTYLE; id <= ID_LASTSTYLE; ++id)
        SetPropA(Item(id), "saved", (HANDLE)SetWindowLongPtrA(Item(id), GWLP_WNDPROC, (LONG_PTR)CountSetCheck));
    HWND w = MakeTarget();
    SyncStyleBoxes(main_, w);
    EXPECT_GT(g_setChecks, 0);
    g_setChecks = 0;
    SyncStyleBoxes(main_, w);
    EXPECT_EQ(g_setChecks, 0) << "nothing changed";
    // One more bit: one box changes. WS_SYSMENU on a popup with a border completes
    // "   ws_popupwindow" as well.
    SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_VSCROLL);
    SyncStyleBoxes(main_, w);
    EXPECT_EQ(g_setChecks, 1);
    EXPECT_EQ(Check(2012), BST_CHECKED);
    g_setChecks = 0;
    SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_SYSMENU);
    SyncStyleBoxes(main_, w);
    EXPECT_EQ(g_setChecks, 2);
    EXPECT_EQ(Check(2002), BST_CHECKED);
    EXPECT_EQ(Check(2020), BST_CHECKED);
    for (int id = ID_FIRSTSTYLE; id <= ID_LASTSTYLE; ++id)
        SetWindowLongPtrA(Item(id), GWLP_WNDPROC, (LONG_PTR)RemovePropA(Item(id), "saved"));
}

// While locked, a click writes exactly the box's bits into the target's word, the other two
// words stay as they were, and the box shows what the window holds; a second click takes the
// bits out again.
TEST_F(StyleBoxes, LockedClickWritesExactlyTheBoxBits)
{
    HWND w = MakeTarget();
    Lock(w);
    SyncStyleBoxes(main_, w);
    const int boxes[] = {2006, 2010, 2012, 2014, 2016, 2024, 2028, 2039, 2043, 2044, 2053};
    for (int id : boxes) {
        const int j = id - 2000;
        const Words first = WordsOf(w);
        for (int round = 0; round < 2; ++round) {
            const Words old = WordsOf(w);
            int frames = ScriptedMessageCount(w, WM_NCCALCSIZE);
            ClickBox(id);
            const Words now = WordsOf(w);
            EXPECT_GT(ScriptedMessageCount(w, WM_NCCALCSIZE), frames) << "frame recalculated, box " << id;
            for (StyleWord k : {STYLE_WORD, EXSTYLE_WORD, CLASS_STYLE_WORD}) {
                DWORD expectedChange = k == StyleWordOf(j) ? StyleBits[j] : 0;
                EXPECT_EQ(WordOf(old, k) ^ WordOf(now, k), expectedChange)
                    << "box " << id << " round " << round << " word " << k;
            }
            bool has = (WordOf(now, StyleWordOf(j)) & StyleBits[j]) != 0;
            EXPECT_EQ(Check(id), has ? BST_CHECKED : BST_UNCHECKED) << "box " << id;
        }
        const Words last = WordsOf(w);
        EXPECT_EQ(last.style, first.style) << "box " << id;
        EXPECT_EQ(last.exStyle, first.exStyle) << "box " << id;
        EXPECT_EQ(last.classStyle, first.classStyle) << "box " << id;
    }
}

// A "ws_visible **" click writes the style bit itself: the window's visibility follows the
// bit, with no show command.
TEST_F(StyleBoxes, VisibleBoxWritesTheBitWithoutShowing)
{
    HWND w = MakeTarget();
    Lock(w);
    SyncStyleBoxes(main_, w);
    int shows = ScriptedMessageCount(w, WM_SHOWWINDOW);
    ClickBox(2016);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(Check(2016), BST_UNCHECKED);
    ClickBox(2016);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(Check(2016), BST_CHECKED);
    EXPECT_EQ(ScriptedMessageCount(w, WM_SHOWWINDOW), shows);
}

// The window manager keeps WS_CLIPSIBLINGS on a top-level window and WS_EX_WINDOWEDGE only on
// windows with a dialog or thick frame: after the click the box shows the refusal.
TEST_F(StyleBoxes, RefusedBitShowsAsTheWindowHasIt)
{
    HWND w = MakeTarget();
    Lock(w);
    SyncStyleBoxes(main_, w);
    ASSERT_EQ(Check(2015), BST_CHECKED);
    ASSERT_EQ(Check(2026), BST_UNCHECKED);
    ClickBox(2015);
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_CLIPSIBLINGS);
    EXPECT_EQ(Check(2015), BST_CHECKED);
    ClickBox(2026);
    EXPECT_FALSE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_WINDOWEDGE);
    EXPECT_EQ(Check(2026), BST_UNCHECKED);
}

namespace {
// True when no window below w in the Z-order of top-level windows is topmost.
bool BehindAllTopmost(HWND w)
{
    for (HWND n = GetWindow(w, GW_HWNDNEXT); n; n = GetWindow(n, GW_HWNDNEXT))
        if (GetWindowLongA(n, GWL_EXSTYLE) & WS_EX_TOPMOST)
            return false;
    return true;
}
}  // namespace

// "ws_ex_topmost" goes through the Z-order only (no style write), never moves or sizes the
// window, and does nothing when the window is already as asked.
TEST_F(StyleBoxes, TopmostGoesThroughTheZOrderOnly)
{
    HWND w = MakeTarget();
    Lock(w);
    SyncStyleBoxes(main_, w);
    RECT r0;
    GetWindowRect(w, &r0);
    const int styleChanges = ScriptedMessageCount(w, WM_STYLECHANGING);
    int moves = ScriptedMessageCount(w, WM_WINDOWPOSCHANGING);

    ClickBox(2021);
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(Check(2021), BST_CHECKED);
    EXPECT_EQ(ScriptedMessageCount(w, WM_WINDOWPOSCHANGING), moves + 1);
    moves = ScriptedMessageCount(w, WM_WINDOWPOSCHANGING);

    ClickBox(2021);
    EXPECT_FALSE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(Check(2021), BST_UNCHECKED);
    EXPECT_TRUE(BehindAllTopmost(w));
    EXPECT_EQ(ScriptedMessageCount(w, WM_WINDOWPOSCHANGING), moves + 1);
    RECT r1;
    GetWindowRect(w, &r1);
    EXPECT_TRUE(EqualRect(&r0, &r1));
    EXPECT_EQ(ScriptedMessageCount(w, WM_STYLECHANGING), styleChanges);

    // The boxes lag behind (no refresh): the window is already in the state the click asks.
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    moves = ScriptedMessageCount(w, WM_WINDOWPOSCHANGING);
    ClickBox(2021);
    EXPECT_EQ(ScriptedMessageCount(w, WM_WINDOWPOSCHANGING), moves);
    EXPECT_EQ(Check(2021), BST_CHECKED);
    SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    moves = ScriptedMessageCount(w, WM_WINDOWPOSCHANGING);
    ClickBox(2021);
    EXPECT_EQ(ScriptedMessageCount(w, WM_WINDOWPOSCHANGING), moves);
    EXPECT_EQ(Check(2021), BST_UNCHECKED);
}

// A class style belongs to the class: every window of the target's class takes the click.
TEST_F(StyleBoxes, ClassStyleClickChangesEveryWindowOfTheClass)
{
    HWND w = MakeTarget();
    ScriptedWindowDef other;
    other.x = 900;
    other.y = 600;
    HWND sibling = CreateScripted(other);
    ASSERT_EQ(ClassOf(sibling), ClassOf(w));
    Lock(w);
    SyncStyleBoxes(main_, w);
    ClickBox(2044);
    EXPECT_TRUE(GetClassLongPtrA(sibling, GCL_STYLE) & CS_HREDRAW);
    ClickBox(2053);
    EXPECT_TRUE(GetClassLongPtrA(sibling, GCL_STYLE) & CS_DROPSHADOW);
    ClickBox(2044);
    EXPECT_FALSE(GetClassLongPtrA(sibling, GCL_STYLE) & CS_HREDRAW);
    // The inspector's own class is not touched.
    EXPECT_FALSE(GetClassLongPtrA(main_, GCL_STYLE) & (CS_HREDRAW | CS_DROPSHADOW));
}

// Unlocked, a click flips only the box: no window changes, and the next sync puts it back.
TEST_F(StyleBoxes, UnlockedClickChangesNoWindow)
{
    HWND w = MakeTarget();
    TargetWindow = w;
    ASSERT_FALSE(IsLocked(main_));
    SyncStyleBoxes(main_, w);
    const Words target = WordsOf(w), inspector = WordsOf(main_);
    const int boxes[] = {2006, 2016, 2021, 2024, 2044};
    for (int id : boxes) {
        int shown = Check(id);
        ClickBox(id);
        Flush();
        EXPECT_NE(Check(id), shown) << "box " << id << " flips by itself";
        Words t = WordsOf(w), m = WordsOf(main_);
        EXPECT_EQ(t.style, target.style) << id;
        EXPECT_EQ(t.exStyle, target.exStyle) << id;
        EXPECT_EQ(t.classStyle, target.classStyle) << id;
        EXPECT_EQ(m.style, inspector.style) << id;
        EXPECT_EQ(m.exStyle, inspector.exStyle) << id;
        EXPECT_EQ(m.classStyle, inspector.classStyle) << id;
        SyncStyleBoxes(main_, w);
        EXPECT_EQ(Check(id), shown) << "box " << id << " back after the sync";
    }
}

// A locked target that is gone reads as all words 0: after a click only "   ws_overlapped"
// stays checked.
TEST_F(StyleBoxes, ClickOnVanishedTargetLeavesOnlyOverlapped)
{
    HWND w = MakeTarget(WS_POPUP | WS_VISIBLE | WS_BORDER | WS_SYSMENU);
    Lock(w);
    SyncStyleBoxes(main_, w);
    DestroyWindow(w);
    ClickBox(2006);
    EXPECT_EQ(Ids(CheckedBoxes()), Ids({2005}));
}
