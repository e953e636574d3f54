// The table as live input. The main window answers hit-tests with the code of the row under the
// point, so that it behaves there as that part of a window would; the quarter of the row picks
// the region scan's mode. The command box carries out a system command on a left press, and the
// wheel steps CommandValue and RareCode or moves and sizes the table and the box.
#include "table/table_input.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "table/table_paint.h"
#include "win/geometry.h"
#include "win/window_system.h"

DWORD CommandValue = MOVE_BY_MOUSE_COMMAND;

void ResetCommandBox()
{
    CommandValue = MOVE_BY_MOUSE_COMMAND;
}

// The cursor over the command box tells what a left press there would do.
struct CommandCursor {
    DWORD value;
    LPCSTR cursor;
};
static const CommandCursor kCommandCursors[] = {
    {0xF001, (LPCSTR)IDC_SIZEWE},   {0xF002, (LPCSTR)IDC_SIZEWE},
    {0xF003, (LPCSTR)IDC_SIZENS},   {0xF006, (LPCSTR)IDC_SIZENS},
    {0xF004, (LPCSTR)IDC_SIZENWSE}, {0xF008, (LPCSTR)IDC_SIZENWSE},
    {0xF005, (LPCSTR)IDC_SIZENESW}, {0xF007, (LPCSTR)IDC_SIZENESW},
};

LPCSTR CommandCursorOf(DWORD value)
{
    for (const CommandCursor& c : kCommandCursors)
        if (c.value == value)
            return c.cursor;
    return (LPCSTR)IDC_CROSS;
}

// Under Wine GetDlgItem asks the server for the child list each time (some 70 us, a hundred
// times the default hit-test), and every mouse move over the inspector hit-tests the main
// window: the lab static is looked up once per main window and checked at each use, which
// costs nothing for a window of this thread.
static HWND LabStaticOf(HWND main)
{
    static HWND knownMain, knownLab;
    if (main != knownMain || !knownLab || GetParent(knownLab) != main ||
        GetWindowLongA(knownLab, GWL_ID) != ID_LABSTATIC) {
        knownMain = main;
        knownLab = GetDlgItem(main, ID_LABSTATIC);
    }
    return knownLab;
}

int ClassifyTablePoint(HWND main, LPARAM packedScreenPoint, int* code)
{
    POINT p = UnpackPoint(packedScreenPoint);
    RECT lab = {};
    GetWindowRect(LabStaticOf(main), &lab);
    if (PointInRect(lab, p.x, p.y))
        return TP_LABSTATIC;

    MapWindowPoints(HWND_DESKTOP, main, &p, 1);
    if (!PointInRect(TableRect, p.x, p.y)) {
        ScanMode = 0;
        return TP_OUTSIDE;
    }
    unsigned q = (unsigned)TableWidth >> 2;
    unsigned h = (unsigned)TableWidth >> 1;
    unsigned x = (unsigned)p.x;
    ScanMode = x <= q ? 1 : x <= h ? 2 : x <= h + q ? 3 : 4;

    // Rows are counted from the table as painted: between a wheel step that moves TableTop and
    // the repaint that follows, counting from TableTop would give points above it a row of
    // 2^28 and a meaningless code.
    unsigned row = (unsigned)(p.y - TableRect.top) >> 4;
    if (row == 0)
        return TP_RAREROW;
    // The bottom frame line is row 25: code 22, one past the named codes.
    if (code)
        *code = CodeOfRow((int)row);
    return TP_CODEROW;
}

LRESULT TableHitTest(HWND main, WPARAM wp, LPARAM lp)
{
    // HTERROR, not HTTRANSPARENT; ScanMode keeps its value.
    if (ErrorHitToggle)
        return HTERROR;
    LPARAM point = lp;
    if (CursorProbeToggle) {
        POINT cursor;
        GetCursorPos(&cursor);
        point = PackPoint(cursor);
    }
    int code = 0;
    switch (ClassifyTablePoint(main, point, &code)) {
    case TP_CODEROW:
        return code;
    case TP_RAREROW:
        return RareCode;
    default:
        return DefWindowProcA(main, WM_NCHITTEST, wp, lp);
    }
}

LPCSTR TableCursorFor(int id, UINT ht, bool inBox)
{
    if (id == ID_REPORT)
        return (LPCSTR)IDC_SIZENWSE;
    // Where the box lies over rows answering border codes, the system's sizing cursor shows.
    bool borderCode = ht >= HTLEFT && ht <= HTBOTTOMRIGHT;
    if (inBox && !borderCode)
        return CommandCursorOf(CommandValue);
    return nullptr;
}

WPARAM TableLeftPressCommand(int id, bool inBox)
{
    // The report static is sized from its bottom-right corner wherever it is pressed.
    if (id == ID_REPORT)
        return SIZE_FROM_CORNER_COMMAND;
    if (inBox)
        return CommandValue;
    return 0;
}

// Setting the cursor where it stands makes the window manager hit-test the main window again
// and send a new WM_SETCURSOR: the box cursor and the answer over row 0 follow the new values
// without any movement of the mouse.
static void NudgeCursor()
{
    POINT p;
    GetCursorPos(&p);
    SetCursorPos(p.x, p.y);
}

// One wheel step of a signed value, in unsigned arithmetic: past INT_MAX it wraps to INT_MIN
// (and back), where signed overflow would be undefined.
static void StepWrapping(int& value, int step)
{
    value = (int)((unsigned)value + (unsigned)step);
}

static bool KeyHeld(int vk)
{
    return GetKeyState(vk) < 0;
}

void TableWheel(HWND main, WPARAM wp, LPARAM lp)
{
    POINT p = UnpackPoint(lp);
    MapWindowPoints(HWND_DESKTOP, main, &p, 1);
    bool inTable = PointInRect(TableRect, p.x, p.y) != 0;
    bool inBox = PointInRect(BoxRect, p.x, p.y) != 0;
    int d = WheelStep(wp);

    if (inBox) {
        // The box wins where it lies over the table.
        CommandValue += d;
        NudgeCursor();
    } else if (inTable && p.y < TableRect.top + TABLE_ROW_HEIGHT) {
        StepWrapping(RareCode, d);
        NudgeCursor();
    } else {
        // Unbounded on purpose: a table narrowed to nothing is widened again the same way.
        int step = 4 * d;
        bool shift = KeyHeld(VK_SHIFT), alt = KeyHeld(VK_MENU);
        if (shift && alt)
            StepWrapping(TableWidth, step);
        else if (shift)
            StepWrapping(TableTop, step);
        else if (alt)
            StepWrapping(BoxX, step);
        else
            StepWrapping(BoxY, step);
    }
    InvalidateRect(main, nullptr, TRUE);
}
