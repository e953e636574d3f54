// A foreign window for cross-process tests: another process whose WM_NCHITTEST answers come
// from the command line, and which can be told to hang.
//
//   ht_target.exe --title T [--class C] [--wide] [--rect x y w h] [--style hex] [--exstyle hex]
//                 [--area l t r b code]... [--garbage-text] [--life ms] [--show-delay ms]
//                 [--area-delay ms] [--text-delay ms] [--slow ms] [--hang-in msg [--after n]]
//                 [--menu] [--half-max] [--custom-frame] [--child l t r b code [--child-thread]
//                 [--child-slow ms]] [--titlebar B [--caption R] [--sound-maximized]] [--loword]
//                 [--hang-on-max-size ms] [--max-size w h] [--count-keys] [--die-when-maximized]
//                 [--stay-put] [--refuse-maximize]
//
// The arguments are read from the wide command line, as UTF-8. --class names the window's class
// (default "HtTarget"). --wide makes the class and the window Unicode (RegisterClassW,
// DefWindowProcW) and sets the title with SetWindowTextW, so that a title or class in any
// script is kept whole; without it they go through the ANSI code page, as an ANSI program's do.
// Areas are in window coordinates (relative to the window's top-left corner); elsewhere the
// window answers as DefWindowProcA does. Find the window with FindWindowW(C, T).
// Posting the registered message "HtTargetHang" makes its thread stop pumping for good (a hung
// window); "HtTargetSetArea" (wParam = code, lParam = packed l,t with a 20 x 20 size) adds an area.
// "HtTargetHangFor" (wParam = ms) stops the thread for that long, then it runs on.
// WM_COPYDATA with dwData HT_TARGET_AREA and five ints (left, top, right, bottom, code) adds an
// area of any size in front of the others, as a window's answers change while it runs.
// --slow answers every WM_NCHITTEST after that many milliseconds. --hang-in stops the thread
// for good inside the message of that number (after answering it n times first), without
// answering it. --menu gives the window a one-item menu bar.
// --half-max: a custom maximize button over the left half of the system's own one (the points
// where DefWindowProcA answers HTMAXBUTTON); the right half answers HTCAPTION. --full-max: over
// the whole of it, before any area.
// --custom-frame makes the whole window its client area (WM_NCCALCSIZE), as custom title bars
// do; --half-max is measured before. --child puts a child window (class "HtTargetChild") over
// the client rectangle l t r b, answering code everywhere; with --child-thread a second thread
// of this process makes it and takes its messages. "HtTargetHang" posted to the child stops
// the child's thread for good. --child-slow makes the child answer every WM_NCHITTEST after
// that many milliseconds (slow, still handling its messages) and keep the count of those it
// took in its window text ("asked N"), which another process reads without asking it.
// --titlebar B answers as a custom title bar drawn from the window's edges, before any area:
// sizing codes B pixels in from each edge (corners B x B), a caption band of R rows (32 unless
// --caption gives R) with close,
// maximize and minimize 46 pixels wide each at its right end reaching up to the top edge
// (over the top sizing band, between the corners), HTCLIENT below; maximized,
// it keeps doing so from the window's own edges, so that its top rows and its corner lie off
// the screen. With --sound-maximized a maximized window insets its client area to the work
// area (WM_NCCALCSIZE), draws the title bar from the work area's edges, answers no sizing code
// and HTNOWHERE off the work area. --loword reads the point with LOWORD/HIWORD (unsigned),
// and answers HTNOWHERE where that point lies outside the window. --max-size makes a maximized
// window that large (WM_GETMINMAXINFO), at the position the system gives. --hang-on-max-size
// stops the thread that long in its first WM_SIZE that reports a maximized window.
// --count-keys counts the key messages the window gets (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN,
// WM_SYSKEYUP, WM_CHAR) and answers the registered message "HtTargetKeyCount" with the count.
// --die-when-maximized destroys the window (and so ends the process) in its first WM_SIZE as a
// maximized window. --stay-put keeps the window whole on its work area whenever it is moved
// (WM_WINDOWPOSCHANGING), as a window that keeps itself on the screen; --refuse-maximize keeps
// its place and size while it is maximized, as a window that will not be maximized.
// --garbage-text answers WM_GETTEXT by filling the whole buffer without a terminating zero,
// with control characters and bytes above 0x7F, and returning 5000.
// --area-delay makes every answer from an area to another thread's question take that long (a
// slow window's hit-test). --text-delay does the same for WM_GETTEXT asked from elsewhere.
// --show-delay makes every change of place, size or show state (WM_WINDOWPOSCHANGING) take
// that long, as a slow program does.
// The process ends on WM_CLOSE or after --life ms (default 120000).
#include <windows.h>
#include "win/wide_text.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

