// The main window and its 63 controls, as the user finds them at start.
#include "support/support.h"
#include "model/state.h"
#include <string>
#include <vector>

// Reads the freshly created main window back through Win32 and compares it with tables written out
// here by hand, so a change in the design has to be made in both places. One test checks the frame
// and caption, another walks the child windows beside the list from ExpectedControls, and a third
// reads the check marks. The last two drive behaviour: the brush returned for static colouring,
// which depends on the shared CursorProbeToggle, and real mouse clicks that open further top-level
// windows. Those clicks need the cursor and the screen area around the window for themselves.
class MainWindowTest : public InspectorTest {};

// Bits the window manager adds on its own: WS_VISIBLE when the window is shown, and
// WS_CLIPSIBLINGS, which every top-level window gets at creation. WS_EX_WINDOWEDGE comes with a
// dialog-modal or thick frame. Everything else must be exactly as designed.
const DWORD kShownTopLevelBits = WS_VISIBLE | WS_CLIPSIBLINGS;
const DWORD kFrameEdgeBits = WS_EX_WINDOWEDGE;

TEST_F(MainWindowTest, StandsTopmostAtItsPlaceWithACaptionWithoutButtons)
{
    RECT r;
    GetWindowRect(main_, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 620);
    EXPECT_EQ(r.bottom - r.top, 620);
    EXPECT_EQ(ClassOf(main_), "HitTester");

    DWORD style = (DWORD)GetWindowLongA(main_, GWL_STYLE);
    const DWORD designed = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    static_assert(designed == 0x82C30000, "the main window's style word");
    // Only the bits the window manager may add are masked out, so a missing designed bit fails as
    // surely as an extra one.
    EXPECT_EQ(style & ~kShownTopLevelBits, designed) << std::hex << style;
    EXPECT_EQ(style & WS_SYSMENU, 0u) << "no system menu, so no caption buttons";
    DWORD ex = (DWORD)GetWindowLongA(main_, GWL_EXSTYLE);
    EXPECT_EQ(ex & ~kFrameEdgeBits, (DWORD)(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST)) << std::hex << ex;
    EXPECT_EQ(GetClassLongA(main_, GCL_STYLE), 0u);
    EXPECT_EQ(GetClassLongPtrA(main_, GCLP_HICON), 0);

    char expected[64];
    // The caption starts with a space and the handle as eight zero-padded hex digits: handle
    // 0x1A2B gives " 00001A2B", nine characters, hence the substr(0, 9) below.
    wsprintfA(expected, " %8.8lX", (DWORD)(UINT_PTR)main_);
    std::string caption = WindowText(main_);
    EXPECT_EQ(caption.substr(0, 9), expected) << caption;
    EXPECT_NE(caption.find("HitScope"), std::string::npos) << caption;
    // A scan puts back at most 62 characters of the caption (see LockedCommandsTest), so a longer
    // one would come back cut.
    EXPECT_LE(caption.size(), 62u);
}

