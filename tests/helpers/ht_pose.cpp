// Sets the scene for the README screenshots: notepad with a line of text beside the
// inspector, the cursor on notepad's caption, and the inspector's report filled. Starts
// notepad.exe and hitscope.exe (from beside this program), leaves both running and exits
// 0 once the report names notepad's window; 1 when something did not come up in time.
// With --map instead: a lab window with a few hit boxes, locked, and its hit-test map beside
// it, filled; exits 0 once the map's caption reads "map 100%". With --caption-map: the same
// for ht_target.exe drawn as a custom title bar would be (a maximize button over half of the
// system's one, a one-pixel gap in the top border). Both write the rectangle that holds the
// window and its map to map_crop.txt beside this program ("WxH+X+Y"). With --press-map:
// ht_target.exe drawn as a custom title bar whose whole window is its client area, with a child
// of another thread over its caption and maximize button, mapped twice, the own view beside the
// press view; the crop holds both maps. With --zoom-map: ht_target.exe with a one-pixel gap in
// its top border, mapped, the map zoomed to 16x by the wheel onto the gap with the cursor on it
// (the caption names the point); the crop holds the window and its map.
//
//   ht_pose.exe [--map | --caption-map | --press-map | --zoom-map]
#include <windows.h>
#include <stdio.h>
#include <string.h>

static const DWORD kWaitMs = 20000;

struct Search {
    DWORD pid;
    const char* cls;
    HWND found;
    HWND except;  // a window of the class already known, passed over
};

static BOOL CALLBACK MatchWindow(HWND w, LPARAM lp)
{
    Search* s = (Search*)lp;
    DWORD pid = 0;
    char cls[64] = "";
    GetWindowThreadProcessId(w, &pid);
    GetClassNameA(w, cls, sizeof cls);
    if (pid == s->pid && w != s->except && !strcmp(cls, s->cls) && IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// The first visible top-level window of the class that the process shows within the wait.
static HWND StartAndFind(const char* commandLine, const char* cls)
{
    char line[MAX_PATH + 8];
    lstrcpynA(line, commandLine, sizeof line);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    Search s = {pi.dwProcessId, cls, nullptr, nullptr};
    for (DWORD waited = 0; !s.found && waited < kWaitMs; waited += 50) {
        Sleep(50);
        EnumWindows(MatchWindow, (LPARAM)&s);
    }
    return s.found;
}

static bool ReportNames(HWND main, HWND w)
{
    char report[1024] = "", handle[16];
    wsprintfA(handle, "hw: %8.8lX", (DWORD)(UINT_PTR)w);
    DWORD_PTR ignored;
    SendMessageTimeoutA(GetDlgItem(main, 1994), WM_GETTEXT, sizeof report, (LPARAM)report, SMTO_ABORTIFHUNG,
                        1000, &ignored);
    return strstr(report, handle) != nullptr;
}

static HWND StartInspector()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    char* slash = strrchr(self, '\\');
    if (slash)
        slash[1] = 0;
    char exe[MAX_PATH + 16];
    wsprintfA(exe, "\"%shitscope.exe\"", self);
    return StartAndFind(exe, "HitTester");
}

static HWND FindOfProcess(HWND sibling, const char* cls, HWND except = nullptr)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(sibling, &pid);
    Search s = {pid, cls, nullptr, except};
    for (DWORD waited = 0; !s.found && waited < kWaitMs; waited += 50) {
        Sleep(50);
        EnumWindows(MatchWindow, (LPARAM)&s);
    }
    return s.found;
}

static void ClickAt(int x, int y, DWORD down, DWORD up)
{
    SetCursorPos(x, y);
    Sleep(100);
    mouse_event(down, 0, 0, 0, 0);
    mouse_event(up, 0, 0, 0, 0);
    Sleep(300);
}

