// The refresh cycle end to end: which window it reports, locking by F8 and F9, the Ctrl
// substitute, a vanished target, the key drag, a hung window, and no painting at rest.
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "inspect/keys.h"
#include "app/refresh.h"
#include "inspect/report.h"
#include "inspect/report_lines.h"
#include "support/support.h"
#include "win/feedback.h"
#include "win/geometry.h"
#include "winlist/window_list.h"
#include <atomic>
#include <thread>

namespace {

class RefreshCycleTest : public InspectorTest {
protected:
    std::vector<std::string> RefreshAt(int x, int y) { return RefreshReportAt(main_, x, y); }
    std::vector<std::string> RefreshOver(HWND w, int x, int y) { return RefreshReportOver(main_, w, x, y); }
    std::string ReportedHandle() const
    {
        std::string r = Report();
        return r.size() >= 14 ? r.substr(6, 8) : r;
    }
    HWND Popup(int x, int y, int width, int height, std::vector<HitArea> areas = {})
    {
        ScriptedWindowDef def;
        def.x = x, def.y = y, def.width = width, def.height = height;
        def.areas = std::move(areas);
        return CreateScripted(def);
    }
    // Holds the key (and alsoHeld, if any) down, runs one cycle, and lets a second thread
    // release them a little later; returns whether the cycle was still waiting when they went up.
    bool CycleWhileKeyHeld(WORD vk, WORD alsoHeld = 0)
    {
        // Between two presses the timer's refresh sees the keys up and records it (F8 and F9
        // act once a press); the timer is stopped here, so the record is made for it.
        KeysSeenUp |= KM_F8 | KM_F9;
        if (alsoHeld)
            HoldKey(alsoHeld);
        HoldKey(vk);
        std::atomic<bool> released(false);
        std::thread releaser([&] {
            Sleep(150);
            released = true;
            KeyUp(vk);
            if (alsoHeld)
                KeyUp(alsoHeld);
        });
        RefreshCycle(main_, 0);
        bool waited = released;
        releaser.join();
        Flush();
        return waited;
    }
    // The key goes to the focus window: the inspector's, so that this thread's key state
    // sees it, as the timer's cycle does. Wine resynchronizes the key state with the X
    // keyboard when the focus moves, which drops injected keys: let the focus settle first.
    void HoldKey(WORD vk)
    {
        SetForegroundWindow(main_);
        PumpFor(300);
        KeyDown(vk);
        EXPECT_TRUE(PumpUntil([vk] { return (GetKeyState(vk) & 0x8000) != 0; }, 1000)) << "key " << vk;
    }
    LRESULT Store(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const
    {
        return SendMessageA(Item(ID_STORE), msg, wp, lp);
    }
    std::string StoreItem(LRESULT index) const
    {
        char text[256] = "";
        Store(CB_GETLBTEXT, (WPARAM)index, (LPARAM)text);
        return text;
    }
};

}  // namespace

TEST_F(RefreshCycleTest, CursorAtRestPaintsNothing)
{
    HWND w = Popup(700, 300, 200, 150, {{{0, 0, 100, 150}, 100}, {{100, 0, 200, 150}, HTCAPTION}});
    if (IsRectEmpty(&TableRect))
        SetRect(&TableRect, 8, 34, 158, 434);
    MessageCounter report(Item(ID_REPORT));
    MessageCounter mainWindow(main_);
    RefreshAt(750, 350);
    Flush();
    report.reset();
    mainWindow.reset();
    for (int i = 0; i < 5; ++i) {
        RefreshCycle(main_, 0);
        Flush();
    }
    EXPECT_EQ(report.count(WM_SETTEXT), 0);
    EXPECT_EQ(mainWindow.count(WM_PAINT), 0);
    EXPECT_EQ(mainWindow.count(WM_ERASEBKGND), 0);

    // Another answer: one new report and the table repainted within the cycle.
    ASSERT_TRUE(PlaceCursor(850, 350));
    RefreshCycle(main_, 0);
    EXPECT_EQ(report.count(WM_SETTEXT), 1);
    EXPECT_GE(mainWindow.count(WM_PAINT), 1);
    EXPECT_EQ(ReportLines(Report())[5], "  dwp /sm:  HTCLIENT / HTCAPTION");
    DestroyWindow(w);
}

TEST_F(RefreshCycleTest, FirstCycleTakesTheWindowWithoutBeep)
{
    HWND w = Popup(700, 300, 200, 150);
    long beeps = BeepCount();
    RefreshAt(750, 350);
    EXPECT_EQ(TargetWindow, w);
    EXPECT_EQ(BeepCount(), beeps);
    EXPECT_EQ(Check(ID_LOCK), BST_UNCHECKED);
    DestroyWindow(w);
}

TEST_F(RefreshCycleTest, VanishedTargetBeepsOnceAndIsReplaced)
{
    for (bool locked : {true, false}) {
        HWND gone = Popup(700, 300, 100, 100);
        HWND next = Popup(900, 300, 100, 100);
        TargetWindow = gone;
        SendMessageA(Item(ID_LOCK), BM_SETCHECK, locked ? BST_CHECKED : BST_UNCHECKED, 0);
        DestroyWindow(gone);
        long beeps = BeepCount();
        RefreshAt(950, 350);
        EXPECT_EQ(BeepCount(), beeps + 1) << "locked " << locked;
        EXPECT_EQ(TargetWindow, next) << "locked " << locked;
        EXPECT_EQ(Check(ID_LOCK), locked ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(ReportedHandle(), Hex8((DWORD)(UINT_PTR)next)) << "locked " << locked;
        RefreshAt(950, 350);
        EXPECT_EQ(BeepCount(), beeps + 1) << "one beep only, locked " << locked;
        DestroyWindow(next);
    }
}

// Lines 1 and 2 are the locked window's too: its process and thread ids and its executable,
// also with the cursor over another process's window.
TEST_F(RefreshCycleTest, LockedReportsTargetWhereverTheCursorIs)
{
    HWND target = Popup(700, 300, 100, 100);
    HWND other = Popup(900, 300, 100, 100);
    ForeignTarget foreign("--rect 700 480 200 150");
    ASSERT_NE(foreign.window(), nullptr);
    TargetWindow = target;
    SendMessageA(Item(ID_LOCK), BM_SETCHECK, BST_CHECKED, 0);
    char ids[48];
    wsprintfA(ids, "    pid: %d    tid: %d", (int)GetCurrentProcessId(), (int)GetCurrentThreadId());
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string exe = path;
    exe = "<" + exe.substr(exe.find_last_of("\\/") + 1) + ">";
    for (POINT at : {POINT{950, 350}, POINT{780, 550}}) {
        SCOPED_TRACE(testing::Message() << "cursor at " << at.x << ", " << at.y);
        std::vector<std::string> lines = RefreshAt(at.x, at.y);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(ReportedHandle(), Hex8((DWORD)(UINT_PTR)target));
        EXPECT_NE(lines[0].find(ids), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find(exe), std::string::npos) << lines[1];
    }
    EXPECT_TRUE(IsWindow(other));
    DestroyWindow(target);
    DestroyWindow(other);
}

// While locked, F9 takes the menu of the window under the cursor, and F8 on the target runs a
// rare code search after which the cycle ends: no report written, no style box touched.
TEST_F(RefreshCycleTest, LockedCommandsActOnTheWindowUnderTheCursor)
{
    HWND target = Popup(700, 300, 200, 150, {{{5, 2, 6, 3}, 100}});
    HWND withMenu = Popup(950, 300, 150, 100);
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, "menu");
    ASSERT_TRUE(SetMenu(withMenu, menu));
    TargetWindow = target;
    SendMessageA(Item(ID_LOCK), BM_SETCHECK, BST_CHECKED, 0);
    ASSERT_TRUE(PlaceCursor(1000, 360));
    EXPECT_TRUE(CycleWhileKeyHeld(VK_F9));
    EXPECT_EQ(GetMenu(target), menu);
    SetMenu(withMenu, nullptr);

    RareCode = 0;
    SetWindowTextA(Item(ID_REPORT), "before the search");
    const int thickFrameBox = 2009;
    SendMessageA(Item(thickFrameBox), BM_SETCHECK, BST_CHECKED, 0);
    ASSERT_TRUE(PlaceCursor(700, 300));
    EXPECT_TRUE(CycleWhileKeyHeld(VK_F8));
    EXPECT_EQ(RareCode, 100);
    EXPECT_EQ(Report(), "before the search");
    EXPECT_EQ(Check(thickFrameBox), BST_CHECKED);
    DestroyWindow(target);
    DestroyWindow(withMenu);
}

// What SampleKeyMask reads comes from the keys and buttons really held, one bit each.
TEST_F(RefreshCycleTest, EachHeldKeyOrButtonSetsItsOwnBit)
{
    HWND pad = Popup(700, 300, 200, 150);
    ASSERT_TRUE(PlaceCursor(750, 350));
    const struct {
        WORD vk;
        DWORD bit;
    } keys[] = {
        {VK_LEFT, KM_LEFT}, {VK_DOWN, KM_DOWN}, {VK_MENU, KM_ALT}, {VK_SHIFT, KM_SHIFT},
        {VK_CONTROL, KM_CONTROL}, {VK_F9, KM_F9}, {VK_F8, KM_F8},
    };
    for (const auto& k : keys) {
        HoldKey(k.vk);
        EXPECT_EQ(SampleKeyMask(), k.bit) << "key " << k.vk;
        KeyUp(k.vk);
        PumpUntil([&] { return (GetKeyState(k.vk) & 0x8000) == 0; }, 1000);
    }
    const struct {
        DWORD down, up, bit;
    } buttons[] = {
        {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, KM_LBUTTON},
        {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, KM_RBUTTON},
        {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, KM_MBUTTON},
    };
    for (const auto& b : buttons) {
        MouseButton(b.down);
        Flush();
        EXPECT_EQ(SampleKeyMask(), b.bit) << "button " << b.bit;
        MouseButton(b.up);
        Flush();
    }
    DestroyWindow(pad);
}

TEST_F(RefreshCycleTest, CtrlReportsTheWindowBehind)
{
    HWND owner = Popup(700, 300, 300, 250);
    ScriptedWindowDef ownedSpec;
    ownedSpec.parent = owner;
    ownedSpec.x = 750, ownedSpec.y = 350, ownedSpec.width = 80, ownedSpec.height = 60;
    HWND owned = CreateScripted(ownedSpec);
    ScriptedWindowDef childDef;
    childDef.style = WS_CHILD | WS_VISIBLE;
    childDef.parent = owner;
    childDef.x = 150, childDef.y = 150, childDef.width = 100, childDef.height = 80;
    HWND child = CreateScripted(childDef);
    HWND comboParent = Popup(1000, 300, 200, 100);
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 200,
                                 comboParent, nullptr, GetModuleHandleA(nullptr), nullptr);
    for (const char* item : {"one", "two", "three", "four"})
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)item);
    HoldKey(VK_CONTROL);

    RECT ownedRect, childRect;
    GetWindowRect(owned, &ownedRect);
    GetWindowRect(child, &childRect);
    struct Case {
        const char* what;
        POINT at;
        HWND expected;
    } cases[] = {
        {"owned popup: its owner", {ownedRect.left + 10, ownedRect.top + 10}, owner},
        {"child control: its top-level window", {childRect.left + 10, childRect.top + 10}, owner},
        {"no owner, no parent: itself", {710, 540}, owner},
    };
    for (const Case& c : cases) {
        RefreshAt(c.at.x, c.at.y);
        EXPECT_EQ(ReportedHandle(), Hex8((DWORD)(UINT_PTR)c.expected)) << c.what;
    }

    KeyUp(VK_CONTROL);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The list takes the focus; Ctrl is pressed again once the focus has settled.
    PumpFor(300);
    KeyDown(VK_CONTROL);
    ASSERT_TRUE(PumpUntil([] { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }, 1000));
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RECT list;
    GetWindowRect(info.hwndList, &list);
    ASSERT_TRUE(IsWindowVisible(info.hwndList));
    RefreshAt(list.left + 10, list.bottom - 5);
    EXPECT_EQ(ReportedHandle(), Hex8((DWORD)(UINT_PTR)combo)) << "open drop-down list: its combo box";
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(Check(ID_LOCK), BST_UNCHECKED) << "Ctrl never locks";
    KeyUp(VK_CONTROL);
    Flush();

    // Ctrl+F8 locks the window Ctrl reports.
    ASSERT_TRUE(PlaceCursor(ownedRect.left + 10, ownedRect.top + 10));
    EXPECT_TRUE(CycleWhileKeyHeld(VK_F8, VK_CONTROL));
    EXPECT_EQ(Check(ID_LOCK), BST_CHECKED);
    EXPECT_EQ(TargetWindow, owner) << "Ctrl+F8 locks the owner";
    DestroyWindow(comboParent);
    DestroyWindow(owner);
}

