#include "app/startup.h"
#include "app/locked_commands.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "lab/lab_window.h"
#include "table/shape_window.h"
#include "table/table_input.h"
#include "winlist/window_list.h"

void ResetInspectorState()
{
    ResetSharedState();
    ResetRefreshKeys();
    ResetHitCodes();
    ResetCommandBox();
    ResetLockedCommands();
    ResetWindowList();
}

void CreateSharedFont()
{
    if (!TahomaFont)
        TahomaFont = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 0, 0, 0, 0, "Tahoma");
}

// A checkerboard of single pixels: clear bits take the DC's text colour, set bits its
// background colour.
static HBRUSH CreateCheckerBrush()
{
    static const BYTE bits[4] = {0xAA, 0xAA, 0x55, 0x55};
    HBITMAP pattern = CreateBitmap(2, 2, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    return brush;
}

static ATOM RegisterOne(HINSTANCE instance, const char* name, UINT style, WNDPROC proc, HBRUSH background,
                        int windowExtra = 0)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = windowExtra;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_HAND);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassExA(&wc);
}

void RegisterInspectorClasses(HINSTANCE instance)
{
    WarningIcon = LoadIconA(nullptr, (LPCSTR)IDI_WARNING);
    ATOM main = RegisterOne(instance, kMainClass, StoredGeometry.MainClassStyle, MainWindowProc,
                            (HBRUSH)(COLOR_WINDOW + 1));
    RefreshMessage = (UINT)(main & 0xFFFF);
    if (!CheckerBrush)
        CheckerBrush = CreateCheckerBrush();
    // A class that still has windows from an earlier run (an open lab or shape window) stays
    // registered; the failing registration here then leaves that one in force.
    RegisterOne(instance, kLabClass, 0, LabWindowProc, CheckerBrush, LAB_WINDOW_EXTRA);
    RegisterOne(instance, kShapeClass, CS_DBLCLKS, ShapeWindowProc, CheckerBrush);
}

static HWND CreateMainWindowAt(HINSTANCE instance, const Geometry& g)
{
    return CreateWindowExA(g.MainExStyle, kMainClass, nullptr, g.MainStyle, g.MainX, g.MainY,
                           g.MainWidth, g.MainHeight, nullptr, nullptr, instance, nullptr);
}

// What the user left may not make a window (a main window restyled as a child has no parent
// to be made in): the initial geometry then stands in for it.
HWND CreateMainWindow(HINSTANCE instance)
{
    if (HWND main = CreateMainWindowAt(instance, StoredGeometry))
        return main;
    StoredGeometry = kInitialGeometry;
    return CreateMainWindowAt(instance, StoredGeometry);
}

int RunMessageLoop(HWND main)
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        // Tab, Shift+Tab and Space among the controls, as in a dialog box.
        if (IsDialogMessageA(main, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}

void UnregisterInspectorClasses(HINSTANCE instance)
{
    UnregisterClassA(kMainClass, instance);
    UnregisterClassA(kLabClass, instance);
    UnregisterClassA(kShapeClass, instance);
}

int RunMainWindow(HINSTANCE instance, int show)
{
    RegisterInspectorClasses(instance);
    HWND main = CreateMainWindow(instance);
    // Without a main window the loop would wait for ever on nothing.
    if (!main) {
        UnregisterInspectorClasses(instance);
        return NO_MAIN_WINDOW_EXIT;
    }
    ShowWindow(main, show);
    UpdateWindow(main);
    int code = RunMessageLoop(main);
    UnregisterInspectorClasses(instance);
    return code;
}

void DeleteSharedObjects()
{
    if (TahomaFont)
        DeleteObject(TahomaFont);
    if (CheckerBrush)
        DeleteObject(CheckerBrush);
    TahomaFont = nullptr;
    CheckerBrush = nullptr;
}

int RunInspector()
{
    AppInstance = GetModuleHandleA(nullptr);
    CreateSharedFont();
    int code;
    for (;;) {
        // SW_SHOWDEFAULT: the show state asked for by whoever started the process.
        code = RunMainWindow(AppInstance, SW_SHOWDEFAULT);
        if (RestartCount == 0 || code == NO_MAIN_WINDOW_EXIT)
            break;
        RestartCount = 0;
    }
    DeleteSharedObjects();
    return code;
}

void StartInspector()
{
    ExitProcess((UINT)RunInspector());
}
