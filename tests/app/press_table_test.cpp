// Presses that act on the inspector itself: its check boxes, the two lab-static flags, the
// report copy, the window list, and the restart with CS_IME flipped.
#include "support/support.h"
#include "app/startup.h"
#include "model/state.h"
#include "styles/style_boxes.h"
#include "win/feedback.h"
#include "winlist/window_list.h"

namespace {

class InspectorActions : public InspectorTest {
protected:
    LRESULT PressFor(UINT button, int id, bool* defaultProcessing)
    {
        PressOutcome o = Press(button, id);
        if (defaultProcessing)
            *defaultProcessing = o.defaultProcessing;
        return o.result;
    }
    LRESULT Right(int id, bool* defaultProcessing = nullptr) { return PressFor(WM_RBUTTONDOWN, id, defaultProcessing); }
    LRESULT Middle(int id, bool* defaultProcessing = nullptr) { return PressFor(WM_MBUTTONDOWN, id, defaultProcessing); }
    // A pixel of the lab static's background, as the screen shows it.
    COLORREF LabStaticBackground()
    {
        HWND lab = Item(ID_LABSTATIC);
        Flush();
        RECT r;
        GetWindowRect(lab, &r);
        return ScreenPixel(r.left + 3, r.top + 3);
    }
};

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "<clipboard busy>";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = (const char*)GlobalLock(data)) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

// "timer *": the right press flips the box, and the posted command then stops or starts the
// refresh as a left click on the box does.
TEST_F(InspectorActions, RightPressOnTimerBoxActsAsAClick)
{
    SetTimer(main_, REFRESH_TIMER, REFRESH_MS, nullptr);
    ASSERT_EQ(Check(ID_TIMERBOX), BST_CHECKED);
    bool byDefault = true;
    EXPECT_EQ(Right(ID_TIMERBOX, &byDefault), 1);
    EXPECT_FALSE(byDefault);
    EXPECT_EQ(Check(ID_TIMERBOX), BST_UNCHECKED);
    Flush();
    EXPECT_FALSE(KillTimer(main_, REFRESH_TIMER)) << "the refresh was stopped";
    Right(ID_TIMERBOX);
    EXPECT_EQ(Check(ID_TIMERBOX), BST_CHECKED);
    Flush();
    EXPECT_TRUE(KillTimer(main_, REFRESH_TIMER)) << "the refresh runs again";
    // The middle press has no action there.
    Middle(ID_TIMERBOX, &byDefault);
    EXPECT_TRUE(byDefault);
    EXPECT_EQ(Check(ID_TIMERBOX), BST_CHECKED);
}

// "lock *": the right press locks and unlocks; unlocking empties the region summary.
TEST_F(InspectorActions, RightPressOnLockBoxLocksAndUnlocks)
{
    lstrcpynA(RegionText, "region kept while locked", sizeof RegionText);
    Right(ID_LOCK);
    EXPECT_TRUE(IsLocked(main_));
    Flush();
    EXPECT_STREQ(RegionText, "region kept while locked");
    Right(ID_LOCK);
    EXPECT_FALSE(IsLocked(main_));
    Flush();
    EXPECT_STREQ(RegionText, "");
}

// The drag boxes answer both presses.
TEST_F(InspectorActions, DragBoxesToggleOnRightAndMiddlePress)
{
    for (int id : {ID_SCDRAG, ID_HTDRAG}) {
        ASSERT_EQ(Check(id), BST_UNCHECKED);
        EXPECT_EQ(Right(id), 1);
        EXPECT_EQ(Check(id), BST_CHECKED) << id;
        EXPECT_EQ(Middle(id), 1);
        EXPECT_EQ(Check(id), BST_UNCHECKED) << id;
        Flush();
        EXPECT_EQ(Check(id), BST_UNCHECKED) << id << " the posted command changes no box";
    }
}