// With Ctrl held over a window whose thread is in menu-bar mode, the menu's owner is reported
// (Wine names the owner there; while a popup menu is open it names the popup instead).
TEST_F(RefreshCycleTest, CtrlOverAThreadInMenuModeReportsTheMenuOwner)
{
    std::atomic<HWND> owner(nullptr), other(nullptr);
    std::atomic<DWORD> threadId(0);
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread menuThread([&] {
        HWND o = Popup(700, 300, 200, 150);
        HMENU menu = CreateMenu();
        AppendMenuA(menu, MF_STRING, 1, "menu");
        SetMenu(o, menu);
        other = Popup(950, 300, 150, 100);
        owner = o;
        threadId = GetCurrentThreadId();
        SetEvent(ready);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        DestroyWindow(other);
        DestroyWindow(o);
    });
    WaitForSingleObject(ready, 5000);
    CloseHandle(ready);
    // The menu bar selected from the keyboard, as Alt does.
    PostMessageA(owner, WM_SYSCOMMAND, SC_KEYMENU, 0);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    auto inMenuMode = [&] { return GetGUIThreadInfo(threadId, &info) && info.hwndMenuOwner == owner; };
    EXPECT_TRUE(PumpUntil(inMenuMode, 2000)) << "the thread entered menu-bar mode";
    // Ctrl goes down only now: under Wine 8 a thread entering menu-bar mode releases an
    // injected Ctrl held before (seen without the inspector: Ctrl, then another thread's
    // SC_KEYMENU, and GetAsyncKeyState says up), which a real key held down does not undergo.
    PumpFor(200);
    HoldKey(VK_CONTROL);
    ASSERT_TRUE(inMenuMode()) << "still in menu-bar mode with Ctrl held";
    RefreshAt(1000, 350);
    EXPECT_EQ(ReportedHandle(), Hex8((DWORD)(UINT_PTR)(HWND)owner));
    KeyUp(VK_CONTROL);
    Flush();
    SendMessageTimeoutA(owner, WM_CANCELMODE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    PostThreadMessageA(threadId, WM_QUIT, 0, 0);
    menuThread.join();
}

TEST_F(RefreshCycleTest, F8OverNewWindowAppendsAndSelects)
{
    HWND w = Popup(700, 300, 200, 150);
    HWND other = Popup(950, 300, 100, 100);
    LRESULT before = Store(CB_GETCOUNT);
    ASSERT_TRUE(PlaceCursor(750, 350));
    EXPECT_TRUE(CycleWhileKeyHeld(VK_F8)) << "the cycle waits for the release";
    EXPECT_EQ(Check(ID_LOCK), BST_CHECKED);
    EXPECT_EQ(TargetWindow, w);
    EXPECT_EQ(ReportedHandle(), Hex8((DWORD)(UINT_PTR)w));
    ASSERT_EQ(Store(CB_GETCOUNT), before + 1);
    EXPECT_EQ(Store(CB_GETCURSEL), before);
    EXPECT_EQ(StoreItem(before).substr(0, 8), Hex8((DWORD)(UINT_PTR)w));

    // The press acted once: unlocked by hand, the next cycles over another window lock nothing.
    SendMessageA(Item(ID_LOCK), BM_SETCHECK, BST_UNCHECKED, 0);
    RefreshAt(1000, 350);
    RefreshAt(1000, 350);
    EXPECT_EQ(Check(ID_LOCK), BST_UNCHECKED);
    EXPECT_EQ(TargetWindow, w);
    EXPECT_EQ(Store(CB_GETCOUNT), before + 1);
    DestroyWindow(w);
    DestroyWindow(other);
}

TEST_F(RefreshCycleTest, F8OverKnownWindowOnlySelects)
{
    HWND first = Popup(950, 300, 100, 100);
    HWND w = Popup(700, 300, 200, 150);
    HWND last = Popup(950, 450, 100, 100);
    LRESULT base = Store(CB_GETCOUNT);
    for (HWND e : {first, w, last})
        AddListEntry(e, (LPARAM)Item(ID_STORE));
    ASSERT_EQ(Store(CB_GETCOUNT), base + 3);
    ASSERT_TRUE(PlaceCursor(750, 350));
    EXPECT_TRUE(CycleWhileKeyHeld(VK_F8));
    EXPECT_EQ(Check(ID_LOCK), BST_CHECKED);
    EXPECT_EQ(TargetWindow, w);
    EXPECT_EQ(Store(CB_GETCOUNT), base + 3) << "no entry added";
    EXPECT_EQ(Store(CB_GETCURSEL), base + 1);
    for (HWND e : {first, w, last})
        DestroyWindow(e);
}

TEST_F(RefreshCycleTest, F8TakesOnlyTheWholeEntryOfTheWindow)
{
    HWND w = Popup(700, 300, 200, 150);
    char deeper[32];
    wsprintfA(deeper, "%8.8lX  :  01", (DWORD)(UINT_PTR)w);
    Store(CB_ADDSTRING, 0, (LPARAM)deeper);  // same handle, a longer entry
    LRESULT base = Store(CB_GETCOUNT);
    ASSERT_TRUE(PlaceCursor(750, 350));
    EXPECT_TRUE(CycleWhileKeyHeld(VK_F8));
    ASSERT_EQ(Store(CB_GETCOUNT), base + 1) << "its own entry is appended";
    EXPECT_EQ(Store(CB_GETCURSEL), base);
    char own[32];
    FormatListEntry(w, own, sizeof own);
    EXPECT_EQ(StoreItem(base), own);
    DestroyWindow(w);
}

TEST_F(RefreshCycleTest, F9LocksTheTopOfTheZOrder)
{
    ForeignTarget under("--rect 700 300 200 150");
    ASSERT_NE(under.window(), nullptr);
    ScriptedWindowDef topSpec;
    topSpec.exStyle = WS_EX_TOPMOST;
    topSpec.x = 1000, topSpec.y = 700, topSpec.width = 100, topSpec.height = 80;
    HWND top = CreateScripted(topSpec);
    ASSERT_TRUE(CursorOver(under.window(), POINT{780, 380}));
    EXPECT_TRUE(CycleWhileKeyHeld(VK_F9));
    EXPECT_EQ(Check(ID_LOCK), BST_CHECKED);
    EXPECT_EQ(TargetWindow, top);
    std::vector<std::string> lines = ReportLines(Report());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].substr(0, 14), "  hw: " + Hex8((DWORD)(UINT_PTR)top));
    char pid[32];
    wsprintfA(pid, "    pid: %d    tid: ", (int)under.pid());
    EXPECT_NE(lines[0].find(pid), std::string::npos) << "line 1 keeps the ids of the window under the cursor: "
                                                     << lines[0];

    // F8 and F9 held together: F9 wins.
    SendMessageA(Item(ID_LOCK), BM_SETCHECK, BST_UNCHECKED, 0);
    TargetWindow = nullptr;
    EXPECT_TRUE(CycleWhileKeyHeld(VK_F9, VK_F8));
    EXPECT_EQ(Check(ID_LOCK), BST_CHECKED);
    EXPECT_EQ(TargetWindow, top);
    DestroyWindow(top);
}

