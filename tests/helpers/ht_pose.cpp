// Sets the scene for the README screenshot: notepad with a line of text beside the
// inspector, the cursor on notepad's caption, and the inspector's report filled. Starts
// notepad.exe and hitscope.exe (from beside this program), leaves both running and exits
// 0 once the report names notepad's window; 1 when something did not come up in time.
//
//   ht_pose.exe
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

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    HWND notepad = StartAndFind("notepad.exe", "Notepad");
    if (!notepad)
        return 1;
    SetWindowPos(notepad, HWND_TOP, 650, 60, 560, 380, SWP_NOACTIVATE);
    HWND edit = FindWindowExA(notepad, nullptr, "Edit", nullptr);
    if (edit)
        SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)"A window of another program, under the cursor.");

    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    char* slash = strrchr(self, '\\');
    if (slash)
        slash[1] = 0;
    char exe[MAX_PATH + 16];
    wsprintfA(exe, "\"%shitscope.exe\"", self);
    HWND main = StartAndFind(exe, "HitTester");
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
