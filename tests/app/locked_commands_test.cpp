// F8 and F9 while locked, driven as the refresh drives them: the cursor placed on the table,
// the target, the lab static or elsewhere, and the key mask passed in.
#include "support/support.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "inspect/keys.h"
#include "app/locked_commands.h"
#include "win/geometry.h"
#include <stdio.h>
#include <string>

namespace {

// What the target saw at its first probe of a scan.
struct FirstProbe {
    bool seen = false;
    std::string caption;
    HMENU menu = nullptr;
    bool f8Down = false;
};
FirstProbe g_probe;
HWND g_main;
WNDPROC g_targetProc;

LRESULT CALLBACK RecordFirstProbe(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCHITTEST && !g_probe.seen) {
        g_probe.seen = true;
        g_probe.caption = WindowText(g_main);
        g_probe.menu = GetMenu(w);
        g_probe.f8Down = (GetAsyncKeyState(VK_F8) & 0x8000) != 0;
    }
    return CallWindowProcA(g_targetProc, w, msg, wp, lp);
}

class LockedCommandsTest : public TargetTest {
protected:
    void SetUp() override
    {
        TargetTest::SetUp();
        ASSERT_GT(TableRect.right, 0) << "the table was painted";
        // The target answers HTCAPTION (2) in its top 5 rows, HTCLIENT by default elsewhere.
        target_ = Made(CreatePopup(700, 100, 30, 20, {{{0, 0, 30, 5}, HTCAPTION}}));
        TargetWindow = target_;
        SendDlgItemMessageA(main_, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);
        g_main = main_;
        g_probe = FirstProbe();
        Flush();
    }
    // A point of the table in screen coordinates: row, and x from the table's left edge.
    POINT TablePoint(int row, int x) const
    {
        POINT p = {TableRect.left + x, TableRect.top + 16 * row + 8};
        ClientToScreen(main_, &p);
        return p;
    }
    POINT LabStaticPoint() const
    {
        RECT r;
        GetWindowRect(Item(ID_LABSTATIC), &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The refresh's call: the cursor at p, w the window there unless given.
    bool Press(POINT p, DWORD mask, HWND w = nullptr)
    {
        EXPECT_TRUE(PlaceCursor(p.x, p.y));
        return RunLockedCommands(main_, w ? w : WindowFromPoint(p), p, PackPoint(p), mask);
    }
    void WatchFirstProbe() { g_targetProc = (WNDPROC)SetWindowLongPtrA(target_, GWLP_WNDPROC, (LONG_PTR)RecordFirstProbe); }
    HWND target_ = nullptr;
};

// A framed window (which can hold a menu bar) of this thread.
HWND Framed(int x, int y)
{
    ScriptedWindowDef def;
    def.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    def.x = x;
    def.y = y;
    def.width = 120;
    def.height = 90;
    return CreateScripted(def);
}

HMENU MenuWithItem(const char* name)
{
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, name);
    return menu;
}

}  // namespace