struct Area {
    RECT r;
    int code;
};
static std::vector<Area> g_areas;
static bool g_garbageText;
static DWORD g_showDelay;
static DWORD g_areaDelay;
static DWORD g_textDelay;
static UINT g_hangMsg, g_setAreaMsg, g_hangForMsg;
static DWORD g_slowMs;
static UINT g_hangIn;
static long g_hangAfter;
static bool g_halfMax, g_fullMax;
static RECT g_systemMax;  // window coordinates; empty until measured
static bool g_customFrame;
static bool g_hasChild, g_childThread;
static RECT g_childRect;
static int g_childCode;
static bool g_wide;
static DWORD g_childSlowMs;
static long g_childAsked;
static int g_titlebar, g_captionRows = 32;
static bool g_soundMaximized, g_loword;
static DWORD g_hangOnMaxSize;
static POINT g_maxSize;
static bool g_countKeys, g_dieWhenMaximized, g_stayPut, g_refuseMaximize;
static long g_keys;
static UINT g_keyCountMsg;

static RECT WorkAreaOf(HWND w)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// The custom title bar's answer at (x, y), window coordinates of a window of the rectangle wr.
static int TitlebarAnswer(HWND w, const RECT& wr, int x, int y)
{
    RECT f = {0, 0, wr.right - wr.left, wr.bottom - wr.top};
    const bool sound = g_soundMaximized && IsZoomed(w);
    if (sound) {
        f = WorkAreaOf(w);
        OffsetRect(&f, -wr.left, -wr.top);
        if (x < f.left || x >= f.right || y < f.top || y >= f.bottom)
            return HTNOWHERE;
    }
    const int b = g_titlebar;
    const bool left = x < f.left + b, right = x >= f.right - b, top = y < f.top + b, bottom = y >= f.bottom - b;
    if (!sound) {
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (bottom) return HTBOTTOM;
    }
    // The buttons reach the top edge, over the top sizing band; the caption lies under it.
    if (y < f.top + g_captionRows) {
        int fromRight = f.right - x;
        if (fromRight <= 138)
            return fromRight <= 46 ? HTCLOSE : fromRight <= 92 ? HTMAXBUTTON : HTMINBUTTON;
        return top && !sound ? HTTOP : HTCAPTION;
    }
    return HTCLIENT;
}

// Tells whoever asked (an event named after this process, when there is one) that the
// thread has stopped taking messages, then stops it for good.
static void HangForGood()
{
    char name[64];
    wsprintfA(name, "HtTargetHung-%lu", GetCurrentProcessId());
    if (HANDLE hung = OpenEventA(EVENT_MODIFY_STATE, FALSE, name))
        SetEvent(hung);
    for (;;)
        Sleep(1000);
}

static LRESULT CALLBACK ChildProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == g_hangMsg && g_hangMsg)
        HangForGood();
    if (msg == WM_NCHITTEST && g_childSlowMs) {
        char text[32];
        wsprintfA(text, "asked %ld", ++g_childAsked);
        SetWindowTextA(w, text);
        Sleep(g_childSlowMs);
    }
    if (msg == WM_NCHITTEST)
        return g_childCode;
    return DefWindowProcA(w, msg, wp, lp);
}

static HWND MakeChild(HWND parent)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ChildProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
    wc.lpszClassName = "HtTargetChild";
    RegisterClassA(&wc);
    const RECT& r = g_childRect;
    return CreateWindowExA(0, "HtTargetChild", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, nullptr, wc.hInstance, nullptr);
}

// The child's own thread: makes it, then takes its messages.
static DWORD WINAPI ChildThread(void* parent)
{
    if (!MakeChild((HWND)parent))
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}

