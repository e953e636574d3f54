// hitscope.exe as a process of its own, for tests of the real program: started beside the
// test exe, its main window found, closed as a user closes it.
#pragma once
#include "support/support.h"
#include <string>

// Closed through its main window (CloseAndWait), or killed on destruction.
class RunningHitScope {
public:
    RunningHitScope()
    {
        if (!StartProcess("\"" + BesideExe("hitscope.exe") + "\"", &pi_))
            return;
        PumpUntil([this] { return (main_ = FindMainWindow()) != nullptr; }, 10000);
    }
    ~RunningHitScope()
    {
        if (pi_.hProcess) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(pi_.hProcess, 1);
            CloseHandle(pi_.hProcess);
            CloseHandle(pi_.hThread);
        }
    }
    RunningHitScope(const RunningHitScope&) = delete;
    RunningHitScope& operator=(const RunningHitScope&) = delete;
    bool started() const { return pi_.hProcess != nullptr; }
    HWND main() const { return main_; }
    // WM_CLOSE to the main window; the exit code once the process has ended, else -1.
    long CloseAndWait()
    {
        PostMessageA(main_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(pi_.hProcess, &code);
        return (long)code;
    }

private:
    struct Search {
        DWORD pid;
        HWND found;
    };
    static BOOL CALLBACK MatchMain(HWND w, LPARAM lp)
    {
        Search* s = (Search*)lp;
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == s->pid && ClassOf(w) == "HitTester" && IsWindowVisible(w)) {
            s->found = w;
            return FALSE;
        }
        return TRUE;
    }
    HWND FindMainWindow() const
    {
        Search s = {pi_.dwProcessId, nullptr};
        EnumWindows(MatchMain, (LPARAM)&s);
        return s.found;
    }
    PROCESS_INFORMATION pi_ = {};
    HWND main_ = nullptr;
};