// The inspector leaves the picture once the map is open (the map stays where it opened).
static void MoveAside(HWND main)
{
    SetWindowPos(main, nullptr, 1000, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(300);
}

// Writes the rectangle that holds both windows, with a small margin, as "WxH+X+Y" into
// map_crop.txt beside this program, for the script that cuts the picture.
static bool WriteCrop(HWND a, HWND b)
{
    RECT ra, rb, both;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    UnionRect(&both, &ra, &rb);
    InflateRect(&both, 8, 8);
    char crop[64];
    int n = wsprintfA(crop, "%ldx%ld+%ld+%ld", both.right - both.left, both.bottom - both.top, both.left, both.top);
    char path[MAX_PATH + 16];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    lstrcpyA(slash ? slash + 1 : path, "map_crop.txt");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE) {
        WriteFile(file, crop, (DWORD)n, &written, nullptr);
        CloseHandle(file);
    }
    return written == (DWORD)n;
}

// A middle click on the report maps the locked window.
static void MiddleClickReport(HWND main)
{
    RECT report;
    GetWindowRect(GetDlgItem(main, 1994), &report);
    ClickAt((report.left + report.right) / 2, (report.top + report.bottom) / 2, MOUSEEVENTF_MIDDLEDOWN,
            MOUSEEVENTF_MIDDLEUP);
}

// Waits until the map's caption reads "map 100%": every point asked, and the presses routed
// where the press view asked for them ("map 100%, press 37%" meanwhile).
static bool Filled(HWND map)
{
    char caption[32] = "";
    for (DWORD waited = 0; waited < 10 * kWaitMs; waited += 100) {
        GetWindowTextA(map, caption, sizeof caption);
        // Filled; with the cursor over the picture the caption goes on to name a point.
        if (!strncmp(caption, "map 100%", 8) && (caption[8] == 0 || caption[8] == ' ')) {
            Sleep(300);
            return true;
        }
        Sleep(100);
    }
    return false;
}

// The inspector's map window other than except, once it is filled, else nullptr.
static HWND MapOpened(HWND main, HWND except)
{
    HWND map = FindOfProcess(main, "HTMap", except);
    return map && Filled(map) ? map : nullptr;
}

// Locks the inspector on target by typing its handle into the store combo, then maps it with
// a middle click on the report; the map window once it is filled, else nullptr.
static HWND LockAndMap(HWND main, HWND target)
{
    char handle[16];
    wsprintfA(handle, "%8.8lX", (DWORD)(UINT_PTR)target);
    // Typed, as a user types it: the combo reports each change of its field.
    HWND edit = FindWindowExA(GetDlgItem(main, 1996), nullptr, "Edit", nullptr);
    RECT field;
    GetWindowRect(edit, &field);
    ClickAt((field.left + field.right) / 2, (field.top + field.bottom) / 2, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char* c = handle; *c; ++c) {
        keybd_event((BYTE)*c, 0, 0, 0);
        keybd_event((BYTE)*c, 0, KEYEVENTF_KEYUP, 0);
        Sleep(50);
    }
    for (DWORD waited = 0; waited < kWaitMs; waited += 50) {
        if (SendMessageA(GetDlgItem(main, 2000), BM_GETCHECK, 0, 0) == BST_CHECKED)
            break;
        Sleep(50);
    }
    Sleep(300);
    MiddleClickReport(main);
    return MapOpened(main, nullptr);
}