// Where DefWindowProcA answers HTMAXBUTTON among the window's top rows.
static RECT SystemMaxButton(HWND w)
{
    RECT wr, found = {0, 0, 0, 0};
    GetWindowRect(w, &wr);
    for (int y = 0; y < 48 && y < wr.bottom - wr.top; ++y)
        for (int x = 0; x < wr.right - wr.left; ++x)
            if (DefWindowProcA(w, WM_NCHITTEST, 0, MAKELPARAM(wr.left + x, wr.top + y)) == HTMAXBUTTON) {
                RECT point = {x, y, x + 1, y + 1};
                UnionRect(&found, &found, &point);
            }
    return found;
}

// WM_COPYDATA's tag for an area: "AREA".
static const ULONG_PTR HT_TARGET_AREA = 0x41524541;

static LRESULT CALLBACK TargetProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == g_hangMsg && g_hangMsg)
        HangForGood();
    if (msg == g_hangForMsg && g_hangForMsg) {
        Sleep((DWORD)wp);
        return 0;
    }
    if (g_hangIn && msg == g_hangIn && g_hangAfter-- <= 0) {
        for (;;)
            Sleep(1000);
    }
    if (msg == g_keyCountMsg && g_keyCountMsg)
        return g_keys;
    if (g_countKeys && (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP || msg == WM_CHAR))
        ++g_keys;
    if (msg == g_setAreaMsg && g_setAreaMsg) {
        int l = (short)LOWORD(lp), t = (short)HIWORD(lp);
        g_areas.insert(g_areas.begin(), Area{{l, t, l + 20, t + 20}, (int)wp});
        return 1;
    }
    switch (msg) {
    case WM_NCCALCSIZE:
        if (g_customFrame && wp && g_soundMaximized && IsZoomed(w)) {
            RECT* proposed = &((NCCALCSIZE_PARAMS*)lp)->rgrc[0];
            RECT work = WorkAreaOf(w);
            IntersectRect(proposed, proposed, &work);
            return 0;
        }
        if (g_customFrame && wp)
            return 0;
        break;
    case WM_GETMINMAXINFO:
        if (g_maxSize.x) {
            ((MINMAXINFO*)lp)->ptMaxSize = g_maxSize;
            return 0;
        }
        break;
    case WM_SIZE:
        if (g_dieWhenMaximized && wp == SIZE_MAXIMIZED) {
            DestroyWindow(w);
            return 0;
        }
        if (g_hangOnMaxSize && wp == SIZE_MAXIMIZED) {
            DWORD ms = g_hangOnMaxSize;
            g_hangOnMaxSize = 0;
            Sleep(ms);
        }
        break;
    case WM_COPYDATA: {
        const COPYDATASTRUCT* data = (const COPYDATASTRUCT*)lp;
        if (data->dwData != HT_TARGET_AREA || data->cbData != 5 * sizeof(int))
            break;
        const int* v = (const int*)data->lpData;
        g_areas.insert(g_areas.begin(), Area{{v[0], v[1], v[2], v[3]}, v[4]});
        return 1;
    }
    case WM_NCHITTEST: {
        if (g_slowMs)
            Sleep(g_slowMs);
        RECT wr;
        GetWindowRect(w, &wr);
        int x = (short)LOWORD(lp) - wr.left, y = (short)HIWORD(lp) - wr.top;
        if (g_loword) {
            // The fault: the point read unsigned, so that negative coordinates read as 65,000-something.
            x = (int)LOWORD(lp) - wr.left;
            y = (int)HIWORD(lp) - wr.top;
            if (x < 0 || y < 0 || x >= wr.right - wr.left || y >= wr.bottom - wr.top)
                return HTNOWHERE;
        }
        if (g_titlebar)
            return TitlebarAnswer(w, wr, x, y);
        if (g_fullMax && PtInRect(&g_systemMax, POINT{x, y}))
            return HTMAXBUTTON;
        for (const Area& a : g_areas)
            if (x >= a.r.left && x < a.r.right && y >= a.r.top && y < a.r.bottom) {
                // Only questions from elsewhere: the window manager's own hit-tests for the
                // mouse over this window would otherwise hold up the questions behind them.
                if (g_areaDelay && InSendMessage())
                    Sleep(g_areaDelay);
                return a.code;
            }
        const RECT& m = g_systemMax;
        if (g_halfMax && x >= m.left && x < m.right && y >= m.top && y < m.bottom)
            return x < m.left + (m.right - m.left) / 2 ? HTMAXBUTTON : HTCAPTION;
        break;
    }
    case WM_GETTEXT:
        if (g_textDelay && InSendMessage())
            Sleep(g_textDelay);
        if (g_garbageText && wp > 0) {
            char* out = (char*)lp;
            for (WPARAM i = 0; i < wp; ++i)
                out[i] = (char)(i % 3 == 0 ? '\t' : i % 3 == 1 ? 0xE9 : 'A');
            return 5000;
        }
        break;
    case WM_WINDOWPOSCHANGING: {
        if (g_showDelay)
            Sleep(g_showDelay);
        WINDOWPOS* pos = (WINDOWPOS*)lp;
        if (g_stayPut && !IsZoomed(w) && !(pos->flags & SWP_NOMOVE)) {
            // Kept whole on its monitor's work area.
            RECT work = WorkAreaOf(w), r;
            GetWindowRect(w, &r);
            const int width = pos->flags & SWP_NOSIZE ? r.right - r.left : pos->cx;
            const int height = pos->flags & SWP_NOSIZE ? r.bottom - r.top : pos->cy;
            pos->x = pos->x < work.left ? work.left : pos->x + width > work.right ? work.right - width : pos->x;
            pos->y = pos->y < work.top ? work.top : pos->y + height > work.bottom ? work.bottom - height : pos->y;
        }
        if (g_refuseMaximize && IsZoomed(w))
            pos->flags |= SWP_NOMOVE | SWP_NOSIZE;
        break;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return g_wide ? DefWindowProcW(w, msg, wp, lp) : DefWindowProcA(w, msg, wp, lp);
}

// The window class's fields, either width.
template <class WindowClass, class Char>
static WindowClass TargetClass(HINSTANCE instance, const Char* name)
{
    WindowClass wc = {};
    wc.lpfnWndProc = TargetProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = name;
    return wc;
}

// A window of the class, Unicode with --wide (the title then set by SetWindowTextW), else ANSI.
static HWND MakeTarget(HINSTANCE instance, const std::string& cls, const std::string& title, DWORD style,
                       DWORD exStyle, int x, int y, int wdt, int hgt, HMENU bar)
{
    if (g_wide) {
        const std::wstring name = Utf8ToWide(cls);
        const WNDCLASSW wc = TargetClass<WNDCLASSW>(instance, name.c_str());
        RegisterClassW(&wc);
        HWND w = CreateWindowExW(exStyle, name.c_str(), L"", style, x, y, wdt, hgt, nullptr, bar, instance, nullptr);
        if (w)
            SetWindowTextW(w, Utf8ToWide(title).c_str());
        return w;
    }
    const std::string name = Utf8ToAnsi(cls);
    const WNDCLASSA wc = TargetClass<WNDCLASSA>(instance, name.c_str());
    RegisterClassA(&wc);
    return CreateWindowExA(exStyle, name.c_str(), Utf8ToAnsi(title).c_str(), style, x, y, wdt, hgt, nullptr, bar,
                           instance, nullptr);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    std::string title = "ht_target", cls = "HtTarget";
    int x = 400, y = 300, wdt = 200, hgt = 150;
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, exStyle = 0;
    DWORD life = 120000;
    bool menu = false, customFrame = false;
    const std::vector<std::string> args = CommandLineArgsUtf8();
    const int argc = (int)args.size();
    for (int i = 0; i < argc; ++i) {
        const char* a = args[i].c_str();
        auto text = [&](int k) { return args[i + k].c_str(); };
        auto num = [&](int k) { return (int)strtol(text(k), nullptr, 0); };
        if (!strcmp(a, "--title") && i + 1 < argc) { title = args[++i]; }
        else if (!strcmp(a, "--class") && i + 1 < argc) { cls = args[++i]; }
        else if (!strcmp(a, "--wide")) { g_wide = true; }
        else if (!strcmp(a, "--rect") && i + 4 < argc) { x = num(1); y = num(2); wdt = num(3); hgt = num(4); i += 4; }
        else if (!strcmp(a, "--style") && i + 1 < argc) { style = strtoul(args[++i].c_str(), nullptr, 16); }
        else if (!strcmp(a, "--exstyle") && i + 1 < argc) { exStyle = strtoul(args[++i].c_str(), nullptr, 16); }
        else if (!strcmp(a, "--area") && i + 5 < argc) {
            g_areas.push_back(Area{{num(1), num(2), num(3), num(4)}, num(5)});
            i += 5;
        }
        else if (!strcmp(a, "--garbage-text")) { g_garbageText = true; }
        else if (!strcmp(a, "--slow") && i + 1 < argc) { g_slowMs = (DWORD)strtoul(args[++i].c_str(), nullptr, 0); }
        else if (!strcmp(a, "--hang-in") && i + 1 < argc) { g_hangIn = (UINT)strtoul(args[++i].c_str(), nullptr, 0); }
        else if (!strcmp(a, "--after") && i + 1 < argc) { g_hangAfter = strtol(args[++i].c_str(), nullptr, 0); }
        else if (!strcmp(a, "--menu")) { menu = true; }
        else if (!strcmp(a, "--half-max")) { g_halfMax = true; }
        else if (!strcmp(a, "--full-max")) { g_fullMax = true; }
        else if (!strcmp(a, "--custom-frame")) { customFrame = true; }
        else if (!strcmp(a, "--child") && i + 5 < argc) {
            g_hasChild = true;
            g_childRect = RECT{num(1), num(2), num(3), num(4)};
            g_childCode = num(5);
            i += 5;
        }
        else if (!strcmp(a, "--child-thread")) { g_childThread = true; }
        else if (!strcmp(a, "--life") && i + 1 < argc) { life = (DWORD)strtoul(args[++i].c_str(), nullptr, 0); }
        else if (!strcmp(a, "--area-delay") && i + 1 < argc) { g_areaDelay = (DWORD)strtoul(args[++i].c_str(), nullptr, 0); }
        else if (!strcmp(a, "--text-delay") && i + 1 < argc) { g_textDelay = (DWORD)strtoul(args[++i].c_str(), nullptr, 0); }
        else if (!strcmp(a, "--show-delay") && i + 1 < argc) { g_showDelay = (DWORD)strtoul(args[++i].c_str(), nullptr, 0); }
        else if (!strcmp(a, "--child-slow") && i + 1 < argc) { g_childSlowMs = (DWORD)strtoul(args[++i].c_str(), nullptr, 0); }
        else if (!strcmp(a, "--titlebar") && i + 1 < argc) { g_titlebar = num(1); ++i; }
        else if (!strcmp(a, "--caption") && i + 1 < argc) { g_captionRows = num(1); ++i; }
        else if (!strcmp(a, "--sound-maximized")) { g_soundMaximized = true; }
        else if (!strcmp(a, "--loword")) { g_loword = true; }
        else if (!strcmp(a, "--max-size") && i + 2 < argc) { g_maxSize = POINT{num(1), num(2)}; i += 2; }
        else if (!strcmp(a, "--count-keys")) { g_countKeys = true; }
        else if (!strcmp(a, "--die-when-maximized")) { g_dieWhenMaximized = true; }
        else if (!strcmp(a, "--stay-put")) { g_stayPut = true; }
        else if (!strcmp(a, "--refuse-maximize")) { g_refuseMaximize = true; }
        else if (!strcmp(a, "--hang-on-max-size") && i + 1 < argc) { g_hangOnMaxSize = (DWORD)strtoul(args[++i].c_str(), nullptr, 0); }
    }
    g_hangMsg = RegisterWindowMessageA("HtTargetHang");
    g_setAreaMsg = RegisterWindowMessageA("HtTargetSetArea");
    g_hangForMsg = RegisterWindowMessageA("HtTargetHangFor");
    g_keyCountMsg = RegisterWindowMessageA("HtTargetKeyCount");
    HMENU bar = nullptr;
    if (menu) {
        bar = CreateMenu();
        AppendMenuA(bar, MF_STRING, 1, "item");
    }
    HWND w = MakeTarget(instance, cls, title, style, exStyle, x, y, wdt, hgt, bar);
    if (!w)
        return 1;
    if (g_halfMax || g_fullMax)
        g_systemMax = SystemMaxButton(w);
    g_customFrame = customFrame;
    if (g_customFrame)
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    if (g_hasChild && g_childThread)
        CloseHandle(CreateThread(nullptr, 0, ChildThread, w, 0, nullptr));
    else if (g_hasChild)
        MakeChild(w);
    SetTimer(nullptr, 0, life, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr)
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
