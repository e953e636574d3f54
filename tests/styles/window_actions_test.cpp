// The actions on the locked window, reached by right and middle presses on the style boxes as
// the window manager reports them in WM_SETCURSOR (the cursor over the control, the press in
// the high word of lParam); and that they need the lock.
#include "support/support.h"
#include "app/controls.h"
#include "model/state.h"
#include "win/feedback.h"
#include <functional>

namespace {

class WindowActions : public InspectorTest {
protected:
    HWND MakeTarget(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int x = 760, int y = 320)
    {
        ScriptedWindowDef s;
        s.style = style;
        s.x = x;
        s.y = y;
        s.fill = RGB(255, 0, 0);
        return CreateScripted(s);
    }
    void Lock(HWND target)
    {
        TargetWindow = target;
        SendDlgItemMessageA(main_, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);
        ASSERT_TRUE(IsLocked(main_));
    }
    PressOutcome Right(int id) { return Press(WM_RBUTTONDOWN, id); }
    PressOutcome Middle(int id) { return Press(WM_MBUTTONDOWN, id); }
};

bool HasToolStyle(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0; }
bool HasDropShadow(HWND w) { return (GetClassLongPtrA(w, GCL_STYLE) & CS_DROPSHADOW) != 0; }
bool HasLayered(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }
bool Enabled(HWND w) { return IsWindowEnabled(w) != FALSE; }
bool Visible(HWND w) { return IsWindowVisible(w) != FALSE; }
bool Zoomed(HWND w) { return IsZoomed(w) != FALSE; }
bool Iconic(HWND w) { return IsIconic(w) != FALSE; }

HICON BigIcon(HWND w)
{
    DWORD_PTR icon = 0;
    SendMessageTimeoutA(w, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 1000, &icon);
    return (HICON)icon;
}

// Everything a locked action could change on a window.
struct WindowState {
    bool enabled, visible, zoomed, iconic;
    DWORD exStyle, classStyle;
    HICON bigIcon;
    LONG_PTR id;
    bool operator==(const WindowState& o) const
    {
        return enabled == o.enabled && visible == o.visible && zoomed == o.zoomed &&
               iconic == o.iconic && exStyle == o.exStyle && classStyle == o.classStyle &&
               bigIcon == o.bigIcon && id == o.id;
    }
};
WindowState StateOf(HWND w)
{
    return {Enabled(w), Visible(w), Zoomed(w), Iconic(w), (DWORD)GetWindowLongA(w, GWL_EXSTYLE),
            (DWORD)GetClassLongPtrA(w, GCL_STYLE), BigIcon(w), GetWindowLongPtrA(w, GWLP_ID)};
}

}  // namespace

// Each right-press action on a locked window flips the state it names; a second press flips
// it back. Every one answers 1 (no default processing).
TEST_F(WindowActions, RightPressActionsFlipTheLockedWindowState)
{
    struct Case {
        int id;
        const char* label;
        bool (*state)(HWND);
    };
    const Case cases[] = {
        {2001, "ws_disabled *", Enabled},
        {2016, "ws_visible **", Visible},
        {2017, "ws_maximize **", Zoomed},
        {2018, "ws_minimize **", Iconic},
        {2022, "ws_ex_toolwindow *", HasToolStyle},
        {2053, "cs_dropshadow *", HasDropShadow},
        {2035, "ws_ex_layered **", HasLayered},
    };
    HWND w = MakeTarget();
    Lock(w);
    for (const Case& c : cases) {
        ASSERT_STREQ(CheckBoxLabels[c.id - CHECKBOX_FIRST_ID], c.label);
        for (int round = 0; round < 2; ++round) {
            bool before = c.state(w);
            PressOutcome o = Right(c.id);
            EXPECT_EQ(o.result, 1) << c.label;
            EXPECT_FALSE(o.defaultProcessing) << c.label;
            EXPECT_NE(c.state(w), before) << c.label << " press " << round + 1;
        }
    }
}

