#include "app/controls.h"
#include "model/state.h"

const char* const CheckBoxLabels[CHECKBOX_COUNT] = {
    "timer *", "sc-drag **", "ht-drag **", "lock *",
    // window styles, 2001..2020
    "ws_disabled *", "ws_sysmenu    <", "ws_child", "ws_popup", "   ws_overlapped",
    "ws_border", "ws_dlgframe", "   ws_caption", "ws_thickframe", "ws_minimizebox, group",
    "ws_maximizebox, tabstop", "ws_vscroll", "ws_hscroll", "ws_clipchildren", "ws_clipsiblings",
    "ws_visible **", "ws_maximize **", "ws_minimize **", "   ws_overlappedwindow", "   ws_popupwindow",
    // extended styles, 2021..2041
    "ws_ex_topmost", "ws_ex_toolwindow *", "ws_ex_appwindow", "ws_ex_clientedge",
    "ws_ex_staticedge", "   ws_ex_windowedge", "ws_ex_dlgmodalframe *", "ws_ex_contexthelp",
    "ws_ex_leftscrollbar", "ws_ex_rtlreading", "ws_ex_layoutrtl", "ws_ex_noinheritlayout",
    "ws_ex_right", "ws_ex_transparent", "ws_ex_layered **", "ws_ex_composited",
    "ws_ex_noactivate", "ws_ex_mdichild", "ws_ex_acceptfiles", "ws_ex_controlparent",
    "ws_ex_noparentnotify",
    // class styles, 2042..2056
    "cs_noclose", "cs_dblclks", "cs_hredraw", "cs_vredraw", "cs_owndc", "cs_parentdc",
    "cs_classdc", "cs_globalclass", "cs_bytealignclient", "cs_bytealignwindow", "cs_savebits",
    "cs_dropshadow *", "cs_ime *    <<", "cs_keycvtwindow", "cs_nokeycvt",
};

// The controls with places of their own; the report static's rectangle is StoredGeometry's.
static const ControlDef kFixedControls[] = {
    {ID_REPORT, "Static", nullptr, 0x5480000C, 0, 0, 0, 0},
    {ID_LABSTATIC, "Static", " HTLab **", 0x54800101, 36, 8, 78, 16},
    // 190: the height with the list dropped down.
    {ID_STORE, "ComboBox", "hw & id  store **", 0x54210242, 300, 6, 108, 190},
    {ID_TIMERBOX, "Button", nullptr, CHECKBOX_STYLE, 232, 8, 56, 16},
    {ID_SCDRAG, "Button", nullptr, CHECKBOX_STYLE, 502, 8, 76, 16},
    {ID_HTDRAG, "Button", nullptr, CHECKBOX_STYLE, 426, 8, 76, 16},
    {ID_LOCK, "Button", nullptr, CHECKBOX_STYLE, 174, 8, 56, 16},
};

// Style boxes in three columns, 16 pixels apart.
struct StyleColumn {
    int firstId, lastId, x, width;
};
static const StyleColumn kStyleColumns[] = {
    {2001, 2020, 174, 150},  // window styles
    {2021, 2041, 326, 150},  // extended styles
    {2042, 2056, 478, 118},  // class styles
};
static const int kStyleFirstY = 216;
static const int kBoxHeight = 16;
static const int kDisabledStyleBoxes[] = {2005, 2008, 2019, 2020, 2055, 2056};

bool IsDisabledStyleBox(int id)
{
    for (int d : kDisabledStyleBoxes)
        if (d == id)
            return true;
    return false;
}

ControlDef MainControlDef(int id)
{
    for (const ControlDef& c : kFixedControls) {
        if (c.id != id)
            continue;
        ControlDef s = c;
        if (id == ID_REPORT) {
            s.x = StoredGeometry.ReportX;
            s.y = StoredGeometry.ReportY;
            s.width = StoredGeometry.ReportWidth;
            s.height = StoredGeometry.ReportHeight;
        }
        if (id >= CHECKBOX_FIRST_ID)
            s.text = CheckBoxLabels[id - CHECKBOX_FIRST_ID];
        return s;
    }
    for (const StyleColumn& col : kStyleColumns) {
        if (id < col.firstId || id > col.lastId)
            continue;
        ControlDef s = {id, "Button", CheckBoxLabels[id - CHECKBOX_FIRST_ID],
                         IsDisabledStyleBox(id) ? CHECKBOX_DISABLED_STYLE : CHECKBOX_STYLE,
                         col.x, kStyleFirstY + kBoxHeight * (id - col.firstId), col.width, kBoxHeight};
        return s;
    }
    return ControlDef{};
}

// The lock box's own procedure. Not read back from its user data: any process on the desktop
// can write that word, and the box would call whatever address it found there.
static WNDPROC g_lockBoxSaved;

static HWND CreateControl(HWND main, const ControlDef& s)
{
    return CreateWindowExA(0, s.className, s.text, s.style, s.x, s.y, s.width, s.height, main,
                           (HMENU)(INT_PTR)s.id, AppInstance, nullptr);
}

void CreateMainControls(HWND main)
{
    for (int id = ID_REPORT; id <= ID_STORE; ++id)
        CreateControl(main, MainControlDef(id));
    // The combo's edit field gets its label once more, after creation.
    SetWindowTextA(GetDlgItem(main, ID_STORE), MainControlDef(ID_STORE).text);
    for (int id = CHECKBOX_FIRST_ID; id <= ID_LASTSTYLE; ++id)
        CreateControl(main, MainControlDef(id));
    for (int id = ID_REPORT; id <= ID_LASTSTYLE; ++id)
        SendDlgItemMessageA(main, id, WM_SETFONT, (WPARAM)TahomaFont, TRUE);
    SendDlgItemMessageA(main, ID_TIMERBOX, BM_SETCHECK, BST_CHECKED, 0);
    // Subclass the lock box; its own user data shows the procedure it replaces, for whoever
    // reads it, and the call goes to the copy kept here.
    HWND lock = GetDlgItem(main, ID_LOCK);
    LONG_PTR saved = SetWindowLongPtrA(lock, GWLP_WNDPROC, (LONG_PTR)LockBoxProc);
    g_lockBoxSaved = (WNDPROC)saved;
    SetWindowLongPtrA(lock, GWLP_USERDATA, saved);
}

// Every BM_SETCHECK on the lock box, with or without a change, repaints the whole main window
// (help line and quarter lines depend on the lock).
LRESULT CALLBACK LockBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == BM_SETCHECK)
        RedrawWindow(GetParent(box), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return CallWindowProcA(g_lockBoxSaved, box, msg, wp, lp);
}
