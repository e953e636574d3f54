// The bits behind the style boxes. Entry j belongs to box 2000 + j, whose label is
// CheckBoxLabels[j + 3] (src/app/controls.cpp): keep the two tables in step.
#include "styles/style_bits.h"
#include "model/state.h"

static_assert(StyleBoxId(1) == ID_FIRSTSTYLE && StyleBoxId(STYLE_BOX_COUNT) == ID_LASTSTYLE,
              "the style boxes are the controls ID_FIRSTSTYLE..ID_LASTSTYLE");

const DWORD StyleBits[STYLE_BOX_COUNT + 1] = {
    0,  // unused
    // window style (GWL_STYLE), j = 1..20
    0x08000000,  //  1 "ws_disabled *"
    0x00080000,  //  2 "ws_sysmenu    <"
    0x40000000,  //  3 "ws_child"
    0x80000000,  //  4 "ws_popup"
    0x00000000,  //  5 "   ws_overlapped": every word has it, unless child or popup
    0x00800000,  //  6 "ws_border"
    0x00400000,  //  7 "ws_dlgframe"
    0x00C00000,  //  8 "   ws_caption": border and dialog frame
    0x00040000,  //  9 "ws_thickframe"
    0x00020000,  // 10 "ws_minimizebox, group"
    0x00010000,  // 11 "ws_maximizebox, tabstop"
    0x00200000,  // 12 "ws_vscroll"
    0x00100000,  // 13 "ws_hscroll"
    0x02000000,  // 14 "ws_clipchildren"
    0x04000000,  // 15 "ws_clipsiblings"
    0x10000000,  // 16 "ws_visible **"
    0x01000000,  // 17 "ws_maximize **"
    0x20000000,  // 18 "ws_minimize **"
    0x00CF0000,  // 19 "   ws_overlappedwindow"
    0x80880000,  // 20 "   ws_popupwindow": popup, border, system menu
    // extended style (GWL_EXSTYLE), j = 21..41
    0x00000008,  // 21 "ws_ex_topmost"
    0x00000080,  // 22 "ws_ex_toolwindow *"
    0x00040000,  // 23 "ws_ex_appwindow"
    0x00000200,  // 24 "ws_ex_clientedge"
    0x00020000,  // 25 "ws_ex_staticedge"
    0x00000100,  // 26 "   ws_ex_windowedge"
    0x00000001,  // 27 "ws_ex_dlgmodalframe *"
    0x00000400,  // 28 "ws_ex_contexthelp"
    0x00004000,  // 29 "ws_ex_leftscrollbar"
    0x00002000,  // 30 "ws_ex_rtlreading"
    0x00400000,  // 31 "ws_ex_layoutrtl"
    0x00100000,  // 32 "ws_ex_noinheritlayout"
    0x00001000,  // 33 "ws_ex_right"
    0x00000020,  // 34 "ws_ex_transparent"
    0x00080000,  // 35 "ws_ex_layered **"
    0x02000000,  // 36 "ws_ex_composited"
    0x08000000,  // 37 "ws_ex_noactivate"
    0x00000040,  // 38 "ws_ex_mdichild"
    0x00000010,  // 39 "ws_ex_acceptfiles"
    0x00010000,  // 40 "ws_ex_controlparent"
    0x00000004,  // 41 "ws_ex_noparentnotify"
    // class style (GCL_STYLE), j = 42..56
    0x00000200,  // 42 "cs_noclose"
    0x00000008,  // 43 "cs_dblclks"
    0x00000002,  // 44 "cs_hredraw"
    0x00000001,  // 45 "cs_vredraw"
    0x00000020,  // 46 "cs_owndc"
    0x00000080,  // 47 "cs_parentdc"
    0x00000040,  // 48 "cs_classdc"
    0x00004000,  // 49 "cs_globalclass"
    0x00001000,  // 50 "cs_bytealignclient"
    0x00002000,  // 51 "cs_bytealignwindow"
    0x00000800,  // 52 "cs_savebits"
    0x00020000,  // 53 "cs_dropshadow *"
    0x00010000,  // 54 "cs_ime *    <<"
    0x00000004,  // 55 "cs_keycvtwindow"
    0x00000100,  // 56 "cs_nokeycvt"
};