// Each question to another process's window waits 300 ms: an answer after 150 ms is shown,
// one after 450 ms is not. The question then given up took its 300 ms: timed alone (the rest
// of a refresh costs a busy machine up to a hundred milliseconds more), once the window's
// first answer is cached and while it still works on the question before. So a time-out of
// 250 ms or less fails, and so does one of 500 ms or more; a busy machine only makes answers
// later and waits longer, and keeps 150 ms on either side.
static void AskTheHitTest(HWND w, POINT p)
{
    WindowFacts f;
    AskHitTest(w, PackPoint(p), &f);
}

static void GatherTheText(HWND w, POINT p)
{
    DWORD pid = 0, tid = GetWindowThreadProcessId(w, &pid);
    WindowFacts f;
    GatherWindowFacts(w, p, pid, tid, &f);
}

TEST_F(RefreshCycleTest, SlowForeignAnswerIsReportedUpToTheTimeOut)
{
    const struct {
        const char* question;
        const char* delayArg;
        int delayMs;
        int line;           // the report line that shows the answer
        const char* shown;  // how it ends
        void (*ask)(HWND, POINT);
    } cases[] = {
        {"hit-test", "--area-delay", 150, 5, " / 100", AskTheHitTest},
        {"hit-test", "--area-delay", 450, 5, " / (no answer)", AskTheHitTest},
        {"text", "--text-delay", 150, 2, "\"ht_target_window\" / ", GatherTheText},
        {"text", "--text-delay", 450, 2, "\"\" / ht_target_window", GatherTheText},
    };
    const POINT at = {780, 380};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.question << " answered after " << c.delayMs << " ms");
        ForeignTarget t(std::string("--rect 700 300 200 150 --area 0 0 200 150 100 ") + c.delayArg + " " +
                        std::to_string(c.delayMs));
        ASSERT_NE(t.window(), nullptr);
        std::vector<std::string> lines = RefreshOver(t.window(), at.x, at.y);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[0].substr(0, 14), "  hw: " + Hex8((DWORD)(UINT_PTR)t.window()));
        std::string shown = c.shown;
        const std::string& line = lines[c.line];
        ASSERT_GE(line.size(), shown.size()) << line;
        EXPECT_EQ(line.substr(line.size() - shown.size()), shown) << line;
        if (c.delayMs > 300) {
            DWORD start = GetTickCount();
            c.ask(t.window(), at);
            DWORD waited = GetTickCount() - start;
            printf("[time-out] %s question back after %lu ms\n", c.question, (unsigned long)waited);
            EXPECT_GE(waited, 290u) << "given up before its 300 ms";
        }
    }
}