// The show actions choose their command from the window's state: a hidden window comes back
// in its normal state, a maximized or minimized one is restored.
TEST_F(WindowActions, ShowActionsRestoreWhatTheyChanged)
{
    HWND w = MakeTarget();
    Lock(w);
    RECT normal;
    GetWindowRect(w, &normal);
    Right(2017);
    ASSERT_TRUE(IsZoomed(w));
    Right(2016);
    EXPECT_FALSE(IsWindowVisible(w));
    Right(2016);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_FALSE(IsZoomed(w)) << "shown in its normal state";
    Right(2018);
    ASSERT_TRUE(IsIconic(w));
    Right(2018);
    EXPECT_FALSE(IsIconic(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &normal));
}

// The middle press queues the show command to the window's own thread: a window of another
// process changes once that thread runs it.
// A target that takes 300 ms over every show request: the right press waits until it has
// handled it, the middle press only queues it and returns at once.
TEST_F(WindowActions, ShowActionsOfAnotherProcessWaitOnRightQueueOnMiddle)
{
    ForeignTarget t("--rect 760 320 200 150 --show-delay 300");
    HWND w = t.window();
    ASSERT_NE(w, nullptr);
    Lock(w);
    struct Case {
        int id;
        bool (*state)(HWND);
    };
    const Case cases[] = {{2016, Visible}, {2017, Zoomed}, {2018, Iconic}};
    for (const Case& c : cases) {
        for (UINT button : {WM_MBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN, WM_RBUTTONDOWN}) {
            SCOPED_TRACE(testing::Message() << c.id << (button == WM_RBUTTONDOWN ? " right" : " middle"));
            bool before = c.state(w);
            DWORD start = GetTickCount();
            PressOutcome o = Press(button, c.id);
            DWORD took = GetTickCount() - start;
            EXPECT_EQ(o.result, 1);
            EXPECT_FALSE(o.defaultProcessing);
            if (button == WM_RBUTTONDOWN) {
                EXPECT_GE(took, 280u) << "waited for the target";
                EXPECT_NE(c.state(w), before) << "handled when the press returns";
            } else {
                EXPECT_LT(took, 150u) << "only queued";
            }
            EXPECT_TRUE(PumpUntil([&] { return c.state(w) != before; }, 3000));
            // The target's last request over before the next press.
            SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000, nullptr);
        }
    }
}

// The same presses on a window of the inspector's own thread act at once.
TEST_F(WindowActions, MiddlePressShowActionsOnOwnWindow)
{
    HWND w = MakeTarget();
    Lock(w);
    Middle(2017);
    EXPECT_TRUE(PumpUntil([&] { return Zoomed(w); }));
    Middle(2017);
    EXPECT_TRUE(PumpUntil([&] { return !Zoomed(w); }));
    Middle(2016);
    EXPECT_TRUE(PumpUntil([&] { return !Visible(w); }));
    Middle(2016);
    EXPECT_TRUE(PumpUntil([&] { return Visible(w); }));
}

// The tool window toggle hides a visible window while its style changes and shows it again;
// a hidden window stays hidden.
TEST_F(WindowActions, ToolWindowToggleKeepsTheShowState)
{
    HWND w = MakeTarget();
    Lock(w);
    int shows = ScriptedMessageCount(w, WM_SHOWWINDOW);
    Right(2022);
    EXPECT_TRUE(HasToolStyle(w));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_GT(ScriptedMessageCount(w, WM_SHOWWINDOW), shows) << "hidden during the change";

    ShowWindow(w, SW_HIDE);
    Right(2022);
    EXPECT_FALSE(HasToolStyle(w));
    EXPECT_FALSE(IsWindowVisible(w));
    Right(2053);
    EXPECT_TRUE(HasDropShadow(w));
    EXPECT_FALSE(IsWindowVisible(w));
}