// A lab window (290 x 260 at 636, 60) with three hit boxes answering HTCAPTION,
// HTMAXBUTTON and HTCLOSE, locked by typing its handle into the store combo; a middle click
// on the report then maps it.
static int PoseMap()
{
    HWND main = StartInspector();
    if (!main)
        return 1;
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(1995, STN_CLICKED), 0);
    HWND lab = FindOfProcess(main, "HTLab");
    if (!lab)
        return 2;
    SetWindowPos(lab, HWND_TOP, 636, 60, 290, 260, SWP_NOACTIVATE);
    Sleep(300);
    RECT strip;
    GetWindowRect(GetDlgItem(lab, 2000), &strip);
    const int codes[] = {HTCAPTION, HTMAXBUTTON, HTCLOSE};
    int x = strip.left + 30;
    for (int code : codes) {
        ClickAt(x, (strip.top + strip.bottom) / 2, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        // The new box's left edge is at the cursor.
        HWND box = nullptr;
        for (HWND c = GetWindow(lab, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(c, &r);
            if (GetDlgCtrlID(c) != 2000 && r.left == x)
                box = c;
        }
        if (box)
            SetWindowLongPtrA(box, GWLP_USERDATA, code);
        x += 70;
    }
    HWND map = LockAndMap(main, lab);
    if (!map)
        return 4;
    MoveAside(main);
    return WriteCrop(lab, map) ? 0 : 5;
}

// ht_target.exe beside this program, titled title, with args; its window once it takes
// messages (it measures the system's maximize button first), else nullptr.
static HWND StartTarget(const char* title, const char* args)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    char* slash = strrchr(self, '\\');
    if (slash)
        slash[1] = 0;
    char line[MAX_PATH + 400];
    wsprintfA(line, "\"%sht_target.exe\" --title %s --life 600000 %s", self, title, args);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    HWND target = nullptr;
    for (DWORD waited = 0; !target && waited < kWaitMs; waited += 50) {
        Sleep(50);
        target = FindWindowA("HtTarget", title);
    }
    DWORD_PTR ignored;
    if (!target || !SendMessageTimeoutA(target, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &ignored))
        return nullptr;
    return target;
}

// The inspector and ht_target.exe (title, args) started, the target locked and mapped, the
// inspector moved out of the picture: 0, or the exit code of the step that failed.
static int MapOfTarget(const char* title, const char* args, HWND* target, HWND* map)
{
    HWND main = StartInspector();
    if (!main)
        return 1;
    *target = StartTarget(title, args);
    if (!*target)
        return 3;
    *map = LockAndMap(main, *target);
    if (!*map)
        return 4;
    MoveAside(main);
    return 0;
}

// ht_target.exe (beside this program) at (20, 60), 320 x 200, answering as a custom title bar
// would: a maximize button over the left half of the system's, a gap at (140, 0) in its top
// border; locked and mapped; the inspector then moves out of the picture.
static int PoseCaptionMap()
{
    HWND target = nullptr, map = nullptr;
    if (int failed = MapOfTarget("ht_pose_custom", "--rect 20 60 320 200 --half-max --area 140 0 141 1 1", &target, &map))
        return failed;
    SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    Sleep(500);
    return WriteCrop(target, map) ? 0 : 5;
}

// A second map of the locked window, opened by another middle click on the report, filled.
static HWND MapAgain(HWND main, HWND first)
{
    MiddleClickReport(main);
    return MapOpened(main, first);
}