TEST_F(RefreshCycleTest, HungForeignWindowReadsNoAnswer)
{
    ForeignTarget t("--rect 700 300 200 150 --area 0 0 200 150 100");
    ASSERT_NE(t.window(), nullptr);
    RefreshOver(t.window(), 780, 380);
    ASSERT_EQ(LastSmCode, 100);
    t.Hang();
    DWORD start = GetTickCount();
    std::vector<std::string> lines = RefreshOver(t.window(), 780, 380);
    DWORD spent = GetTickCount() - start;
    // Two questions of at most 300 ms each, with room for a slow machine.
    EXPECT_LT(spent, 1500u);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].substr(0, 14), "  hw: " + Hex8((DWORD)(UINT_PTR)t.window()));
    EXPECT_EQ(lines[2], "  \"\" / ht_target_window");
    const std::string noAnswer = " / (no answer)";
    EXPECT_EQ(lines[5].substr(lines[5].size() - noAnswer.size()), noAnswer) << lines[5];
    EXPECT_EQ(LastSmCode, 100) << "no answer keeps the last one";
}

// Mouse buttons set in the thread's key state without a press message, so that no click
// action of the inspector's own controls runs first.
static void SetHeldButtons(DWORD mask)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = (mask & 1) ? 0x80 : 0;
    keys[VK_RBUTTON] = (mask & 2) ? 0x80 : 0;
    keys[VK_MBUTTON] = (mask & 4) ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST_F(RefreshCycleTest, ScDragPostsTheDragCommandByChord)
{
    HWND plain = Popup(700, 300, 200, 150);
    ScriptedWindowDef scrollSpec;
    scrollSpec.style = WS_POPUP | WS_VISIBLE | WS_VSCROLL;
    scrollSpec.x = 950, scrollSpec.y = 300, scrollSpec.width = 200, scrollSpec.height = 150;
    HWND scrolled = CreateScripted(scrollSpec);
    RECT box, report, scrolledClient;
    GetWindowRect(Item(ID_TIMERBOX), &box);
    GetWindowRect(Item(ID_REPORT), &report);
    GetClientRect(scrolled, &scrolledClient);
    POINT scrollBar = {950 + scrolledClient.right + 3, 380};
    SendMessageA(Item(ID_SCDRAG), BM_SETCHECK, BST_CHECKED, 0);
    struct Case {
        const char* what;
        POINT at;
        DWORD buttons;
        HWND receiver;
        WPARAM command;  // 0: nothing posted
    } cases[] = {
        {"middle: move", {750, 350}, 4, plain, 0xF009},
        {"left: move", {750, 350}, 1, plain, 0xF009},
        {"right: size", {750, 350}, 2, plain, 0xF008},
        {"left and right: move", {750, 350}, 3, plain, 0xF009},
        {"no button", {750, 350}, 0, plain, 0},
        {"report static moves", {report.left + 20, report.top + 20}, 4, Item(ID_REPORT), 0xF009},
        {"check box stays", {box.left + 5, box.top + 5}, 4, Item(ID_TIMERBOX), 0},
        {"scroll bar skipped", scrollBar, 4, scrolled, 0},
        {"client of the scrolled window", {960, 380}, 4, scrolled, 0xF009},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PlaceCursor(c.at.x, c.at.y));
        SetHeldButtons(c.buttons);
        RefreshCycle(main_, 0);
        SetHeldButtons(0);
        MSG msg;
        bool posted = PeekMessageA(&msg, c.receiver, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE) != 0;
        EXPECT_EQ(posted, c.command != 0) << c.what;
        if (posted) {
            EXPECT_EQ(msg.wParam, c.command) << c.what;
        }
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) << c.what;
    }
    EXPECT_EQ(KeyDragAllowedAt(HTVSCROLL), false);
    DestroyWindow(plain);
    DestroyWindow(scrolled);
}

