// Windows that benchmarks measure: a framed window of the benchmark's own thread, and
// ht_target.exe (tests/helpers) started beside the benchmark program.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// A visible overlapped window of this thread whose procedure is DefWindowProcA.
inline HWND CreateFramedBenchWindow(const char* className, const char* title, int x, int y, int width, int height)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, nullptr,
                           nullptr, wc.hInstance, nullptr);
}

// A window of another process whose answers come from its command line; ended with the object.
class ForeignBenchTarget {
public:
    // args: ht_target.exe's options after its title; the window is looked up by the title.
    ForeignBenchTarget(const char* title, const std::string& args)
    {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, sizeof path);
        std::string exe = path;
        exe = exe.substr(0, exe.find_last_of("\\/") + 1) + "ht_target.exe";
        std::string cmd = "\"" + exe + "\" --title " + title + " " + args;
        std::vector<char> line(cmd.begin(), cmd.end());
        line.push_back(0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            return;
        for (int i = 0; i < 1000 && !(window_ = FindWindowA("HtTarget", title)); ++i)
            Sleep(10);
    }
    ~ForeignBenchTarget()
    {
        if (!pi_.hProcess)
            return;
        TerminateProcess(pi_.hProcess, 0);
        WaitForSingleObject(pi_.hProcess, 5000);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    ForeignBenchTarget(const ForeignBenchTarget&) = delete;
    ForeignBenchTarget& operator=(const ForeignBenchTarget&) = delete;
    HWND window() const { return window_; }

private:
    PROCESS_INFORMATION pi_ = {};
    HWND window_ = nullptr;
};