namespace {
// One row per control; rows stand in creation order, and positions are client coordinates of the
// main window. A negative h means the height is not compared.
struct Expected {
    int id;
    const char* cls;
    const char* text;  // nullptr: the report static's text is the report
    DWORD style;
    int x, y, w, h;
};

// Indexed by control id minus 1997, so a label inserted or dropped shifts the expected text of
// every later box.
const char* const kLabels[] = {
    "timer *", "sc-drag **", "ht-drag **", "lock *",
    "ws_disabled *", "ws_sysmenu    <", "ws_child", "ws_popup", "   ws_overlapped",
    "ws_border", "ws_dlgframe", "   ws_caption", "ws_thickframe", "ws_minimizebox, group",
    "ws_maximizebox, tabstop", "ws_vscroll", "ws_hscroll", "ws_clipchildren", "ws_clipsiblings",
    "ws_visible **", "ws_maximize **", "ws_minimize **", "   ws_overlappedwindow", "   ws_popupwindow",
    "ws_ex_topmost", "ws_ex_toolwindow *", "ws_ex_appwindow", "ws_ex_clientedge",
    "ws_ex_staticedge", "   ws_ex_windowedge", "ws_ex_dlgmodalframe *", "ws_ex_contexthelp",
    "ws_ex_leftscrollbar", "ws_ex_rtlreading", "ws_ex_layoutrtl", "ws_ex_noinheritlayout",
    "ws_ex_right", "ws_ex_transparent", "ws_ex_layered **", "ws_ex_composited",
    "ws_ex_noactivate", "ws_ex_mdichild", "ws_ex_acceptfiles", "ws_ex_controlparent",
    "ws_ex_noparentnotify",
    "cs_noclose", "cs_dblclks", "cs_hredraw", "cs_vredraw", "cs_owndc", "cs_parentdc",
    "cs_classdc", "cs_globalclass", "cs_bytealignclient", "cs_bytealignwindow", "cs_savebits",
    "cs_dropshadow *", "cs_ime *    <<", "cs_keycvtwindow", "cs_nokeycvt",
};

std::vector<Expected> ExpectedControls()
{
    // The disabled word is the box word plus 0x08000000, WS_DISABLED.
    const DWORD box = 0x54010003, disabled = 0x5C010003;
    // The combo's style is expected without WS_VSCROLL, and its closed height is left open with
    // -1; the dropped height is checked separately in the test.
    std::vector<Expected> v = {
        {1994, "Static", nullptr, 0x5480000C, 170, 34, 420, 176},
        {1995, "Static", " HTLab **", 0x54800101, 36, 8, 78, 16},
        {1996, "ComboBox", "hw & id  store **", 0x54210242 & ~WS_VSCROLL, 300, 6, 108, -1},
        {1997, "Button", kLabels[0], box, 232, 8, 56, 16},
        {1998, "Button", kLabels[1], box, 502, 8, 76, 16},
        {1999, "Button", kLabels[2], box, 426, 8, 76, 16},
        {2000, "Button", kLabels[3], box, 174, 8, 56, 16},
    };
    // The style boxes fill three columns, each starting again at y = 216 with a pitch of 16. Id
    // 2030 lies in the second column, which starts at 2021: x = 326, y = 216 + 16 * 9 = 360, label
    // index 33, "ws_ex_rtlreading".
    for (int id = 2001; id <= 2056; ++id) {
        // The same six ids are left out of the Tab stops in KeyboardTest; a box that becomes
        // enabled or disabled changes both lists.
        bool off = id == 2005 || id == 2008 || id == 2019 || id == 2020 || id == 2055 || id == 2056;
        int x = id <= 2020 ? 174 : id <= 2041 ? 326 : 478;
        int first = id <= 2020 ? 2001 : id <= 2041 ? 2021 : 2042;
        int w = id <= 2041 ? 150 : 118;
        v.push_back({id, "Button", kLabels[id - 1997], off ? disabled : box, x, 216 + 16 * (id - first), w, 16});
    }
    return v;
}
}  // namespace

TEST_F(MainWindowTest, AllControlsMatchTheirTablesInCreationOrder)
{
    ASSERT_EQ(sizeof kLabels / sizeof kLabels[0], 60u);
    std::vector<Expected> want = ExpectedControls();
    ASSERT_EQ(want.size(), 63u);

    // Only direct children are walked, so the edit field inside the combo is not counted. The walk
    // follows sibling order, which is also the order dialog Tab navigation uses.
    std::vector<HWND> children;
    for (HWND c = GetWindow(main_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    ASSERT_EQ(children.size(), 63u);

    for (size_t i = 0; i < want.size(); ++i) {
        const Expected& e = want[i];
        HWND c = children[i];
        SCOPED_TRACE("control " + std::to_string(e.id));
        // The id is compared first: if a control is out of order, this shows that the mismatches
        // after it come from the order and not from the control's own design.
        EXPECT_EQ(GetWindowLongA(c, GWL_ID), e.id) << "creation order";
        EXPECT_EQ(ClassOf(c), e.cls);
        if (e.text) {
            EXPECT_EQ(WindowText(c), e.text);
        }
        DWORD style = (DWORD)GetWindowLongA(c, GWL_STYLE);
        EXPECT_EQ(style, e.style) << std::hex << style;
        EXPECT_EQ(GetWindowLongA(c, GWL_EXSTYLE) & ~(WS_EX_NOPARENTNOTIFY), 0);
        RECT r;
        GetWindowRect(c, &r);
        // Two points are passed so that both corners of the rectangle move from screen to client
        // coordinates.
        MapWindowPoints(HWND_DESKTOP, main_, (POINT*)&r, 2);
        EXPECT_EQ(r.left, e.x);
        EXPECT_EQ(r.top, e.y);
        EXPECT_EQ(r.right - r.left, e.w);
        if (e.h >= 0) {
            EXPECT_EQ(r.bottom - r.top, e.h);
        }
        EXPECT_EQ((HFONT)SendMessageA(c, WM_GETFONT, 0, 0), TahomaFont);
    }
    LOGFONTA font = {};
    ASSERT_EQ(GetObjectA(TahomaFont, sizeof font, &font), (int)sizeof font);
    // A negative height asks for a character height of 11 units rather than a cell height.
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_STREQ(font.lfFaceName, "Tahoma");

    // The combo's 190 is its height with the list dropped down.
    // 190 is the combo's height with the list dropped down. Without CBS_NOINTEGRALHEIGHT the
    // list shows whole rows only, so it may end up to one row (plus its border) short.
    RECT combo, list;
    GetWindowRect(Item(ID_STORE), &combo);
    COMBOBOXINFO info = {};
    // GetComboBoxInfo fails unless cbSize is filled in first.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(Item(ID_STORE), &info));
    // The list is measured while it is shown, then closed again.
    SendMessageA(Item(ID_STORE), CB_SHOWDROPDOWN, TRUE, 0);
    GetWindowRect(info.hwndList, &list);
    SendMessageA(Item(ID_STORE), CB_SHOWDROPDOWN, FALSE, 0);
    int dropped = list.bottom - combo.top;
    int row = (int)SendMessageA(Item(ID_STORE), CB_GETITEMHEIGHT, 0, 0);
    EXPECT_LE(dropped, 190);
    // With a row height of 13, for example, any dropped height from 176 to 190 passes.
    EXPECT_GT(dropped, 190 - row - 2) << "row height " << row;
    EXPECT_EQ(SendMessageA(Item(ID_STORE), CB_GETCOUNT, 0, 0), 0);
}

TEST_F(MainWindowTest, OnlyTheTimerBoxStartsChecked)
{
    for (int id = 1997; id <= 2056; ++id)
        EXPECT_EQ(Check(id), id == ID_TIMERBOX ? 1 : 0) << id;
}

TEST_F(MainWindowTest, StaticsAndBoxesDrawTransparentlyOnWhiteExceptTheProbedLabStatic)
{
    // The colour message is sent by hand, so nothing has to be painted: the handler's results are
    // the returned brush and the background mode left in the DC.
    HDC dc = GetDC(main_);
    const int ids[] = {ID_REPORT, ID_LABSTATIC, ID_TIMERBOX, 2030};
    for (int id : ids) {
        // Reset for each control, or the TRANSPARENT left by the previous one would let a handler
        // that sets nothing pass.
        SetBkMode(dc, OPAQUE);
        LRESULT brush = SendMessageA(main_, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)Item(id));
        EXPECT_EQ(brush, (LRESULT)GetStockObject(WHITE_BRUSH)) << id;
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT) << id;
    }
    // With the toggle at 1 the lab static must get exactly the default answer, while the report
    // static stays white.
    CursorProbeToggle = 1;
    LRESULT byDefault = DefWindowProcA(main_, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)Item(ID_LABSTATIC));
    SetBkMode(dc, OPAQUE);
    EXPECT_EQ(SendMessageA(main_, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)Item(ID_LABSTATIC)), byDefault);
    // Without this difference the comparison above could not tell the default answer from the
    // usual white one.
    EXPECT_NE(byDefault, (LRESULT)GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SendMessageA(main_, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)Item(ID_REPORT)),
              (LRESULT)GetStockObject(WHITE_BRUSH));
    ReleaseDC(main_, dc);
}