// ht_target.exe at (20, 60), 320 x 200, its whole window its client area: HTMAXBUTTON over the
// system's maximize button, 6-pixel borders, HTCAPTION in the top 40 rows, and a child of a
// second thread from 4 pixels below the top over the caption band, so that it covers the whole
// maximize button and leaves a 4-pixel top border. Mapped twice; the second map shows
// the press view (three clicks on its legend, its presses routed: the child's band hatched
// and outlined), right of the first.
static int PosePressMap()
{
    HWND main = StartInspector();
    if (!main)
        return 1;
    HWND target = StartTarget("ht_pose_press", "--rect 20 60 320 200 --full-max --custom-frame "
                                               "--area 0 0 320 6 12 --area 0 0 6 200 10 --area 314 0 320 200 11 "
                                               "--area 0 194 320 200 15 --area 0 0 320 40 2 "
                                               "--child 6 4 314 40 1 --child-thread");
    if (!target)
        return 3;
    Sleep(500);
    HWND own = LockAndMap(main, target);
    if (!own)
        return 4;
    SetWindowPos(own, nullptr, 0, 270, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND press = MapAgain(main, own);
    if (!press)
        return 4;
    for (int click = 0; click < 3; ++click) {
        RECT r;
        GetWindowRect(press, &r);
        POINT legend = {40, 200 + 8};
        ClientToScreen(press, &legend);
        ClickAt(legend.x, legend.y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    }
    if (!Filled(press))
        return 4;
    RECT r;
    GetWindowRect(own, &r);
    SetWindowPos(press, nullptr, r.right + 4, 270, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The two maps fill the screen's width: the inspector leaves it altogether.
    SetWindowPos(main, nullptr, GetSystemMetrics(SM_CXSCREEN), 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(500);
    return WriteCrop(own, press) ? 0 : 5;
}

// The mouse moved to (x, y) as a user moves it, so that the window under it hears of it.
static void MoveMouseTo(int x, int y)
{
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (DWORD)(x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1)),
                (DWORD)(y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1)), 0, 0);
    Sleep(50);
    SetCursorPos(x, y);
    Sleep(250);
}

// The point the map's caption names under the cursor ("... — (200, 0) HTCLIENT").
static bool PointInCaption(HWND map, POINT* p)
{
    wchar_t caption[256] = L"";
    GetWindowTextW(map, caption, 256);
    const wchar_t* at = wcsstr(caption, L"\u2014 (");
    return at && swscanf(at + 3, L"%ld, %ld", &p->x, &p->y) == 2;
}

// ht_target.exe at (20, 60), 320 x 200, its top border open at (200, 0); mapped, then zoomed
// to 16x by four wheel notches, the cursor aimed at the gap again after each from the point
// the caption names under it.
static int PoseZoomMap()
{
    HWND target = nullptr, map = nullptr;
    if (int failed = MapOfTarget("ht_pose_zoom", "--rect 20 60 320 200 --half-max --area 200 0 201 1 1", &target, &map))
        return failed;
    const POINT gap = {200, 0};
    POINT at = gap;  // the map's client area starts with the window's top row
    ClientToScreen(map, &at);
    // A click on the picture makes the map the window the wheel reaches.
    MoveMouseTo(at.x, at.y);
    ClickAt(at.x, at.y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    for (int zoom = 2; zoom <= 16; zoom *= 2) {
        mouse_event(MOUSEEVENTF_WHEEL, 0, 0, WHEEL_DELTA, 0);
        Sleep(300);
        MoveMouseTo(at.x + 1, at.y);
        MoveMouseTo(at.x, at.y);
        POINT p;
        for (int tries = 0; tries < 4 && PointInCaption(map, &p) && (p.x != gap.x || p.y != gap.y); ++tries) {
            at.x += (gap.x - p.x) * zoom;
            at.y += (gap.y - p.y) * zoom;
            MoveMouseTo(at.x, at.y);
        }
    }
    POINT p = {-1, -1};
    if (!PointInCaption(map, &p) || p.x != gap.x || p.y != gap.y)
        return 6;
    SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    Sleep(500);
    return WriteCrop(target, map) ? 0 : 5;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int)
{
    if (strstr(cmdLine, "--zoom-map"))
        return PoseZoomMap();
    if (strstr(cmdLine, "--press-map"))
        return PosePressMap();
    if (strstr(cmdLine, "--caption-map"))
        return PoseCaptionMap();
    if (strstr(cmdLine, "--map"))
        return PoseMap();
    HWND notepad = StartAndFind("notepad.exe", "Notepad");
    if (!notepad)
        return 1;
    SetWindowPos(notepad, HWND_TOP, 650, 60, 560, 380, SWP_NOACTIVATE);
    HWND edit = FindWindowExA(notepad, nullptr, "Edit", nullptr);
    if (edit)
        SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)"A window of another program, under the cursor.");

    HWND main = StartInspector();
    if (!main)
        return 1;

    // A point of notepad's caption: its own answer there is HTCAPTION.
    RECT r;
    GetWindowRect(notepad, &r);
    for (int y = r.top; y < r.bottom; ++y) {
        DWORD_PTR code = 0;
        SendMessageTimeoutA(notepad, WM_NCHITTEST, 0, MAKELPARAM(r.left + 200, y), SMTO_ABORTIFHUNG, 1000, &code);
        if (code == HTCAPTION) {
            SetCursorPos(r.left + 200, y + 6);
            break;
        }
    }
    for (DWORD waited = 0; waited < kWaitMs; waited += 50) {
        if (ReportNames(main, notepad)) {
            // A few more refreshes, so that the table and the boxes have been painted too.
            Sleep(300);
            return 0;
        }
        Sleep(50);
    }
    return 1;
}
