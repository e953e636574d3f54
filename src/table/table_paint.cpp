// The painted left half of the main window: the hit-test table with both latest answers framed,
// the drag strip, the command box and the help lines. One painter serves WM_PAINT,
// WM_PRINTCLIENT and the tests, which paint into a memory DC and read pixels back.
#include "table/table_paint.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "table/table_input.h"
#include "win/gdi.h"
#include "win/geometry.h"
#include "win/window_system.h"

// The whole 32-bit value is compared: 0x1F060 is no "sc_close".
const SysCommandName SysCommandNames[] = {
    {0xF000, "sc_size"},
    {0xF001, "sc_size+wmsz_left"},
    {0xF002, "sc_size+wmsz_right"},
    {0xF003, "sc_size+wmsz_top"},
    {0xF004, "sc_size+wmsz_topleft"},
    {0xF005, "sc_size+wmsz_topright"},
    {0xF006, "sc_size+wmsz_bottom"},
    {0xF007, "sc_size+wmsz_bottomleft"},
    {0xF008, "sc_size+wmsz_bottomright"},
    {MOVE_BY_MOUSE_COMMAND, "drag    sc_size+9"},
    {0xF00F, "sc_separator"},
    {0xF010, "sc_move"},
    {0xF011, "sc_move+1"},
    {0xF012, "sc_move+2"},
    {0xF020, "sc_minimize"},
    {0xF030, "sc_maximize"},
    {0xF040, "sc_nextwindow"},
    {0xF050, "sc_prevwindow"},
    {0xF060, "sc_close"},
    {0xF070, "sc_vscroll"},
    {0xF080, "sc_hscroll"},
    {0xF090, "sc_mousemenu"},
    {0xF100, "sc_keymenu"},
    {0xF110, "sc_arrange"},
    {0xF120, "sc_restore"},
    {0xF130, "sc_tasklist"},
    {0xF140, "sc_screensave"},
    {0xF150, "sc_hotkey"},
    {0xF160, "sc_default"},
    {0xF170, "sc_monitorpower"},
    {0xF180, "sc_contexthelp"},
};
const int SysCommandNameCount = (int)ArraySize(SysCommandNames);

const char* SysCommandNameOf(DWORD value)
{
    for (const SysCommandName& n : SysCommandNames)
        if (n.value == value)
            return n.name;
    return "";
}

static const char* const kHelpLocked =
    "Wheel: <*>/move/size (Shift,Alt)    Ctrl: store all hw    F8: HT-rgn (grid) / rare HT (Esc)"
    "    F9: grab menu beneath cursor";
static const char* const kHelpUnlocked =
    "Wheel: <*>/move/size (Shift,Alt)    Ctrl: store all hw / use root hw    F8: fix hw beneath"
    " cursor    F9: fix top hw";
static const char* const kHelpClicks = "*(*):  use also right(middle) click";
static const char* const kQuarterLegend = "dwp__dwp+cur__sm__sm+cur";

static const COLORREF kBlack = 0x000000;
static const COLORREF kBlue = 0xFF0000;
static const COLORREF kRed = 0x0000FF;

// Leading blanks line the numbers up by their width: -2 and -1, 0 to 9, 10 to 21.
struct RowStyle {
    int lastRow;
    const char* format;
    COLORREF colour;
};
static const RowStyle kRowStyles[] = {
    {2, "   %d      %s", kBlack},
    {4, "    %d      %s", kBlack},
    {5, "    %d      %s", kBlue},  // HTCAPTION
    {6, "    %d      %s", kRed},   // HTSYSMENU
    {12, "    %d      %s", kBlack},
    {HIT_TABLE_ROWS - 1, "  %d      %s", kBlack},
};

static const RowStyle& RowStyleOf(int row)
{
    for (const RowStyle& s : kRowStyles)
        if (row <= s.lastRow)
            return s;
    return kRowStyles[ArraySize(kRowStyles) - 1];
}

static void Text(HDC dc, int x, int y, const char* text)
{
    TextOutA(dc, x, y, text, lstrlenA(text));
}

static void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