TEST_F(MainWindowTest, EachClickOnTheLabStaticOpensOneMoreTopmostLabWindow)
{
    // Searches the top-level windows of the whole desktop by class, in Z order, so the front
    // element is the uppermost one. A window of this class left by another process would be
    // counted too, hence the check that none exists at the start.
    auto labs = [] {
        std::vector<HWND> v;
        for (HWND w = FindWindowExA(nullptr, nullptr, "HTLab", nullptr); w; w = FindWindowExA(nullptr, w, "HTLab", nullptr))
            v.push_back(w);
        return v;
    };
    ASSERT_TRUE(labs().empty());
    RECT r;
    GetWindowRect(Item(ID_LABSTATIC), &r);
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(PlaceCursor(r.left + 5, r.top + 5));
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MouseButton(MOUSEEVENTF_LEFTUP);
        // The click arrives as queued input, so messages are pumped until the window count has
        // risen.
        ASSERT_TRUE(PumpUntil([&] { return (int)labs().size() == n; })) << "click " << n;
        HWND newest = labs().front();
        RECT lr;
        GetWindowRect(newest, &lr);
        EXPECT_EQ(lr.left, 10);
        EXPECT_EQ(lr.top, 10);
        // It opens over the lab static; move it aside for the next click.
        SetWindowPos(newest, nullptr, 700, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // A second click within the double-click time would be a double click.
        PumpFor(GetDoubleClickTime() + 100);
    }
    // The list is taken once before the loop, so destroying each window inside it does not disturb
    // the walk.
    for (HWND lab : labs()) {
        RECT lr;
        GetWindowRect(lab, &lr);
        EXPECT_EQ(lr.right - lr.left, 450);
        EXPECT_EQ(lr.bottom - lr.top, 400);
        EXPECT_EQ((DWORD)GetWindowLongA(lab, GWL_EXSTYLE) & ~kFrameEdgeBits, (DWORD)WS_EX_TOPMOST);
        EXPECT_EQ(WindowText(lab), "HTLab");
        DWORD style = (DWORD)GetWindowLongA(lab, GWL_STYLE);
        // The expected word itself contains WS_VISIBLE, so the mask is applied to both sides and
        // visibility gets its own check below.
        EXPECT_EQ(style & ~kShownTopLevelBits, 0x92C70000 & ~kShownTopLevelBits) << std::hex << style;
        EXPECT_NE(style & WS_VISIBLE, 0u);
        DestroyWindow(lab);
    }
}