TEST_F(LockedCommandsTest, F8OnEachQuarterOfARowScansItsCodeInThatMode)
{
    const std::string none = RegionSummary("dwp", 2, 0, 0, 0, 0, "none");
    const std::string caption = RegionSummary("sm  ", 2, 0, 0, 30, 5, "simple");
    // With the initial width 150 the quarters are x = 0..37, 38..75, 76..112, 113..149.
    const struct {
        int x;
        int mode;
        const std::string* text;  // the default answers hold no HTCAPTION; the target's own do
        bool moves;
    } cases[] = {{10, 1, &none, false}, {37, 1, &none, false}, {50, 2, &none, true},
                 {90, 3, &caption, false}, {130, 4, &caption, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        POINT p = TablePoint(5, c.x);
        EXPECT_FALSE(Press(p, KM_F8));
        EXPECT_EQ(RegionText, *c.text);
        EXPECT_EQ(SavedScanCode, HTCAPTION);
        EXPECT_EQ(SavedScanMode, c.mode);
        EXPECT_EQ(ScanMode, c.mode);
        POINT end = c.moves ? POINT{730, 119} : p;
        EXPECT_EQ(CursorPos().x, end.x);
        EXPECT_EQ(CursorPos().y, end.y);
    }
}

TEST_F(LockedCommandsTest, F8OnRowZeroScansForRareCode)
{
    RareCode = 100;
    SetScriptedAreas(target_, {{{4, 6, 9, 10}, 100}});
    EXPECT_FALSE(Press(TablePoint(0, 90), KM_F8));
    EXPECT_EQ(RegionText, RegionSummary("sm  ", 100, 4, 6, 5, 4, "simple"));
    EXPECT_EQ(SavedScanCode, 100);
    EXPECT_EQ(SavedScanMode, 3);
}

TEST_F(LockedCommandsTest, F8OutsideRepeatsTheLastScanFromTheTable)
{
    const POINT elsewhere = {1200, 1000};
    // Before any scan from the table: HTNOWHERE by the default answers, cursor still.
    EXPECT_FALSE(Press(elsewhere, KM_F8));
    EXPECT_EQ(RegionText, RegionSummary("dwp", 0, 0, 0, 0, 0, "none"));
    EXPECT_EQ(CursorPos().x, elsewhere.x);

    EXPECT_FALSE(Press(TablePoint(5, 130), KM_F8));
    ASSERT_EQ(RegionText, RegionSummary("sm  ", 2, 0, 0, 30, 5, "simple"));

    // The target changes its answers; the repeat scans it again with code 2 and mode 4.
    SetScriptedAreas(target_, {{{0, 0, 30, 8}, HTCAPTION}});
    EXPECT_FALSE(Press(elsewhere, KM_F8));
    EXPECT_EQ(ScanMode, 4);
    EXPECT_EQ(RegionText, RegionSummary("sm  ", 2, 0, 0, 30, 8, "simple"));
    EXPECT_EQ(CursorPos().x, 730);
    EXPECT_EQ(CursorPos().y, 119);
    EXPECT_EQ(ThreadWindowsOfClass("HTShape").size(), 2u);
    EXPECT_EQ(SavedScanCode, HTCAPTION);
    EXPECT_EQ(SavedScanMode, 4);
}

TEST_F(LockedCommandsTest, ShiftClipsToTheWindowRegion)
{
    EXPECT_FALSE(Press(TablePoint(4, 10), KM_F8));
    EXPECT_EQ(RegionText, RegionSummary("dwp", 1, 0, 0, 30, 20, "simple"));
    // This target has no window region: nothing is left.
    EXPECT_FALSE(Press(TablePoint(4, 10), KM_F8 | KM_SHIFT));
    EXPECT_EQ(RegionText, RegionSummary("dwp", 1, 0, 0, 0, 0, "null"));
}

TEST_F(LockedCommandsTest, F8OnTheTargetOrTheLabStaticSearchesRareCodes)
{
    // One rare area before the cursor's point, one after it.
    SetScriptedAreas(target_, {{{2, 2, 4, 4}, 100}, {{20, 15, 22, 16}, 300}});
    strcpy(RegionText, "kept");
    const struct {
        const char* name;
        bool onLabStatic;
        int found;
        POINT at;
    } cases[] = {{"on the target: from the cursor", false, 300, {720, 115}},
                 {"on the lab static: from the target's corner", true, 100, {702, 102}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RareCode = 0;
        POINT p = c.onLabStatic ? LabStaticPoint() : POINT{715, 110};
        EXPECT_TRUE(Press(p, KM_F8)) << "the refresh ends here";
        EXPECT_EQ(RareCode, c.found);
        EXPECT_EQ(CursorPos().x, c.at.x);
        EXPECT_EQ(CursorPos().y, c.at.y);
        EXPECT_STREQ(RegionText, "kept");
        EXPECT_EQ(SavedScanCode, 0);
    }
}

TEST_F(LockedCommandsTest, CaptionReadsWaitDuringTheScanAndComesBack)
{
    const struct {
        std::string caption;
        std::string after;
    } cases[] = {
        {"HitScope", "HitScope"},
        // Up to 62 characters are kept.
        {std::string(70, 'c'), std::string(62, 'c')},
    };
    for (const auto& c : cases) {
        g_probe = FirstProbe();
        SetWindowTextA(main_, c.caption.c_str());
        WatchFirstProbe();
        EXPECT_FALSE(Press(TablePoint(5, 90), KM_F8));
        SetWindowLongPtrA(target_, GWLP_WNDPROC, (LONG_PTR)g_targetProc);
        ASSERT_TRUE(g_probe.seen);
        EXPECT_EQ(g_probe.caption, "WAIT ...");
        EXPECT_EQ(WindowText(main_), c.after);
    }
}

TEST_F(LockedCommandsTest, F9MovesTheMenuBarBeneathTheCursor)
{
    HWND framedTarget = Made(Framed(800, 300));
    HWND withMenu = Made(Framed(1000, 300));
    HWND withoutMenu = Made(Framed(1000, 500));
    ScriptedWindowDef def;
    def.style = WS_CHILD | WS_VISIBLE;
    def.parent = withoutMenu;
    def.x = def.y = 5;
    def.width = def.height = 20;
    HWND child = Made(CreateScripted(def));
    HMENU own = MenuWithItem("own"), grabbed = MenuWithItem("grabbed"), decoy = MenuWithItem("decoy");
    SetMenu(withMenu, grabbed);
    // A child's menu word is its id: here one that happens to be a live menu's handle.
    SetWindowLongPtrA(child, GWLP_ID, (LONG_PTR)decoy);
    ASSERT_EQ(GetMenu(child), decoy);
    TargetWindow = framedTarget;

    const struct {
        const char* name;
        HWND beneath;
        HMENU expected;
    } cases[] = {
        {"a window with a menu", withMenu, grabbed},
        {"a window without one", withoutMenu, nullptr},
        {"a child, whose menu word is no menu bar", child, nullptr},
        {"the target itself keeps its own", framedTarget, own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetMenu(framedTarget, own);
        RECT r;
        GetWindowRect(c.beneath, &r);
        EXPECT_FALSE(Press(POINT{r.left + 10, r.top + 10}, KM_F9, c.beneath));
        EXPECT_EQ(GetMenu(framedTarget), c.expected);
        EXPECT_TRUE(IsMenu(own)) << "no menu is destroyed";
        EXPECT_EQ(GetMenu(withMenu), grabbed);
    }
    EXPECT_TRUE(RegionText[0] == 0) << "F9 alone scans nothing";
}

TEST_F(LockedCommandsTest, WithF8AndF9TheMenuMovesFirst)
{
    HWND withMenu = Made(Framed(1000, 300));
    HMENU grabbed = MenuWithItem("grabbed");
    SetMenu(withMenu, grabbed);
    WatchFirstProbe();
    // The popup target can hold a menu too; the scan in the "sm" quarter sees it already there.
    EXPECT_FALSE(Press(TablePoint(5, 90), KM_F8 | KM_F9, withMenu));
    ASSERT_TRUE(g_probe.seen);
    EXPECT_EQ(g_probe.menu, grabbed);
    EXPECT_EQ(GetMenu(target_), grabbed);
}

namespace {
DWORD WINAPI ReleaseF8Later(void*)
{
    Sleep(200);
    KeyUp(VK_F8);
    return 0;
}
}  // namespace

TEST_F(LockedCommandsTest, HeldF8ActsOnlyOnceReleased)
{
    WatchFirstProbe();
    KeyDown(VK_F8);
    ASSERT_TRUE(GetAsyncKeyState(VK_F8) & 0x8000);
    HANDLE releaser = CreateThread(nullptr, 0, ReleaseF8Later, nullptr, 0, nullptr);
    EXPECT_FALSE(Press(TablePoint(5, 90), KM_F8));
    WaitForSingleObject(releaser, 5000);
    CloseHandle(releaser);
    ASSERT_TRUE(g_probe.seen);
    EXPECT_FALSE(g_probe.f8Down) << "the scan started after the release";
    EXPECT_EQ(RegionText, RegionSummary("sm  ", 2, 0, 0, 30, 5, "simple"));
}

TEST_F(LockedCommandsTest, NoKeyDoesNothing)
{
    SetWindowTextA(main_, "HitScope");
    EXPECT_FALSE(Press(TablePoint(5, 90), 0));
    EXPECT_FALSE(Press(POINT{715, 110}, KM_SHIFT | KM_CONTROL));
    EXPECT_TRUE(RegionText[0] == 0);
    EXPECT_EQ(RareCode, 0);
    EXPECT_TRUE(ThreadWindowsOfClass("HTShape").empty());
    EXPECT_EQ(WindowText(main_), "HitScope");
}