// " HTLab **", right press: the cursor probe flag flips and the lab static repaints in the
// system's colours while it is set; the press then gets default processing.
TEST_F(InspectorActions, RightPressOnLabStaticFlipsCursorProbe)
{
    Flush();
    const COLORREF plain = LabStaticBackground();
    EXPECT_EQ(plain, RGB(255, 255, 255));
    bool byDefault = false;
    Right(ID_LABSTATIC, &byDefault);
    EXPECT_TRUE(byDefault);
    EXPECT_EQ(CursorProbeToggle, 1);
    EXPECT_TRUE(GetUpdateRect(Item(ID_LABSTATIC), nullptr, FALSE)) << "a repaint is due";
    EXPECT_EQ(LabStaticBackground(), GetSysColor(COLOR_BTNFACE));
    Right(ID_LABSTATIC);
    EXPECT_EQ(CursorProbeToggle, 0);
    EXPECT_EQ(LabStaticBackground(), plain);
    EXPECT_EQ(ErrorHitToggle, 0);

    // A control is known by the low 16 bits of its id.
    SetWindowLongA(Item(ID_LABSTATIC), GWL_ID, 0x30000 | ID_LABSTATIC);
    HWND labStatic = GetDlgItem(main_, 0x30000 | ID_LABSTATIC);
    ASSERT_NE(labStatic, nullptr);
    RECT r;
    GetWindowRect(labStatic, &r);
    ASSERT_TRUE(PlaceCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    SendMessageA(main_, WM_SETCURSOR, (WPARAM)labStatic, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
    EXPECT_EQ(CursorProbeToggle, 1) << "id 0x3" << std::hex << ID_LABSTATIC;
    SetWindowLongA(labStatic, GWL_ID, ID_LABSTATIC);
}

// " HTLab **", middle press: the error flag flips with a beep; default processing.
TEST_F(InspectorActions, MiddlePressOnLabStaticFlipsErrorHitWithABeep)
{
    const long beeps = BeepCount();
    bool byDefault = false;
    Middle(ID_LABSTATIC, &byDefault);
    EXPECT_TRUE(byDefault);
    EXPECT_EQ(ErrorHitToggle, 1);
    EXPECT_EQ(BeepCount(), beeps + 1);
    Middle(ID_LABSTATIC);
    EXPECT_EQ(ErrorHitToggle, 0);
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_EQ(CursorProbeToggle, 0);
}

// The report static, right press: the report goes to the clipboard, with one beep; no lock
// needed.
TEST_F(InspectorActions, RightPressOnReportCopiesItWithABeep)
{
    ASSERT_FALSE(IsLocked(main_));
    SetWindowTextA(Item(ID_REPORT), "one line of report");
    const long beeps = BeepCount();
    bool byDefault = true;
    EXPECT_EQ(Right(ID_REPORT, &byDefault), 1);
    EXPECT_FALSE(byDefault);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(ClipboardText(), "one line of report");
}

// The store combo, middle press: the window list is rebuilt and dropped down, locked or not.
TEST_F(InspectorActions, MiddlePressOnStoreComboDropsTheListDown)
{
    ASSERT_FALSE(IsLocked(main_));
    HWND combo = Item(ID_STORE);
    EXPECT_EQ(Middle(ID_STORE), 1);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_GT(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// Real presses: the system routes a right or middle button press over a control through the
// main window's WM_SETCURSOR.
TEST_F(InspectorActions, InjectedPressesReachTheActions)
{
    ScriptedWindowDef s;
    s.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    s.x = 760;
    s.y = 320;
    HWND w = CreateScripted(s);
    TargetWindow = w;
    SendDlgItemMessageA(main_, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);
    RECT r;
    GetWindowRect(Item(2001), &r);
    ASSERT_TRUE(PlaceCursor(r.left + 8, (r.top + r.bottom) / 2));
    Flush();
    MouseButton(MOUSEEVENTF_RIGHTDOWN);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowEnabled(w); }));
    MouseButton(MOUSEEVENTF_RIGHTUP);
    Flush();

    // On the store combo's own part (its button), the locked window's listed id comes back.
    ScriptedWindowDef childDef;
    childDef.style = WS_CHILD | WS_VISIBLE;
    childDef.parent = w;
    childDef.x = childDef.y = 5;
    childDef.width = childDef.height = 40;
    childDef.id = 0x12345;
    HWND child = CreateScripted(childDef);
    AddListEntry(child, (LPARAM)Item(ID_STORE));
    SetWindowLongA(child, GWL_ID, 0x777);
    TargetWindow = child;
    GetWindowRect(Item(ID_STORE), &r);
    ASSERT_TRUE(PlaceCursor(r.right - 4, r.top + 8));
    Flush();
    ASSERT_EQ(WindowFromPoint(CursorPos()), Item(ID_STORE));
    MouseButton(MOUSEEVENTF_RIGHTDOWN);
    EXPECT_TRUE(PumpUntil([&] { return GetWindowLongA(child, GWL_ID) == 0x2345; })) << "restored from the entry";
    MouseButton(MOUSEEVENTF_RIGHTUP);
    Flush();
    TargetWindow = w;

    GetWindowRect(Item(ID_LABSTATIC), &r);
    ASSERT_TRUE(PlaceCursor(r.left + 8, (r.top + r.bottom) / 2));
    Flush();
    const long beeps = BeepCount();
    MouseButton(MOUSEEVENTF_MIDDLEDOWN);
    EXPECT_TRUE(PumpUntil([&] { return ErrorHitToggle == 1; }));
    MouseButton(MOUSEEVENTF_MIDDLEUP);
    Flush();
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_FALSE(FindWindowA(kLabClass, nullptr)) << "a middle press opens no lab window";
}

// "cs_ime *    <<", right press, no lock: the main window is destroyed; built again by the
// start-up steps it stands where it stood, with the same styles and report static, its class
// has CS_IME flipped, and the lab-static flags keep their values.
TEST_F(InspectorActions, RestartRebuildsTheMainWindowWithCsImeFlipped)
{
    SetWindowPos(main_, nullptr, 30, 50, 600, 610, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(Item(ID_REPORT), nullptr, 160, 30, 300, 120, SWP_NOZORDER);
    Right(ID_LABSTATIC);
    Middle(ID_LABSTATIC);
    RECT before, reportBefore = ClientRectOf(Item(ID_REPORT));
    GetWindowRect(main_, &before);
    const DWORD style = (DWORD)GetWindowLongA(main_, GWL_STYLE);
    const DWORD exStyle = (DWORD)GetWindowLongA(main_, GWL_EXSTYLE);
    const DWORD classStyle = (DWORD)GetClassLongPtrA(main_, GCL_STYLE);
    ASSERT_FALSE(IsLocked(main_));

    HWND first = main_;
    EXPECT_EQ(Right(2054), 1);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(RestartCount, 1u);
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop ends";

    // What the start-up loop does next.
    UnregisterInspectorClasses(AppInstance);
    RegisterInspectorClasses(AppInstance);
    main_ = CreateMainWindow(AppInstance);
    ASSERT_NE(main_, nullptr);
    StopTimer();
    ShowWindow(main_, SW_SHOWNORMAL);
    Flush();

    RECT after;
    GetWindowRect(main_, &after);
    EXPECT_TRUE(EqualRect(&after, &before));
    RECT reportAfter = ClientRectOf(Item(ID_REPORT));
    EXPECT_TRUE(EqualRect(&reportAfter, &reportBefore));
    EXPECT_EQ((DWORD)GetWindowLongA(main_, GWL_STYLE), style);
    EXPECT_EQ((DWORD)GetWindowLongA(main_, GWL_EXSTYLE), exStyle);
    EXPECT_EQ((DWORD)GetClassLongPtrA(main_, GCL_STYLE), classStyle ^ CS_IME);
    EXPECT_EQ(CursorProbeToggle, 1);
    EXPECT_EQ(ErrorHitToggle, 1);
    // The box shows the inspector's own class style when the inspector is the reported window.
    SyncStyleBoxes(main_, main_);
    EXPECT_EQ(Check(2054), (classStyle & CS_IME) ? BST_UNCHECKED : BST_CHECKED);
}
