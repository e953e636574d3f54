// Sets the scene for the README screenshots: notepad with a line of text beside the
// inspector, the cursor on notepad's caption, and the inspector's report filled. Starts
// notepad.exe and hitscope.exe (from beside this program), leaves both running and exits
// 0 once the report names notepad's window; 1 when something did not come up in time.
// With --map instead: a lab window with a few hit boxes, locked, and its hit-test map beside
// it, filled; exits 0 once the map's caption reads "map 100%".
//
//   ht_pose.exe [--map]
#include <windows.h>
#include <string.h>

static const DWORD kWaitMs = 20000;

struct Search {
    DWORD pid;
    const char* cls;
    HWND found;
};

static BOOL CALLBACK MatchWindow(HWND w, LPARAM lp)
{
    Search* s = (Search*)lp;
    DWORD pid = 0;
    char cls[64] = "";
    GetWindowThreadProcessId(w, &pid);
    GetClassNameA(w, cls, sizeof cls);
    if (pid == s->pid && !strcmp(cls, s->cls) && IsWindowVisible(w)) {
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
    Search s = {pi.dwProcessId, cls, nullptr};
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

static HWND FindOfProcess(HWND sibling, const char* cls)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(sibling, &pid);
    Search s = {pid, cls, nullptr};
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
    char handle[16];
    wsprintfA(handle, "%8.8lX", (DWORD)(UINT_PTR)lab);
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
    RECT report;
    GetWindowRect(GetDlgItem(main, 1994), &report);
    ClickAt((report.left + report.right) / 2, (report.top + report.bottom) / 2, MOUSEEVENTF_MIDDLEDOWN,
            MOUSEEVENTF_MIDDLEUP);
    HWND map = FindOfProcess(main, "HTMap");
    if (!map)
        return 3;
    char caption[32] = "";
    for (DWORD waited = 0; waited < 10 * kWaitMs; waited += 100) {
        GetWindowTextA(map, caption, sizeof caption);
        if (!strcmp(caption, "map 100%")) {
            Sleep(300);
            return 0;
        }
        Sleep(100);
    }
    return 4;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int)
{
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