// "ws_ex_layered **", right press: layered with alpha 128 through the window's attributes;
// the next press removes the style.
TEST_F(WindowActions, LayeredRightPressSetsAlpha128)
{
    HWND w = MakeTarget();
    Lock(w);
    int frames = ScriptedMessageCount(w, WM_NCCALCSIZE);
    Right(2035);
    ASSERT_TRUE(HasLayered(w));
    EXPECT_GT(ScriptedMessageCount(w, WM_NCCALCSIZE), frames) << "frame recalculated when layered";
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags & LWA_ALPHA, (DWORD)LWA_ALPHA);
    frames = ScriptedMessageCount(w, WM_NCCALCSIZE);
    Middle(2035);
    EXPECT_FALSE(HasLayered(w)) << "either press clears it";
    EXPECT_GT(ScriptedMessageCount(w, WM_NCCALCSIZE), frames) << "frame recalculated when cleared";
    EXPECT_FALSE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));
}

// "ws_ex_layered **", middle press: layered with a picture of the window. Such a window has no
// attributes to read back. On screen, a layered window shows its red fill while it has
// attributes or no picture; the picture given with UpdateLayeredWindow takes over the screen
// (blended with what lies behind on Windows; drawn through an alpha visual, reading black, under
// Wine on Xvfb), so the fill no longer shows there.
TEST_F(WindowActions, LayeredMiddlePressUpdatesTheLayeredPicture)
{
    HWND w = MakeTarget(WS_POPUP | WS_VISIBLE);
    Lock(w);
    Flush();
    const COLORREF red = RGB(255, 0, 0);
    ASSERT_EQ(ScreenPixel(860, 395), red);
    Middle(2035);
    Flush();
    EXPECT_TRUE(HasLayered(w));
    BYTE alpha = 0;
    EXPECT_FALSE(GetLayeredWindowAttributes(w, nullptr, &alpha, nullptr));
    EXPECT_NE(ScreenPixel(860, 395), red);
    Middle(2035);
    Flush();
    EXPECT_FALSE(HasLayered(w));
    EXPECT_EQ(ScreenPixel(860, 395), red);
    // Layered through its attributes instead, the window still shows its fill here.
    Right(2035);
    Flush();
    EXPECT_TRUE(HasLayered(w));
    EXPECT_EQ(ScreenPixel(860, 395), red) << "Wine does not blend layered alpha";
}