static void Frame(HDC dc, const RECT& r)
{
    FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

static void PaintRows(HDC dc)
{
    char text[64];
    for (int row = 0; row < HIT_TABLE_ROWS; ++row) {
        int y = TableTop + TABLE_ROW_HEIGHT * row;
        const RowStyle& style = RowStyleOf(row);
        SetTextColor(dc, style.colour);
        int code = CodeOfRow(row);
        if (row == 0)
            wsprintfA(text, " <%d>", RareCode);
        else
            wsprintfA(text, style.format, code, HitCodeNames[code - HIT_CODE_FIRST]);
        Text(dc, 0, y + 2, text);
        Line(dc, 0, y, TableWidth, y);
    }
}

// The two answers' frames; the sm frame runs one pixel inside the dwp frame, so both show
// when they fall on one row. No update: painting never changes RareCode.
static void PaintAnswerFrames(HDC dc)
{
    int y = TableTop + TABLE_ROW_HEIGHT * HitCodeRow(LastDwpCode, 0);
    Frame(dc, RECT{1, y + 1, TableWidth - 1, y + 16});
    y = TableTop + TABLE_ROW_HEIGHT * HitCodeRow(LastSmCode, 0);
    Frame(dc, RECT{2, y + 2, TableWidth - 2, y + 15});
}

static void PaintCommandBox(HDC dc)
{
    BoxRect = RECT{BoxX, BoxY, BoxX + BOX_WIDTH, BoxY + BOX_HEIGHT};
    char text[64];
    wsprintfA(text, "<%lX>    (wm_setcursor)", CommandValue);
    Text(dc, BoxX + 2, BoxY + 3, text);
    const char* name = SysCommandNameOf(CommandValue);
    if (*name)
        Text(dc, BoxX + 10, BoxY + 19, name);
    Frame(dc, BoxRect);
}

// Four quarters of every row pick the region scan's mode; the lines and the legend show where.
static void PaintQuarters(HDC dc)
{
    // Unsigned, as the classification shifts it; a negative width puts the lines far outside.
    unsigned q = (unsigned)TableWidth >> 2;
    for (unsigned i = 1; i <= 3; ++i) {
        int x = (int)(q * i);
        Line(dc, x, TableTop, x, TableTop + TABLE_HEIGHT);
    }
    Text(dc, 2, TableTop + TABLE_HEIGHT, kQuarterLegend);
}

void PaintClientArea(HDC dc, bool locked)
{
    // Destroyed in reverse: the pen goes back first, then the font.
    ScopedSelect font(dc, TahomaFont);
    ScopedSelect pen(dc, GetStockObject(BLACK_PEN));

    PaintRows(dc);
    TableRect = RECT{0, TableTop, TableWidth, TableTop + TABLE_HEIGHT + 1};
    Frame(dc, TableRect);
    PaintAnswerFrames(dc);

    // Each strip's label sits inside its frame.
    const int labelX = 10, labelY = 4;
    SetTextColor(dc, kBlue);
    Text(dc, DragRectMove.left + labelX, DragRectMove.top + labelY, "drag    (wm_mousemove)");
    Frame(dc, DragRectMove);
    Text(dc, DragRectDown.left + labelX, DragRectDown.top + labelY, "drag    (wm_lbuttondown)");
    Frame(dc, DragRectDown);
    PaintCommandBox(dc);

    // The two help lines below the strips, flush with their left edge.
    const int helpTop = DragRectDown.bottom + 15, helpLine = 18;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kRed);
    Text(dc, DragRectDown.left, helpTop + helpLine, locked ? kHelpLocked : kHelpUnlocked);
    Text(dc, DragRectDown.left, helpTop, kHelpClicks);

    SetTextColor(dc, kBlack);
    if (locked)
        PaintQuarters(dc);
}

void PaintMainWindow(HWND main, HDC dc)
{
    PaintClientArea(dc, IsLocked(main));
    // Last, so that it covers the table's left frame line.
    RECT client;
    GetClientRect(main, &client);
    FrameRect(dc, &client, CheckerBrush);
}
