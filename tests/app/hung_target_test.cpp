// Every path that waits on another thread's window, on a target whose thread hangs: locked on
// it, the thread stopped (at once, or inside the one message the path sends), the action
// carried out as the user carries it out; the inspector's thread is back within the bound,
// a given-up action beeps once, and once the target's thread runs again the window has taken
// the change wherever the action was carried out (an action given up while its worker waits
// is still taken when the window wakes: never half of it).
#include "support/hanging_window.h"
#include "support/support.h"
#include "app/main_window.h"
#include "model/state.h"
#include "inspect/keys.h"
#include "app/locked_commands.h"
#include "app/refresh.h"
#include "inspect/window_tree.h"
#include "styles/style_boxes.h"
#include "table/rare_search.h"
#include "table/region_scan.h"
#include "table/table_input.h"
#include "win/bounded_call.h"
#include "win/feedback.h"
#include "win/geometry.h"
#include "winlist/window_list.h"
#include <functional>
#include <stdio.h>
#include <thread>
#include <vector>

namespace {

// The inspector's thread is back within this long; the hang itself lasts twice as long.
const DWORD kBackWithinMs = 2000;
static_assert(HangingWindow::kHangLimitMs >= 2 * kBackWithinMs, "a freeze must show");

enum { TOPMOST_BOX = 2021, TOOLWINDOW_BOX = 2022, STATICEDGE_BOX = 2025, ICON_BOX = 2027,
       LAYERED_BOX = 2035, HREDRAW_BOX = 2044, DROPSHADOW_BOX = 2053, THICKFRAME_BOX = 2009,
       DISABLED_BOX = 2001, VISIBLE_BOX = 2016, MAXIMIZE_BOX = 2017, MINIMIZE_BOX = 2018 };

DWORD ExStyle(HWND w) { return (DWORD)GetWindowLongA(w, GWL_EXSTYLE); }
DWORD Style(HWND w) { return (DWORD)GetWindowLongA(w, GWL_STYLE); }
DWORD ClassStyle(HWND w) { return (DWORD)GetClassLongPtrA(w, GCL_STYLE); }

class HungTargetTest : public InspectorTest {
protected:
    void TearDown() override
    {
        SendMessageA(Item(ID_STORE), CB_SHOWDROPDOWN, FALSE, 0);
        for (HWND w : made_)
            DestroyWindow(w);
        InspectorTest::TearDown();
    }

public:
    void Lock(HWND target)
    {
        TargetWindow = target;
        SendDlgItemMessageA(main_, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);
        SyncStyleBoxes(main_, target);
    }
    void ClickBox(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
    // A press as the window manager reports it: WM_SETCURSOR with the cursor over the control.
    void Press(UINT button, int id)
    {
        HWND control = Item(id);
        RECT r;
        GetWindowRect(control, &r);
        EXPECT_TRUE(PlaceCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        HWND named = IsWindowEnabled(control) ? control : main_;
        SendMessageA(main_, WM_SETCURSOR, (WPARAM)named, MAKELPARAM(HTCLIENT, button));
    }
    void Right(int id) { Press(WM_RBUTTONDOWN, id); }
    void Middle(int id) { Press(WM_MBUTTONDOWN, id); }
    HWND Made(HWND w)
    {
        made_.push_back(w);
        return w;
    }
    HWND Main() const { return main_; }
    HWND StoreItem() const { return Item(ID_STORE); }
    std::vector<HWND> made_;
};

// What the action sees and what it must have done, for one row.
struct Before {
    DWORD style, exStyle, classStyle;
    long shows;
};

struct HungCase {
    const char* what;
    UINT hangInside;  // 0: the thread is stopped before the action
    bool child;       // the target is the hung thread's child window
    long beeps;       // beeps of the action on the hung target
    std::function<void(HungTargetTest&, HangingWindow&)> act;
    // Whether the window took the change; null for an action that is given up for good.
    std::function<bool(HangingWindow&, const Before&)> took;
    void (*prepare)(HangingWindow&) = nullptr;  // before the hang
};
using Act = std::function<void(HungTargetTest&, HangingWindow&)>;
using Took = std::function<bool(HangingWindow&, const Before&)>;

HWND HeldTarget(HangingWindow& t, bool child) { return child ? t.child() : t.window(); }

Act ClickOn(int id) { return [id](HungTargetTest& f, HangingWindow&) { f.ClickBox(id); }; }
Act RightOn(int id) { return [id](HungTargetTest& f, HangingWindow&) { f.Right(id); }; }
Act MiddleOn(int id) { return [id](HungTargetTest& f, HangingWindow&) { f.Middle(id); }; }

// The bit of one of the three words differs from what it was before the action.
Took Flipped(DWORD (*word)(HWND), DWORD Before::*was, DWORD bit)
{
    return [word, was, bit](HangingWindow& t, const Before& b) { return ((word(t.window()) ^ b.*was) & bit) != 0; };
}
Took FlippedAndShown(DWORD (*word)(HWND), DWORD Before::*was, DWORD bit)
{
    Took flipped = Flipped(word, was, bit);
    return [flipped](HangingWindow& t, const Before& b) { return flipped(t, b) && IsWindowVisible(t.window()); };
}
Took Holds(BOOL(WINAPI* test)(HWND), bool want)
{
    return [test, want](HangingWindow& t, const Before&) { return (test(t.window()) != FALSE) == want; };
}

void OwnClipboard(HangingWindow& t)
{
    if (!OpenClipboard(t.window()))
        return;
    EmptyClipboard();
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 2);
    lstrcpyA((char*)GlobalLock(text), "x");
    GlobalUnlock(text);
    SetClipboardData(CF_TEXT, text);
    CloseClipboard();
}

// The left button held over the caption with the ht-drag box checked, as the refresh drags.
Act HtDragByCaption()
{
    return [](HungTargetTest& f, HangingWindow& t) {
        SendDlgItemMessageA(f.Main(), ID_HTDRAG, BM_SETCHECK, BST_CHECKED, 0);
        RECT r;
        GetWindowRect(t.window(), &r);
        KeyDrag(f.Main(), t.window(), PackPoint(r.left + 60, r.top + 8), KM_LBUTTON);
    };
}

// A lab window's redraw at a refresh with the print keys held.
Act MagnifyWith(DWORD keys)
{
    return [keys](HungTargetTest& f, HangingWindow&) { SendMessageA(f.Made(OpenLabWindow()), RefreshMessage, 0, keys); };
}

const HungCase kCases[] = {
    {"style box ws_ex_staticedge", 0, false, 1, ClickOn(STATICEDGE_BOX), Flipped(ExStyle, &Before::exStyle, WS_EX_STATICEDGE)},
    {"style box ws_thickframe", 0, false, 1, ClickOn(THICKFRAME_BOX), Flipped(Style, &Before::style, WS_THICKFRAME)},
    {"style box ws_ex_topmost", 0, false, 1, ClickOn(TOPMOST_BOX), Flipped(ExStyle, &Before::exStyle, WS_EX_TOPMOST)},
    {"style box cs_hredraw (the frame change)", 0, false, 1, ClickOn(HREDRAW_BOX),
     Flipped(ClassStyle, &Before::classStyle, CS_HREDRAW)},
    {"right press ws_disabled", 0, false, 1, RightOn(DISABLED_BOX), Holds(IsWindowEnabled, false)},
    {"right press ws_visible", 0, false, 1, RightOn(VISIBLE_BOX), Holds(IsWindowVisible, false)},
    {"right press ws_maximize", 0, false, 1, RightOn(MAXIMIZE_BOX), Holds(IsZoomed, true)},
    {"right press ws_minimize", 0, false, 1, RightOn(MINIMIZE_BOX), Holds(IsIconic, true)},
    {"right press ws_ex_toolwindow", 0, false, 1, RightOn(TOOLWINDOW_BOX),
     FlippedAndShown(ExStyle, &Before::exStyle, WS_EX_TOOLWINDOW)},
    {"right press cs_dropshadow", 0, false, 1, RightOn(DROPSHADOW_BOX),
     FlippedAndShown(ClassStyle, &Before::classStyle, CS_DROPSHADOW)},
    {"right press ws_ex_layered", 0, false, 1, RightOn(LAYERED_BOX), Flipped(ExStyle, &Before::exStyle, WS_EX_LAYERED)},
    {"middle press ws_ex_layered", 0, false, 1, MiddleOn(LAYERED_BOX), Flipped(ExStyle, &Before::exStyle, WS_EX_LAYERED)},
    {"right press icon toggle, hung at WM_SETICON", WM_SETICON, false, 1,
     [](HungTargetTest& f, HangingWindow&) { f.Right(ICON_BOX); },
     [](HangingWindow& t, const Before& b) { return t.Shows() >= b.shows + 2 && IsWindowVisible(t.window()); }},
    {"right press store combo, control id restored", 0, true, 1,
     [](HungTargetTest& f, HangingWindow&) { f.Right(ID_STORE); },
     [](HangingWindow& t, const Before&) { return GetWindowLongA(t.child(), GWL_ID) == 77; }},
    // The hung window owns the clipboard: emptying it sends that window WM_DESTROYCLIPBOARD.
    {"right press on the report (copy), clipboard of the hung window", 0, false, 1, RightOn(ID_REPORT),
     [](HangingWindow& t, const Before&) { return GetClipboardOwner() != t.window(); }, OwnClipboard},
    {"locked F9, menu bar", 0, false, 1,
     [](HungTargetTest& f, HangingWindow&) {
         ScriptedWindowDef def;
         def.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
         def.x = 1000;
         def.y = 600;
         HWND source = f.Made(CreateScripted(def));
         HMENU menu = CreateMenu();
         AppendMenuA(menu, MF_STRING, 1, "grabbed");
         SetMenu(source, menu);
         POINT p = {1050, 650};
         PlaceCursor(p.x, p.y);
         RunLockedCommands(f.Main(), source, p, PackPoint(p), KM_F9);
     },
     [](HangingWindow& t, const Before&) { return GetMenuItemCount(GetMenu(t.window())) == 1; }},
    // The hung thread's combo box lies above the inspector's in the walk's order.
    {"Ctrl over an open drop-down list", 0, false, 0,
     [](HungTargetTest& f, HangingWindow&) {
         HWND store = f.StoreItem();
         COMBOBOXINFO info = {};
         info.cbSize = sizeof info;
         GetComboBoxInfo(store, &info);
         SendMessageA(store, CB_SHOWDROPDOWN, TRUE, 0);
         RECT r;
         GetWindowRect(info.hwndList, &r);
         PlaceCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
         SendDlgItemMessageA(f.Main(), ID_LOCK, BM_SETCHECK, BST_UNCHECKED, 0);
         BYTE keys[256] = {};
         keys[VK_CONTROL] = 0x80;
         SetKeyboardState(keys);
         RefreshCycle(f.Main(), 0);
     },
     nullptr},
    {"magnifier with Shift, hung inside WM_PRINT", WM_PRINT, false, 0, MagnifyWith(KM_SHIFT), nullptr},
    {"magnifier with Alt (PrintWindow), hung inside WM_PRINT", WM_PRINT, false, 0, MagnifyWith(KM_ALT), nullptr},
    // Last: where the press is not bounded, the target's move loop holds the caller for good.
    {"ht-drag on a hung window", 0, false, 0, HtDragByCaption(), nullptr},
    {"ht-drag, hung inside WM_SYSCOMMAND", WM_SYSCOMMAND, false, 0, HtDragByCaption(), nullptr},
};

TEST_F(HungTargetTest, EveryWaitOnAHungTargetIsBounded)
{
    for (const HungCase& c : kCases) {
        SCOPED_TRACE(c.what);
        HangingWindow::Def def;
        def.withChild = c.child;
        def.withCombo = true;
        def.exStyle = WS_EX_TOPMOST;
        HangingWindow t(def);
        ASSERT_NE(t.window(), nullptr);
        HWND target = HeldTarget(t, c.child);
        if (c.child) {
            // The store combo holds the child's entry with its id then; the id changes after.
            SetWindowLongA(target, GWL_ID, 77);
            AddListEntry(target, (LPARAM)StoreItem());
            SetWindowLongA(target, GWL_ID, 5);
        }
        Lock(target);
        if (c.prepare)
            c.prepare(t);
        Before before = {Style(t.window()), ExStyle(t.window()), ClassStyle(t.window()), t.Shows()};
        if (c.hangInside)
            t.HangInside(c.hangInside);
        else
            t.Hang();
        long beeps = BeepCount();
        DWORD start = GetTickCount();
        c.act(*this, t);
        DWORD took = GetTickCount() - start;
        bool hung = t.Hung();
        printf("[bounded] %-62s back after %lu ms\n", c.what, (unsigned long)took);
        EXPECT_LT(took, kBackWithinMs) << "the inspector waited " << took << " ms";
        EXPECT_TRUE(hung) << "the target was hung during the action";
        EXPECT_EQ(BeepCount() - beeps, c.beeps);
        t.Resume();
        EXPECT_TRUE(PumpUntil([] { return PendingWorkers() == 0; }, 3000)) << "a worker is left waiting";
        if (c.took) {
            EXPECT_TRUE(PumpUntil([&] { return c.took(t, before); }, 3000)) << "the window took the change";
        }
        SetKeyboardState(std::vector<BYTE>(256).data());
        SendMessageA(StoreItem(), CB_SHOWDROPDOWN, FALSE, 0);
        SendMessageA(StoreItem(), CB_RESETCONTENT, 0, 0);
        for (HWND w : made_)
            DestroyWindow(w);
        made_.clear();
    }
}

// Ctrl over an open list: the walk that found the list's combo box is not repeated while the
// list stays open, and once a walk given up has ended the next refresh finds the combo.
TEST_F(HungTargetTest, CtrlOverAnOpenListFindsItsComboOnceTheHungOneWakes)
{
    HangingWindow::Def def;
    def.withCombo = true;
    def.exStyle = WS_EX_TOPMOST;
    HangingWindow t(def);
    HWND store = StoreItem();
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(store, &info));
    SendMessageA(store, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(IsWindowVisible(info.hwndList));
    t.Hang();
    EXPECT_EQ(ComboOfDropList(info.hwndList), nullptr) << "given up";
    t.Resume();
    ASSERT_TRUE(PumpUntil([] { return PendingWorkers() == 0; }, 3000));
    EXPECT_EQ(ComboOfDropList(info.hwndList), store);
    // Found once, kept while the list is open: a hung combo box now costs nothing.
    t.Hang();
    DWORD start = GetTickCount();
    EXPECT_EQ(ComboOfDropList(info.hwndList), store);
    EXPECT_LT(GetTickCount() - start, 100u);
    t.Resume();
}

// A target that answers each question after 250 ms: Esc held from the start stops a scan and
// a search within the row, at a point, and the scan keeps the run collected up to there.
TEST_F(HungTargetTest, EscStopsAScanAndASearchOfASlowTargetWithinTheRow)
{
    HangingWindow::Def def;
    def.style = WS_POPUP | WS_VISIBLE;
    def.x = 700;
    def.y = 100;
    def.width = 40;
    def.height = 4;
    def.answerDelayMs = 250;
    HangingWindow t(def);
    // Keys injected while the cursor walks over a window whose thread handles its X events may
    // be dropped under Wine: the shield lies over the target.
    InputShield shield(RECT{690, 90, 750, 110});
    Flush();
    // Held, it repeats as a real key does: Wine may bring the key state back to the X
    // keyboard's while the cursor walks, and the next repeat puts the key down again.
    volatile LONG holding = 1;
    std::thread repeater([&] {
        while (InterlockedCompareExchange(&holding, 1, 1)) {
            KeyDown(VK_ESCAPE);
            Sleep(30);
        }
    });
    DWORD start = GetTickCount();
    ScanRegion(t.window(), HTCLIENT, 1, 0, 0);
    DWORD scan = GetTickCount() - start;
    long beeps = BeepCount();
    PlaceCursor(700, 100);
    start = GetTickCount();
    FindRareCode(main_, t.window(), TP_OUTSIDE);
    DWORD search = GetTickCount() - start;
    InterlockedExchange(&holding, 0);
    repeater.join();
    KeyUp(VK_ESCAPE);
    // A whole row of 41 points takes over 10 s.
    EXPECT_LT(scan, 3000u);
    EXPECT_LT(search, 3000u);
    std::string summary = RegionText;
    EXPECT_EQ(summary.find("sm    HT 1 :  [0, 0, "), 0u) << summary;
    EXPECT_NE(summary.find(" * 1]"), std::string::npos) << "one row, part of it: " << summary;
    EXPECT_EQ(summary.find("[0, 0, 0 * "), std::string::npos) << "the points before the stop: " << summary;
    EXPECT_EQ(BeepCount(), beeps) << "a stopped search is silent";
    POINT c = CursorPos();
    EXPECT_EQ(c.y, 100);
    EXPECT_LT(c.x, 739) << "stopped within the row";
}

}  // namespace