// "ws_ex_dlgmodalframe *": a big icon is removed; a window without one gets the warning icon.
// Either way the window ends shown in its normal state.
TEST_F(WindowActions, IconToggleRemovesOrGivesTheBigIcon)
{
    HWND w = MakeTarget();
    Lock(w);
    HICON app = LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
    SendMessageA(w, WM_SETICON, ICON_BIG, (LPARAM)app);
    ASSERT_EQ(BigIcon(w), app);
    ShowWindow(w, SW_MINIMIZE);
    PressOutcome o = Right(2027);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(BigIcon(w), nullptr);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_TRUE(IsWindowVisible(w));
    ShowWindow(w, SW_HIDE);
    Right(2027);
    EXPECT_EQ(BigIcon(w), WarningIcon);
    EXPECT_NE(WarningIcon, nullptr);
    EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(WindowActions, IconToggleOnAnotherProcess)
{
    ForeignTarget t("--rect 760 320 200 150");
    ASSERT_NE(t.window(), nullptr);
    DWORD_PTR icon = 0;
    if (!SendMessageTimeoutA(t.window(), WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 1000, &icon))
        GTEST_SKIP() << WineDifference::kForeignGetIcon;
    Lock(t.window());
    ASSERT_EQ(BigIcon(t.window()), nullptr);
    Right(2027);
    EXPECT_EQ(BigIcon(t.window()), WarningIcon);
    Right(2027);
    EXPECT_EQ(BigIcon(t.window()), nullptr);
}

// A target that does not answer the icon query is left alone: no icon change and no hide and
// show, which would wait for the hung thread (this press returns at all only then).
TEST_F(WindowActions, IconToggleLeavesAHungWindowAlone)
{
    ForeignTarget t("--rect 760 320 200 150");
    HWND w = t.window();
    ASSERT_NE(w, nullptr);
    Lock(w);
    t.Hang();
    DWORD style = (DWORD)GetWindowLongA(w, GWL_STYLE);
    PressOutcome o = Right(2027);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ((DWORD)GetWindowLongA(w, GWL_STYLE), style);
    EXPECT_TRUE(IsWindowVisible(w));
}

// Every action that needs the lock does nothing without it and gets default processing.
TEST_F(WindowActions, LockedActionsDoNothingUnlocked)
{
    HWND w = MakeTarget();
    TargetWindow = w;
    ASSERT_FALSE(IsLocked(main_));
    struct Case {
        UINT button;
        int id;
    };
    const Case cases[] = {
        {WM_RBUTTONDOWN, ID_STORE}, {WM_RBUTTONDOWN, 2001}, {WM_RBUTTONDOWN, 2027},
        {WM_RBUTTONDOWN, 2022},     {WM_RBUTTONDOWN, 2035}, {WM_RBUTTONDOWN, 2016},
        {WM_RBUTTONDOWN, 2017},     {WM_RBUTTONDOWN, 2018}, {WM_RBUTTONDOWN, 2053},
        {WM_MBUTTONDOWN, 2035},     {WM_MBUTTONDOWN, 2016}, {WM_MBUTTONDOWN, 2017},
        {WM_MBUTTONDOWN, 2018},
    };
    const WindowState before = StateOf(w);
    const long beeps = BeepCount();
    for (const Case& c : cases) {
        PressOutcome o = Press(c.button, c.id);
        Flush();
        EXPECT_TRUE(o.defaultProcessing) << c.button << " on " << c.id;
        EXPECT_TRUE(StateOf(w) == before) << c.button << " on " << c.id;
    }
    EXPECT_EQ(BeepCount(), beeps);
}

// Presses on controls that have no action for that button get default processing and change
// nothing, whether locked or not.
TEST_F(WindowActions, OtherControlsGetDefaultProcessing)
{
    HWND w = MakeTarget();
    Lock(w);
    const WindowState before = StateOf(w);
    struct Case {
        UINT button;
        int id;
    };
    // 2005 and 2056 are disabled boxes: the system names the main window there. (A middle
    // press on the report opens the hit-test map: tests/map/hit_map_test.cpp.)
    const Case cases[] = {
        {WM_RBUTTONDOWN, 2002}, {WM_RBUTTONDOWN, 2005}, {WM_RBUTTONDOWN, 2021},
        {WM_RBUTTONDOWN, 2056}, {WM_MBUTTONDOWN, 2001}, {WM_MBUTTONDOWN, 2022},
        {WM_MBUTTONDOWN, 2054}, {WM_MBUTTONDOWN, ID_TIMERBOX}, {WM_MBUTTONDOWN, ID_LOCK},
    };
    for (const Case& c : cases) {
        int checked[CHECKBOX_COUNT];
        for (int i = 0; i < CHECKBOX_COUNT; ++i)
            checked[i] = Check(CHECKBOX_FIRST_ID + i);
        PressOutcome o = Press(c.button, c.id);
        Flush();
        EXPECT_TRUE(o.defaultProcessing) << c.button << " on " << c.id;
        for (int i = 0; i < CHECKBOX_COUNT; ++i)
            EXPECT_EQ(Check(CHECKBOX_FIRST_ID + i), checked[i]) << c.button << " on " << c.id;
        EXPECT_TRUE(IsWindow(main_));
    }
    EXPECT_TRUE(StateOf(w) == before);
    EXPECT_TRUE(IsLocked(main_));
}