TEST(KeyDragCodes, SkippedAnswers)
{
    for (int ht = -5; ht <= 30; ++ht) {
        bool skipped = ht == HTSYSMENU || (ht >= HTHSCROLL && ht <= HTBOTTOMRIGHT) || ht == HTCLOSE || ht == HTHELP;
        EXPECT_EQ(KeyDragAllowedAt(ht), !skipped) << ht;
    }
}

TEST_F(RefreshCycleTest, HtDragMovesWithTheHeldButton)
{
    SendMessageA(Item(ID_HTDRAG), BM_SETCHECK, BST_CHECKED, 0);
    RECT box;
    GetWindowRect(Item(ID_LOCK), &box);
    struct Case {
        const char* what;
        bool overCheckBox;
    } cases[] = {{"own window moves", false}, {"check box stays", true}};
    for (const Case& c : cases) {
        HWND w = Popup(700, 300, 200, 150);
        ASSERT_TRUE(PlaceCursor(750, 350));
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        Flush();
        ASSERT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
        if (c.overCheckBox) {
            ASSERT_TRUE(PlaceCursor(box.left + 5, box.top + 5));
        }
        const DWORD loopThread = GetCurrentThreadId();
        // Over the check box no loop starts: the mover then goes on after a short look.
        const DWORD loopWaitMs = c.overCheckBox ? 150 : 5000;
        std::thread mover([loopThread, loopWaitMs] {
            WaitForMoveLoop(loopThread, loopWaitMs);
            SetCursorPos(790, 380);
            Sleep(150);
            MouseButton(MOUSEEVENTF_LEFTUP);
        });
        RefreshCycle(main_, 0);
        mover.join();
        Flush();
        RECT wr, after;
        GetWindowRect(w, &wr);
        GetWindowRect(Item(ID_LOCK), &after);
        if (c.overCheckBox) {
            EXPECT_EQ(wr.left, 700) << c.what;
            EXPECT_TRUE(EqualRect(&box, &after)) << c.what;
        } else {
            EXPECT_EQ(wr.left, 740) << c.what;
            EXPECT_EQ(wr.top, 330) << c.what;
        }
        DestroyWindow(w);
    }
}
